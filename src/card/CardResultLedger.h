#pragma once

#include "CardReaders.h"
#include "comm/CardUploadRecord.h"
#include "settings/KioskLog.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <limits>
#include <optional>
#include <vector>

namespace kiosk {

// What the server confirmed of each card read held in the durable outbox, so
// that no card result is lost and none is booked twice. Uploads ask it before
// sending an exercise and tell it every outcome; the outbox installs it.
// Without one installed every exercise counts as unconfirmed and nothing is
// remembered. Every change reports whether it was stored.
class CardResultLedger
{
public:
    virtual ~CardResultLedger() = default;

    // True when this read has nothing to send of the exercise: the server
    // answered 2xx to it, or its results belong to an earlier read of the card
    // (one since the card's last clean-up that sent it, waits with it or gave
    // it up).
    virtual bool IsSentOrEarlierReads(const QString &outboxEntry, int exerciseIndex) = 0;
    // The server answered 2xx to this exercise.
    [[nodiscard]] virtual bool Confirm(const QString &outboxEntry, int exerciseIndex) = 0;
    // The read's results cannot go anywhere (no card user, no visit
    // visit, no matching exercise, ...); they stay in the outbox, marked so.
    [[nodiscard]] virtual bool MarkDropped(const QString &outboxEntry, const QString &reason) = 0;
    // Every sendable exercise of the read is confirmed (the visit ended).
    [[nodiscard]] virtual bool MarkDone(const QString &outboxEntry) = 0;
    // One exercise's results cannot go anywhere (no matching exercise, one
    // not performed, one the upload marks sent without a request); the rest
    // of the read goes on.
    [[nodiscard]] virtual bool MarkExerciseDropped(const QString &outboxEntry, int exerciseIndex,
                                                   const QString &reason) = 0;
    // Every request that will carry the read's results, with the server
    // (host) they go to, noted in one step before the first is sent; false
    // when they could not be noted, and then none may be sent until
    // StorePlan has noted them. The read keeps them meanwhile: they name the
    // visit its results were merged into, and a new merge would take
    // whatever visit is its member's last by then.
    [[nodiscard]] virtual bool PlanUploads(const QString &, const std::vector<PlannedUpload> &, const QString &)
    {
        return true;
    }
    // Notes a plan kept since its first write failed, or a drop (MarkDropped)
    // or a clean-up of the read's card kept so: true once what was decided
    // for the read, if anything, is noted.
    [[nodiscard]] virtual bool StorePlan(const QString &) { return true; }
    // An upload of the read (exercise -1: a look-up for it) failed with this
    // HTTP status (0: no answer). A final refusal is recorded; anything else
    // puts the read off. With its server known it is a failure of that
    // server, which every read of the server waits for, and the read whose
    // failure began the outage waits its own delay besides; a read that knows
    // no server yet waits alone, longer after each failure.
    virtual void UploadFailed(const QString &, int, int) {}
    // Whether the read may be tried now: once its own waits are over (a
    // failure that could not be stored, one that began its server's outage,
    // every failure of a read that knows no server), and, while its server is
    // down, once that server's wait is over. Then one read probes the server,
    // the others wait for the probe's answer, and all go once the server
    // answers any of them.
    virtual bool IsDue(const QString &) { return true; }
    // Claims what of a due read's uploads may go now: all while its server
    // is up; while it is down, one, the server's probe, once each time the
    // server's wait is over, else none.
    virtual size_t ClaimUploads(const QString &) { return std::numeric_limits<size_t>::max(); }
    // The card is back (read again, or logging in): its reads may be tried
    // at once.
    virtual void TryNow(const QString &) {}

    // Reads still waiting for the server, oldest first.
    virtual QStringList PendingEntries() { return {}; }
    // Milliseconds until the first waiting read but those named in besides
    // may be tried (0: one may now); nothing when no other read waits.
    virtual std::optional<qint64> NextTryIn(const QSet<QString> & /*besides*/ = {}) { return std::nullopt; }
    // Whether the read still waits for the server; a read the outbox holds
    // as done or dropped already has nothing to send.
    virtual bool IsPending(const QString &) { return true; }
    // The planned uploads of a read the server has neither confirmed nor
    // refused, but those whose results belong to an earlier read of the card
    // (as IsSentOrEarlierReads tells).
    virtual std::vector<PlannedUpload> UnconfirmedUploads(const QString &) { return {}; }
    // Whether the read's uploads were planned, or it was dropped, noted or not
    // yet; a read cut short before that has to be merged again.
    virtual bool IsPlanned(const QString &) { return false; }
    // The server (host) the read's uploads go to; empty when not known.
    virtual QString ServerOf(const QString &) { return {}; }
    // The read an entry holds, as the reader's snapshot gave it.
    virtual std::optional<ReadCardSnapshot> Read(const QString &) const { return std::nullopt; }
    // When the entry's card was read on the clock of `server` (ms since the
    // epoch, UTC): as its entry keeps it, or as that server's Dates and the
    // kiosk's steady clock measure it; nothing while neither tells it.
    virtual std::optional<qint64> ReadOnServerMs(const QString &, const QString &) const { return std::nullopt; }
    // The same, and a moment measured is written into the entry.
    virtual std::optional<qint64> KeepReadOnServerMs(const QString &, const QString &) { return std::nullopt; }
    // As CardUploadRecord names them, for the read of an entry.
    virtual std::optional<ReadVisit> Visit(const QString &) const = 0;
    [[nodiscard]] virtual bool NoteVisit(const QString &, const ReadVisit &) = 0;
    // The kiosk sent the end of the read's visit (a card login's, after its
    // results); nothing when no visit is noted.
    [[nodiscard]] virtual bool NoteVisitEnded(const QString &) { return true; }
    virtual void PutOff(const QString &, const QString &) {}
    // Tells staff a note of the read, once a start.
    virtual void Tell(const QString &, const QString &) {}

    static CardResultLedger *Get();
    static void Set(CardResultLedger *ledger);
};

// What names a card read in a log line: the digest part of its entry id
// alone, as the card's number logs its member in.
QString DigestPartOf(const QString &entryId);

}
