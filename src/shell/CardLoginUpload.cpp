#include "CardLoginUpload.h"

#include "TDataAnimFrm.h"
#include "TMainClientLoginForm.h"
#include "card/CardImage.h"
#include "card/CardResultLedger.h"
#include "card/CardResults.h"
#include "card/CardUserUpload.h"
#include "card/CardWebResults.h"
#include "card/LedgerUploadRecord.h"
#include "catalogue/Catalogues.h"
#include "comm/AnswerBranch.h"
#include "comm/CommunicationCtrl.h"
#include "model/webPerson.h"
#include "settings/Globals.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <span>
#include <utility>

namespace kiosk {

namespace {

bool IsSendable(const webTrProgActivity &activity)
{
    return WhyResultsStay(activity).isEmpty() && !activity.IsUploaded();
}

// Nothing is left to send of an entry: it is done.
void SettleIfComplete(CardResultLedger &ledger, const QString &entry)
{
    if (!entry.isEmpty() && ledger.UnconfirmedUploads(entry).empty())
        ledger.MarkDone(entry);
}

// A read due now may not be the resends' to take (a login, a walk or the
// card-user chain holds it, the outbox is still loading): it is looked at
// again after this long, not in a loop.
constexpr qint64 kHeldReadWaitMs = 5000;

}

CardLoginUpload::CardLoginUpload(TMainClientLoginForm &form, LoginCompletion &completion)
    : form(form), completion(completion), idleWatch([this] { MemberLeft(); }), heldReadWaitMs(kHeldReadWaitMs)
{
    resendTimer.setSingleShot(true);
    resendTimer.callOnTimeout([this] { ResendUnconfirmed(); });
    CardResultUpload::Set(this);
}

CardLoginUpload::~CardLoginUpload()
{
    if (CardResultUpload::Get() == this)
        CardResultUpload::Set(nullptr);
}

void CardLoginUpload::CardLoginEnded()
{
    loginCard = {};
    TimeTheNextResend();
}

void CardLoginUpload::CardLoginStarted(const QString &cardNumber)
{
    CardReaders *readers = CardReaders::Get();
    loginCard = {};
    // The card is here: what its earlier reads still owe may go at once.
    if (CardResultLedger *ledger = CardResultLedger::Get())
        ledger->TryNow(cardNumber);
    if (gReaderType != kSmartCardReader || readers == nullptr)
        return;
    // A card presented with Ctrl held is not read: the snapshot is then
    // another card's and its results are not this member's.
    ReadCardSnapshot card = readers->LastReadCard();
    if (!card.serial.isEmpty() && card.serial == cardNumber)
        loginCard = std::move(card);
}

bool CardLoginUpload::TakeCardResults(bool &visitInProgress)
{
    const ReadCardSnapshot card = std::exchange(loginCard, {});
    loginCardUnstored = card.resultsUnstored;
    webPerson *member = CommunicationCtrl::GetInstance()->GetPerson();
    if (card.serial.isEmpty() || card.performedCount <= 0 || member == nullptr)
        return false;
    visitInProgress = true;
    if (!IsNewRead(card)) {
        ResendUnconfirmed();
        return false;
    }
    CardResultLedger *ledger = CardResultLedger::Get();
    webVisit *last = member->GetLastVisit();
    walkEntry = card.outboxEntry;
    walkServer = VisitServer();
    if (last != nullptr)
        MergeResults(card, *last);
    if (last == nullptr || !last->IsOpen()) {
        // The results have no visit to go to; the outbox keeps them.
        if (ledger != nullptr && !walkEntry.isEmpty())
            ledger->MarkDropped(walkEntry, last == nullptr ? QStringLiteral("no last visit")
                                                          : QStringLiteral("closed last visit"));
        EndWalk();
        CloseOverlay();
        return false;
    }
    walkMember = member;
    walkStay = CommunicationCtrl::GetInstance()->CurrentStay();
    // Before the plan: a plan that could not be noted is lost with a restart,
    // and the read taken up again then still knows its visit.
    if (ledger != nullptr && !walkEntry.isEmpty())
        ledger->NoteVisit(walkEntry, {last->GetId(), member->GetId(), walkServer.host, false});
    if (!PlanUploads(*last)) {
        // Nothing goes that could not be noted. The outbox holds the plan,
        // made for this visit, until it can note it: merged again later the
        // results would go into whatever visit is the member's last by then.
        EndWalk();
        return false;
    }
    if (WalkOn(true)) {
        // A member who walks away from the wait is let go as the home screen
        // would let her go.
        idleWatch.Start();
        return true;
    }
    if (ledger != nullptr)
        SettleIfComplete(*ledger, walkEntry);
    EndWalk();
    return false;
}

// A result its answer left unconfirmed is not sent again at once: the ledger
// puts its read off after a failure or an answer it could not note, and a
// refusal it noted is never sent again. A read the answer let go (its walk's
// member left) goes at once.
void CardLoginUpload::ContinueUpload(int ticket, int httpStatus)
{
    const std::optional<Awaited> answered = awaited.Take(ticket);
    if (!answered)
        return;
    HandleAnswer(*answered, httpStatus);
    TimeTheNextResend();
}

void CardLoginUpload::MemberLeft()
{
    CommunicationCtrl::GetInstance()->EndStay(walkStay);
}

void CardLoginUpload::StayEnded(const EndedStay &ended)
{
    if (!walkStay.Is(ended.stay))
        return;
    EndWalk();
    CloseOverlay();
}

void CardLoginUpload::HandleAnswer(const Awaited &answered, int httpStatus)
{
    CardResultLedger *ledger = CardResultLedger::Get();
    if (ledger != nullptr && !answered.entry.isEmpty() && answered.exercise >= 0) {
        if (GoodStatus(httpStatus))
            ledger->Confirm(answered.entry, answered.exercise);
        else
            ledger->UploadFailed(answered.entry, answered.exercise, httpStatus);
    }
    // A resend's answer, or one of a walk whose member has gone: no walk goes
    // on with it, whichever walk is under way now.
    if (!walkStay.Current() || !walkStay.Is(answered.walk)) {
        if (ledger != nullptr && !AnswerAwaited(answered.entry))
            SettleIfComplete(*ledger, answered.entry);
        return;
    }
    try {
        if (WalkOn(false))
            return;
    } catch (const std::exception &) {
        // The rest stays in the outbox; the member still gets in.
    }
    FinishWalk();
}

void CardLoginUpload::ResendUnconfirmed()
{
    CardResultLedger *ledger = CardResultLedger::Get();
    if (ledger == nullptr) {
        resendTimer.stop();
        return;
    }
    stranded.clear();
    for (const QString &entry : ledger->PendingEntries()) {
        if (IsTaken(entry) || !ledger->IsDue(entry))
            continue;
        if (!ledger->IsPlanned(entry)) {
            MergeAgain(*ledger, entry);
            continue;
        }
        // A plan held since its write failed waits until it is noted.
        if (!ledger->StorePlan(entry))
            continue;
        const std::optional<ServerAccount> server = ServerOf(*ledger, entry);
        if (!server) {
            stranded.insert(entry);
            ReportStranded(entry, ledger->ServerOf(entry));
            continue;
        }
        std::vector<PlannedUpload> unsent = ledger->UnconfirmedUploads(entry);
        std::erase_if(unsent, [&](const PlannedUpload &upload) { return AnswerAwaited(entry, upload.exerciseIndex); });
        // While the server is down one upload probes it; the rest wait for its answer.
        const size_t mayGo = unsent.empty() ? 0 : ledger->ClaimUploads(entry);
        for (size_t i = 0; i < std::min(unsent.size(), mayGo); ++i)
            Send(unsent[i].path, unsent[i].body, {entry, unsent[i].exerciseIndex, StayMark(), *server});
        if (!AnswerAwaited(entry))
            SettleIfComplete(*ledger, entry);
    }
    // Every read due now was looked at: one still due is held elsewhere.
    WaitForTheNextDueRead(heldReadWaitMs);
}

bool CardLoginUpload::ReadsAwaitTheirUser() const
{
    CardResultLedger *ledger = CardResultLedger::Get();
    if (ledger == nullptr)
        return false;
    const QStringList pending = ledger->PendingEntries();
    return std::any_of(pending.begin(), pending.end(), [&](const QString &entry) { return !ledger->IsPlanned(entry); });
}

// Outside the resends' pass a read due now has not been looked at yet.
void CardLoginUpload::TimeTheNextResend()
{
    WaitForTheNextDueRead(0);
}

void CardLoginUpload::WaitForTheNextDueRead(qint64 shortestWaitMs)
{
    CardResultLedger *ledger = CardResultLedger::Get();
    const std::optional<qint64> dueIn = ledger != nullptr ? ledger->NextTryIn(stranded) : std::nullopt;
    if (!dueIn) {
        resendTimer.stop();
        return;
    }
    resendTimer.start(int(std::clamp<qint64>(*dueIn, shortestWaitMs, std::numeric_limits<int>::max())));
}

// The server a planned read goes to; nothing while its server is not one of
// the kiosk's (the settings changed): it waits rather than reaching another.
// A read planned before servers were noted goes where the worker is.
std::optional<CardLoginUpload::ServerAccount> CardLoginUpload::ServerOf(CardResultLedger &ledger, const QString &entry)
{
    const QString host = ledger.ServerOf(entry);
    if (host.isEmpty())
        return ServerAccount{};
    return CommunicationCtrl::GetInstance()->AccountOfHost(host);
}

// The results go where the visit they were merged into came from: the main
// group may have moved since (a catalogue round ending, a switch back to the
// primary server). A visit read before its server was recorded is where the
// main worker is.
CardLoginUpload::ServerAccount CardLoginUpload::VisitServer()
{
    const CommunicationCtrl &ctrl = *CommunicationCtrl::GetInstance();
    ServerAccount server = ctrl.LastVisitServer();
    return server.host.isEmpty() ? ctrl.AccountOf(CommunicationCtrl::MainWorker) : server;
}

// Staff learn of a read that waits for a server no longer in the settings,
// once per start, by the digest part of its entry: the card's number logs its
// member in and stays out of every line.
void CardLoginUpload::ReportStranded(const QString &entry, const QString &host)
{
    if (reportedStranded.contains(entry))
        return;
    reportedStranded.insert(entry);
    TellOperator(QStringLiteral("Card results: read %1 waits for server %2, which is no longer one of the "
                                "kiosk's servers; it is not sent elsewhere")
                     .arg(DigestPartOf(entry), host));
}

bool CardLoginUpload::IsTaken(const QString &entry) const
{
    return (walkMember != nullptr && entry == walkEntry) || entry == loginCard.outboxEntry
        || CommunicationCtrl::GetInstance()->HoldsCardRead(entry);
}

// A read cut short before its uploads were planned (the kiosk stopped, a
// look-up failed, its card login never came) goes to its card's user as a
// read on the home screen does. Not before the card-user worker has its
// catalogue: against an empty one no exercise matches and the read would be
// dropped.
void CardLoginUpload::MergeAgain(CardResultLedger &ledger, const QString &entry)
{
    if (gAvailableActivitiesCardUser.empty() || gEquipmentCardUser.empty())
        return;
    if (const std::optional<ReadCardSnapshot> read = ledger.Read(entry); read && !read->serial.isEmpty())
        SendToCardUser(*read, CardReadRoad::TakenUpAgain);
}

// An exercise that matches nothing in the visit is given up by the rule the
// home screen's road follows too (CardUploadRecord::GiveUp).
void CardLoginUpload::MergeResults(const ReadCardSnapshot &card, webVisit &last)
{
    const auto image = std::span(reinterpret_cast<const std::uint8_t *>(card.image.constData()),
                                 std::size_t(card.image.size()));
    exerciseOf.clear();
    for (int i = 0; i < card.exerciseCount; ++i) {
        const std::optional<CardExerciseResult> result =
            ReadExerciseResult(image, CardLayout::kHeaderSize + CardLayout::kEntrySize * i);
        if (!result)
            continue;
        if (webTrProgActivity *activity = MergeCardResultIntoVisit(*result, last, gWeightUnit))
            exerciseOf[activity] = i;
        else if (!card.outboxEntry.isEmpty())
            LedgerUploadRecord(card.outboxEntry).GiveUp(i, kNoMatchingExercise);
    }
}

// Every upload is noted, in one step, before the first goes, so that a kiosk
// stopped half-way still knows what remains and where it goes.
bool CardLoginUpload::PlanUploads(const webVisit &last)
{
    CardResultLedger *ledger = CardResultLedger::Get();
    if (ledger == nullptr || walkEntry.isEmpty())
        return true;
    std::vector<PlannedUpload> uploads;
    for (const auto &activity : last.GetActivities()) {
        const int exercise = ExerciseOf(*activity);
        if (exercise >= 0 && IsSendable(*activity) && !ledger->IsSentOrEarlierReads(walkEntry, exercise))
            uploads.push_back(PlannedUploadOf(*activity, exercise, last.GetId()));
    }
    return ledger->PlanUploads(walkEntry, uploads, walkServer.host);
}

bool CardLoginUpload::WalkOn(bool savingText)
{
    webVisit *last = walkMember->GetLastVisit();
    if (last == nullptr)
        return false;
    CardResultLedger *ledger = CardResultLedger::Get();
    const bool noted = ledger != nullptr && !walkEntry.isEmpty();
    for (const auto &activity : last->GetActivities()) {
        const int exercise = ExerciseOf(*activity);
        // Nothing the server confirmed of this read, and nothing an earlier
        // read of the card owns, is booked (again): the read has nothing of
        // its own to send of it.
        const bool nothingOwnToSend = noted && exercise >= 0 && ledger->IsSentOrEarlierReads(walkEntry, exercise);
        if (IsSendable(*activity) && !nothingOwnToSend) {
            const PlannedUpload upload = PlannedUploadOf(*activity, exercise, last->GetId());
            Send(upload.path, upload.body, {walkEntry, exercise, walkStay, walkServer});
            if (savingText)
                form.ShowPleaseWait("_PLEASE_WAIT_SAVING");
            activity->SetUploaded(true);
            return true;
        }
        if (noted && exercise >= 0 && !nothingOwnToSend && !activity->IsUploaded())
            ledger->MarkExerciseDropped(walkEntry, exercise, WhyResultsStay(*activity));
        activity->SetUploaded(true);
    }
    return false;
}

void CardLoginUpload::FinishWalk()
{
    webPerson &member = *walkMember;
    if (CardResultLedger *ledger = CardResultLedger::Get()) {
        // The closing rule below ends the visit while it is open.
        if (const webVisit *last = member.GetLastVisit(); last != nullptr && last->IsOpen() && !walkEntry.isEmpty())
            ledger->NoteVisitEnded(walkEntry);
        SettleIfComplete(*ledger, walkEntry);
    }
    EndWalk();
    bool visitInProgress = true;
    completion.SmartCardClosingRule(member, visitInProgress);
    completion.OpenHomeScreen(member, true);
}

// The walk lets its read go: what it left unsent is timed like any read.
void CardLoginUpload::EndWalk()
{
    walkMember = nullptr;
    walkStay = {};
    walkEntry.clear();
    walkServer = {};
    exerciseOf.clear();
    idleWatch.Stop();
    TimeTheNextResend();
}

bool CardLoginUpload::AnswerAwaited(const QString &entry, std::optional<int> exercise) const
{
    return awaited.Any([&](const Awaited &a) { return a.entry == entry && (!exercise || a.exercise == *exercise); });
}

void CardLoginUpload::Send(const QString &path, const QByteArray &body, Awaited awaiting)
{
    std::optional<ServerAccount> server;
    if (!awaiting.server.host.isEmpty())
        server = awaiting.server;
    const int ticket = CommunicationCtrl::GetInstance()->SendVisitActivity(path, body, "PUT", std::move(server));
    awaited.Expect(ticket, OfNoStay(), std::move(awaiting));
}

int CardLoginUpload::ExerciseOf(const webTrProgActivity &activity) const
{
    const auto found = exerciseOf.find(&activity);
    return found != exerciseOf.end() ? found->second : -1;
}

void CardLoginUpload::CloseOverlay()
{
    if (form.dataAnimFrm != nullptr)
        form.dataAnimFrm->Close();
}

}
