#pragma once

#include "CardReleaseRecords.h"
#include "RetryBackOff.h"

#include <QString>
#include <QTimer>
#include <functional>
#include <map>

namespace kiosk {

class RequestDoneEvent;

// The temporary card releases the kiosk has sent and their server has not
// yet taken, while the kiosk runs. One that fails (no answer, a 5xx, a
// refusal of the kiosk's access) goes again by itself, with the growing wait
// of card results, until its server takes it or refuses it for good; the
// first failure of each is told. Until then that server still gives the card
// to its previous member, so a login by the card asks GivesBack first. Each
// is known by its record (CardReleaseRecords), which keeps it for the next
// start. GUI thread only: a release's outcome comes with its completion.
class HeldCardReleases
{
public:
    // Queues a release on a worker, for the server it names; false when the
    // settings no longer name that server (it then waits for a start that
    // does).
    using Send = std::function<bool(const CardReleaseRecords::KeptRelease &)>;
    // Milliseconds of a steady clock.
    using Clock = std::function<qint64()>;

    explicit HeldCardReleases(Send send);

    // A release just queued by its stay (with a visit end or alone).
    void Sent(const CardReleaseRecords::KeptRelease &kept);
    // A release an earlier run kept: it goes now.
    void SendKept(const CardReleaseRecords::KeptRelease &kept);
    // Takes the outcome of the release a completion carries, if any.
    void Heard(const RequestDoneEvent &done);
    // Whether the member's card (the server's id of it) is held for release
    // on that server: the card is being given back and logs nobody in there.
    // Its card being here again, a release that waits goes at once.
    bool GivesBack(const QString &server, int cardId, int member);

    // Sends every release whose wait is over.
    void SendDue();
    // Single shot, set to when the first failed release falls due on the
    // clock; stopped when none waits. Tests move the clock and let it go.
    QTimer &RetryTimer() { return m_timer; }
    void SetClock(Clock clock) { m_now = std::move(clock); }

private:
    struct Held
    {
        CardReleaseRecords::KeptRelease kept;
        int member = 0; // the member the card was released from
        RetryBackOff retry;
        bool onItsWay = false;
        bool told = false;
    };

    void Answered(const QString &record, int httpStatus);
    void TellFailure(Held &held, int httpStatus);
    void TimeTheNextTry();

    std::map<QString, Held> m_held; // by record
    Send m_send;
    Clock m_now;
    QTimer m_timer;
};

}
