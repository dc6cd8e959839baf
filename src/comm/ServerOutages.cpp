/*
 * Keeps one entry per server that is down; a server without an entry is up. Failed creates the
 * entry or lengthens its wait, ClaimTurn marks a probe as sent once the wait is over, and Failed
 * or Answered settles that probe.
 */
#include "ServerOutages.h"

#include "ServerAddress.h"

#include <algorithm>

namespace kiosk {

bool ServerOutages::Failed(const QString &server, qint64 now)
{
    if (Outage *outage = Find(server)) {
        // The probe is settled, so from here only the retry wait holds back the next one.
        outage->probeSent.reset();
        outage->retry.PutOff(now);
        return false;
    }
    m_down.push_back({server, {}, std::nullopt});
    m_down.back().retry.PutOff(now);
    return true;
}

void ServerOutages::Answered(const QString &server)
{
    std::erase_if(m_down, [&](const Outage &outage) { return ServerAddress::sameServer(outage.server, server); });
}

bool ServerOutages::IsDown(const QString &server) const
{
    return Find(server) != nullptr;
}

void ServerOutages::TryNow(const QString &server)
{
    // Only the wait is cleared: a probe still out keeps blocking, and the failure count stays, so
    // after two failures the next wait is 2 min, not 30 s.
    if (Outage *outage = Find(server))
        outage->retry.nextTry = 0;
}

bool ServerOutages::ClaimTurn(const QString &server, qint64 now)
{
    Outage *outage = Find(server);
    if (outage == nullptr)
        return true;
    if (ProbeOut(*outage, now) || !outage->retry.IsDue(now))
        return false;
    outage->probeSent = now;
    return true;
}

qint64 ServerOutages::DueIn(const QString &server, qint64 now) const
{
    const Outage *outage = Find(server);
    if (outage == nullptr)
        return 0;
    // A probe sent 10 min ago leaves 20 of the 30 min.
    if (ProbeOut(*outage, now))
        return *outage->probeSent + RetryBackOff::kLongestWaitMs - now;
    return outage->retry.DueIn(now);
}

ServerOutages::Outage *ServerOutages::Find(const QString &server)
{
    const auto found = std::find_if(m_down.begin(), m_down.end(), [&](const Outage &outage) {
        return ServerAddress::sameServer(outage.server, server);
    });
    return found != m_down.end() ? &*found : nullptr;
}

const ServerOutages::Outage *ServerOutages::Find(const QString &server) const
{
    return const_cast<ServerOutages *>(this)->Find(server);
}

bool ServerOutages::ProbeOut(const Outage &outage, qint64 now)
{
    return outage.probeSent && now - *outage.probeSent < RetryBackOff::kLongestWaitMs;
}

}
