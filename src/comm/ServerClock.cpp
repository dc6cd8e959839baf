#include "ServerClock.h"

#include "ServerAddress.h"

#include <algorithm>
#include <mutex>

namespace kiosk {

namespace {

// The offsets an answer allows: the Date names the second the server was in
// at some moment between the request and the Date's arrival.
struct ClockBounds
{
    qint64 low = 0;  // exclusive
    qint64 high = 0; // exclusive

    bool Overlaps(const ClockBounds &other) const { return low < other.high && other.low < high; }

    // The smallest correction these bounds allow: a kiosk in step with its
    // server keeps its own milliseconds, which the whole seconds of a Date
    // cannot give.
    qint64 Offset() const
    {
        if (low < 0 && high > 0)
            return 0;
        return high <= 0 ? high - 1 : low + 1;
    }
};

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
// the earlier ones allowed means a clock was set meanwhile, and starts over.
void ServerClock::Note(const QString &server, qint64 dateMs, qint64 sentMs, qint64 receivedMs)
{
    const ClockBounds answer{dateMs - receivedMs, dateMs + 1000 - sentMs};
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

std::optional<qint64> ServerClock::OffsetMs(const QString &server)
{
    std::lock_guard lock(gClockLock);
    const auto known = FindServer(gClockBounds, server);
    return known == gClockBounds.end() ? std::nullopt : std::optional(known->second.Offset());
}

std::map<QString, qint64> ServerClock::Offsets()
{
    std::lock_guard lock(gClockLock);
    std::map<QString, qint64> offsets;
    for (const auto &[server, bounds] : gClockBounds)
        offsets.emplace(server, bounds.Offset());
    return offsets;
}

std::optional<qint64> ServerClock::OffsetAmong(const std::map<QString, qint64> &offsets, const QString &server)
{
    const auto found = FindServer(offsets, server);
    return found == offsets.end() ? std::nullopt : std::optional(found->second);
}

void ServerClock::Forget()
{
    std::lock_guard lock(gClockLock);
    gClockBounds.clear();
}

}
