#pragma once

#include "CardResultEntry.h"
#include "comm/RetryBackOff.h"
#include "comm/ServerOutages.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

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
        kMomentUnwritten = 8,
        kCleanUpUnwritten = 16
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
    // The entry holds a clean-up of its card (cleaned, and the results that
    // are earlier reads') that its file does not yet: it holds while the
    // kiosk runs, and goes to the file with the read's next write, once the
    // held clean-ups of the card's later reads are on the disk.
    bool cleanUpUnwritten = false;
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

    // Of a read without a number in the outbox's count: the number of the
    // latest counted read it comes after (WaitingCardReads::PlaceUncountedReads),
    // none when it comes before them all.
    std::optional<qint64> afterCounted{};

    // Where the read comes in the order the outbox kept reads in: by its
    // number in the outbox's count, which no setting of the kiosk's clock
    // moves, before and after a restart. An entry without a number was
    // written by an older kiosk, which counted none; it comes right after
    // the counted read it was placed after, if any. Such reads go among
    // themselves by the kiosk's clock at their read, as the older kiosk had
    // them.
    using Place = std::tuple<std::optional<qint64>, bool, QString>;
    Place PlaceInKeptOrder() const
    {
        const std::optional<qint64> number = entry.KeptNumber();
        return number ? Place{number, false, {}} : Place{afterCounted, true, entry.ReadMoment()};
    }

    // Whether this read was kept before `later`.
    bool KeptBefore(const WaitingCardRead &later) const { return PlaceInKeptOrder() < later.PlaceInKeptOrder(); }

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

    // Places the reads without a number among the counted ones, as the
    // folder holds them at start. A kiosk that counts gives every read it
    // keeps a number, so those were kept by an older kiosk: before this kind
    // of kiosk first ran, before every counted read, or after a rollback to
    // the older kiosk, after the counted reads kept before it. A server's
    // clock tells them apart whatever the kiosk's clock did: such a read
    // comes after every counted read that the clock of a server both entries
    // know shows read before it (and after the ones counted before those);
    // with no such read it comes before them all. Among themselves they keep
    // the order of the kiosk's clock at their reads: none comes before one
    // it was read after.
    void PlaceUncountedReads()
    {
        std::vector<WaitingCardRead *> uncounted;
        std::vector<const WaitingCardRead *> counted;
        for (auto &[id, read] : *this) {
            if (read.entry.KeptNumber())
                counted.push_back(&read);
            else
                uncounted.push_back(&read);
        }
        std::stable_sort(uncounted.begin(), uncounted.end(), [](const auto *one, const auto *other) {
            return one->entry.ReadMoment() < other->entry.ReadMoment();
        });
        std::optional<qint64> after;
        for (WaitingCardRead *read : uncounted) {
            for (const WaitingCardRead *earlier : counted) {
                if (earlier->entry.ReadBeforeOnAServersClock(read->entry))
                    after = std::max(after, earlier->entry.KeptNumber());
            }
            read->afterCounted = after;
        }
    }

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
