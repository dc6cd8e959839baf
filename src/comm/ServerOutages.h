#pragma once

#include "RetryBackOff.h"

#include <QString>
#include <optional>
#include <vector>

namespace kiosk {

// Which servers failed the kiosk's last request, for what is tried again
// until its server takes it (card results, card releases). A server that is
// down is probed by one request at a time, on the growing wait of
// RetryBackOff; what else waits for it goes once it answers. So an outage
// costs a few requests an hour however much waits, and is told once, not once
// for each thing that waits. Servers are compared as parsed addresses. Times
// are milliseconds of the caller's clock; the caller locks.
class ServerOutages
{
public:
    // A request to the server got no answer, or one that says nothing of the
    // request itself (a 5xx, a refusal of the kiosk's access). True when this
    // begins an outage: the caller tells it.
    bool Failed(const QString &server, qint64 now);
    // The server answered: whatever waited for it may go.
    void Answered(const QString &server);

    bool IsDown(const QString &server) const;
    // What waits for the server has a reason to try it now (its card is
    // back): the next probe may go at once.
    void TryNow(const QString &server);
    // Claims the server's turn for one request: always granted while the
    // server is up; while it is down, once each time its wait is over. That
    // request is the probe, and the next waits for its answer (Failed or
    // Answered).
    bool ClaimTurn(const QString &server, qint64 now);
    // How long until a request may go: 0 while the server is up. A probe
    // unanswered for the longest wait is taken for lost (its answer normally
    // comes long before and wakes the caller).
    qint64 DueIn(const QString &server, qint64 now) const;

private:
    struct Outage
    {
        QString server;
        RetryBackOff retry;
        std::optional<qint64> probeSent;
    };

    Outage *Find(const QString &server);
    const Outage *Find(const QString &server) const;
    static bool ProbeOut(const Outage &outage, qint64 now);

    std::vector<Outage> m_down;
};

}
