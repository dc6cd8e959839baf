#include "CardUserUpload.h"

#include "CardImage.h"
#include "CardResultLedger.h"
#include "CardResults.h"
#include "CardWebResults.h"
#include "LedgerUploadRecord.h"
#include "comm/CommunicationCtrl.h"
#include "comm/Notice.h"
#include "model/webPerson.h"
#include "model/webTrProgActivity.h"
#include "model/webVisit.h"
#include "platform/TextCtrl.h"
#include "settings/Globals.h"

#include <span>

namespace kiosk {

// Results the outbox could not store are not sent from memory: nothing would
// remember what the server took. A read held already goes on from the outbox:
// a settled one has nothing to send, a planned one is resent as planned, one
// the card-user chain works is left to it, or a card login's walk would merge
// the same results a second time.
bool IsUnmerged(const ReadCardSnapshot &card)
{
    if (card.resultsUnstored || CommunicationCtrl::GetInstance()->HoldsCardRead(card.outboxEntry))
        return false;
    CardResultLedger *ledger = CardResultLedger::Get();
    return ledger == nullptr || card.outboxEntry.isEmpty()
        || (ledger->IsPending(card.outboxEntry) && !ledger->IsPlanned(card.outboxEntry));
}

bool IsNewRead(const ReadCardSnapshot &card)
{
    return !card.readBefore && IsUnmerged(card);
}

void TellResultsStayOnCard()
{
    // Not modal: the member's screen and its card messages go on underneath.
    Notice::Get().ShowMessageText(TextCtrl::Text(QStringLiteral("ErrorFrm"), QStringLiteral("_RESULTS_STAY_ON_CARD")));
}

// What was known of a card read on the home screen: the stay's member and
// her server, with her visit when the stay has one. The chain settles whose
// read it is from this and the card's record: the stay's member only when
// her card names her, or no server holds the card and it names nobody. A
// visit the stay ended already (a card login's check-out) is noted as ended,
// so the read does not end it again. False when the note could not be
// written: the read then waits, told, as a read whose owner could not be
// written does.
bool NoteTheStaysMember(LedgerUploadRecord &record)
{
    const CommunicationCtrl &ctrl = *CommunicationCtrl::GetInstance();
    const webPerson *member = ctrl.GetPerson();
    const std::optional<CommunicationCtrl::ServerAccount> stayServer = ctrl.StayServer();
    if (member == nullptr || member->GetId() <= 0 || !stayServer)
        return true;
    const webVisit *visit = member->GetLastVisit();
    const bool noted = visit != nullptr && visit->GetId() > 0
        ? record.NoteVisit({visit->GetId(), member->GetId(), ctrl.LastVisitServer().host, !visit->IsOpen(), true})
        : record.NoteVisit({0, member->GetId(), stayServer->host, false, true});
    if (!noted)
        record.PutOff(QStringLiteral("the home screen's member at the read (member %1) could not be written into its "
                                     "file")
                          .arg(member->GetId()));
    return noted;
}

void SendToCardUser(const ReadCardSnapshot &card, CardReadRoad road)
{
    if (card.resultsUnstored)
        TellResultsStayOnCard();
    if (!IsUnmerged(card))
        return;
    const auto image = std::span(reinterpret_cast<const std::uint8_t *>(card.image.constData()),
                                 std::size_t(card.image.size()));
    auto visit = std::make_unique<webVisit>();
    std::vector<int> exerciseNumbers;
    for (int i = 0; i < card.exerciseCount; ++i) {
        const std::optional<CardExerciseResult> result =
            ReadExerciseResult(image, CardLayout::kHeaderSize + CardLayout::kEntrySize * i);
        if (!result)
            continue;
        if (auto activity = NewActivityFromCardResult(*result, gWeightUnit)) {
            visit->GetActivities().push_back(std::move(activity));
            exerciseNumbers.push_back(i);
        }
    }
    auto record = std::make_shared<LedgerUploadRecord>(card.outboxEntry);
    if (visit->GetActivities().empty()) {
        // A drop not written is held by the outbox, which notes it before
        // anything else of the read.
        (void)record->MarkDropped(QStringLiteral("no performed exercise"));
        return;
    }
    // Results read before belong to the visit and the moment of that read,
    // not to the stay they were read again in.
    if (road == CardReadRoad::JustRead && !card.readBefore && !NoteTheStaysMember(*record))
        return;
    if (card.readBefore)
        road = CardReadRoad::TakenUpAgain;
    CommunicationCtrl::GetInstance()->RequestCardUser(card.serial.toLatin1(), std::move(visit),
                                                      std::move(exerciseNumbers), std::move(record), road);
}

}
