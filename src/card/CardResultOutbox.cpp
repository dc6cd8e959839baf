#include "CardResultOutbox.h"

#include "CardResultEntry.h"
#include "ConfirmedCardResults.h"
#include "comm/AnswerBranch.h"
#include "comm/RetryBackOff.h"
#include "comm/ServerClock.h"
#include "comm/ServerOutages.h"
#include "model/ServerTime.h"
#include "platform/DateTime.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/SteadyClock.h"

#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <limits>
#include <map>
#include <set>
#include <utility>

namespace kiosk {

namespace {

const QLatin1String kSuffix(".json");
const QLatin1String kSettled("Settled");
const QLatin1String kDamaged("Damaged");
const QLatin1String kUncleaned("Uncleaned");
const QLatin1String kConfirmed("Confirmed");
constexpr qint64 kKeptSettledDays = 30;

bool WriteDurably(const QString &path, const QByteArray &bytes)
{
    try {
        writePrivateFile(path, bytes);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

std::optional<CardResultEntry> LoadEntry(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return CardResultEntry::FromStored(file.readAll());
}

// Temporary files a stopped write left behind.
void RemoveLeftovers(const QDir &folder)
{
    for (const QString &name : folder.entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden))
        QFile::remove(folder.filePath(name));
}

void ReportDamaged(const QString &path, bool movedAside)
{
    const QString digest = DigestPartOf(QFileInfo(path).completeBaseName());
    const QString entry = digest.isEmpty() ? QStringLiteral("an unreadable entry")
                                           : QStringLiteral("unreadable entry ...-%1").arg(digest);
    TellOperator(movedAside ? QStringLiteral("Card results: %1 moved to %2").arg(entry, kDamaged)
                    : QStringLiteral("Card results: %1 could not be moved aside").arg(entry));
}

// What of a read could not be written, each told once a start.
enum Unwritten : unsigned
{
    kPlanUnwritten = 1,
    kConfirmationUnwritten = 2,
    kCardRecordUnwritten = 4,
    kMomentUnwritten = 8
};

// A waiting entry as its file holds it, when it may be tried again and what
// each of its exercises holds.
struct Waiting
{
    CardResultEntry entry{};
    // A wait of the read's own: a request of it failed while its server was
    // up, a write failed, an answer could not be used. What an outage of its
    // server adds, the outage waits for.
    RetryBackOff ownWait{};
    ExerciseResultDigests results{};
    // A plan whose write failed: its requests name the visit the results were
    // merged into, so it is kept to be written later, never made again.
    std::optional<CardResultPlan> heldPlan{};
    // So is a drop whose write failed: merged again, the read would end and
    // fill whatever visit is its card user's last by then.
    std::optional<QString> heldDrop{};
    unsigned toldUnwritten = 0;
    // Notes of results given up that were told while they could not be stored.
    QStringList toldUnstored{};
    // Why the read waits, as told once each.
    QStringList toldWaits{};
    // The kiosk's steady clock at the read, while this run lasts: a server
    // whose Date came only after the read places it by this.
    std::optional<qint64> readSteadyMs{};
};

// True the first time this trouble of the read is told.
bool FirstTold(Waiting &waiting, Unwritten what)
{
    const bool first = (waiting.toldUnwritten & what) == 0;
    waiting.toldUnwritten |= what;
    return first;
}

// When the waiting read may be tried: once its server's outage lets it, and
// a wait of its own, if any, is over.
qint64 DueIn(const Waiting &waiting, const ServerOutages &outages, qint64 now)
{
    return std::max(waiting.ownWait.DueIn(now), outages.DueIn(waiting.entry.ServerWaitedFor(), now));
}

}

struct CardResultOutbox::WaitingEntries : std::map<QString, Waiting>
{
};

CardResultOutbox::CardResultOutbox(QString folder, Writer writer, Clock clock, std::chrono::milliseconds sweepEvery)
    : m_folder(std::move(folder)), m_write(writer ? std::move(writer) : Writer(&WriteDurably)),
      m_now(clock ? std::move(clock) : Clock(&SteadyClockMs)), m_waiting(std::make_unique<WaitingEntries>()),
      m_outages(std::make_unique<ServerOutages>()),
      m_confirmed(m_folder + QLatin1Char('/') + kConfirmed,
                  [this](const QString &path, const QByteArray &bytes) {
                      return makeOwnerOnlyFolder(m_folder + QLatin1Char('/') + kConfirmed) && m_write(path, bytes);
                  })
{
    // A thread of its own, joined by the destructor; the load hands what it
    // read to the others through m_loadLock.
    m_loader = std::thread([this] {
        try {
            Load();
        } catch (const std::exception &) {
            // What could not be gone through stays on the disk for the next
            // start; nobody waits for a load that will not come.
        }
        {
            std::lock_guard lock(m_loadLock);
            m_loaded = true;
        }
        m_loadedWake.notify_all();
    });
    // The settled entries are looked through here, not in the load: there
    // may be a month of them, and the waiting ones must not wait for that.
    m_sweeper = std::thread([this, sweepEvery] {
        WaitLoaded();
        SweepSettled();
        TellUnsentReads();
        SweepEvery(sweepEvery);
    });
}

CardResultOutbox::~CardResultOutbox()
{
    {
        std::lock_guard lock(m_sweepLock);
        m_stopping = true;
    }
    m_sweepWake.notify_all();
    m_sweeper.join();
    m_loader.join();
}

void CardResultOutbox::WaitLoaded() const
{
    std::unique_lock lock(m_loadLock);
    m_loadedWake.wait(lock, [this] { return m_loaded; });
}

bool CardResultOutbox::IsLoaded() const
{
    std::lock_guard lock(m_loadLock);
    return m_loaded;
}

// Waiting entries come into memory, settled ones left in the folder by an
// earlier kiosk (or by a move that failed) move to theirs. The settled ones
// are swept on the sweep thread: nothing waits for them.
void CardResultOutbox::Load()
{
    if (!makeOwnerOnlyFolder(m_folder))
        return;
    const QDir folder(m_folder);
    RemoveLeftovers(folder);
    WaitingEntries waiting;
    for (const QString &name : folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        const QString id = name.chopped(kSuffix.size());
        const QString path = folder.filePath(name);
        if (!CardResultEntry::IsId(id))
            continue;
        const std::optional<CardResultEntry> entry = LoadEntry(path);
        if (!entry || !entry->IsSound()) {
            ReportDamaged(path, moveFileInto(path, folder.filePath(kDamaged)));
        } else if (entry->IsPending()) {
            waiting[id] = {.entry = *entry, .results = entry->ResultDigests()};
        } else {
            moveFileInto(path, folder.filePath(kSettled));
        }
    }
    for (const QLatin1String kept : {kSettled, kConfirmed, kUncleaned}) {
        const QDir sub(folder.filePath(kept));
        if (sub.exists()) {
            makeOwnerOnlyFolder(sub.path());
            RemoveLeftovers(sub);
        }
    }
    std::set<QString> uncleaned;
    for (const QString &name : QDir(folder.filePath(kUncleaned)).entryList({QStringLiteral("*.json")}, QDir::Files))
        uncleaned.insert(name.chopped(kSuffix.size()));
    QStringList unreadable;
    {
        std::lock_guard lock(m_lock);
        m_waitingAtStart = int(waiting.size());
        m_waiting->merge(waiting);
        m_uncleaned.merge(uncleaned);
        unreadable = m_confirmed.Load();
    }
    for (const QString &path : unreadable)
        ReportDamaged(path, moveFileInto(path, folder.filePath(kDamaged)));
}

void CardResultOutbox::SweepEvery(std::chrono::milliseconds interval)
{
    std::unique_lock lock(m_sweepLock);
    while (!m_sweepWake.wait_for(lock, interval, [this] { return m_stopping.load(); })) {
        lock.unlock();
        SweepSettled();
        lock.lock();
    }
}

// The folder is listed without the lock, which the GUI thread would wait for;
// each file is looked at again under it before it goes, as the outbox moves
// entries into the folder under the same lock. What did not reach the server
// (dropped, refused) stays until staff have seen it.
void CardResultOutbox::SweepSettled()
{
    const QDir settled(m_folder + QLatin1Char('/') + kSettled);
    const QDateTime oldest = QDateTime::currentDateTimeUtc().addDays(-kKeptSettledDays);
    const auto isOld = [&oldest](const QFileInfo &file) {
        return file.exists() && file.lastModified().toUTC() < oldest;
    };
    for (const QFileInfo &file : settled.entryInfoList({QStringLiteral("*.json")}, QDir::Files)) {
        if (m_stopping)
            return;
        if (!isOld(file))
            continue;
        std::lock_guard lock(m_lock);
        const std::optional<CardResultEntry> entry = LoadEntry(file.filePath());
        if (!isOld(QFileInfo(file.filePath())) || !entry || !entry->IsDone())
            continue;
        if (entry->MayBeOnItsCard())
            KeepUncleanedRecord(file.completeBaseName(), *entry);
        else
            QFile::remove(file.filePath());
    }
}

// Reads given up for good are kept until staff remove them by hand: each
// start tells how many there are, as the moment each was given up may have
// passed unseen. Those given up since the start were told as it happened.
// Reads still waiting from an earlier start are counted beside them: a server
// that never answers leaves them waiting for good.
void CardResultOutbox::TellUnsentReads()
{
    int dropped = 0;
    int refused = 0;
    const QDir settled(m_folder + QLatin1Char('/') + kSettled);
    for (const QFileInfo &file : settled.entryInfoList({QStringLiteral("*.json")}, QDir::Files)) {
        if (m_stopping)
            return;
        {
            std::lock_guard lock(m_lock);
            if (m_settledSinceStart && m_settledSinceStart->count(file.completeBaseName()) != 0)
                continue;
        }
        const std::optional<CardResultEntry> entry = LoadEntry(file.filePath());
        if (!entry || !entry->IsDropped())
            continue;
        ++(entry->WasRefused() ? refused : dropped);
    }
    int waiting = 0;
    {
        std::lock_guard lock(m_lock);
        waiting = m_waitingAtStart;
    }
    if (dropped + refused + waiting > 0)
        TellOperator(QStringLiteral("Card results: reads that did not reach the server: %1 waiting to be sent again; "
                                    "in %2/%3 for the staff %4 dropped, %5 refused by the server")
                         .arg(waiting)
                         .arg(QFileInfo(m_folder).fileName(), kSettled)
                         .arg(dropped)
                         .arg(refused));
    std::lock_guard lock(m_lock);
    m_settledSinceStart.reset();
}

// The settled file goes only once the record is on the disk.
void CardResultOutbox::KeepUncleanedRecord(const QString &outboxEntry, const CardResultEntry &entry)
{
    if (!makeOwnerOnlyFolder(m_folder + QLatin1Char('/') + kUncleaned)
        || !m_write(UncleanedPathOf(outboxEntry), entry.UncleanedRecord().Stored()))
        return;
    QFile::remove(SettledPathOf(outboxEntry));
    m_uncleaned.insert(outboxEntry);
}

void CardResultOutbox::ForgetUncleanedReadsBesides(const QString &outboxEntry)
{
    const QString card = CardResultEntry::CardOf(outboxEntry);
    if (card.isEmpty())
        return;
    for (auto read = m_uncleaned.lower_bound(card + QLatin1Char('-'));
         read != m_uncleaned.end() && CardResultEntry::CardOf(*read) == card;) {
        if (*read != outboxEntry && QFile::remove(UncleanedPathOf(*read)))
            read = m_uncleaned.erase(read);
        else
            ++read;
    }
}

QString CardResultOutbox::PathOf(const QString &outboxEntry) const
{
    return CardResultEntry::IsId(outboxEntry) ? m_folder + QLatin1Char('/') + outboxEntry + kSuffix : QString();
}

QString CardResultOutbox::SettledPathOf(const QString &outboxEntry) const
{
    return CardResultEntry::IsId(outboxEntry) ? m_folder + QLatin1Char('/') + kSettled + QLatin1Char('/') + outboxEntry + kSuffix
                                  : QString();
}

QString CardResultOutbox::UncleanedPathOf(const QString &outboxEntry) const
{
    return CardResultEntry::IsId(outboxEntry) ? m_folder + QLatin1Char('/') + kUncleaned + QLatin1Char('/') + outboxEntry + kSuffix
                                  : QString();
}

// A read held already is known by its file: waiting, settled, left in the
// folder by a move into the settled ones that failed, or its record after
// the settled file went.
std::optional<QString> CardResultOutbox::Keep(const QByteArray &image, const QString &serial, const QString &memberId)
{
    WaitLoaded();
    const QString id = CardResultEntry::IdOf(image, serial);
    ExerciseResultDigests results = DigestExerciseResults(
        {reinterpret_cast<const std::uint8_t *>(image.constData()), std::size_t(image.size())});
    std::unique_lock lock(m_lock);
    ForgetUncleanedReadsBesides(id);
    ForgetConfirmedResultsBesides(CardResultEntry::CardOf(id), results);
    if (results.empty())
        return QString();
    if (const auto held = m_waiting->find(id); held != m_waiting->end()) {
        held->second.ownWait.nextTry = 0;
        return id;
    }
    if (m_uncleaned.count(id) != 0 || QFileInfo::exists(SettledPathOf(id)) || QFileInfo::exists(PathOf(id)))
        return id;
    // The read's time compares with a visit's only on the server's clock,
    // and the kiosk's may be set anew at any time: what is kept is the
    // moment itself on each server's clock, as the server's Dates and the
    // steady clock measure it, never an offset to the kiosk's wall clock.
    const qint64 readSteadyMs = SteadyClockMs();
    CardResultEntry entry = CardResultEntry::OfRead(image, serial, memberId,
                                                    UtcMomentText(DateTime::Now().LocalToUtc()),
                                                    ServerClock::NowOnEveryServer());
    if (!makeOwnerOnlyFolder(m_folder) || !m_write(PathOf(id), entry.Stored())) {
        lock.unlock();
        TellOperator(QStringLiteral("Card results: read ...-%1 could not be stored; its results stay on the card")
                 .arg(DigestPartOf(id)));
        return std::nullopt;
    }
    (*m_waiting)[id] = {.entry = std::move(entry), .results = std::move(results), .readSteadyMs = readSteadyMs};
    return id;
}

bool CardResultOutbox::HoldsWaiting(const QByteArray &image, const QString &serial) const
{
    WaitLoaded();
    std::lock_guard lock(m_lock);
    return m_waiting->count(CardResultEntry::IdOf(image, serial)) != 0;
}

// Every note of results that went nowhere, whoever made it, is told here,
// once, as it is made (one that could not be stored is not told again when
// it is tried again). A write that fails puts the read off as a failed
// upload does: nothing sent for it (a result the server took, the look-ups
// and visit end of a merge) is repeated sooner because the disk is full.
template<class Change>
bool CardResultOutbox::Update(const QString &outboxEntry, Change &&change)
{
    WaitLoaded();
    std::unique_lock lock(m_lock);
    const auto waiting = m_waiting->find(outboxEntry);
    if (waiting == m_waiting->end())
        return false;
    CardResultEntry changed = waiting->second.entry;
    change(changed);
    QStringList dropped = changed.ResultsGivenUpSince(waiting->second.entry);
    const QStringList toldBefore = waiting->second.toldUnstored;
    dropped.removeIf([&](const QString &note) { return toldBefore.contains(note); });
    bool stored = false;
    if (!changed.IsPending()) {
        stored = Settle(outboxEntry, changed);
    } else if (m_write(PathOf(outboxEntry), changed.Stored())) {
        waiting->second.entry = std::move(changed);
        stored = true;
    }
    if (!stored) {
        waiting->second.ownWait.PutOff(m_now());
        waiting->second.toldUnstored << dropped;
    }
    lock.unlock();
    for (const QString &note : dropped)
        TellOperator(QStringLiteral("Card results: read ...-%1 not sent: %2%3")
                 .arg(DigestPartOf(outboxEntry), note, stored ? QString() : QStringLiteral(" (not stored)")));
    return stored;
}

// What is noted already costs no write: each one is a step a kill may cut.
template<class Change>
bool CardResultOutbox::UpdateIfItChanges(const QString &outboxEntry, Change &&change)
{
    return !Inspect(outboxEntry, [&](CardResultEntry entry) { return change(entry); })
        || Update(outboxEntry, std::forward<Change>(change));
}

// The entry leaves memory once its last state is on the disk; a move into
// the settled folder that fails leaves it in the folder, where Keep still
// finds it and the next start moves it.
bool CardResultOutbox::Settle(const QString &outboxEntry, const CardResultEntry &entry)
{
    const QString path = PathOf(outboxEntry);
    if (!m_write(path, entry.Stored()))
        return false;
    moveFileInto(path, m_folder + QLatin1Char('/') + kSettled);
    if (m_settledSinceStart)
        m_settledSinceStart->insert(outboxEntry);
    const auto settled = m_waiting->find(outboxEntry);
    ExerciseResultDigests onTheCard;
    if (settled != m_waiting->end() && !entry.IsCleaned())
        onTheCard = std::move(settled->second.results);
    m_waiting->erase(outboxEntry);
    ForgetConfirmedResultsBesides(CardResultEntry::CardOf(outboxEntry), onTheCard);
    return true;
}

// A trouble of a waiting read that is told once a start.
void CardResultOutbox::TellOnce(const QString &outboxEntry, unsigned trouble, const QString &message)
{
    {
        std::lock_guard lock(m_lock);
        const auto waiting = m_waiting->find(outboxEntry);
        if (waiting == m_waiting->end() || !FirstTold(waiting->second, Unwritten(trouble)))
            return;
    }
    TellOperator(QStringLiteral("Card results: read ...-%1: %2").arg(DigestPartOf(outboxEntry), message));
}

// A card cleaned now no longer holds a read whose record outlived its file.
bool CardResultOutbox::NoteCleanUp(const QString &outboxEntry, bool cleaned)
{
    {
        WaitLoaded();
        std::lock_guard lock(m_lock);
        if (cleaned && m_uncleaned.count(outboxEntry) != 0 && QFile::remove(UncleanedPathOf(outboxEntry)))
            m_uncleaned.erase(outboxEntry);
        if (cleaned)
            ForgetConfirmedResultsBesides(CardResultEntry::CardOf(outboxEntry), {});
    }
    return Update(outboxEntry, [&](CardResultEntry &entry) { entry.NoteCleanUp(cleaned); });
}

template<class Look>
auto CardResultOutbox::Inspect(const QString &outboxEntry, Look &&look) const
{
    WaitLoaded();
    {
        std::lock_guard lock(m_lock);
        if (const auto waiting = m_waiting->find(outboxEntry); waiting != m_waiting->end())
            return look(waiting->second.entry);
    }
    for (const QString &path : {SettledPathOf(outboxEntry), PathOf(outboxEntry), UncleanedPathOf(outboxEntry)}) {
        if (const std::optional<CardResultEntry> settled = LoadEntry(path))
            return look(*settled);
    }
    return look(CardResultEntry());
}

bool CardResultOutbox::IsConfirmed(const QString &outboxEntry, int exerciseIndex)
{
    return IsConfirmedForItsCard(outboxEntry, exerciseIndex)
        || Inspect(outboxEntry, [&](const CardResultEntry &entry) { return entry.IsConfirmed(exerciseIndex); });
}

bool CardResultOutbox::IsConfirmedForItsCard(const QString &outboxEntry, int exerciseIndex) const
{
    WaitLoaded();
    std::lock_guard lock(m_lock);
    const auto waiting = m_waiting->find(outboxEntry);
    if (waiting == m_waiting->end())
        return false;
    const QString card = CardResultEntry::CardOf(outboxEntry);
    const auto result = waiting->second.results.find(exerciseIndex);
    return !card.isEmpty() && result != waiting->second.results.end() && m_confirmed.Holds(card, *result);
}

void CardResultOutbox::ForgetConfirmedResultsBesides(const QString &card, const ExerciseResultDigests &onTheCard)
{
    if (card.isEmpty())
        return;
    ConfirmedCardResults::Results kept(onTheCard.begin(), onTheCard.end());
    for (auto read = m_waiting->lower_bound(card + QLatin1Char('-'));
         read != m_waiting->end() && CardResultEntry::CardOf(read->first) == card; ++read)
        kept.insert(read->second.results.begin(), read->second.results.end());
    m_confirmed.KeepOnly(card, kept);
}

// The card's record is written before the entry: either one on the disk
// keeps the exercise from being sent again. A card that gave its results up
// cannot bring them back: its reads, most of them, cost no second write.
// A confirmation the entry could not take leaves the result unconfirmed: it
// goes again after the wait of a failed upload.
bool CardResultOutbox::Confirm(const QString &outboxEntry, int exerciseIndex)
{
    WaitLoaded();
    bool recorded = true;
    {
        std::lock_guard lock(m_lock);
        m_accessRefusalTold = false;
        const auto waiting = m_waiting->find(outboxEntry);
        const QString card = CardResultEntry::CardOf(outboxEntry);
        if (waiting != m_waiting->end())
            m_outages->Answered(waiting->second.entry.ServerWaitedFor());
        if (waiting != m_waiting->end() && !card.isEmpty() && !waiting->second.entry.IsCleaned()) {
            const auto result = waiting->second.results.find(exerciseIndex);
            recorded = result == waiting->second.results.end() || m_confirmed.Add(card, *result);
        }
    }
    const bool stored = Update(outboxEntry, [&](CardResultEntry &entry) { entry.Confirm(exerciseIndex); });
    const QString confirmation = QStringLiteral("the server's confirmation of exercise %1 could not be stored").arg(exerciseIndex);
    if (!recorded)
        TellOnce(outboxEntry, kCardRecordUnwritten,
                 confirmation + QStringLiteral(" for its card; a later read of the card may send it again"));
    if (!stored)
        TellOnce(outboxEntry, kConfirmationUnwritten, confirmation + QStringLiteral("; the result is sent again after a wait"));
    return stored;
}

// A drop that cannot be written is held as a plan is: the read is not merged
// again while it waits for room.
bool CardResultOutbox::MarkDropped(const QString &outboxEntry, const QString &reason)
{
    const bool stored = Update(outboxEntry, [&](CardResultEntry &entry) { entry.Drop(reason); });
    std::lock_guard lock(m_lock);
    if (const auto waiting = m_waiting->find(outboxEntry); waiting != m_waiting->end())
        waiting->second.heldDrop = stored ? std::nullopt : std::optional(reason);
    return stored;
}

bool CardResultOutbox::MarkExerciseDropped(const QString &outboxEntry, int exerciseIndex, const QString &reason)
{
    return Update(outboxEntry, [&](CardResultEntry &entry) { entry.DropExercise(exerciseIndex, reason); });
}

bool CardResultOutbox::MarkDone(const QString &outboxEntry)
{
    return Update(outboxEntry, [](CardResultEntry &entry) { entry.MarkDone(); });
}

// The look-ups that made the plan were answered: what waited for the server
// they went to may go.
bool CardResultOutbox::PlanUploads(const QString &outboxEntry, const std::vector<PlannedUpload> &uploads,
                                   const QString &server)
{
    NoteAnswered(outboxEntry);
    return WritePlan(outboxEntry, {uploads, server});
}

bool CardResultOutbox::StorePlan(const QString &outboxEntry)
{
    std::optional<CardResultPlan> held;
    std::optional<QString> heldDrop;
    {
        WaitLoaded();
        std::lock_guard lock(m_lock);
        if (const auto waiting = m_waiting->find(outboxEntry); waiting != m_waiting->end()) {
            held = waiting->second.heldPlan;
            heldDrop = waiting->second.heldDrop;
        }
    }
    if (heldDrop)
        return MarkDropped(outboxEntry, *heldDrop);
    return !held || WritePlan(outboxEntry, std::move(*held));
}

// A plan that cannot be written is held: the read's results go nowhere but
// into the visit they were merged into, never merged again into a later one.
bool CardResultOutbox::WritePlan(const QString &outboxEntry, CardResultPlan plan)
{
    const bool stored = Update(outboxEntry, [&](CardResultEntry &entry) { entry.Plan(plan); });
    {
        std::lock_guard lock(m_lock);
        const auto waiting = m_waiting->find(outboxEntry);
        if (waiting == m_waiting->end())
            return stored;
        if (stored)
            waiting->second.heldPlan.reset();
        else
            waiting->second.heldPlan = std::move(plan);
    }
    if (!stored)
        TellOnce(outboxEntry, kPlanUnwritten,
                 QStringLiteral("its uploads could not be stored; they wait, for the visit they were made for, until they can be"));
    return stored;
}

void CardResultOutbox::UploadFailed(const QString &outboxEntry, int exerciseIndex, int httpStatus)
{
    if (exerciseIndex >= 0 && IsFinalRefusal(httpStatus)) {
        NoteAnswered(outboxEntry);
        if (Update(outboxEntry, [&](CardResultEntry &entry) { entry.Refuse(exerciseIndex, httpStatus); }))
            return;
    }
    WaitLoaded();
    std::unique_lock lock(m_lock);
    // The read waits, and so does every read of its server: once the
    // server's wait is over one read probes it, and the others go when it
    // answers. A failure while the server was up may be the read's own (the
    // server answers others): the read waits its own delay besides, which
    // failures during the outage do not grow.
    const auto waiting = m_waiting->find(outboxEntry);
    const bool outageBegins =
        waiting != m_waiting->end() && m_outages->Failed(waiting->second.entry.ServerWaitedFor(), m_now());
    if (outageBegins)
        waiting->second.ownWait.PutOff(m_now());
    const bool accessRefused = IsAccessRefusal(httpStatus);
    const bool tellRefusal = accessRefused && !std::exchange(m_accessRefusalTold, true);
    lock.unlock();
    if (tellRefusal)
        TellOperator(QStringLiteral("Card results: the server refused the kiosk's access (%1); the results wait and are "
                                    "tried again")
                         .arg(httpStatus));
    else if (outageBegins && !accessRefused)
        TellOperator(QStringLiteral("Card results: read ...-%1 waits for a server that does not answer (%2); the "
                                    "results wait and are tried again")
                         .arg(DigestPartOf(outboxEntry),
                              httpStatus == 0 ? QStringLiteral("no answer") : QStringLiteral("HTTP %1").arg(httpStatus)));
}

// The read's server answered: whatever waited only for it may go.
void CardResultOutbox::NoteAnswered(const QString &outboxEntry)
{
    WaitLoaded();
    std::lock_guard lock(m_lock);
    if (const auto waiting = m_waiting->find(outboxEntry); waiting != m_waiting->end())
        m_outages->Answered(waiting->second.entry.ServerWaitedFor());
}

bool CardResultOutbox::IsDue(const QString &outboxEntry)
{
    WaitLoaded();
    std::lock_guard lock(m_lock);
    const auto waiting = m_waiting->find(outboxEntry);
    return waiting != m_waiting->end() && DueIn(waiting->second, *m_outages, m_now()) == 0;
}

size_t CardResultOutbox::ClaimUploads(const QString &outboxEntry)
{
    WaitLoaded();
    std::lock_guard lock(m_lock);
    const auto waiting = m_waiting->find(outboxEntry);
    if (waiting == m_waiting->end())
        return 0;
    const QString server = waiting->second.entry.ServerWaitedFor();
    if (!m_outages->IsDown(server))
        return std::numeric_limits<size_t>::max();
    return m_outages->ClaimTurn(server, m_now()) ? 1 : 0;
}

// Entries still loading are due when they come in.
void CardResultOutbox::TryNow(const QString &serial)
{
    if (!IsLoaded())
        return;
    std::lock_guard lock(m_lock);
    for (auto &[id, waiting] : *m_waiting) {
        if (waiting.entry.Serial() == serial) {
            waiting.ownWait.nextTry = 0;
            m_outages->TryNow(waiting.entry.ServerWaitedFor());
        }
    }
}

QStringList CardResultOutbox::PendingEntries()
{
    if (!IsLoaded())
        return {};
    std::vector<std::pair<QString, QString>> byRead;
    {
        std::lock_guard lock(m_lock);
        byRead.reserve(m_waiting->size());
        for (const auto &[id, waiting] : *m_waiting)
            byRead.emplace_back(waiting.entry.ReadMoment(), id);
    }
    std::sort(byRead.begin(), byRead.end());
    QStringList pending;
    pending.reserve(qsizetype(byRead.size()));
    for (auto &read : byRead)
        pending << std::move(read.second);
    return pending;
}

// While the folder is still gone through, nothing is known to wait: look
// again soon.
std::optional<qint64> CardResultOutbox::NextTryIn(const QSet<QString> &besides)
{
    if (!IsLoaded())
        return 0;
    std::lock_guard lock(m_lock);
    const qint64 now = m_now();
    std::optional<qint64> first;
    for (const auto &[id, waiting] : *m_waiting) {
        if (!besides.contains(id))
            first = std::min(first.value_or(RetryBackOff::kLongestWaitMs), DueIn(waiting, *m_outages, now));
    }
    return first;
}

bool CardResultOutbox::IsPending(const QString &outboxEntry)
{
    WaitLoaded();
    std::lock_guard lock(m_lock);
    return m_waiting->count(outboxEntry) != 0;
}

bool CardResultOutbox::IsPlanned(const QString &outboxEntry)
{
    {
        WaitLoaded();
        std::lock_guard lock(m_lock);
        if (const auto waiting = m_waiting->find(outboxEntry);
            waiting != m_waiting->end() && (waiting->second.heldPlan || waiting->second.heldDrop))
            return true;
    }
    return Inspect(outboxEntry, [](const CardResultEntry &entry) { return entry.IsPlanned(); });
}

QString CardResultOutbox::ServerOf(const QString &outboxEntry)
{
    return Inspect(outboxEntry, [](const CardResultEntry &entry) { return entry.Server(); });
}

std::optional<ReadCardSnapshot> CardResultOutbox::Read(const QString &outboxEntry) const
{
    return Inspect(outboxEntry, [&](const CardResultEntry &entry) { return entry.Snapshot(outboxEntry); });
}

// Results that an earlier read of the same card had confirmed are left out,
// also when this read planned them before that confirmation came.
std::vector<PlannedUpload> CardResultOutbox::UnconfirmedUploads(const QString &outboxEntry)
{
    std::vector<PlannedUpload> unconfirmed =
        Inspect(outboxEntry, [](const CardResultEntry &entry) { return entry.UnconfirmedUploads(); });
    std::erase_if(unconfirmed,
                  [&](const PlannedUpload &upload) { return IsConfirmedForItsCard(outboxEntry, upload.exerciseIndex); });
    return unconfirmed;
}

std::optional<qint64> CardResultOutbox::ReadOnServerMs(const QString &outboxEntry, const QString &server) const
{
    const std::optional<qint64> kept = KeptReadOnServerMs(outboxEntry, server);
    return kept ? kept : MeasuredReadOnServerMs(outboxEntry, server);
}

// The steady moment of the read is gone with this run: a moment measured by
// it is written at once, so that after a restart the read is placed as it
// would have been now, where it would otherwise wait for good. One that
// cannot be written leaves the read placed by memory while the kiosk runs,
// and is written when it is measured again.
std::optional<qint64> CardResultOutbox::KeepReadOnServerMs(const QString &outboxEntry, const QString &server)
{
    if (const std::optional<qint64> kept = KeptReadOnServerMs(outboxEntry, server))
        return kept;
    const std::optional<qint64> measured = MeasuredReadOnServerMs(outboxEntry, server);
    if (measured
        && !Update(outboxEntry, [&](CardResultEntry &entry) { entry.KeepReadOnServerMs(server, *measured); }))
        TellOnce(outboxEntry, kMomentUnwritten,
                 QStringLiteral("its moment on the clock of %1 could not be stored; should the kiosk restart before it "
                                "is sent, the read waits for good")
                     .arg(server));
    return measured;
}

std::optional<qint64> CardResultOutbox::KeptReadOnServerMs(const QString &outboxEntry, const QString &server) const
{
    return Inspect(outboxEntry, [&](const CardResultEntry &entry) { return entry.ReadOnServerMs(server); });
}

std::optional<qint64> CardResultOutbox::MeasuredReadOnServerMs(const QString &outboxEntry, const QString &server) const
{
    std::optional<qint64> readSteadyMs;
    {
        std::lock_guard lock(m_lock);
        if (const auto waiting = m_waiting->find(outboxEntry); waiting != m_waiting->end())
            readSteadyMs = waiting->second.readSteadyMs;
    }
    return readSteadyMs ? ServerClock::OnServerMs(server, *readSteadyMs) : std::nullopt;
}

std::optional<ReadVisit> CardResultOutbox::Visit(const QString &outboxEntry) const
{
    return Inspect(outboxEntry, [](const CardResultEntry &entry) { return entry.Visit(); });
}

bool CardResultOutbox::NoteVisit(const QString &outboxEntry, const ReadVisit &visit)
{
    return UpdateIfItChanges(outboxEntry, [&](CardResultEntry &entry) { return entry.NoteVisit(visit); });
}

bool CardResultOutbox::NoteVisitEnded(const QString &outboxEntry)
{
    return UpdateIfItChanges(outboxEntry, [](CardResultEntry &entry) { return entry.NoteVisitEnded(); });
}

void CardResultOutbox::PutOff(const QString &outboxEntry, const QString &reason)
{
    WaitLoaded();
    std::unique_lock lock(m_lock);
    const auto waiting = m_waiting->find(outboxEntry);
    if (waiting == m_waiting->end())
        return;
    waiting->second.ownWait.PutOff(m_now());
    m_outages->Answered(waiting->second.entry.ServerWaitedFor());
    if (waiting->second.toldWaits.contains(reason))
        return;
    waiting->second.toldWaits << reason;
    lock.unlock();
    TellOperator(QStringLiteral("Card results: read ...-%1 waits: %2; the results are tried again")
                     .arg(DigestPartOf(outboxEntry), reason));
}

QString CardResultOutbox::State(const QString &outboxEntry) const
{
    return Inspect(outboxEntry, [](const CardResultEntry &entry) { return entry.State(); });
}

QStringList CardResultOutbox::DropNotes(const QString &outboxEntry) const
{
    return Inspect(outboxEntry, [](const CardResultEntry &entry) { return entry.DropNotes(); });
}

}
