#pragma once

#include "CardReleaseRecords.h"
#include "ServerOutages.h"

#include <QString>
#include <QTimer>
#include <functional>
#include <map>
#include <optional>

namespace kiosk {

class RequestDoneEvent;

// The temporary card releases the kiosk has sent and their server has not
// yet taken, while the kiosk runs. One that fails (no answer, a 5xx, a
// refusal of the kiosk's access) goes again by itself, with the growing wait
// of card results, until its server takes it or refuses it for good. The wait
// is the server's, not each release's: after a failure one release at a time
// probes the server, the others go once it answers, and the outage is told
// once. Until then that server still gives the card to its previous member,
// so a login by the card asks SendHeldReleaseOfCard first.
//
// Meanwhile the staff may give the card to another member (the server still
// shows it as the earlier member's record, which they reassign). Such a card
// is never released: an answer naming the card as another member's settles
// the release unsent (SettleForCardHolder), and a release tried again first
// asks the server for the card's record by its id (what a kept release holds)
// and goes only while that record names the member it was made for, in
// whatever spelling; any other holder settles it unsent, and so does a
// holder the kiosk cannot read, which the staff are asked to check. An
// answer that is no JSON at all is a failed try. A server that refuses the
// kiosk that record for good (403) leaves the release to the staff. Each is
// known by its record (CardReleaseRecords), which keeps it for the next
// start. A release already on its way is not called back; the staff are told
// to give the card back should the server take it.
// GUI thread only: a release's outcome comes with its completion.
class HeldCardReleases
{
public:
    // Queue a request on a worker, for the server the release names: its
    // release, or the look-up of its card's record; false when the settings
    // no longer name that server (it then waits for a start that does).
    using Send = std::function<bool(const CardReleaseRecords::KeptRelease &)>;
    // Milliseconds of a steady clock.
    using Clock = std::function<qint64()>;

    HeldCardReleases(Send release, Send askForTheCard);

    // A release just queued by its stay (with a visit end or alone).
    void Sent(const CardReleaseRecords::KeptRelease &kept);
    // A release an earlier run kept: it goes now, as a release tried again.
    void SendKept(const CardReleaseRecords::KeptRelease &kept);
    // Takes the outcome of the release, or of the look-up, a completion
    // carries, if any.
    void Heard(const RequestDoneEvent &done);
    // A card login found the member's card (the server's id of it) on that
    // server, which answers: releases of the card held for other members are
    // settled, and one of hers that waits goes at once, its card being here
    // again. True when one of hers is held: the card is being given back and
    // logs nobody in there.
    bool SendHeldReleaseOfCard(const QString &server, int cardId, int member);
    // The server named the card (its id there) as the holder's: a release of
    // it held for another member is settled without being sent. The server
    // answers, so what waited for it goes, also when the release settled was
    // its probe.
    void SettleForCardHolder(const QString &server, int cardId, int holder);

    // Sends every release whose wait is over.
    void SendDue();
    // Single shot, set to when the first failed release falls due on the
    // clock; stopped when none waits. Tests move the clock and let it go.
    QTimer &RetryTimer() { return m_timer; }
    void SetClock(Clock clock) { m_now = std::move(clock); }

private:
    // ForStaff: the server refuses the kiosk the card's record; only a card
    // login naming the card as the member's lets the release go in this run.
    enum class Step { Waiting, Asking, Releasing, ForStaff };
    struct Held
    {
        CardReleaseRecords::KeptRelease kept;
        Step step = Step::Waiting;
        qint64 lastTry = 0;
    };
    using HeldMap = std::map<QString, Held>;

    void Released(const QString &record, const QString &server, int httpStatus);
    void CardRecordRead(const QString &record, const RequestDoneEvent &done, int httpStatus);
    HeldMap::iterator HeldAfterItsTry(const QString &record, const std::optional<QString> &failure);
    void Release(HeldMap::iterator held);
    void Failed(Held &held, const QString &failure);
    void LeaveToStaff(Held &held);
    void ForgetGivenCard(HeldMap::iterator held, std::optional<int> holder);
    static void TellForgotten(const Held &held, std::optional<int> holder);
    void ForgetReleasesForOthers(const QString &server, int cardId, int holder);
    void ServerAnswers(const QString &server);
    void TimeTheNextTry();

    HeldMap m_held; // by record
    ServerOutages m_outages;
    Send m_release;
    Send m_ask;
    Clock m_now;
    QTimer m_timer;
};

}
