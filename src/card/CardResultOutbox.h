#pragma once

#include "CardReaders.h"
#include "CardResultLedger.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace kiosk {

class CardResultEntry;
class CardResultOwners;
class ServerOutages;
class SettledCardReads;
struct CardResultPlan;
struct WaitingCardRead;
struct WaitingCardReads;

// The durable outbox of card reads: each read that carries results is kept as
// a file of its own in a private folder (0700, files 0600, each change
// written whole through a temporary file, a rename and a flush of the folder)
// from before the card gives its program up until the server has confirmed
// every upload. It remembers what the server confirmed or refused, what could
// go nowhere, the server the read belongs to and the request each upload is,
// so a restart resends exactly what is still missing; and the visit the read
// belongs to once known (and whether the kiosk ended it) with the read's
// moment on each server's clock, so a read taken up again finds its visit by
// the server's own data.
//
// A read is named by its card and a digest of its exercise table, so the same
// results read twice (a clean-up that never reached the card) are one entry
// (CardResultEntry holds what its file holds). Waiting entries lie in the
// folder itself and are held in memory (WaitingCardRead); done and dropped
// ones move to the settled reads (SettledCardReads). Each result on a card
// is its earliest read's since the card's last clean-up (CardResultOwners),
// so a later read of a card that still holds results of earlier reads beside
// new ones sends only the new ones. Files that cannot be read move to "Damaged" and are
// reported, never deleted. The folder is gone through once, on a thread of
// its own, when the outbox is created; nothing on the GUI thread waits for
// that. A thread of the outbox's own looks through the settled entries at
// start (telling how many reads did not reach the server) and for those past
// their time then once a day.
//
// What goes wrong with a member's results (a read that cannot be stored,
// results that go nowhere, a refusal) is told on standard error and in the
// log, one line each, naming the read by its digest: a card's number logs
// its member in and never appears there.
//
// KeepRead, NoteCleanUp and TryNow run on the card reader thread, everything
// else on the GUI thread.
class CardResultOutbox : public CardResultLedger
{
public:
    // Writes a file whole or not at all; false when it could not.
    using Writer = std::function<bool(const QString &path, const QByteArray &bytes)>;
    // Milliseconds of a steady clock.
    using Clock = std::function<qint64()>;

    // The entries live in folder (created when missing). Tests may replace
    // how files are written, the clock of the retry delays and how often
    // settled entries are looked through.
    explicit CardResultOutbox(QString folder, Writer writer = {}, Clock clock = {},
                              std::chrono::milliseconds sweepEvery = std::chrono::hours(24));
    ~CardResultOutbox() override;
    CardResultOutbox(const CardResultOutbox &) = delete;
    CardResultOutbox &operator=(const CardResultOutbox &) = delete;

    // A read as KeepRead kept it: its entry id, and whether these results of the
    // card waited in the outbox already (read again, they are that earlier read).
    struct KeptRead
    {
        QString entry;
        bool heldWaiting = false;
    };
    // Keeps a read: its entry id, the one already held when these results
    // were kept before; an empty id when the card carries no results (nothing
    // to keep); nothing when it could not be stored. Whether the read waited
    // already is told by the same call, under the same lock: asked apart, a
    // retry settling it in between would make a read of old results look new.
    std::optional<KeptRead> KeepRead(const QByteArray &image, const QString &serial, const QString &memberId);
    // Whether the card gave its results up after the read was kept; cleaned,
    // the card holds the results of none of its reads any more, and every
    // waiting read of the card is marked so in one step as other threads see
    // it. False when the read's own mark could not be written (it holds
    // while the kiosk runs, and is written when the read is tried again).
    bool NoteCleanUp(const QString &outboxEntry, bool cleaned);
    // Until the folder has been gone through at start; a caller that may
    // wait (the card thread's KeepRead, a test restarting the kiosk) asks so.
    void WaitLoaded() const;

    // This read has nothing to send of the exercise: the server confirmed it,
    // or its results belong to an earlier read of the card (CardResultOwners).
    bool IsSentOrEarlierReads(const QString &outboxEntry, int exerciseIndex) override;
    bool Confirm(const QString &outboxEntry, int exerciseIndex) override;
    bool MarkDropped(const QString &outboxEntry, const QString &reason) override;
    bool MarkExerciseDropped(const QString &outboxEntry, int exerciseIndex, const QString &reason) override;
    bool MarkDone(const QString &outboxEntry) override;
    // A change that could not be written (a plan, a confirmation, a drop, a
    // clean-up) puts the read off as a failed upload does; a plan, the drop
    // of the whole read, or the clean-up of its card, is held until StorePlan
    // (or, a clean-up, any change of the read) writes it.
    bool PlanUploads(const QString &outboxEntry, const std::vector<PlannedUpload> &uploads,
                     const QString &server) override;
    bool StorePlan(const QString &outboxEntry) override;
    void UploadFailed(const QString &outboxEntry, int exerciseIndex, int httpStatus) override;
    bool IsDue(const QString &outboxEntry) override;
    size_t ClaimUploads(const QString &outboxEntry) override;
    void TryNow(const QString &serial) override;

    // Entries neither done nor dropped, oldest first; none while the folder
    // is still being gone through at start.
    QStringList PendingEntries() override;
    std::optional<qint64> NextTryIn(const QSet<QString> &besides = {}) override;
    bool IsPending(const QString &outboxEntry) override;
    std::vector<PlannedUpload> UnconfirmedUploads(const QString &outboxEntry) override;
    bool IsPlanned(const QString &outboxEntry) override;
    QString ServerOf(const QString &outboxEntry) override;
    std::optional<ReadCardSnapshot> Read(const QString &outboxEntry) const override;
    std::optional<qint64> ReadOnServerMs(const QString &outboxEntry, const QString &server) const override;
    // A moment measured from the read's steady moment (its server's clock
    // learnt after the read) is written into the entry.
    std::optional<qint64> KeepReadOnServerMs(const QString &outboxEntry, const QString &server) override;
    std::optional<ReadVisit> Visit(const QString &outboxEntry) const override;
    bool NoteVisit(const QString &outboxEntry, const ReadVisit &visit) override;
    bool NoteVisitEnded(const QString &outboxEntry) override;
    void PutOff(const QString &outboxEntry, const QString &reason) override;
    void Tell(const QString &outboxEntry, const QString &note) override;
    // What became of an entry: "pending", "done" or "dropped"; empty when
    // there is no such entry.
    QString State(const QString &outboxEntry) const;
    // The reasons noted for what could go nowhere.
    QStringList DropNotes(const QString &outboxEntry) const;

private:
    void Load();
    CardResultEntry WithoutStrayUploads(const QString &outboxEntry, CardResultEntry entry) const;
    bool IsLoaded() const;
    // What CardResultOwners says of the waiting read's result: results of a
    // card read again beside new ones are the earlier read's, and go into its
    // visit, never into the later read's.
    bool IsSentOrEarlierReadsForItsCard(const QString &outboxEntry, int exerciseIndex) const;
    void SweepEvery(std::chrono::milliseconds interval);
    // What look gives of the entry; of an empty object when there is none.
    template<class Look>
    auto Inspect(const QString &outboxEntry, Look &&look) const;
    // Changes a waiting entry and writes it; memory follows only a write
    // that reached the disk (a clean-up of the card alone goes first, see
    // NoteCleanUp, and goes to the disk with the write, after the held
    // clean-ups of the card's later reads).
    template<class Change>
    bool Update(const QString &outboxEntry, Change &&change);
    // Update when change, tried on a copy, says it changes the entry.
    template<class Change>
    bool UpdateIfItChanges(const QString &outboxEntry, Change &&change);
    // Writes a clean-up of the read's card held in memory alone; the caller
    // locks. False when it still could not be written.
    bool WriteHeldCleanUp(const QString &outboxEntry, WaitingCardRead &read);
    // Before a read whose clean-up is held in memory is written: writes the
    // held clean-ups of its card's later reads; the caller locks. False when
    // one still could not be written.
    bool WriteLaterHeldCleanUps(const QString &outboxEntry, const WaitingCardRead &read);
    // Writes the entry's last state and moves it to the settled ones;
    // ownedStored: whether what the card still holds of it could be kept.
    bool Settle(const QString &outboxEntry, const CardResultEntry &entry, bool &ownedStored);
    void TellOnce(const QString &outboxEntry, unsigned trouble, const QString &message);
    // Tells `line` unless the read's note was told before this start.
    void TellNoteOnce(std::unique_lock<std::mutex> &lock, WaitingCardRead &read, const QString &note,
                      const QString &line);
    void NoteAnswered(const QString &outboxEntry);
    // The server of the waiting read answered it; the caller locks.
    void HeardFromServerOf(WaitingCardRead &read);
    // Notes the plan in the entry, or holds it when it cannot.
    bool WritePlan(const QString &outboxEntry, CardResultPlan plan);
    std::optional<qint64> KeptReadOnServerMs(const QString &outboxEntry, const QString &server) const;
    std::optional<qint64> MeasuredReadOnServerMs(const QString &outboxEntry, const QString &server) const;
    QString PathOf(const QString &outboxEntry) const;

    QString m_folder;
    Writer m_write;
    Clock m_now;
    mutable std::mutex m_lock;
    // The waiting reads by id (kept out of this header, which would pull the
    // JSON library into every file that includes it).
    std::unique_ptr<WaitingCardReads> m_waiting;
    // The servers that failed the last request of a read: every read of a
    // server down waits for it, and its one outage is told once.
    std::unique_ptr<ServerOutages> m_outages;
    std::unique_ptr<SettledCardReads> m_settled;
    // A refusal of the kiosk's own access is told once until a result gets through.
    bool m_accessRefusalTold = false;
    // Reads found waiting when the folder was gone through at start.
    int m_waitingAtStart = 0;
    // The number the next read kept gets in the outbox's count: one past the
    // highest of the waiting reads found at start (only waiting reads are
    // put in order), counted on from there; none past the count's last.
    std::optional<qint64> m_nextKeptNumber = 0;
    // Whose each result on a card is, with the card's record of what earlier
    // reads settled; kept out of this header as the waiting reads are.
    std::unique_ptr<CardResultOwners> m_owners;
    // The load's thread tells it is over under this lock.
    mutable std::mutex m_loadLock;
    mutable std::condition_variable m_loadedWake;
    bool m_loaded = false;
    std::thread m_loader;
    std::mutex m_sweepLock;
    std::condition_variable m_sweepWake;
    std::atomic<bool> m_stopping = false;
    std::thread m_sweeper;
};

}
