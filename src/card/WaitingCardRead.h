#pragma once

#include "CardResultEntry.h"
#include "comm/RetryBackOff.h"
#include "comm/ServerOutages.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <map>
#include <optional>

namespace kiosk {

// A read the outbox holds in memory while it waits for the server: its entry
// as its file holds it, when it may be tried again, what each of its
// exercises holds, and what of its troubles was told.
struct WaitingCardRead
{
    // What of a read could not be written, each told once a start.
    enum Unwritten : unsigned
    {
        kPlanUnwritten = 1,
        kConfirmationUnwritten = 2,
        kCardRecordUnwritten = 4,
        kMomentUnwritten = 8
    };

    CardResultEntry entry{};
    // A wait of the read's own for what the kiosk could not do with it: a
    // write failed, an answer could not be used.
    RetryBackOff ownWait{};
    // A wait for its requests that failed. With its server known, every read
    // of that server waits for the server's outage, and the failure that
    // begins one puts this read off besides (the server may fail this read
    // alone while it answers others), by a delay that failures during the
    // outage do not grow. With none known yet there is no outage to wait
    // for: the read waits here alone, longer after each failure. Either way
    // the delay starts from the first wait again once its server answers.
    RetryBackOff failedRequestWait{};
    ExerciseResultDigests results{};
    // A plan whose write failed: its requests name the visit the results were
    // merged into, so it is kept to be written later, never made again.
    std::optional<CardResultPlan> heldPlan{};
    // So is a drop whose write failed: merged again, the read would end and
    // fill whatever visit is its member's last by then.
    std::optional<QString> heldDrop{};
    unsigned toldUnwritten = 0;
    // Notes of results given up that were told while they could not be stored.
    QStringList toldUnstored{};
    // Why the read waits and what else staff were told of it, once each.
    QStringList toldWaits{};
    // The kiosk's steady clock at the read, while this run lasts: a server
    // whose Date came only after the read places it by this.
    std::optional<qint64> readSteadyMs{};

    // True the first time this trouble of the read is told.
    bool FirstTold(Unwritten what)
    {
        const bool first = (toldUnwritten & what) == 0;
        toldUnwritten |= what;
        return first;
    }

    // Whether this read was kept before `later`: reads of this run by the
    // steady clock, after every read found at start, which go by the
    // kiosk's clock at their read (the order a restart can still tell).
    bool KeptBefore(const WaitingCardRead &later) const
    {
        if (readSteadyMs && later.readSteadyMs)
            return *readSteadyMs < *later.readSteadyMs;
        if (readSteadyMs || later.readSteadyMs)
            return later.readSteadyMs.has_value();
        return entry.ReadMoment() < later.entry.ReadMoment();
    }

    // A request of the read failed: true when this begins its wait, which is
    // told. An empty server is no server, and has no outage.
    bool RequestFailed(ServerOutages &outages, qint64 now)
    {
        const QString server = entry.ServerWaitedFor();
        const bool begins = server.isEmpty() ? failedRequestWait.failures == 0 : outages.Failed(server, now);
        if (begins || server.isEmpty())
            failedRequestWait.PutOff(now);
        return begins;
    }

    // Its card is back: what it waits for of its own may go at once.
    void TryNow()
    {
        ownWait.nextTry = 0;
        failedRequestWait.nextTry = 0;
    }

    // When the read may be tried: once its server's outage lets it, and its
    // own waits, if any, are over.
    qint64 DueIn(const ServerOutages &outages, qint64 now) const
    {
        const QString server = entry.ServerWaitedFor();
        const qint64 own = std::max(ownWait.DueIn(now), failedRequestWait.DueIn(now));
        return server.isEmpty() ? own : std::max(own, outages.DueIn(server, now));
    }
};

// The reads the outbox holds in memory, by entry id.
struct WaitingCardReads : std::map<QString, WaitingCardRead>
{
    // Reads that follow one another in the map.
    struct Run
    {
        const_iterator first;
        const_iterator last;
        const_iterator begin() const { return first; }
        const_iterator end() const { return last; }
    };

    // The waiting reads of one card: their ids begin with its number.
    Run ReadsOf(const QString &card) const
    {
        const auto first = lower_bound(card + QLatin1Char('-'));
        const auto last = std::find_if(first, end(), [&](const value_type &read) {
            return CardResultEntry::CardOf(read.first) != card;
        });
        return {first, last};
    }
};

}
