#include "CardResultOutbox.h"

#include "CardResultEntry.h"
#include "CardResultOwners.h"
#include "SettledCardReads.h"
#include "WaitingCardRead.h"
#include "comm/AnswerBranch.h"
#include "comm/RetryBackOff.h"
#include "comm/ServerAddress.h"
#include "comm/ServerClock.h"
#include "model/ServerTime.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "platform/SteadyClock.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <limits>
#include <map>
#include <utility>

namespace kiosk {

namespace {

const QLatin1String kSuffix(".json");
// The count of kept reads ends at its last number (only a hand could write
// one near it into an entry).
constexpr qint64 kLastKeptNumber = std::numeric_limits<qint64>::max();

// The count goes on past `number`; it has none left when `number` is its last.
std::optional<qint64> CountPast(std::optional<qint64> next, qint64 number)
{
    if (!next || number == kLastKeptNumber)
        return std::nullopt;
    return std::max(*next, number + 1);
}
const QLatin1String kDamaged("Damaged");
// What earlier reads of each card settled, sent or given up, while the card
// may still hold it (SettledCardResults): not only results the server
// confirmed, whatever the folder's name says (the name of the stored format).
const QLatin1String kConfirmed("Confirmed");

bool WriteDurably(const QString &path, const QByteArray &bytes)
{
    try {
        writePrivateFile(path, bytes);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void ReportDamaged(const QString &path, bool movedAside)
{
    const QString digest = DigestPartOf(QFileInfo(path).completeBaseName());
    const QString entry = digest.isEmpty() ? QStringLiteral("an unreadable entry")
                                           : QStringLiteral("unreadable entry ...-%1").arg(digest);
    TellOperator(movedAside ? QStringLiteral("Card results: %1 moved to %2").arg(entry, kDamaged)
                    : QStringLiteral("Card results: %1 could not be moved aside").arg(entry));
}

}

CardResultOutbox::CardResultOutbox(QString folder, Writer writer, Clock clock, std::chrono::milliseconds sweepEvery)
    : m_folder(std::move(folder)), m_write(writer ? std::move(writer) : Writer(&WriteDurably)),
      m_now(clock ? std::move(clock) : Clock(&SteadyClockMs)), m_waiting(std::make_unique<WaitingCardReads>()),
      m_outages(std::make_unique<ServerOutages>()), m_settled(std::make_unique<SettledCardReads>(m_folder, m_write)),
      m_owners(std::make_unique<CardResultOwners>(
          *m_waiting, m_folder + QLatin1Char('/') + kConfirmed, [this](const QString &path, const QByteArray &bytes) {
              return makeOwnerOnlyFolder(m_folder + QLatin1Char('/') + kConfirmed) && m_write(path, bytes);
          }))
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
        m_settled->Sweep(m_stopping);
        m_settled->TellUnsentReads(m_waitingAtStart, m_stopping);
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
    tidyPrivateFolder(m_folder);
    WaitingCardReads waiting;
    std::optional<qint64> nextKeptNumber = 0;
    for (const QString &name : folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        const QString id = name.chopped(kSuffix.size());
        const QString path = folder.filePath(name);
        if (!CardResultEntry::IsId(id))
            continue;
        const std::optional<CardResultEntry> entry = CardResultEntry::FromFile(path);
        if (!entry || !entry->IsSound())
            ReportDamaged(path, moveFileInto(path, folder.filePath(kDamaged)));
        else if (entry->IsPending()) {
            waiting[id] = {.entry = WithoutStrayUploads(id, *entry), .results = entry->ResultDigests()};
            if (const std::optional<qint64> number = entry->KeptNumber())
                nextKeptNumber = CountPast(nextKeptNumber, *number);
        } else
            m_settled->TakeLeftBehind(path);
    }
    waiting.PlaceUncountedReads();
    m_settled->Load();
    tidyPrivateFolder(folder.filePath(kConfirmed));
    QStringList unreadable;
    {
        std::lock_guard lock(m_lock);
        m_waitingAtStart = int(waiting.size());
        m_waiting->merge(waiting);
        m_nextKeptNumber = nextKeptNumber;
        unreadable = m_owners->Load();
    }
    for (const QString &path : unreadable)
        ReportDamaged(path, moveFileInto(path, folder.filePath(kDamaged)));
}

// An upload that names no exercise of its read comes from a damaged file:
// its answer would confirm nothing, and the read would stay due and go again
// at every answer. It leaves the plan, told. Memory takes the mended entry
// whether or not the file could: the file then gets it with the read's next
// change, or the next start mends it again.
CardResultEntry CardResultOutbox::WithoutStrayUploads(const QString &outboxEntry, CardResultEntry entry) const
{
    const int strays = entry.LeaveOutStrayUploads();
    if (strays == 0)
        return entry;
    const bool stored = m_write(PathOf(outboxEntry), entry.Stored());
    TellOperator(QStringLiteral("Card results: read ...-%1: %2 of its planned uploads named no exercise of its card; "
                                "they are left out%3")
                     .arg(DigestPartOf(outboxEntry))
                     .arg(strays)
                     .arg(stored ? QString() : QStringLiteral(" (not stored)")));
    return entry;
}

void CardResultOutbox::SweepEvery(std::chrono::milliseconds interval)
{
    std::unique_lock lock(m_sweepLock);
    while (!m_sweepWake.wait_for(lock, interval, [this] { return m_stopping.load(); })) {
        lock.unlock();
        m_settled->Sweep(m_stopping);
        lock.lock();
    }
}

QString CardResultOutbox::PathOf(const QString &outboxEntry) const
{
    return CardResultEntry::IsId(outboxEntry) ? m_folder + QLatin1Char('/') + outboxEntry + kSuffix : QString();
}

// A read held already is known by its file: waiting, settled, left in the
// folder by a move into the settled ones that failed, or its record after
// the settled file went.
std::optional<CardResultOutbox::KeptRead> CardResultOutbox::KeepRead(const QByteArray &image, const QString &serial,
                                                                     const QString &memberId)
{
    WaitLoaded();
    const QString id = CardResultEntry::IdOf(image, serial);
    ExerciseResultDigests results = CardResultEntry::ResultDigestsOf(image);
    std::unique_lock lock(m_lock);
    m_settled->ForgetUncleanedReadsBesides(id);
    m_owners->NoteCardHolds(CardResultEntry::CardOf(id), results);
    if (results.empty())
        return KeptRead{};
    if (const auto held = m_waiting->find(id); held != m_waiting->end()) {
        held->second.TryNow();
        return KeptRead{id, true};
    }
    if (m_settled->Holds(id) || QFileInfo::exists(PathOf(id)))
        return KeptRead{id};
    // The read's time compares with a visit's only on the server's clock,
    // and the kiosk's may be set anew at any time: what is kept is the
    // moment itself on each server's clock, as the server's Dates and the
    // steady clock measure it, never an offset to the kiosk's wall clock.
    // Its place among the card's reads is its number in the outbox's count,
    // as the kiosk's clock may go back between two reads (WaitingCardRead).
    // A number is never given twice: past the count's last one (a damaged
    // entry holds a number near it), no read is kept.
    const auto notStored = [&](const QString &why) {
        lock.unlock();
        TellOperator(QStringLiteral("Card results: read ...-%1 could not be stored%2; its results stay on the card")
                         .arg(DigestPartOf(id), why));
        return std::nullopt;
    };
    if (!m_nextKeptNumber)
        return notStored(QStringLiteral(": the outbox's count of reads is at its end"));
    const qint64 readSteadyMs = SteadyClockMs();
    CardResultEntry entry = CardResultEntry::OfRead(image, serial, memberId, *m_nextKeptNumber,
                                                    UtcMomentText(DateTime::Now().LocalToUtc()),
                                                    ServerClock::NowOnEveryServer());
    if (!makeOwnerOnlyFolder(m_folder) || !m_write(PathOf(id), entry.Stored()))
        return notStored({});
    m_nextKeptNumber = CountPast(m_nextKeptNumber, *m_nextKeptNumber);
    (*m_waiting)[id] = {.entry = std::move(entry), .results = std::move(results), .readSteadyMs = readSteadyMs};
    return KeptRead{id};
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
    bool ownedStored = true;
    const bool laterCleanUpsStored = WriteLaterHeldCleanUps(outboxEntry, waiting->second);
    if (laterCleanUpsStored && !changed.IsPending()) {
        stored = Settle(outboxEntry, changed, ownedStored);
    } else if (laterCleanUpsStored && m_write(PathOf(outboxEntry), changed.Stored())) {
        waiting->second.entry = std::move(changed);
        waiting->second.cleanUpUnwritten = false;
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
    if (!ownedStored)
        TellOperator(QStringLiteral("Card results: read ...-%1: its results could not be stored for its card; a later "
                                    "read of the card may send them")
                         .arg(DigestPartOf(outboxEntry)));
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
// the settled folder that fails leaves it in the folder, where KeepRead still
// finds it and the next start moves it.
bool CardResultOutbox::Settle(const QString &outboxEntry, const CardResultEntry &entry, bool &ownedStored)
{
    const QString path = PathOf(outboxEntry);
    if (!m_write(path, entry.Stored()))
        return false;
    m_settled->Take(path, outboxEntry);
    ownedStored = m_owners->NoteSettled(outboxEntry, entry);
    m_waiting->erase(outboxEntry);
    return true;
}

// A trouble of a waiting read that is told once a start.
void CardResultOutbox::TellOnce(const QString &outboxEntry, unsigned trouble, const QString &message)
{
    {
        std::lock_guard lock(m_lock);
        const auto waiting = m_waiting->find(outboxEntry);
        if (waiting == m_waiting->end() || !waiting->second.FirstTold(WaitingCardRead::Unwritten(trouble)))
            return;
    }
    TellOperator(QStringLiteral("Card results: read ...-%1: %2").arg(DigestPartOf(outboxEntry), message));
}

// A clean-up takes every result off the card: each waiting read of the card
// notes it, with the exercises whose results were earlier reads' (the card's
// record forgets those now), and a read after it carries its own results. A
// card cleaned now no longer holds a read whose record outlived its file
// either. A read whose file cannot take the clean-up still counts as on the
// card for the results it needs of the card's record (CardResultOwners).
//
// The card's reads are marked in memory, all in one hold of the lock, so
// that no other thread sees some marked and others not (the later read would
// then take an earlier read's result for its own); their files are written
// then, the latest read first, so that on the disk no read is less cleaned
// than one kept before it: a kill between two writes leaves the later reads
// marked and the earlier ones not, and each read still sends only its own
// results after the restart (only a later read of the card that brings the
// very same results again takes them for the earlier read's). For the same
// reason, once a mark cannot be written none of an earlier read is tried:
// each of those holds while the kiosk runs, told once, the read waits as
// after any failed write, and the marks go to the disk later in the same
// order (WriteLaterHeldCleanUps), a read's with its next write (StorePlan,
// when the read is tried again, or any change of it).
bool CardResultOutbox::NoteCleanUp(const QString &outboxEntry, bool cleaned)
{
    if (!cleaned)
        return Update(outboxEntry, [](CardResultEntry &entry) { entry.NoteCleanUp(false); });
    WaitLoaded();
    const QString card = CardResultEntry::CardOf(outboxEntry);
    std::unique_lock lock(m_lock);
    m_settled->NoteCleaned(outboxEntry);
    std::map<QString, std::vector<int>> earlierReads = m_owners->EarlierReadsOfCard(card);
    earlierReads.try_emplace(outboxEntry);
    std::vector<std::pair<const QString, WaitingCardRead> *> marked;
    for (const auto &[id, exercises] : earlierReads) {
        const auto waiting = m_waiting->find(id);
        if (waiting == m_waiting->end())
            continue;
        for (const int exercise : exercises)
            waiting->second.entry.NoteEarlierReads(exercise);
        waiting->second.entry.NoteCleanUp(true);
        marked.push_back(&*waiting);
    }
    std::sort(marked.begin(), marked.end(),
              [](const auto *one, const auto *other) { return other->second.KeptBefore(one->second); });
    bool stored = false;
    bool laterUnwritten = false;
    QStringList unwritten;
    for (auto *const read : marked) {
        laterUnwritten = laterUnwritten || !m_write(PathOf(read->first), read->second.entry.Stored());
        read->second.cleanUpUnwritten = laterUnwritten;
        if (read->second.cleanUpUnwritten) {
            read->second.ownWait.PutOff(m_now());
            if (read->second.FirstTold(WaitingCardRead::kCleanUpUnwritten))
                unwritten << read->first;
        }
        stored = read->first == outboxEntry ? !read->second.cleanUpUnwritten : stored;
    }
    m_owners->NoteCardHolds(card, {});
    lock.unlock();
    for (const QString &read : unwritten)
        TellOperator(QStringLiteral("Card results: read ...-%1: the clean-up of its card could not be stored; it "
                                    "holds while the kiosk runs and is stored when the read is tried again")
                         .arg(DigestPartOf(read)));
    return stored;
}

// The entry as it stands in memory: the clean-up and what was written before.
bool CardResultOutbox::WriteHeldCleanUp(const QString &outboxEntry, WaitingCardRead &read)
{
    if (!read.cleanUpUnwritten)
        return true;
    read.cleanUpUnwritten = !WriteLaterHeldCleanUps(outboxEntry, read)
        || !m_write(PathOf(outboxEntry), read.entry.Stored());
    if (read.cleanUpUnwritten)
        read.ownWait.PutOff(m_now());
    return !read.cleanUpUnwritten;
}

// Held marks go to the disk in the order NoteCleanUp writes them: those of
// the card's reads kept after this one first, the latest first, each entry
// as it stands in memory. A read whose mark still cannot be written waits as
// after any failed write.
bool CardResultOutbox::WriteLaterHeldCleanUps(const QString &outboxEntry, const WaitingCardRead &read)
{
    if (!read.cleanUpUnwritten)
        return true;
    std::vector<std::pair<WaitingCardRead::Place, QString>> later;
    for (const auto &[id, other] : m_waiting->ReadsOf(CardResultEntry::CardOf(outboxEntry))) {
        if (other.cleanUpUnwritten && read.KeptBefore(other))
            later.emplace_back(other.PlaceInKeptOrder(), id);
    }
    std::sort(later.rbegin(), later.rend());
    for (const auto &[place, id] : later) {
        WaitingCardRead &other = m_waiting->at(id);
        other.cleanUpUnwritten = !m_write(PathOf(id), other.entry.Stored());
        if (other.cleanUpUnwritten) {
            other.ownWait.PutOff(m_now());
            return false;
        }
    }
    return true;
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
    if (const std::optional<CardResultEntry> settled = m_settled->Find(outboxEntry))
        return look(*settled);
    return look(CardResultEntry::FromFile(PathOf(outboxEntry)).value_or(CardResultEntry()));
}

bool CardResultOutbox::IsSentOrEarlierReads(const QString &outboxEntry, int exerciseIndex)
{
    return IsSentOrEarlierReadsForItsCard(outboxEntry, exerciseIndex)
        || Inspect(outboxEntry, [&](const CardResultEntry &entry) { return entry.IsConfirmed(exerciseIndex); });
}

bool CardResultOutbox::IsSentOrEarlierReadsForItsCard(const QString &outboxEntry, int exerciseIndex) const
{
    WaitLoaded();
    std::lock_guard lock(m_lock);
    return m_owners->IsSentOrEarlierReads(outboxEntry, exerciseIndex);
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
        if (const auto waiting = m_waiting->find(outboxEntry); waiting != m_waiting->end())
            HeardFromServerOf(waiting->second);
        recorded = m_owners->NoteConfirmed(outboxEntry, exerciseIndex);
    }
    const bool stored = Update(outboxEntry, [&](CardResultEntry &entry) { entry.Confirm(exerciseIndex); });
    const QString confirmation =
        QStringLiteral("the server's confirmation of exercise %1 could not be stored").arg(exerciseIndex);
    if (!recorded)
        TellOnce(outboxEntry, WaitingCardRead::kCardRecordUnwritten,
                 confirmation + QStringLiteral(" for its card; a later read of the card may send it again"));
    if (!stored)
        TellOnce(outboxEntry, WaitingCardRead::kConfirmationUnwritten,
                 confirmation + QStringLiteral("; the result is sent again after a wait"));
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

// A clean-up of the read's card that could not be written goes first, then
// whatever was decided for the read.
bool CardResultOutbox::StorePlan(const QString &outboxEntry)
{
    std::optional<CardResultPlan> held;
    std::optional<QString> heldDrop;
    {
        WaitLoaded();
        std::lock_guard lock(m_lock);
        if (const auto waiting = m_waiting->find(outboxEntry); waiting != m_waiting->end()) {
            if (!WriteHeldCleanUp(outboxEntry, waiting->second))
                return false;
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
        TellOnce(outboxEntry, WaitingCardRead::kPlanUnwritten,
                 QStringLiteral("its uploads could not be stored; they wait, for the visit they were made for, "
                                "until they can be"));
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
    // The read waits, and so does every read of its server, if known: once
    // the server's wait is over one read probes it, and the others go when
    // it answers (WaitingCardRead says how long the read itself waits).
    const auto waiting = m_waiting->find(outboxEntry);
    const bool waitBegins = waiting != m_waiting->end() && waiting->second.RequestFailed(*m_outages, m_now());
    const bool accessRefused = IsAccessRefusal(httpStatus);
    const bool tellRefusal = accessRefused && !std::exchange(m_accessRefusalTold, true);
    lock.unlock();
    if (tellRefusal)
        TellOperator(QStringLiteral("Card results: the server refused the kiosk's access (%1); the results wait and are "
                                    "tried again")
                         .arg(httpStatus));
    else if (waitBegins && !accessRefused)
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
        HeardFromServerOf(waiting->second);
}

// A read's own delay after its failed requests starts from the first wait
// again once its server answers it, or answers any read after an outage:
// a read that began one outage after another would otherwise wait up to
// half an hour after the server was back. Without a server known, only an
// answer to the read itself is its server's.
void CardResultOutbox::HeardFromServerOf(WaitingCardRead &read)
{
    read.failedRequestWait.StartOver();
    const QString server = read.entry.ServerWaitedFor();
    if (server.isEmpty() || !m_outages->IsDown(server))
        return;
    m_outages->Answered(server);
    for (auto &[id, other] : *m_waiting) {
        if (ServerAddress::sameServer(other.entry.ServerWaitedFor(), server))
            other.failedRequestWait.StartOver();
    }
}

bool CardResultOutbox::IsDue(const QString &outboxEntry)
{
    WaitLoaded();
    std::lock_guard lock(m_lock);
    const auto waiting = m_waiting->find(outboxEntry);
    return waiting != m_waiting->end() && waiting->second.DueIn(*m_outages, m_now()) == 0;
}

size_t CardResultOutbox::ClaimUploads(const QString &outboxEntry)
{
    WaitLoaded();
    std::lock_guard lock(m_lock);
    const auto waiting = m_waiting->find(outboxEntry);
    if (waiting == m_waiting->end())
        return 0;
    const QString server = waiting->second.entry.ServerWaitedFor();
    if (server.isEmpty() || !m_outages->IsDown(server))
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
            waiting.TryNow();
            m_outages->TryNow(waiting.entry.ServerWaitedFor());
        }
    }
}

QStringList CardResultOutbox::PendingEntries()
{
    if (!IsLoaded())
        return {};
    std::vector<std::pair<WaitingCardRead::Place, QString>> byRead;
    {
        std::lock_guard lock(m_lock);
        byRead.reserve(m_waiting->size());
        for (const auto &[id, waiting] : *m_waiting)
            byRead.emplace_back(waiting.PlaceInKeptOrder(), id);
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
            first = std::min(first.value_or(RetryBackOff::kLongestWaitMs), waiting.DueIn(*m_outages, now));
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

// What the card tells has nothing to send is left out too: results of an
// earlier read of the card, and a confirmation the card's record took before
// the entry could (IsSentOrEarlierReads), also when this read planned them
// before that read settled them.
std::vector<PlannedUpload> CardResultOutbox::UnconfirmedUploads(const QString &outboxEntry)
{
    std::vector<PlannedUpload> unconfirmed =
        Inspect(outboxEntry, [](const CardResultEntry &entry) { return entry.UnconfirmedUploads(); });
    std::erase_if(unconfirmed, [&](const PlannedUpload &upload) {
        return IsSentOrEarlierReadsForItsCard(outboxEntry, upload.exerciseIndex);
    });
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
        TellOnce(outboxEntry, WaitingCardRead::kMomentUnwritten,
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
    HeardFromServerOf(waiting->second);
    TellNoteOnce(lock, waiting->second, reason,
                 QStringLiteral("Card results: read ...-%1 waits: %2; the results are tried again")
                     .arg(DigestPartOf(outboxEntry), reason));
}

void CardResultOutbox::Tell(const QString &outboxEntry, const QString &note)
{
    WaitLoaded();
    std::unique_lock lock(m_lock);
    if (const auto waiting = m_waiting->find(outboxEntry); waiting != m_waiting->end())
        TellNoteOnce(lock, waiting->second, note,
                     QStringLiteral("Card results: read ...-%1: %2").arg(DigestPartOf(outboxEntry), note));
}

void CardResultOutbox::TellNoteOnce(std::unique_lock<std::mutex> &lock, WaitingCardRead &read, const QString &note,
                                    const QString &line)
{
    if (read.toldWaits.contains(note))
        return;
    read.toldWaits << note;
    lock.unlock();
    TellOperator(line);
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
