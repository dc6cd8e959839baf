#pragma once

#include "IdleCountdown.h"
#include "LoginCompletion.h"
#include "card/CardReaders.h"
#include "card/CardResultLedger.h"
#include "card/LedgerUploadRecord.h"
#include "comm/CardExerciseFate.h"
#include "comm/AwaitedAnswer.h"
#include "comm/RequestContext.h"

#include <QSet>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

class TMainClientLoginForm;
class webPerson;
class webTrProgActivity;
class webVisit;

namespace kiosk {

struct EndedStay;

// The results a smart card brings to its login: written into the member's
// last visit and sent one exercise per answer before the home screen opens.
// The same answers carry the resends of earlier reads whose uploads the
// server has not confirmed (a failed answer, a kiosk stopped half-way), so it
// knows each answer it waits for by its number, and what it belongs to: a
// resend, or the walk of one member stay. A walk whose member has gone opens
// no home screen; what it left goes as its read's resends.
class CardLoginUpload : public CardResultUpload
{
public:
    // Installs itself; the completion opens the home screen after the walk.
    CardLoginUpload(TMainClientLoginForm &form, LoginCompletion &completion);
    ~CardLoginUpload() override;
    CardLoginUpload(const CardLoginUpload &) = delete;
    CardLoginUpload &operator=(const CardLoginUpload &) = delete;

    // A card login has been asked for with this card number: the card read
    // last is taken for it when it is that card.
    void CardLoginStarted(const QString &cardNumber);

    // The login was refused or died with its request: its card's read is
    // no longer held for it, so the resends take it up when it is due.
    void CardLoginEnded();

    bool TakeCardResults(bool &visitInProgress) override;
    bool LeftResultsOnCard() const override { return loginCardUnstored; }
    void ContinueUpload(int ticket, int httpStatus) override;

    // The member left the kiosk while her results went up (the idle time-out
    // ran out): her stay ends.
    void MemberLeft();
    // However the walk's stay ended (her card taken out, the idle time-out),
    // no home screen opens for whoever stands at the kiosk next, and what is
    // left of the results goes as the read's resends, to the visit they were
    // merged into.
    void StayEnded(const EndedStay &ended);

    // Sends again every planned upload of earlier reads that the server has
    // not confirmed, once each, and hands reads cut short before their
    // uploads were planned to the card-user chain; a read a login, a walk or
    // that chain holds is left to it. Then waits for the next read that falls
    // due.
    void ResendUnconfirmed();

    // Whether reads wait whose member's server was not found yet (their look-up
    // failed, or the visit found came from a server whose catalogue is missing):
    // the alternative server may hold them, given up by logins or not.
    bool ReadsAwaitTheirUser() const;

    // A read may have become waiting or due outside the resends' own pass
    // (the card thread kept one, a login or a walk let one go): the timer is
    // set to the first that falls due.
    void TimeTheNextResend();

    // Single shot, set to when the first waiting read falls due on the
    // outbox's clock; stopped when none waits. An idle kiosk sends what an
    // outage held back without a card or a login to wake it. A read for a
    // server the kiosk no longer has does not count: it waits for the
    // servers to change or the next start, not for the clock.
    QTimer &ResendTimer() { return resendTimer; }
    // How long a read the resends found due but could not take (a login, a
    // walk or the card-user chain holds it, the outbox is still loading)
    // waits before it is looked at again; tests shorten it.
    void SetHeldReadWait(qint64 ms) { heldReadWaitMs = ms; }
    // Lets the member go who walks away from the wait for her results; it
    // watches while a walk waits for its answers.
    IdleCountdown &IdleWatch() { return idleWatch; }

private:
    using ServerAccount = kiosk::ServerAccount;

    // What an awaited answer belongs to.
    struct Awaited
    {
        QString entry;     // outbox entry; empty when none
        int exercise = -1; // the card exercise; -1 for an activity without card results
        StayMark walk;     // the member stay of the walk that sent it; none: a resend
        ServerAccount server; // where it went; no host: where the worker was
    };

    // Writes the card's results into the last visit: each card exercise with
    // the activity written to.
    static MergedCardExercises MergeResults(const ReadCardSnapshot &card, webVisit &last);
    // False when the walk does not go: nothing to walk, or a note failed.
    bool NoteWhatGoes(std::optional<LedgerUploadRecord> &record, const webVisit &last,
                      const MergedCardExercises &merged);
    // One step of the walk: true when a result was sent.
    bool WalkOn(bool savingText);
    void FinishWalk();
    void EndWalk();
    // Whether an answer is awaited for the entry, for that exercise when one
    // is given.
    bool AnswerAwaited(const QString &entry, std::optional<int> exercise = std::nullopt) const;
    void Send(const QString &path, const QByteArray &body, Awaited awaited);
    bool IsTaken(const QString &entry) const;
    static std::optional<ServerAccount> ServerOf(CardResultLedger &ledger, const QString &entry);
    static ServerAccount VisitServer();
    void ReportStranded(const QString &entry, const QString &host);
    void MergeAgain(CardResultLedger &ledger, const QString &entry);
    void CloseOverlay();
    void HandleAnswer(const Awaited &answered, int httpStatus);
    // Sets the timer to the first due read, but not sooner than
    // shortestWaitMs.
    void WaitForTheNextDueRead(qint64 shortestWaitMs);

    TMainClientLoginForm &form;
    LoginCompletion &completion;
    ReadCardSnapshot loginCard;
    bool loginCardUnstored = false;
    // By the number the controller gave each request; an answer outlives its
    // walk's stay (what the server confirmed is noted whoever is at the kiosk).
    kiosk::AwaitedAnswers<Awaited> awaited;
    // The walk under way: its member and that member's stay (the walk ends
    // with the stay, before the member goes), its outbox entry and what
    // becomes of each card exercise.
    webPerson *walkMember = nullptr;
    StayMark walkStay;
    QString walkEntry;
    ServerAccount walkServer;
    ReadFates walkFates;
    IdleCountdown idleWatch;
    QTimer resendTimer;
    qint64 heldReadWaitMs;
    // Entries the last pass found waiting for a server the kiosk no longer
    // has, and those reported so.
    QSet<QString> stranded;
    QSet<QString> reportedStranded;
};

}
