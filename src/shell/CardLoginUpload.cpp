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
#include <set>
#include <span>
#include <utility>

namespace kiosk {

namespace {

// Nothing is left to send of an entry: it is done. One not written stays
// pending with nothing to send, and the next pass marks it done.
void SettleIfComplete(CardResultLedger &ledger, const QString &entry)
{
    if (!entry.isEmpty() && ledger.UnconfirmedUploads(entry).empty())
        (void)ledger.MarkDone(entry);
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
    const MergedCardExercises merged = last != nullptr ? MergeResults(card, *last) : MergedCardExercises();
    // Without a ledger, or for a read it does not hold, nothing is noted.
    std::optional<LedgerUploadRecord> record;
    if (ledger != nullptr && !walkEntry.isEmpty())
        record.emplace(walkEntry);
    if (last == nullptr || !last->IsOpen()) {
        // The results have no visit to go to; the outbox keeps them, the
        // whole read told once. A drop not written is held by the outbox,
        // which notes it before anything else of the read.
        if (record)
            (void)record->MarkDropped(last == nullptr ? QStringLiteral("no last visit")
                                                      : QStringLiteral("closed last visit"));
        EndWalk();
        CloseOverlay();
        return false;
    }
    walkMember = member;
    walkStay = CommunicationCtrl::GetInstance()->CurrentStay();
    if (!NoteWhatGoes(record, *last, merged)) {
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
        // One not stored leaves the result unconfirmed: the outbox puts the
        // read off, and it goes again after the wait.
        if (GoodStatus(httpStatus))
            (void)ledger->Confirm(answered.entry, answered.exercise);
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

// The card's exercises go into the last visit, the n-th of a machine into the
// n-th exercise of the visit that matches it.
MergedCardExercises CardLoginUpload::MergeResults(const ReadCardSnapshot &card, webVisit &last)
{
    const auto image = std::span(reinterpret_cast<const std::uint8_t *>(card.image.constData()),
                                 std::size_t(card.image.size()));
    MergedCardExercises merged;
    std::set<const webTrProgActivity *> taken;
    for (int i = 0; i < card.exerciseCount; ++i) {
        const std::optional<CardExerciseResult> result =
            ReadExerciseResult(image, CardLayout::kHeaderSize + CardLayout::kEntrySize * i);
        if (!result)
            continue;
        webTrProgActivity *activity = MergeCardResultIntoVisit(*result, last, gWeightUnit, taken);
        if (activity != nullptr)
            taken.insert(activity);
        merged.push_back({i, activity});
    }
    return merged;
}

// Decides what becomes of each card exercise, by the rule of the home
// screen's road too, and notes it before the first upload goes: the visit
// first (a plan that could not be noted is lost with a restart, and the read
// taken up again then still knows its visit), then what goes nowhere, then
// every upload, in one step, so that a kiosk stopped half-way still knows
// what remains and where it goes. False when the walk does not go: the read
// went nowhere, or a note could not be written and the read waits. A plan the
// outbox could not note it holds, made for this visit, until it can: merged
// again later the results would go into whatever visit is the member's last
// by then. So it is made even when the visit's note failed.
bool CardLoginUpload::NoteWhatGoes(std::optional<LedgerUploadRecord> &record, const webVisit &last,
                                   const MergedCardExercises &merged)
{
    const bool visitNoted = !record || record->NoteVisit({last.GetId(), walkMember->GetId(), walkServer.host, false});
    if (!visitNoted)
        record->PutOff(QStringLiteral("its visit (%1) could not be written into its file").arg(last.GetId()));
    walkFates = DecideReadFates(last, merged,
                                [&](int exercise) { return record && record->IsSentOrEarlierReads(exercise); });
    if (walkFates.nothingMatched) {
        // A drop not written is held by the outbox, which notes it before
        // anything else of the read.
        if (record)
            (void)record->MarkDropped(kNoMatchingExercise);
        return false;
    }
    const bool planned =
        !record
        || (walkFates.NoteGivenUp(*record) && record->PlanUploads(walkFates.Planned(last.GetId()), walkServer.host));
    return planned && visitNoted;
}

bool CardLoginUpload::WalkOn(bool savingText)
{
    webVisit *last = walkMember->GetLastVisit();
    const std::optional<VisitUpload> next = last != nullptr ? walkFates.NextUpload(*last) : std::nullopt;
    if (!next)
        return false;
    const PlannedUpload upload = PlannedUploadOf(*next->activity, next->exercise, last->GetId());
    Send(upload.path, upload.body, {walkEntry, next->exercise, walkStay, walkServer});
    if (savingText)
        form.ShowPleaseWait("_PLEASE_WAIT_SAVING");
    return true;
}

void CardLoginUpload::FinishWalk()
{
    webPerson &member = *walkMember;
    if (CardResultLedger *ledger = CardResultLedger::Get()) {
        // The closing rule below ends the visit while it is open.
        // One not written is not sent again: a read taken up again finds the
        // visit ended on the server, and a visit shown ended is never ended again.
        if (const webVisit *last = member.GetLastVisit(); last != nullptr && last->IsOpen() && !walkEntry.isEmpty())
            (void)ledger->NoteVisitEnded(walkEntry);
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
    walkFates = {};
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

void CardLoginUpload::CloseOverlay()
{
    if (form.dataAnimFrm != nullptr)
        form.dataAnimFrm->Close();
}

}
