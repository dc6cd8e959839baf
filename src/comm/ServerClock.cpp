#include "ServerClock.h"

#include "ServerAddress.h"

#include "platform/SteadyClock.h"

#include <QDateTime>
#include <algorithm>
#include <mutex>

namespace kiosk {

namespace {

// The offsets from the kiosk's steady clock to the server's an answer
// allows: the Date names the second the server was in at some moment between
// the request and the Date's arrival.
struct ClockBounds
{
    qint64 low = 0;  // exclusive
    qint64 high = 0; // exclusive

    bool Overlaps(const ClockBounds &other) const { return low < other.high && other.low < high; }

    // The offset the bounds allow nearest to `hint`. An answer leaves a
    // second's room, and within it the kiosk's wall clock is as good a guess
    // as any: a kiosk in step with its server keeps its own milliseconds,
    // which the whole seconds of a Date cannot give. A wall clock off by
    // more moves nothing past the bounds the Dates set.
    qint64 Offset(qint64 hint) const { return std::max(low + 1, std::min(hint, high - 1)); }
};

// How far the kiosk's wall clock stands from its steady one now.
qint64 WallClockHint()
{
    return QDateTime::currentMSecsSinceEpoch() - SteadyClockMs();
}

std::mutex gClockLock;
std::map<QString, ClockBounds> gClockBounds;

// A server's entry in a map by address, however the address was spelled.
template <typename ByServer>
auto FindServer(ByServer &known, const QString &server)
{
    return std::find_if(known.begin(), known.end(),
                        [&](const auto &entry) { return ServerAddress::sameServer(entry.first, server); });
}

}

// The answers narrow the offset down together; one that does not fit what
// the earlier ones allowed means the server's clock was set meanwhile, and
// starts over.
void ServerClock::Note(const QString &server, qint64 dateMs, qint64 sentSteadyMs, qint64 receivedSteadyMs)
{
    const ClockBounds answer{dateMs - receivedSteadyMs, dateMs + 1000 - sentSteadyMs};
    std::lock_guard lock(gClockLock);
    const auto known = FindServer(gClockBounds, server);
    if (known == gClockBounds.end()) {
        gClockBounds.emplace(server, answer);
    } else if (known->second.Overlaps(answer)) {
        known->second.low = std::max(known->second.low, answer.low);
        known->second.high = std::min(known->second.high, answer.high);
    } else {
        known->second = answer;
    }
}

std::optional<qint64> ServerClock::OnServerMs(const QString &server, qint64 steadyMs)
{
    std::lock_guard lock(gClockLock);
    const auto known = FindServer(gClockBounds, server);
    return known == gClockBounds.end() ? std::nullopt
                                       : std::optional(steadyMs + known->second.Offset(WallClockHint()));
}

std::map<QString, qint64> ServerClock::NowOnEveryServer()
{
    const qint64 now = SteadyClockMs();
    const qint64 hint = WallClockHint();
    std::lock_guard lock(gClockLock);
    std::map<QString, qint64> clocks;
    for (const auto &[server, bounds] : gClockBounds)
        clocks.emplace(server, now + bounds.Offset(hint));
    return clocks;
}

std::optional<qint64> ServerClock::Among(const std::map<QString, qint64> &byServer, const QString &server)
{
    const auto found = FindServer(byServer, server);
    return found == byServer.end() ? std::nullopt : std::optional(found->second);
}

void ServerClock::Forget()
{
    std::lock_guard lock(gClockLock);
    gClockBounds.clear();
}

}
