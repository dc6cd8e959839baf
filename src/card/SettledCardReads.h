#pragma once

#include "CardResultEntry.h"

#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <set>

namespace kiosk {

// The card reads the outbox has settled, in two folders of its own: done and
// dropped entries in "Settled", where done ones go after 30 days and dropped
// ones stay until staff remove them; and of a done read whose card was never
// seen cleaned a small record in "Uncleaned" (card and digest, no results),
// so the same results brought back on that card are the read already sent,
// until a later read finds other results on it, or none.
//
// Its lock orders its own files: the sweep (on a thread of the outbox's) and
// a settling or a look-up (under the outbox's lock, taken first) never meet
// half done.
class SettledCardReads
{
public:
    // Writes a file whole or not at all; false when it could not.
    using Writer = std::function<bool(const QString &path, const QByteArray &bytes)>;

    SettledCardReads(QString outboxFolder, Writer writer);

    // Tidies the folders at start and learns which uncleaned records there are.
    void Load();
    // Moves the file of an entry whose last state is written into "Settled";
    // a move that fails leaves it where it was, for the next start.
    void Take(const QString &entryPath, const QString &outboxEntry);
    // Moves a file into "Settled" at start, where an earlier kiosk left it.
    void TakeLeftBehind(const QString &entryPath);
    // Whether a read is settled, or its record outlived its settled file.
    bool Holds(const QString &outboxEntry) const;
    // The settled entry, or the record that outlived it. Without the lock:
    // it looks at files alone, never at the records known in memory, and a
    // file is there whole or not at all (each comes by a rename); the sweep
    // writes a read's record before its settled file goes, so a look that
    // misses the one finds the other.
    std::optional<CardResultEntry> Find(const QString &outboxEntry) const;
    // A read of the card of outboxEntry found other results, or none: the
    // card no longer holds its earlier uncleaned reads.
    void ForgetUncleanedReadsBesides(const QString &outboxEntry);
    // The read's card was cleaned: it no longer holds the read.
    void NoteCleaned(const QString &outboxEntry);

    // Lets done entries past their time go, until stopping.
    void Sweep(const std::atomic<bool> &stopping);
    // How many settled reads did not reach the server, for the staff; reads
    // still waiting from an earlier start are counted beside them.
    void TellUnsentReads(int waitingAtStart, const std::atomic<bool> &stopping);

private:
    QString PathOf(const QString &folder, const QString &outboxEntry) const;
    void KeepUncleanedRecord(const QString &outboxEntry, const CardResultEntry &entry);

    QString m_folder;
    Writer m_write;
    mutable std::mutex m_lock;
    // Reads settled and swept whose cards were never seen cleaned.
    std::set<QString> m_uncleaned;
    // Reads settled since the start, until the start has told how many
    // settled ones did not reach the server.
    std::optional<std::set<QString>> m_settledSinceStart = std::set<QString>();
};

}
