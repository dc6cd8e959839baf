#include "CardImages.h"
#include "common/FolderFlushes.h"

#include "card/CardResultEntry.h"
#include "card/CardResultOutbox.h"
#include "comm/ServerClock.h"
#include "comm/AnswerBranch.h"
#include "model/ServerTime.h"
#include "platform/DateTime.h"
#include "common/FailingWrites.h"
#include "common/KeptEntry.h"
#include "common/KioskFolders.h"
#include "common/ScopedFixedNow.h"
#include "common/Waits.h"
#include "platform/SteadyClock.h"
#include "settings/Globals.h"
#include "settings/KioskLog.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <memory>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>
#include <utility>

using namespace kiosk;
using namespace kiosktest;

namespace {

// Runs the checks on the outbox as it is, then again on one restarted from
// its folder: what the outbox holds in memory must be what its files say.
template<class Checks>
void BeforeAndAfterARestart(std::optional<CardResultOutbox> &kiosk, const QString &folder, Checks &&checks)
{
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "after a restart" : "before a restart");
        if (restart) {
            kiosk.reset();
            kiosk.emplace(folder);
            kiosk->WaitLoaded();
        }
        checks();
    }
}

QByteArray UsedBytes(const CardImage &image)
{
    return Bytes(image).left(image.UsedLength());
}

const QString kCardSerial = QStringLiteral("0A1B2C3D4E5F6071");

class CardResultOutboxTest : public ::testing::Test
{
protected:
    QTemporaryDir settings;
    QString folder = settings.path() + QStringLiteral("/CardResults");
    CardResultOutbox outbox{folder};
};

mode_t ModeOf(const QString &path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

void Age(const QString &path, int days)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-days), QFileDevice::FileModificationTime));
}

bool Becomes(const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(kEventTimeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(2);
    }
    return true;
}

QString SettledPath(const QString &folder, const QString &entry)
{
    return folder + QStringLiteral("/Settled/") + entry + QStringLiteral(".json");
}

}

TEST_F(CardResultOutboxTest, KeepsAReadWithResultsPrivatelyAndGivesItBack)
{
    const CardImage image = ProgramCard(0);
    const std::optional<QString> entry = KeptEntry(outbox, UsedBytes(image), kCardSerial, QStringLiteral("42"));
    ASSERT_TRUE(entry.has_value());
    ASSERT_FALSE(entry->isEmpty());
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(folder + QLatin1Char('/') + *entry + QStringLiteral(".json")), 0600u);
    // Only the entry itself lies there: the write went through a rename.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A restart finds it again with another outbox on the same folder.
    CardResultOutbox restarted(folder);
    restarted.WaitLoaded();
    EXPECT_EQ(restarted.PendingEntries(), QStringList{*entry});
    const std::optional<ReadCardSnapshot> read = restarted.Read(*entry);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->serial, kCardSerial);
    EXPECT_EQ(read->memberIdText, QStringLiteral("42"));
    EXPECT_EQ(read->image, UsedBytes(image));
    EXPECT_EQ(read->usedLength, image.UsedLength());
    EXPECT_EQ(read->exerciseCount, 3);
    EXPECT_EQ(read->performedCount, 1);
    EXPECT_EQ(read->outboxEntry, *entry);
    EXPECT_EQ(restarted.State(*entry), QStringLiteral("pending"));
}

TEST_F(CardResultOutboxTest, ACardWithoutResultsLeavesNothingAndAFailedStoreSaysSo)
{
    CardImage plain = ProgramCard(1);
    plain.Set(CardLayout::kHeaderSize + CardLayout::kEntrySize + ExerciseEntry::kStatus, 1, 0);
    EXPECT_EQ(KeptEntry(outbox, UsedBytes(plain), kCardSerial, {}), QString());
    EXPECT_TRUE(outbox.PendingEntries().isEmpty());

    // A file where the folder should be: the read cannot be kept, and the
    // caller leaves the card's results on the card.
    QTemporaryDir other;
    QFile blocker(other.path() + QStringLiteral("/CardResults"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CardResultOutbox blocked(blocker.fileName());
    EXPECT_FALSE(KeptEntry(blocked, UsedBytes(ProgramCard(0)), kCardSerial, {}).has_value());
}

TEST_F(CardResultOutboxTest, RemembersConfirmationsPlansAndWhatWentNowhere)
{
    const QString entry = *KeptEntry(outbox, UsedBytes(ProgramCard(0)), kCardSerial, {});
    EXPECT_FALSE(outbox.IsPlanned(entry));
    ASSERT_TRUE(outbox.PlanUploads(entry, {{0, QStringLiteral("11/"), "{\"a\":0}"}, {1, QStringLiteral("12/"), "{\"a\":1}"}},
                                   QStringLiteral("gym.example")));
    // A later plan replaces the earlier one whole.
    ASSERT_TRUE(outbox.PlanUploads(entry, {{0, QStringLiteral("11/"), "{\"a\":0}"}, {1, QStringLiteral("12/"), "{\"a\":2}"}},
                                   QStringLiteral("gym.example")));
    outbox.Confirm(entry, 0);
    outbox.Confirm(entry, 0);
    outbox.MarkExerciseDropped(entry, 2, QStringLiteral("no matching exercise"));

    CardResultOutbox restarted(folder);
    EXPECT_TRUE(restarted.IsPlanned(entry));
    EXPECT_EQ(restarted.ServerOf(entry), QStringLiteral("gym.example"));
    EXPECT_TRUE(restarted.IsSentOrEarlierReads(entry, 0));
    EXPECT_FALSE(restarted.IsSentOrEarlierReads(entry, 1));
    const std::vector<PlannedUpload> left = restarted.UnconfirmedUploads(entry);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].exerciseIndex, 1);
    EXPECT_EQ(left[0].path, QStringLiteral("12/"));
    EXPECT_EQ(left[0].body, QByteArray("{\"a\":2}"));
    EXPECT_EQ(restarted.DropNotes(entry), QStringList{QStringLiteral("exercise 2: no matching exercise")});
    EXPECT_EQ(restarted.PendingEntries(), QStringList{entry});

    ASSERT_TRUE(restarted.MarkDone(entry));
    EXPECT_EQ(restarted.State(entry), QStringLiteral("done"));
    EXPECT_TRUE(restarted.PendingEntries().isEmpty());
    // Done or dropped, the entry and its results stay, among the settled ones.
    const QString dropped = *KeptEntry(restarted, UsedBytes(ProgramCard(0, 4)), kCardSerial, {});
    ASSERT_TRUE(restarted.MarkDropped(dropped, QStringLiteral("closed last visit")));
    EXPECT_EQ(restarted.State(dropped), QStringLiteral("dropped"));
    EXPECT_EQ(restarted.DropNotes(dropped), QStringList{QStringLiteral("closed last visit")});
    EXPECT_TRUE(restarted.PendingEntries().isEmpty());
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(QDir(folder + QStringLiteral("/Settled")).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(CardResultOutbox(folder).State(dropped), QStringLiteral("dropped"));
}

// The visit a read belongs to, and the read's moment on each server's clock
// known at the read, outlive a restart; naming the same visit again keeps
// what was noted of its end, another visit starts afresh. A read kept before
// any Date of its server is placed by the first Date while the kiosk runs,
// and after a restart by the moment then measured, though the steady clock
// it was kept by is gone.
TEST_F(CardResultOutboxTest, RemembersTheReadsVisitAndItsMomentOnTheServersClocks)
{
    const qint64 serverNow = 1'715'674'530'000; // a whole second
    const QString older = *KeptEntry(outbox, UsedBytes(ProgramCard(0, 4)), kCardSerial, {});
    ServerClock::Forget();
    const qint64 answered = SteadyClockMs();
    ServerClock::Note(QStringLiteral("gym.example"), serverNow, answered - 40, answered);
    const QString entry = *KeptEntry(outbox, UsedBytes(ProgramCard(0)), kCardSerial, {});
    const qint64 kept = SteadyClockMs();
    const std::optional<qint64> olderOnServer = outbox.KeepReadOnServerMs(older, QStringLiteral("gym.example"));
    ASSERT_TRUE(olderOnServer.has_value());
    EXPECT_LT(*olderOnServer, serverNow + 1040); // the Date's second and the answer's trip
    ServerClock::Forget();
    ASSERT_TRUE(outbox.NoteVisit(entry, {700, 42, QStringLiteral("gym.example"), false}));
    EXPECT_FALSE(outbox.Visit(entry)->ended);
    ASSERT_TRUE(outbox.NoteVisitEnded(entry));
    ASSERT_TRUE(outbox.NoteVisit(entry, {700, 42, QStringLiteral("gym.example:443"), false}));

    CardResultOutbox restarted(folder);
    const std::optional<ReadVisit> visit = restarted.Visit(entry);
    ASSERT_TRUE(visit.has_value());
    EXPECT_EQ(visit->id, 700);
    EXPECT_EQ(visit->member, 42);
    EXPECT_EQ(visit->server, QStringLiteral("gym.example:443"));
    EXPECT_TRUE(visit->ended);
    const std::optional<qint64> onServer = restarted.ReadOnServerMs(entry, QStringLiteral("GYM.example:443"));
    ASSERT_TRUE(onServer.has_value());
    EXPECT_GT(*onServer, serverNow - 40);
    EXPECT_LT(*onServer, serverNow + 1040 + (kept - answered));
    EXPECT_FALSE(restarted.ReadOnServerMs(entry, QStringLiteral("other.example")).has_value());
    ASSERT_TRUE(restarted.NoteVisit(entry, {800, 42, QStringLiteral("gym.example"), false}));
    EXPECT_FALSE(restarted.Visit(entry)->ended);

    EXPECT_FALSE(restarted.Visit(older).has_value());
    EXPECT_EQ(restarted.ReadOnServerMs(older, QStringLiteral("gym.example")), olderOnServer);
    ASSERT_TRUE(restarted.NoteVisitEnded(older)); // no visit to end: nothing noted
    EXPECT_FALSE(restarted.Visit(older).has_value());
}

TEST_F(CardResultOutboxTest, AnEntryThatKeptAnOffsetToTheKiosksClockStillReads)
{
    const QString entry = *KeptEntry(outbox, UsedBytes(ProgramCard(0)), kCardSerial, {});
    const QString path = folder + QLatin1Char('/') + entry + QStringLiteral(".json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    const qsizetype read = text.indexOf("\"read\":");
    ASSERT_GE(read, 0);
    const qsizetype end = text.indexOf(',', read);
    text.replace(read, end - read,
                 R"("read":"2024-05-14T08:15:30.123Z","clockOffsets":{"gym.example:443":-120000})");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();

    CardResultOutbox restarted(folder);
    EXPECT_EQ(restarted.ReadOnServerMs(entry, QStringLiteral("gym.example")),
              QDateTime::fromString(QStringLiteral("2024-05-14T08:13:30.123Z"), Qt::ISODateWithMs).toMSecsSinceEpoch());
    EXPECT_FALSE(restarted.ReadOnServerMs(entry, QStringLiteral("other.example")).has_value());
}

// Entry ids name files: one that would reach outside the folder names nothing.
TEST_F(CardResultOutboxTest, EntryIdsThatAreNoPlainNameAreRefused)
{
    QFile outside(settings.path() + QStringLiteral("/victim.json"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("{\"state\":\"pending\",\"confirmed\":[]}");
    outside.close();
    for (const QString &id : {QStringLiteral("../victim"), QStringLiteral(""), QStringLiteral("a/b"), QStringLiteral("x y")}) {
        outbox.Confirm(id, 1);
        outbox.MarkDone(id);
        EXPECT_FALSE(outbox.IsSentOrEarlierReads(id, 1)) << id.toStdString();
        EXPECT_FALSE(outbox.Read(id).has_value()) << id.toStdString();
        EXPECT_TRUE(outbox.State(id).isEmpty()) << id.toStdString();
    }
    ASSERT_TRUE(outside.open(QIODevice::ReadOnly));
    EXPECT_EQ(outside.readAll(), QByteArray("{\"state\":\"pending\",\"confirmed\":[]}"));
}

// A clean-up that never reached the card leaves its results there: read again,
// before or after the server took them, they are the read already held.
TEST_F(CardResultOutboxTest, TheSameResultsReadAgainAreTheEntryAlreadyHeld)
{
    const QByteArray card = UsedBytes(ProgramCard(0));
    const QString entry = *KeptEntry(outbox, card, kCardSerial, {});
    EXPECT_TRUE(outbox.NoteCleanUp(entry, false));
    // As the card reads after a clean-up of its header alone.
    EXPECT_EQ(KeptEntry(outbox, UsedBytes(ProgramCard(1)), kCardSerial, {}), entry);
    EXPECT_EQ(outbox.PendingEntries(), QStringList{entry});

    // Other results on the card, or the same on another card, are reads of their own.
    QStringList others{*KeptEntry(outbox, UsedBytes(ProgramCard(0, 4)), kCardSerial, {}),
                       *KeptEntry(outbox, card, QStringLiteral("0A1B2C3D4E5F6072"), {})};
    EXPECT_FALSE(others.contains(entry));
    EXPECT_EQ(outbox.PendingEntries().size(), 3);

    ASSERT_TRUE(outbox.MarkDone(entry));
    CardResultOutbox restarted(folder);
    EXPECT_EQ(KeptEntry(restarted, card, kCardSerial, {}), entry);
    EXPECT_EQ(restarted.State(entry), QStringLiteral("done"));
    EXPECT_FALSE(restarted.PendingEntries().contains(entry));
}

namespace {

// ProgramCard's card with the results of its second exercise (a load of
// `load`), and of its third one too once the member trained on it again.
// Workouts with the same results are told apart in an area no result is in.
QByteArray Workout(int workout, bool trainedOnAgain = false, int load = 51)
{
    CardImage image = ProgramCard(0);
    const int areas = CardLayout::kHeaderSize + CardLayout::kEntrySize * 3;
    image.Set(areas + 2, 1, std::uint32_t(workout));
    image.Set(areas + 32, 2, std::uint32_t(load));
    if (trainedOnAgain) {
        const int third = CardLayout::kHeaderSize + CardLayout::kEntrySize * 2;
        image.Set(third + ExerciseEntry::kNumberOfPerformedSets, 1, 3);
        image.Set(third + ExerciseEntry::kStatus, 1, 1);
    }
    return UsedBytes(image);
}

std::vector<int> ExercisesOf(const std::vector<PlannedUpload> &uploads)
{
    std::vector<int> exercises;
    for (const PlannedUpload &upload : uploads)
        exercises.push_back(upload.exerciseIndex);
    return exercises;
}

const std::vector<PlannedUpload> kBothExercises = {{1, QStringLiteral("12/"), "{}"}, {2, QStringLiteral("13/"), "{}"}};

}

// A card that still holds results the server confirmed (its type is not
// cleaned, or it was pulled before its clean-up) brings them back beside new
// ones: that is a read of its own, but only the new results are unconfirmed,
// after a restart too. Whether the later read was planned before or after
// the confirmation makes no difference.
TEST_F(CardResultOutboxTest, ResultsConfirmedForACardAreNotSentAgainByALaterReadOfIt)
{
    for (const bool plannedFirst : {false, true}) {
        SCOPED_TRACE(plannedFirst ? "the later read planned before the confirmation" : "confirmed, then read again");
        QTemporaryDir disk;
        QString later;
        {
            CardResultOutbox kiosk(disk.path());
            const QString first = *KeptEntry(kiosk, Workout(0), kCardSerial, {});
            ASSERT_TRUE(kiosk.NoteCleanUp(first, false));
            ASSERT_TRUE(kiosk.PlanUploads(first, {{1, QStringLiteral("12/"), "{}"}}, {}));
            if (plannedFirst) {
                later = *KeptEntry(kiosk, Workout(0, true), kCardSerial, {});
                ASSERT_TRUE(kiosk.PlanUploads(later, kBothExercises, {}));
            }
            ASSERT_TRUE(kiosk.Confirm(first, 1));
            ASSERT_TRUE(kiosk.MarkDone(first));
            if (!plannedFirst) {
                later = *KeptEntry(kiosk, Workout(0, true), kCardSerial, {});
                ASSERT_NE(later, first);
                ASSERT_TRUE(kiosk.PlanUploads(later, kBothExercises, {}));
            }
            EXPECT_TRUE(kiosk.IsSentOrEarlierReads(later, 1));
            EXPECT_FALSE(kiosk.IsSentOrEarlierReads(later, 2));
            EXPECT_EQ(ExercisesOf(kiosk.UnconfirmedUploads(later)), std::vector<int>{2});
        }
        CardResultOutbox restarted(disk.path());
        EXPECT_TRUE(restarted.IsSentOrEarlierReads(later, 1));
        EXPECT_EQ(ExercisesOf(restarted.UnconfirmedUploads(later)), std::vector<int>{2});
        ASSERT_TRUE(restarted.Confirm(later, 2));
        ASSERT_TRUE(restarted.MarkDone(later));
        EXPECT_EQ(restarted.State(later), QStringLiteral("done"));
    }
}

namespace {

// What became of the earlier read's result before the later read asks.
enum class EarlierRead { Confirmed, Waiting, GaveUp };

}

// A result on a card belongs to the earliest read since the card's last
// clean-up that carried it, whatever became of it there: the card read again
// with it beside a new one sends only the new one. Once the card was cleaned
// (by a later read, the earlier one's clean-up having failed), a read that
// waited across the clean-up still leaves it to the earlier read, and the
// same result done again is the new read's own. A restart changes nothing.
TEST(CardResultOwnersTable, EachResultGoesWithItsEarliestReadSinceTheCardsLastCleanUp)
{
    const std::vector<PlannedUpload> kOldExercise = {kBothExercises[0]};
    const std::vector<int> kOld = {1}, kNew = {2};
    for (const EarlierRead earlierRead : {EarlierRead::Confirmed, EarlierRead::Waiting, EarlierRead::GaveUp}) {
        for (const bool cleanedBetween : {false, true}) {
            SCOPED_TRACE(testing::Message() << "earlier read " << int(earlierRead) << " (confirmed, waiting, gave up)"
                                            << (cleanedBetween ? ", the card cleaned by a later read" : ""));
            QTemporaryDir disk;
            std::optional<CardResultOutbox> kiosk(std::in_place, disk.path());
            const auto keepAndPlan = [&](const QByteArray &card, bool cleaned, const std::vector<PlannedUpload> &plan) {
                const QString read = *KeptEntry(*kiosk, card, kCardSerial, {});
                EXPECT_TRUE(kiosk->NoteCleanUp(read, cleaned));
                EXPECT_TRUE(kiosk->PlanUploads(read, plan, {}));
                return read;
            };
            const QString earlier = keepAndPlan(Workout(1), false, kOldExercise);
            // The old result beside a new one: read before the clean-up, or
            // read and cleaned.
            const QString oldBesideNew = keepAndPlan(Workout(1, true), cleanedBetween, kBothExercises);
            if (earlierRead == EarlierRead::Confirmed) {
                ASSERT_TRUE(kiosk->Confirm(earlier, 1));
                ASSERT_TRUE(kiosk->MarkDone(earlier));
            } else if (earlierRead == EarlierRead::GaveUp) {
                ASSERT_TRUE(kiosk->MarkDropped(earlier, QStringLiteral("its visit is gone")));
            }
            // The old result done again with the same bytes, alone on the card.
            const QString doneAgain = keepAndPlan(Workout(2), false, kOldExercise);
            BeforeAndAfterARestart(kiosk, disk.path(), [&] {
                EXPECT_TRUE(kiosk->IsSentOrEarlierReads(oldBesideNew, 1));
                EXPECT_FALSE(kiosk->IsSentOrEarlierReads(oldBesideNew, 2));
                EXPECT_EQ(ExercisesOf(kiosk->UnconfirmedUploads(oldBesideNew)), kNew);
                EXPECT_EQ(kiosk->IsSentOrEarlierReads(doneAgain, 1), !cleanedBetween);
                EXPECT_EQ(ExercisesOf(kiosk->UnconfirmedUploads(doneAgain)), cleanedBetween ? kOld : std::vector<int>());
                if (earlierRead == EarlierRead::Waiting) {
                    EXPECT_EQ(ExercisesOf(kiosk->UnconfirmedUploads(earlier)), kOld);
                }
            });
        }
    }
}

namespace {

// A card with two waiting reads, the later one holding the earlier one's
// result of exercise 1 beside its own of exercise 2, both planned: the
// earlier read's result is the earlier read's, whatever the later read asks.
struct TwoReadsOfACard
{
    QString earlier;
    QString later;

    TwoReadsOfACard(CardResultOutbox &outbox, int workout = 1, const QString &card = kCardSerial)
    {
        earlier = *KeptEntry(outbox, Workout(workout), card, {});
        EXPECT_TRUE(outbox.NoteCleanUp(earlier, false));
        EXPECT_TRUE(outbox.PlanUploads(earlier, {kBothExercises[0]}, {}));
        later = *KeptEntry(outbox, Workout(workout, true), card, {});
        EXPECT_TRUE(outbox.PlanUploads(later, kBothExercises, {}));
    }

    // Whether the later read leaves the earlier read's result to it, as
    // every thread is to see it before, during and after a clean-up.
    bool LaterLeavesItToTheEarlier(CardResultOutbox &outbox) const
    {
        return outbox.IsSentOrEarlierReads(later, 1)
            && ExercisesOf(outbox.UnconfirmedUploads(later)) == std::vector<int>{2};
    }
};

}

// A card's clean-up is one step to every other thread: the GUI thread, asking
// while the card thread notes the clean-up of a card with two waiting reads,
// never sees the earlier read marked and the later one not, which would make
// the earlier read's result the later read's own to send. (The marks were
// once written one read at a time, the earlier read's first when its id came
// first: those are the cards tried here, a hundred of them, as a look between
// two marks is a matter of luck; it took up to 60.)
TEST(CardResultOutboxCleanUp, AnotherThreadSeesACardsCleanUpWhole)
{
    QTemporaryDir disk;
    // Writes that take no time (no restart reads them back), so that many
    // clean-ups fit in the test's time.
    CardResultOutbox outbox(disk.path(), [](const QString &, const QByteArray &) { return true; });
    int cleanUps = 0;
    for (int card = 1; cleanUps < 100; ++card) {
        ASSERT_LT(card, 1000);
        const QString serial = QStringLiteral("0A1B2C3D%1").arg(card, 8, 16, QLatin1Char('0'));
        if (CardResultEntry::IdOf(Workout(card), serial) > CardResultEntry::IdOf(Workout(card, true), serial))
            continue;
        const TwoReadsOfACard reads(outbox, card, serial);
        ASSERT_TRUE(reads.LaterLeavesItToTheEarlier(outbox));
        std::atomic<bool> cleaning = true;
        std::atomic<int> looks = 0;
        std::atomic<int> seenHalfDone = 0;
        std::thread gui([&] {
            while (cleaning) {
                if (!reads.LaterLeavesItToTheEarlier(outbox))
                    ++seenHalfDone;
                ++looks;
            }
        });
        while (looks == 0)
            std::this_thread::yield();
        EXPECT_TRUE(outbox.NoteCleanUp(reads.later, true));
        cleaning = false;
        gui.join();
        ++cleanUps;
        ASSERT_EQ(seenHalfDone, 0) << "in clean-up " << cleanUps << ", of " << looks << " looks";
        ASSERT_TRUE(reads.LaterLeavesItToTheEarlier(outbox));
    }
}

// A mark of a clean-up that cannot be written (a full disk) still holds while
// the kiosk runs: the later read does not send the earlier read's result. It
// is told once, the read waits as after any failed write, and the mark is
// written with the read's next try (StorePlan, as the resends ask before a
// planned read goes) or its next change, after which a restart finds it.
TEST(CardResultOutboxCleanUp, AMarkThatCannotBeWrittenHoldsForTheRunAndIsWrittenLater)
{
    for (const bool byTheNextTry : {true, false}) {
        SCOPED_TRACE(byTheNextTry ? "written when the read is next tried" : "written with the read's next change");
        QTemporaryDir disk;
        FailingWrites full;
        QString earlier, later;
        {
            CardResultOutbox kiosk(disk.path(), full.Writer());
            const TwoReadsOfACard reads(kiosk);
            earlier = reads.earlier;
            later = reads.later;
            full.failUnder = later;
            EXPECT_FALSE(kiosk.NoteCleanUp(later, true));
            EXPECT_TRUE(reads.LaterLeavesItToTheEarlier(kiosk));
            EXPECT_EQ(ExercisesOf(kiosk.UnconfirmedUploads(earlier)), std::vector<int>{1});
            EXPECT_FALSE(kiosk.IsDue(later));
            EXPECT_FALSE(CardResultEntry::FromFile(disk.path() + QLatin1Char('/') + later + QStringLiteral(".json"))
                             ->IsCleaned());
            EXPECT_FALSE(kiosk.StorePlan(later));
            EXPECT_TRUE(reads.LaterLeavesItToTheEarlier(kiosk));

            full.failUnder.clear();
            if (byTheNextTry)
                ASSERT_TRUE(kiosk.StorePlan(later));
            else
                ASSERT_TRUE(kiosk.Confirm(later, 2));
        }
        CardResultOutbox restarted(disk.path());
        EXPECT_TRUE(restarted.IsSentOrEarlierReads(later, 1));
        EXPECT_EQ(ExercisesOf(restarted.UnconfirmedUploads(later)), byTheNextTry ? std::vector<int>{2} : std::vector<int>());
        EXPECT_EQ(ExercisesOf(restarted.UnconfirmedUploads(earlier)), std::vector<int>{1});
    }
}

// Once a later read's mark of a card's clean-up cannot be written, no earlier
// read's is either: on the disk no read is less cleaned than one kept before
// it, so a restart finds each result its own read's, whenever it comes. The
// earlier read's next change waits for the later read's mark, which goes to
// the disk first once there is room.
TEST(CardResultOutboxCleanUp, NoEarlierReadIsMarkedOnTheDiskBeforeALaterOne)
{
    enum Restart { AfterTheCleanUp, AfterAChangeOfTheEarlierOnTheFullDisk, AfterTheRoomCameBack };
    for (const auto &[restart, name] : {std::pair{AfterTheCleanUp, "after the clean-up"},
                                        {AfterAChangeOfTheEarlierOnTheFullDisk, "after a change of the earlier read"},
                                        {AfterTheRoomCameBack, "after the room came back"}}) {
        SCOPED_TRACE(name);
        QTemporaryDir disk;
        FailingWrites full;
        QStringList written;
        const auto cleanedOnTheDisk = [&](const QString &id) {
            return CardResultEntry::FromFile(disk.path() + QLatin1Char('/') + id + QStringLiteral(".json"))->IsCleaned();
        };
        QString earlier, later;
        {
            CardResultOutbox kiosk(disk.path(), [&](const QString &path, const QByteArray &bytes) {
                written << QFileInfo(path).completeBaseName();
                return full.Writer()(path, bytes);
            });
            const TwoReadsOfACard reads(kiosk);
            earlier = reads.earlier;
            later = reads.later;
            full.failUnder = later;
            EXPECT_FALSE(kiosk.NoteCleanUp(later, true));
            EXPECT_FALSE(kiosk.IsDue(earlier));
            EXPECT_FALSE(cleanedOnTheDisk(earlier));
            if (restart != AfterTheCleanUp) {
                EXPECT_FALSE(kiosk.Confirm(earlier, 1));
                EXPECT_FALSE(cleanedOnTheDisk(earlier));
            }
            if (restart == AfterTheRoomCameBack) {
                full.failUnder.clear();
                written.clear();
                ASSERT_TRUE(kiosk.Confirm(earlier, 1));
                EXPECT_EQ(written, (QStringList{later, earlier}));
                EXPECT_TRUE(cleanedOnTheDisk(later));
                EXPECT_TRUE(cleanedOnTheDisk(earlier));
            }
        }
        CardResultOutbox restarted(disk.path());
        EXPECT_EQ(ExercisesOf(restarted.UnconfirmedUploads(later)), std::vector<int>{2});
        EXPECT_EQ(ExercisesOf(restarted.UnconfirmedUploads(earlier)),
                  restart == AfterTheRoomCameBack ? std::vector<int>() : std::vector<int>{1});
    }
}

// The card's record of what an earlier read settled stays while a read's
// file does not hold the clean-up: a restart before it is written finds the
// read uncleaned, and the record still keeps it from sending that result.
TEST(CardResultOutboxCleanUp, AReadWhoseMarkIsUnwrittenKeepsTheCardsRecordItNeeds)
{
    QTemporaryDir disk;
    FailingWrites full;
    QString later;
    {
        CardResultOutbox kiosk(disk.path(), full.Writer());
        const QString first = *KeptEntry(kiosk, Workout(1), kCardSerial, {});
        ASSERT_TRUE(kiosk.NoteCleanUp(first, false));
        ASSERT_TRUE(kiosk.PlanUploads(first, {kBothExercises[0]}, {}));
        ASSERT_TRUE(kiosk.Confirm(first, 1));
        ASSERT_TRUE(kiosk.MarkDone(first));
        later = *KeptEntry(kiosk, Workout(1, true), kCardSerial, {});
        ASSERT_TRUE(kiosk.PlanUploads(later, kBothExercises, {}));
        full.full = true;
        EXPECT_FALSE(kiosk.NoteCleanUp(later, true));
        EXPECT_EQ(ExercisesOf(kiosk.UnconfirmedUploads(later)), std::vector<int>{2});
    }
    CardResultOutbox restarted(disk.path());
    EXPECT_TRUE(restarted.IsSentOrEarlierReads(later, 1));
    EXPECT_EQ(ExercisesOf(restarted.UnconfirmedUploads(later)), std::vector<int>{2});
}

namespace {

// An entry's file as main 022e9e6 (and every kiosk before the outbox counted
// its reads) wrote it for a read whose clean-up failed; onServers: its
// "readOnServers", if any.
QByteArray OlderKiosksEntry(const QByteArray &image, const char *readUtc, const QByteArray &onServers = {})
{
    return QByteArray(R"({"serial":")") + kCardSerial.toLatin1() + R"(","member":"","read":")" + readUtc + R"(",)"
        + (onServers.isEmpty() ? QByteArray() : R"("readOnServers":)" + onServers + ",") + R"("image":")"
        + image.toBase64() + R"(","state":"pending","confirmed":[],"dropped":[],"uploads":[],"cleaned":false})";
}

QString EntryPath(const QTemporaryDir &disk, const QString &id)
{
    return disk.path() + QLatin1Char('/') + id + QStringLiteral(".json");
}

void PutFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}

// Reads of a card are ordered by the outbox's own count of the reads it kept,
// before and after a restart, whatever the kiosk's clock did: set back an
// hour between two reads of an uncleaned card, the earlier read keeps its
// result.
TEST(CardResultOutboxOrder, TheEarlierOfTwoReadsKeepsItsResultWhenTheClockWasSetBackBetweenThem)
{
    QTemporaryDir disk;
    QString earlier, later;
    std::optional<CardResultOutbox> kiosk(std::in_place, disk.path());
    {
        const ScopedFixedNow atTen(LocalAt(2026, 3, 2, 10, 0));
        earlier = *KeptEntry(*kiosk, Workout(1), kCardSerial, {});
        ASSERT_TRUE(kiosk->NoteCleanUp(earlier, false));
        ASSERT_TRUE(kiosk->PlanUploads(earlier, {kBothExercises[0]}, {}));
    }
    {
        const ScopedFixedNow atNine(LocalAt(2026, 3, 2, 9, 0));
        later = *KeptEntry(*kiosk, Workout(1, true), kCardSerial, {});
        ASSERT_TRUE(kiosk->NoteCleanUp(later, false));
        ASSERT_TRUE(kiosk->PlanUploads(later, kBothExercises, {}));
    }
    BeforeAndAfterARestart(kiosk, disk.path(), [&] {
        EXPECT_FALSE(kiosk->IsSentOrEarlierReads(earlier, 1));
        EXPECT_EQ(ExercisesOf(kiosk->UnconfirmedUploads(earlier)), std::vector<int>{1});
        EXPECT_TRUE(kiosk->IsSentOrEarlierReads(later, 1));
        EXPECT_EQ(ExercisesOf(kiosk->UnconfirmedUploads(later)), std::vector<int>{2});
        EXPECT_EQ(kiosk->PendingEntries(), (QStringList{earlier, later}));
    });
    // A read kept after the restart comes after both, the clock set back again.
    const ScopedFixedNow atEight(LocalAt(2026, 3, 2, 8, 0));
    const QString another = *KeptEntry(*kiosk, Workout(2, true), kCardSerial, {});
    EXPECT_TRUE(kiosk->IsSentOrEarlierReads(another, 1));
    EXPECT_TRUE(kiosk->IsSentOrEarlierReads(another, 2));
    EXPECT_EQ(kiosk->PendingEntries(), (QStringList{earlier, later, another}));
}

namespace {

// Two reads of an uncleaned card as main 022e9e6 wrote them, the later one
// holding the earlier one's result of exercise 1 beside its own of exercise 2.
struct OlderKiosksReads
{
    QTemporaryDir disk;
    const QString first = CardResultEntry::IdOf(Workout(1), kCardSerial);
    const QString second = CardResultEntry::IdOf(Workout(2, true), kCardSerial);

    OlderKiosksReads()
    {
        Put(first, OlderKiosksEntry(Workout(1), "2026-03-02T08:00:00.000Z"));
        Put(second, OlderKiosksEntry(Workout(2, true), "2026-03-02T09:00:00.000Z"));
    }

    void Put(const QString &id, const QByteArray &bytes) const
    {
        QFile file(disk.path() + QLatin1Char('/') + id + QStringLiteral(".json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QByteArray FileOf(const QString &id) const
    {
        QFile file(disk.path() + QLatin1Char('/') + id + QStringLiteral(".json"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

}

// Entries written by an older kiosk (main 022e9e6), which counted no reads,
// read as before: in the order of the kiosk's clock at their reads, each
// result the earlier read's; and a kiosk that only reads them leaves their
// files as they were.
TEST(CardResultOutboxOrder, EntriesOfAnOlderKioskReadAsBefore)
{
    const OlderKiosksReads older;
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "the first start" : "the next start");
        CardResultOutbox kiosk(older.disk.path());
        kiosk.WaitLoaded();
        EXPECT_EQ(kiosk.PendingEntries(), (QStringList{older.first, older.second}));
        EXPECT_FALSE(kiosk.IsSentOrEarlierReads(older.first, 1));
        EXPECT_TRUE(kiosk.IsSentOrEarlierReads(older.second, 1));
        EXPECT_FALSE(kiosk.IsSentOrEarlierReads(older.second, 2));
        const std::optional<ReadCardSnapshot> read = kiosk.Read(older.first);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->image, Workout(1));
    }
    EXPECT_EQ(older.FileOf(older.first), OlderKiosksEntry(Workout(1), "2026-03-02T08:00:00.000Z"));
}

// Every read an older kiosk left waiting was kept before any this kiosk
// keeps, whatever the kiosk's clock says now: a read of the card kept with
// the clock before both older reads comes after them, and leaves their
// results to them, after a restart too.
TEST(CardResultOutboxOrder, ReadsAnOlderKioskLeftComeBeforeEveryReadThisKioskKeeps)
{
    const OlderKiosksReads older;
    std::optional<CardResultOutbox> kiosk(std::in_place, older.disk.path());
    kiosk->WaitLoaded();
    const ScopedFixedNow atSeven(LocalAt(2026, 3, 1, 7, 0));
    const QString mine = *KeptEntry(*kiosk, Workout(3, true), kCardSerial, {});
    BeforeAndAfterARestart(kiosk, older.disk.path(), [&] {
        EXPECT_EQ(kiosk->PendingEntries(), (QStringList{older.first, older.second, mine}));
        EXPECT_FALSE(kiosk->IsSentOrEarlierReads(older.first, 1));
        EXPECT_TRUE(kiosk->IsSentOrEarlierReads(older.second, 1));
        EXPECT_FALSE(kiosk->IsSentOrEarlierReads(older.second, 2));
        EXPECT_TRUE(kiosk->IsSentOrEarlierReads(mine, 1));
        EXPECT_TRUE(kiosk->IsSentOrEarlierReads(mine, 2));
    });
}

// A read an older kiosk kept beside a read this kiosk counted comes where the
// clock of a server both entries know puts it, whatever the kiosk's clock
// did: kept after a rollback to the older kiosk, it comes after the counted
// read once the kiosk is upgraded again, and leaves their shared result to
// it; kept before this kind of kiosk first ran, or knowing no server the
// counted read knows, it comes before. A read kept since comes after both.
TEST(CardResultOutboxOrder, AReadAnOlderKioskKeptComesWhereAServersClockPutsIt)
{
    const qint64 serverNow = 1'772'438'400'000; // 2026-03-02T08:00:00Z
    const qint64 hour = 3'600'000;
    struct Case
    {
        const char *name;
        std::optional<qint64> onServer;
        bool afterTheCounted;
    };
    for (const Case &row : {Case{"kept after a rollback", serverNow + hour, true},
                            Case{"kept before the first upgrade", serverNow - hour, false},
                            Case{"kept knowing no server", std::nullopt, false}}) {
        SCOPED_TRACE(row.name);
        QTemporaryDir disk;
        ServerClock::Forget();
        const qint64 answered = SteadyClockMs();
        ServerClock::Note(QStringLiteral("gym.example"), serverNow, answered - 40, answered);
        QString counted;
        {
            CardResultOutbox kiosk(disk.path());
            counted = *KeptEntry(kiosk, Workout(1), kCardSerial, {});
            ASSERT_TRUE(kiosk.NoteCleanUp(counted, false));
        }
        ServerClock::Forget();
        // The older kiosk's clock, a day behind, says it read the card first.
        const QString older = CardResultEntry::IdOf(Workout(2, true), kCardSerial);
        const QByteArray onServers =
            row.onServer ? R"({"gym.example:443":)" + QByteArray::number(*row.onServer) + "}" : QByteArray();
        PutFile(EntryPath(disk, older), OlderKiosksEntry(Workout(2, true), "2026-03-01T08:00:00.000Z", onServers));

        std::optional<CardResultOutbox> kiosk(std::in_place, disk.path());
        BeforeAndAfterARestart(kiosk, disk.path(), [&] {
            kiosk->WaitLoaded();
            const QStringList inOrder = row.afterTheCounted ? QStringList{counted, older} : QStringList{older, counted};
            EXPECT_EQ(kiosk->PendingEntries(), inOrder);
            EXPECT_EQ(kiosk->IsSentOrEarlierReads(older, 1), row.afterTheCounted);
            EXPECT_EQ(kiosk->IsSentOrEarlierReads(counted, 1), !row.afterTheCounted);
            EXPECT_FALSE(kiosk->IsSentOrEarlierReads(older, 2));
        });
        const QString mine = *KeptEntry(*kiosk, Workout(3, true), kCardSerial, {});
        EXPECT_TRUE(kiosk->IsSentOrEarlierReads(mine, 1));
        EXPECT_TRUE(kiosk->IsSentOrEarlierReads(mine, 2));
        EXPECT_EQ(kiosk->PendingEntries().last(), mine);
    }
}

// The outbox's count gives no number twice: after an entry that holds the
// number before its last (a damaged file), one read gets the last, and no
// read is kept after it (told, its results left on the card), after a
// restart too. Two reads never share a number, so never both send a result
// they share.
TEST(CardResultOutboxOrder, TheCountsLastNumberGoesToOneReadAlone)
{
    QTemporaryDir disk;
    QString damaged;
    {
        CardResultOutbox kiosk(disk.path());
        damaged = *KeptEntry(kiosk, Workout(1), kCardSerial, {});
        ASSERT_TRUE(kiosk.NoteCleanUp(damaged, false));
    }
    QByteArray bytes = FileBytes(EntryPath(disk, damaged));
    ASSERT_TRUE(bytes.contains(R"("keptNumber":0,)"));
    PutFile(EntryPath(disk, damaged),
            bytes.replace(R"("keptNumber":0,)", R"("keptNumber":9223372036854775806,)"));

    std::optional<CardResultOutbox> kiosk(std::in_place, disk.path());
    const QString last = *KeptEntry(*kiosk, Workout(2, true), kCardSerial, {});
    EXPECT_EQ(CardResultEntry::FromFile(EntryPath(disk, last))->KeptNumber(), std::numeric_limits<qint64>::max());
    BeforeAndAfterARestart(kiosk, disk.path(), [&] {
        EXPECT_EQ(KeptEntry(*kiosk, Workout(3, true), kCardSerial, {}), std::nullopt);
        EXPECT_EQ(kiosk->PendingEntries(), (QStringList{damaged, last}));
        EXPECT_TRUE(kiosk->IsSentOrEarlierReads(last, 1));
        EXPECT_FALSE(kiosk->IsSentOrEarlierReads(last, 2));
    });
}

// The same exercise with other results, or the same results on another
// card, were never confirmed. What earlier reads settled of a card is kept
// only while the card may hold it: a read that finds other results, or none,
// lets it go, unless a read still waiting holds those results; the card's
// record goes with the last of them. A clean-up lets all of it go: a read
// still waiting then knows from its own entry what was earlier reads'.
TEST_F(CardResultOutboxTest, WhatWasConfirmedForACardLastsWhileTheCardMayHoldIt)
{
    const QString otherCard = QStringLiteral("0A1B2C3D4E5F6072");
    const QDir confirmedFolder(folder + QStringLiteral("/Confirmed"));
    int workout = 0;
    const auto confirmFirstRead = [&] {
        const QString first = *KeptEntry(outbox, Workout(++workout), kCardSerial, {});
        ASSERT_TRUE(outbox.NoteCleanUp(first, false));
        ASSERT_TRUE(outbox.Confirm(first, 1));
        ASSERT_TRUE(outbox.MarkDone(first));
    };
    const auto laterReadKnowsIt = [&](const QString &serial) {
        const QString later = *KeptEntry(outbox, Workout(workout, true), serial, {});
        const bool known = outbox.IsSentOrEarlierReads(later, 1);
        EXPECT_FALSE(outbox.IsSentOrEarlierReads(later, 2));
        EXPECT_TRUE(outbox.MarkDropped(later, QStringLiteral("test done with it")));
        return known;
    };
    CardImage cleaned = ProgramCard(0);
    cleaned.Set(CardHeader::kExerciseCount, 1, 0);
    const auto readWithoutResults = [&](const QString &serial) {
        EXPECT_EQ(KeptEntry(outbox, UsedBytes(cleaned), serial, {}), QString());
    };

    confirmFirstRead();
    EXPECT_FALSE(laterReadKnowsIt(otherCard));
    const QString otherResults = *KeptEntry(outbox, Workout(workout, false, 70), kCardSerial, {});
    EXPECT_FALSE(outbox.IsSentOrEarlierReads(otherResults, 1));
    ASSERT_TRUE(outbox.MarkDropped(otherResults, QStringLiteral("test done with it")));
    EXPECT_FALSE(laterReadKnowsIt(kCardSerial));
    readWithoutResults(kCardSerial);
    readWithoutResults(otherCard);
    EXPECT_TRUE(confirmedFolder.entryList(QDir::Files).isEmpty());

    confirmFirstRead();
    readWithoutResults(kCardSerial);
    EXPECT_FALSE(laterReadKnowsIt(kCardSerial));
    readWithoutResults(kCardSerial);

    // Read again and cleaned up this time.
    confirmFirstRead();
    const QString later = *KeptEntry(outbox, Workout(workout, true), kCardSerial, {});
    ASSERT_TRUE(outbox.NoteCleanUp(later, true));
    EXPECT_TRUE(outbox.IsSentOrEarlierReads(later, 1));
    EXPECT_TRUE(confirmedFolder.entryList(QDir::Files).isEmpty());
    ASSERT_TRUE(outbox.Confirm(later, 2));
    ASSERT_TRUE(outbox.MarkDone(later));
    EXPECT_TRUE(confirmedFolder.entryList(QDir::Files).isEmpty());
    // No results, and no card number, in what stays on the disk meanwhile.
    confirmFirstRead();
    const QStringList records = confirmedFolder.entryList(QDir::Files);
    ASSERT_EQ(records.size(), 1);
    QFile record(confirmedFolder.filePath(records[0]));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_FALSE(record.readAll().toUpper().contains(kCardSerial.toLatin1()));
    EXPECT_EQ(ModeOf(confirmedFolder.path()), 0700u);
    EXPECT_EQ(ModeOf(record.fileName()), 0600u);
}

// A card cleaned up after its read had settled (its results brought back and
// given up this time) holds none of what the server confirmed: the card's
// record of it goes at the clean-up, so the same results performed again are
// sent, not taken for those the server has.
TEST_F(CardResultOutboxTest, ACardCleanedAfterItsReadSettledLetsWhatWasConfirmedGo)
{
    const QString confirmedFolder = folder + QStringLiteral("/Confirmed");
    const QString first = *KeptEntry(outbox, Workout(1), kCardSerial, {});
    ASSERT_TRUE(outbox.NoteCleanUp(first, false));
    ASSERT_TRUE(outbox.Confirm(first, 1));
    ASSERT_TRUE(outbox.MarkDone(first));
    ASSERT_EQ(QDir(confirmedFolder).entryList(QDir::Files).size(), 1);

    EXPECT_EQ(KeptEntry(outbox, Workout(1), kCardSerial, {}), first);
    outbox.NoteCleanUp(first, true);
    EXPECT_TRUE(QDir(confirmedFolder).entryList(QDir::Files).isEmpty());
    const QString later = *KeptEntry(outbox, Workout(1, true), kCardSerial, {});
    EXPECT_FALSE(outbox.IsSentOrEarlierReads(later, 1));
}

// A card's record of confirmed results that goes once the card holds none of
// them goes for good: its folder reaches the disk after the removal, as after
// a rename, or a power cut could bring back confirmations of results the
// card no longer holds.
TEST_F(CardResultOutboxTest, AnEmptiedConfirmedRecordIsRemovedDurably)
{
    const QString first = *KeptEntry(outbox, Workout(1), kCardSerial, {});
    ASSERT_TRUE(outbox.NoteCleanUp(first, false));
    ASSERT_TRUE(outbox.Confirm(first, 1));
    ASSERT_TRUE(outbox.MarkDone(first));
    const QDir confirmed(folder + QStringLiteral("/Confirmed"));
    ASSERT_EQ(confirmed.entryList(QDir::Files).size(), 1);

    kiosktest::FolderFlushes flushes;
    CardImage cleaned = ProgramCard(0);
    cleaned.Set(CardHeader::kExerciseCount, 1, 0);
    EXPECT_EQ(KeptEntry(outbox, UsedBytes(cleaned), kCardSerial, {}), QString());
    EXPECT_TRUE(confirmed.entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(flushes.Folders().contains(confirmed.canonicalPath())) << flushes.Folders().join(u' ').toStdString();
}

// A write that fails changes nothing on the disk: the read is not kept, a
// confirmation is not counted. A plan is held, its requests given to nobody
// until it is written, as it names the visit the results were merged into;
// so is a drop. The read waits meanwhile as after a failed upload.
TEST_F(CardResultOutboxTest, AFailedWriteChangesNothing)
{
    FailingWrites disk;
    QTemporaryDir other;
    CardResultOutbox full(other.path(), disk.Writer());
    const QByteArray card = UsedBytes(ProgramCard(0));
    disk.full = true;
    EXPECT_FALSE(KeptEntry(full, card, kCardSerial, {}).has_value());
    EXPECT_TRUE(full.PendingEntries().isEmpty());

    disk.full = false;
    const QString entry = *KeptEntry(full, card, kCardSerial, {});
    disk.full = true;
    EXPECT_FALSE(full.PlanUploads(entry, {{1, QStringLiteral("12/"), "{}"}}, QStringLiteral("gym.example")));
    EXPECT_TRUE(full.IsPlanned(entry));
    EXPECT_TRUE(full.UnconfirmedUploads(entry).empty());
    EXPECT_TRUE(full.ServerOf(entry).isEmpty());
    EXPECT_FALSE(full.IsDue(entry));
    EXPECT_FALSE(full.StorePlan(entry));
    disk.full = false;
    ASSERT_TRUE(full.StorePlan(entry));
    EXPECT_EQ(full.UnconfirmedUploads(entry).size(), 1u);
    EXPECT_EQ(full.ServerOf(entry), QStringLiteral("gym.example"));
    disk.full = true;
    EXPECT_FALSE(full.Confirm(entry, 1));
    EXPECT_FALSE(full.IsSentOrEarlierReads(entry, 1));
    EXPECT_FALSE(full.MarkDone(entry));
    EXPECT_EQ(full.State(entry), QStringLiteral("pending"));

    // A drop is held as a plan is: the read is not merged again meanwhile.
    disk.full = false;
    const QString dropped = *KeptEntry(full, UsedBytes(ProgramCard(0, 5)), kCardSerial, {});
    disk.full = true;
    EXPECT_FALSE(full.MarkDropped(dropped, QStringLiteral("no matching exercise")));
    EXPECT_TRUE(full.IsPlanned(dropped));
    EXPECT_FALSE(full.IsDue(dropped));
    EXPECT_FALSE(full.StorePlan(dropped));
    EXPECT_EQ(full.State(dropped), QStringLiteral("pending"));
    disk.full = false;
    ASSERT_TRUE(full.StorePlan(dropped));
    EXPECT_EQ(full.State(dropped), QStringLiteral("dropped"));
    EXPECT_EQ(full.DropNotes(dropped), QStringList{QStringLiteral("no matching exercise")});

    CardResultOutbox restarted(other.path());
    restarted.WaitLoaded();
    EXPECT_EQ(restarted.PendingEntries(), QStringList{entry});
    EXPECT_EQ(restarted.UnconfirmedUploads(entry).size(), 1u);
}

// The moment of a read kept before any Date of its server, measured once one
// came, cannot be written: the read is placed by memory while the kiosk
// runs and put off as after any failed write, and the entry on the disk stays
// as it was. Measured again once the disk takes it, the same moment is
// written and outlives a restart.
TEST_F(CardResultOutboxTest, AReadsMomentThatCannotBeWrittenIsWrittenWhenMeasuredAgain)
{
    FailingWrites disk;
    QTemporaryDir other;
    CardResultOutbox full(other.path(), disk.Writer());
    const QString server = QStringLiteral("gym.example");
    ServerClock::Forget();
    const QString entry = *KeptEntry(full, UsedBytes(ProgramCard(0)), kCardSerial, {});
    const qint64 answered = SteadyClockMs();
    ServerClock::Note(server, 1'715'674'530'000, answered - 40, answered);
    disk.full = true;
    const std::optional<qint64> measured = full.KeepReadOnServerMs(entry, server);
    ASSERT_TRUE(measured.has_value());
    EXPECT_FALSE(full.IsDue(entry));
    EXPECT_FALSE(CardResultOutbox(other.path()).ReadOnServerMs(entry, server).has_value());
    EXPECT_EQ(full.KeepReadOnServerMs(entry, server), measured);

    disk.full = false;
    EXPECT_EQ(full.KeepReadOnServerMs(entry, server), measured);
    ServerClock::Forget();
    EXPECT_EQ(CardResultOutbox(other.path()).ReadOnServerMs(entry, server), measured);
}

// At start: what a stopped write left goes (in the folders of settled
// reads, confirmed results and uncleaned cards too), a damaged entry is set aside and
// reported while the others still wait, settled entries written before they
// had a folder of their own move there, and those past 30 days go.
TEST_F(CardResultOutboxTest, StartTidiesTheFolder)
{
    const QString waiting = *KeptEntry(outbox, UsedBytes(ProgramCard(0)), kCardSerial, {});
    const QString old = *KeptEntry(outbox, UsedBytes(ProgramCard(0, 4)), kCardSerial, {});
    ASSERT_TRUE(outbox.NoteCleanUp(old, true));
    ASSERT_TRUE(outbox.MarkDone(old));
    const QString settled = folder + QStringLiteral("/Settled/") + old + QStringLiteral(".json");
    QFile file(settled);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-31), QFileDevice::FileModificationTime));
    file.close();
    const auto put = [&](const QString &name, const QByteArray &bytes) {
        QFile f(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    QFile whole(folder + QLatin1Char('/') + waiting + QStringLiteral(".json"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray entry = whole.readAll();
    put(QStringLiteral("cut-1.json"), entry.left(entry.size() / 2));
    put(QStringLiteral(".cut-1.json.AbC123"), entry);
    const QStringList keptFolders{QStringLiteral("Settled"), QStringLiteral("Confirmed"), QStringLiteral("Uncleaned")};
    for (const QString &kept : keptFolders) {
        ASSERT_TRUE(QDir(folder).mkpath(kept));
        put(kept + QStringLiteral("/.0A1B2C3D4E5F6071.json.AbC123"), "{}");
    }
    QByteArray legacyDone = entry;
    legacyDone.replace("\"pending\"", "\"done\"");
    put(QStringLiteral("20240101-1200000-legacy-0.json"), legacyDone);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);

    CardResultOutbox restarted(folder);
    ASSERT_TRUE(Becomes([&] { return !QFileInfo::exists(settled); }));
    EXPECT_EQ(restarted.PendingEntries(), QStringList{waiting});
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{waiting + QStringLiteral(".json")});
    EXPECT_EQ(QDir(folder + QStringLiteral("/Damaged")).entryList(QDir::Files), QStringList{QStringLiteral("cut-1.json")});
    EXPECT_EQ(QDir(folder + QStringLiteral("/Settled")).entryList(QDir::Files),
              QStringList{QStringLiteral("20240101-1200000-legacy-0.json")});
    EXPECT_EQ(restarted.State(QStringLiteral("20240101-1200000-legacy-0")), QStringLiteral("done"));
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(folder + QStringLiteral("/Damaged")), 0700u);
    for (const QString &kept : keptFolders) {
        const QDir left(folder + QLatin1Char('/') + kept);
        EXPECT_TRUE(left.entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("AbC123")).isEmpty())
            << kept.toStdString();
    }
}

// Reads pile up for a server that is down: after their failures one of them
// probes the server each time the server's wait is over (30 s, then twice as
// long), with one upload; the others go once the server answers it. A read
// for another server does not wait for this one, and a card brought back
// lets the next probe go at once.
TEST_F(CardResultOutboxTest, ReadsOfADownServerWaitForOneProbeOfIt)
{
    qint64 now = 0;
    QTemporaryDir other;
    CardResultOutbox timed(other.path(), {}, [&now] { return now; });
    const QString down = QStringLiteral("results.example:8443");
    const std::vector<PlannedUpload> plan = {{0, QStringLiteral("11/"), "{}"}, {1, QStringLiteral("12/"), "{}"}};
    std::vector<QString> reads;
    // Cards of 2 to 21 exercises: twenty reads.
    for (int count = 2; count <= 21; ++count) {
        reads.push_back(*KeptEntry(timed, UsedBytes(ProgramCard(0, count)), kCardSerial, {}));
        ASSERT_TRUE(timed.PlanUploads(reads.back(), plan, down));
    }
    const QString elsewhere = *KeptEntry(timed, UsedBytes(ProgramCard(0, 22)), kCardSerial, {});
    ASSERT_TRUE(timed.PlanUploads(elsewhere, plan, QStringLiteral("other.example")));
    // Every upload went before the server was known to be down.
    for (const QString &read : reads) {
        timed.UploadFailed(read, 0, 503);
        timed.UploadFailed(read, 1, 0);
    }
    const QSet<QString> besidesElsewhere = {elsewhere};
    const auto probes = [&] {
        QStringList probing;
        for (const QString &read : reads) {
            if (!timed.IsDue(read))
                continue;
            const size_t uploads = timed.ClaimUploads(read);
            EXPECT_LE(uploads, 1u);
            if (uploads != 0)
                probing << read;
        }
        return probing;
    };
    EXPECT_TRUE(timed.IsDue(elsewhere));
    EXPECT_EQ(timed.ClaimUploads(elsewhere), std::numeric_limits<size_t>::max());

    QString probe;
    for (const qint64 wait : {30'000, 60'000, 120'000}) {
        SCOPED_TRACE(wait);
        EXPECT_EQ(timed.NextTryIn(besidesElsewhere), std::optional<qint64>(wait));
        now += wait - 1;
        EXPECT_TRUE(probes().isEmpty());
        now += 1;
        const QStringList probing = probes();
        ASSERT_EQ(probing.size(), 1);
        probe = probing[0];
        // However often the outbox is gone through while the probe is out.
        EXPECT_TRUE(probes().isEmpty());
        EXPECT_GT(timed.NextTryIn(besidesElsewhere).value_or(0), 0);
        timed.UploadFailed(probe, 0, 503);
    }
    // The card is back: the next probe goes at once.
    timed.TryNow(kCardSerial);
    ASSERT_EQ(probes().size(), 1);
    EXPECT_TRUE(probes().isEmpty());
    timed.UploadFailed(probe, 0, 503);

    now += 30 * 60'000;
    const QStringList probing = probes();
    ASSERT_EQ(probing.size(), 1);
    ASSERT_TRUE(timed.Confirm(probing[0], 0));
    for (const QString &read : reads) {
        EXPECT_EQ(timed.NextTryIn({}), std::optional<qint64>(0));
        EXPECT_TRUE(timed.IsDue(read));
        EXPECT_EQ(timed.ClaimUploads(read), std::numeric_limits<size_t>::max()) << "the server answered";
    }
}

// A read probes its server, which fails it four times over, its wait
// growing each time; then another read of that server gets through (a card
// login's walk, which waits for no probe). The server answers again: the
// read that probed goes at once, as every read that waited only for it.
TEST_F(CardResultOutboxTest, WhenTheServerAnswersEveryReadThatWaitedForItGoesAtOnce)
{
    qint64 now = 0;
    QTemporaryDir other;
    CardResultOutbox timed(other.path(), {}, [&now] { return now; });
    const QString down = QStringLiteral("results.example");
    const QString probe = *KeptEntry(timed, UsedBytes(ProgramCard(0, 4)), kCardSerial, {});
    const QString waiting = *KeptEntry(timed, UsedBytes(ProgramCard(0, 5)), kCardSerial, {});
    for (const QString &read : {probe, waiting})
        ASSERT_TRUE(timed.PlanUploads(read, {{1, QStringLiteral("12/"), "{}"}}, down));
    timed.UploadFailed(probe, 1, 503);
    for (int failure = 0; failure < 4; ++failure) {
        now += *timed.NextTryIn();
        ASSERT_TRUE(timed.IsDue(probe)) << failure;
        ASSERT_EQ(timed.ClaimUploads(probe), 1u) << failure;
        timed.UploadFailed(probe, 1, failure % 2 == 0 ? 0 : 503);
    }
    ASSERT_FALSE(timed.IsDue(probe));
    ASSERT_FALSE(timed.IsDue(waiting));

    const QString walked = *KeptEntry(timed, UsedBytes(ProgramCard(0, 6)), kCardSerial, {});
    ASSERT_TRUE(timed.PlanUploads(walked, {{1, QStringLiteral("13/"), "{}"}}, QStringLiteral("RESULTS.example:443")));
    ASSERT_TRUE(timed.Confirm(walked, 1));
    EXPECT_EQ(timed.NextTryIn({walked}), std::optional<qint64>(0));
    for (const QString &read : {probe, waiting}) {
        EXPECT_TRUE(timed.IsDue(read));
        EXPECT_EQ(timed.ClaimUploads(read), std::numeric_limits<size_t>::max());
    }
}

// A read whose failure begins an outage of its server waits a delay of its
// own besides, and once the server has answered, that delay starts over:
// whether its own other result or another read's got through, a read that
// begins one short outage after another waits 30 s each time, not twice as
// long each time, up to half an hour after the server was back.
TEST_F(CardResultOutboxTest, AReadsOwnDelayStartsOverOnceItsServerAnswers)
{
    qint64 now = 0;
    QTemporaryDir other;
    CardResultOutbox timed(other.path(), {}, [&now] { return now; });
    const QString failing = *KeptEntry(timed, UsedBytes(ProgramCard(0, 4)), kCardSerial, {});
    const QString answered = *KeptEntry(timed, UsedBytes(ProgramCard(0, 5)), kCardSerial, {});
    for (const QString &read : {failing, answered})
        ASSERT_TRUE(timed.PlanUploads(read, kBothExercises, QStringLiteral("results.example")));
    for (const QString &heard : {answered, failing, answered, failing}) {
        SCOPED_TRACE(now);
        ASSERT_TRUE(timed.IsDue(failing));
        timed.UploadFailed(failing, 1, 503);
        ASSERT_TRUE(timed.Confirm(heard, 2));
        EXPECT_TRUE(timed.IsDue(answered));
        EXPECT_EQ(timed.NextTryIn({answered}), std::optional<qint64>(30'000));
        now += 30'000;
    }
}

// A read whose card user was not found yet knows no server: its look-ups go
// wherever the worker is, and their failures are no outage of anybody's. It
// waits on its own, longer after each failure until it gets an answer; a
// read that knows no server either neither waits for it nor probes for it.
TEST_F(CardResultOutboxTest, ReadsThatKnowNoServerShareNoOutage)
{
    qint64 now = 0;
    QTemporaryDir other;
    CardResultOutbox timed(other.path(), {}, [&now] { return now; });
    const QString failing = *KeptEntry(timed, UsedBytes(ProgramCard(0, 4)), kCardSerial, {});
    const QString unknown = *KeptEntry(timed, UsedBytes(ProgramCard(0, 5)), kCardSerial, {});
    const auto waitsAlone = [&](qint64 wait) {
        EXPECT_FALSE(timed.IsDue(failing));
        EXPECT_TRUE(timed.IsDue(unknown));
        EXPECT_EQ(timed.ClaimUploads(unknown), std::numeric_limits<size_t>::max());
        EXPECT_EQ(timed.NextTryIn({unknown}), std::optional<qint64>(wait));
    };
    for (const qint64 wait : {30'000, 60'000, 120'000}) {
        SCOPED_TRACE(wait);
        timed.UploadFailed(failing, -1, 503);
        waitsAlone(wait);
        now += wait;
    }
    // While it waits 4 min, a request of it is answered, though not in a
    // way the kiosk can use: its next failure is a first one again.
    timed.UploadFailed(failing, -1, 503);
    timed.PutOff(failing, QStringLiteral("an answer of the server (HTTP 200) could not be read"));
    now += 30'000;
    for (int request = 0; request < 2; ++request) {
        timed.UploadFailed(failing, -1, 0);
        waitsAlone(30'000);
    }
}

// Failed tries wait 30 s, then twice as long each time, at most 30 min;
// the card coming back lets them go at once. A final refusal is recorded and
// not sent again; what may pass later is never final.
TEST_F(CardResultOutboxTest, FailuresWaitLongerEachTimeAndRefusalsAreFinal)
{
    qint64 now = 0;
    QTemporaryDir other;
    CardResultOutbox timed(other.path(), {}, [&now] { return now; });
    const QString entry = *KeptEntry(timed, UsedBytes(ProgramCard(0)), kCardSerial, {});
    ASSERT_TRUE(timed.PlanUploads(entry, {{0, QStringLiteral("11/"), "{}"}, {1, QStringLiteral("12/"), "{}"}}, {}));
    EXPECT_TRUE(timed.IsDue(entry));
    qint64 expected = 30'000;
    for (int failure = 0; failure < 8; ++failure) {
        // Both uploads of a try fail: the wait grows once.
        timed.UploadFailed(entry, 0, 500);
        timed.UploadFailed(entry, 1, 500);
        now += expected - 1;
        EXPECT_FALSE(timed.IsDue(entry)) << failure;
        now += 1;
        EXPECT_TRUE(timed.IsDue(entry)) << failure;
        expected = std::min<qint64>(expected * 2, 30 * 60'000);
    }
    timed.UploadFailed(entry, 0, 0);
    EXPECT_FALSE(timed.IsDue(entry));
    timed.TryNow(kCardSerial);
    EXPECT_TRUE(timed.IsDue(entry));

    // A refusal of the kiosk's own access (credentials, rights, a proxy's
    // credentials) is mended on the kiosk: the result waits for it.
    for (const int status : {0, -65, 401, 403, 407, 408, 429, 500, 503})
        EXPECT_FALSE(kiosk::IsFinalRefusal(status)) << status;
    for (const int status : {400, 404, 405, 409, 410, 422})
        EXPECT_TRUE(kiosk::IsFinalRefusal(status)) << status;
    now += 30 * 60'000;
    timed.UploadFailed(entry, 0, 401);
    EXPECT_FALSE(timed.IsDue(entry));
    EXPECT_EQ(timed.UnconfirmedUploads(entry).size(), 2u);
    EXPECT_TRUE(timed.DropNotes(entry).isEmpty());
    timed.TryNow(kCardSerial);
    timed.UploadFailed(entry, 0, 404);
    ASSERT_EQ(timed.UnconfirmedUploads(entry).size(), 1u);
    EXPECT_EQ(timed.UnconfirmedUploads(entry)[0].exerciseIndex, 1);
    ASSERT_TRUE(timed.Confirm(entry, 1));
    ASSERT_TRUE(timed.MarkDone(entry));
    // What the server refused did not reach it: the read is not done.
    EXPECT_EQ(timed.State(entry), QStringLiteral("dropped"));
    EXPECT_TRUE(timed.DropNotes(entry).contains(QStringLiteral("exercise 0: refused with 404")));
}

// A kiosk that runs for months still lets done entries of cleaned cards go
// after 30 days, and the sweep, running all the while, never takes an entry
// settling under it. What did not reach the server stays, however old, until
// staff remove it.
TEST(CardResultOutboxSweep, SettledEntriesPastTheirTimeGoWhileTheKioskRuns)
{
    QTemporaryDir settings;
    const QString folder = settings.path() + QStringLiteral("/CardResults");
    CardResultOutbox outbox(folder, {}, {}, std::chrono::milliseconds(1));
    const QByteArray card = UsedBytes(ProgramCard(0));
    QStringList settled;
    for (int i = 0; i < 40; ++i) {
        const QString entry = *KeptEntry(outbox, card, QStringLiteral("0A1B2C3D4E5F%1").arg(i, 4, 10, QLatin1Char('0')), {});
        ASSERT_TRUE(outbox.NoteCleanUp(entry, true));
        ASSERT_TRUE(outbox.MarkDone(entry));
        settled << entry;
    }
    const QString dropped = *KeptEntry(outbox, card, QStringLiteral("0A1B2C3D4E5F9998"), {});
    ASSERT_TRUE(outbox.NoteCleanUp(dropped, true));
    ASSERT_TRUE(outbox.MarkDropped(dropped, QStringLiteral("no card user")));
    const QString refused = *KeptEntry(outbox, card, QStringLiteral("0A1B2C3D4E5F9999"), {});
    ASSERT_TRUE(outbox.NoteCleanUp(refused, true));
    ASSERT_TRUE(outbox.PlanUploads(refused, {{0, QStringLiteral("11/"), "{}"}}, {}));
    outbox.UploadFailed(refused, 0, 422);
    ASSERT_TRUE(outbox.MarkDone(refused));
    for (const QString &kept : {dropped, refused})
        Age(SettledPath(folder, kept), 400);
    Age(SettledPath(folder, settled[0]), 31);
    Age(SettledPath(folder, settled[1]), 29);
    ASSERT_TRUE(Becomes([&] { return !QFileInfo::exists(SettledPath(folder, settled[0])); }));
    // Gone past its time, the read would be a new one if its card came back.
    EXPECT_TRUE(outbox.State(settled[0]).isEmpty());
    for (const QString &entry : settled.mid(1))
        EXPECT_EQ(outbox.State(entry), QStringLiteral("done")) << entry.toStdString();
    // The sweep went through every file since the 400-day-old ones were aged.
    Age(SettledPath(folder, settled[2]), 31);
    ASSERT_TRUE(Becomes([&] { return !QFileInfo::exists(SettledPath(folder, settled[2])); }));
    for (const QString &kept : {dropped, refused}) {
        EXPECT_TRUE(QFileInfo::exists(SettledPath(folder, kept))) << kept.toStdString();
        EXPECT_EQ(outbox.State(kept), QStringLiteral("dropped")) << kept.toStdString();
    }
}

// A card the kiosk never cleaned (a clean-up that failed or never came, a
// card type whose header goes back unchanged) still holds its results when
// its settled file goes: brought back, they are the read already sent, until
// a read of that card finds other results on it.
TEST(CardResultOutboxSweep, AnUncleanedReadIsKnownAfterItsFileWent)
{
    QTemporaryDir settings;
    const QString folder = settings.path() + QStringLiteral("/CardResults");
    const QByteArray card = UsedBytes(ProgramCard(0));
    QString uncleaned;
    QString neverNoted;
    {
        CardResultOutbox outbox(folder);
        uncleaned = *KeptEntry(outbox, card, kCardSerial, {});
        ASSERT_TRUE(outbox.NoteCleanUp(uncleaned, false));
        ASSERT_TRUE(outbox.MarkDone(uncleaned));
        // The kiosk stopped before the clean-up was noted.
        neverNoted = *KeptEntry(outbox, card, QStringLiteral("0A1B2C3D4E5F6072"), {});
        ASSERT_TRUE(outbox.MarkDone(neverNoted));
    }
    for (const QString &entry : {uncleaned, neverNoted})
        Age(SettledPath(folder, entry), 31);
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "the start that sweeps" : "a later start");
        CardResultOutbox outbox(folder);
        ASSERT_TRUE(Becomes([&] {
            return !QFileInfo::exists(SettledPath(folder, uncleaned)) && !QFileInfo::exists(SettledPath(folder, neverNoted));
        }));
        EXPECT_EQ(KeptEntry(outbox, card, kCardSerial, {}), uncleaned);
        EXPECT_EQ(KeptEntry(outbox, card, QStringLiteral("0A1B2C3D4E5F6072"), {}), neverNoted);
        EXPECT_TRUE(outbox.PendingEntries().isEmpty());
        EXPECT_FALSE(outbox.IsPending(uncleaned));
        EXPECT_EQ(outbox.State(uncleaned), QStringLiteral("done"));
        EXPECT_FALSE(outbox.Read(uncleaned).has_value());
    }
    // The card was read since with a program of other results: it no longer
    // holds the old ones, and what names them goes.
    CardResultOutbox outbox(folder);
    const QString later = *KeptEntry(outbox, UsedBytes(ProgramCard(0, 4)), kCardSerial, {});
    EXPECT_NE(later, uncleaned);
    EXPECT_TRUE(outbox.State(uncleaned).isEmpty());
    EXPECT_EQ(outbox.State(neverNoted), QStringLiteral("done"));
}

// A done read whose move into the settled ones failed still lies in the
// folder: read again it is the read already done, and the next start moves it.
TEST_F(CardResultOutboxTest, AReadWhoseMoveIntoSettledFailedStaysSettled)
{
    const QByteArray card = UsedBytes(ProgramCard(0));
    const QString entry = *KeptEntry(outbox, card, kCardSerial, {});
    QFile blocker(folder + QStringLiteral("/Settled"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(outbox.MarkDone(entry));
    EXPECT_EQ(KeptEntry(outbox, card, kCardSerial, {}), entry);
    EXPECT_TRUE(outbox.PendingEntries().isEmpty());
    EXPECT_EQ(outbox.State(entry), QStringLiteral("done"));

    ASSERT_TRUE(blocker.remove());
    CardResultOutbox restarted(folder);
    restarted.WaitLoaded();
    EXPECT_TRUE(restarted.PendingEntries().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(SettledPath(folder, entry)));
    EXPECT_EQ(KeptEntry(restarted, card, kCardSerial, {}), entry);
    EXPECT_EQ(restarted.State(entry), QStringLiteral("done"));
}

// The first login-screen show does not wait while the outbox goes through
// its folder at start (here a file that does not give its bytes until the
// test writes them): it finds nothing to resend yet, and the read comes in
// once the load is over.
TEST(CardResultOutboxLoad, NothingOnTheGuiThreadWaitsForTheLoad)
{
    QTemporaryDir settings;
    const QString folder = settings.path() + QStringLiteral("/CardResults");
    QByteArray whole;
    QString entry;
    {
        CardResultOutbox outbox(folder);
        entry = *KeptEntry(outbox, UsedBytes(ProgramCard(0)), kCardSerial, {});
    }
    {
        QFile file(folder + QLatin1Char('/') + entry + QStringLiteral(".json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        whole = file.readAll();
    }
    const QString pipe = settings.path() + QStringLiteral("/pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString path = folder + QLatin1Char('/') + entry + QStringLiteral(".json");
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::link(pipe, path));

    CardResultOutbox outbox(folder);
    auto show = std::async(std::launch::async, [&outbox] {
        outbox.TryNow(kCardSerial);
        return std::make_pair(outbox.PendingEntries(), outbox.NextTryIn());
    });
    const bool shown = show.wait_for(std::chrono::milliseconds(kEventTimeoutMs)) == std::future_status::ready;
    // The load gets its bytes now, whatever the show did (it has the file
    // open once the pipe takes a writer).
    int writer = -1;
    ASSERT_TRUE(Becomes([&] { return (writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK)) >= 0; }));
    EXPECT_EQ(::write(writer, whole.constData(), std::size_t(whole.size())), whole.size());
    ::close(writer);
    ASSERT_TRUE(shown);
    const auto [pending, nextTry] = show.get();
    EXPECT_TRUE(pending.isEmpty());
    // Nothing known yet: the resends look again soon.
    EXPECT_EQ(nextTry, std::optional<qint64>(0));
    ASSERT_TRUE(Becomes([&] { return outbox.PendingEntries() == QStringList{entry}; }));
    EXPECT_EQ(outbox.NextTryIn(), std::optional<qint64>(0));
}

namespace {

// What the process writes to its standard error while it lives.
class CapturedStandardError
{
public:
    CapturedStandardError() : m_saved(::dup(STDERR_FILENO))
    {
        m_file.open();
        std::fflush(stderr);
        ::dup2(m_file.handle(), STDERR_FILENO);
    }
    ~CapturedStandardError() { Release(); }

    QByteArray Text()
    {
        Release();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void Release()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(std::exchange(m_saved, -1));
    }

    QTemporaryFile m_file;
    int m_saved;
};

}

// An entry cut short is set aside and reported where the kiosk's operator
// looks, on its standard error and in Kiosk.log, by its digest alone: the
// card number in its name logs its member in. The others still wait to go up.
TEST(CardResultOutboxDamage, ADamagedEntryIsReportedByItsDigestAlone)
{
    KioskFolders folders;
    gSettingsFolder = folders.settingsFolder();
    kiosk::SetLogFolder(gSettingsFolder);
    const QString folder = gSettingsFolder + QStringLiteral("/CardResults");
    QString waiting;
    QString damaged;
    {
        CardResultOutbox outbox(folder);
        waiting = *KeptEntry(outbox, UsedBytes(ProgramCard(0)), kCardSerial, QStringLiteral("42"));
        damaged = *KeptEntry(outbox, UsedBytes(ProgramCard(0, 4)), kCardSerial, QStringLiteral("42"));
    }
    QFile cut(folder + QLatin1Char('/') + damaged + QStringLiteral(".json"));
    ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
    ASSERT_TRUE(cut.resize(cut.size() / 2));
    cut.close();
    // What the server confirmed for the card, cut short too; its name is the card's.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Confirmed")));
    QFile record(folder + QStringLiteral("/Confirmed/") + kCardSerial + QStringLiteral(".json"));
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    record.write("{\"results\":[{\"exercise\":1,");
    record.close();

    CapturedStandardError standardError;
    CardResultOutbox restarted(folder);
    restarted.WaitLoaded();
    EXPECT_EQ(restarted.PendingEntries(), QStringList{waiting});
    const QByteArray reported = standardError.Text();

    const QByteArray digest = damaged.section(QLatin1Char('-'), -1).toLatin1();
    const QByteArray log = folders.readFile(gSettingsFolder + QStringLiteral("/Kiosk.log"));
    for (const QByteArray &line : {"Card results: unreadable entry ...-" + digest + " moved to Damaged",
                                   QByteArray("Card results: an unreadable entry moved to Damaged")}) {
        EXPECT_EQ(reported.count(line + '\n'), 1) << reported.constData();
        EXPECT_EQ(log.count(line + "\r\n"), 1) << log.constData();
    }
    for (const QByteArray &text : {reported, log})
        EXPECT_FALSE(text.toUpper().contains("0A1B2C3D4E5F6071")) << text.constData();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Damaged/") + damaged + QStringLiteral(".json")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Damaged/") + kCardSerial + QStringLiteral(".json")));
}

// A file damaged so that its plan names exercises its card does not hold
// (before or past the card's table): the answer to such an upload would
// confirm nothing, and the read would go again at every answer. At start
// such uploads leave the plan, told once on standard error and in the log;
// the rest of the plan goes as planned, and a read planned by an earlier
// kiosk (which marked no plan but by its uploads) stays planned with none.
TEST(CardResultOutboxDamage, UploadsNamingNoExerciseOfTheCardLeaveThePlanAtStart)
{
    const PlannedUpload first{0, QStringLiteral("11/"), "{}"};
    const PlannedUpload second{1, QStringLiteral("12/"), "{}"};
    const PlannedUpload beforeTheTable{-1, QStringLiteral("10/"), "{}"};
    const PlannedUpload pastTheTable{3, QStringLiteral("14/"), "{}"};
    const struct
    {
        const char *name;
        std::vector<PlannedUpload> plan;
        bool markedPlanned;
        std::vector<int> left;
        int strays;
    } cases[] = {
        {"one before and one past the card's table", {beforeTheTable, second, pastTheTable}, true, {1}, 2},
        {"only such an upload, by an earlier kiosk", {beforeTheTable}, false, {}, 1},
        {"none", {first, second}, true, {0, 1}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        KioskFolders folders;
        gSettingsFolder = folders.settingsFolder();
        kiosk::SetLogFolder(gSettingsFolder);
        const QString folder = gSettingsFolder + QStringLiteral("/CardResults");
        QString entry;
        {
            CardResultOutbox outbox(folder);
            entry = *KeptEntry(outbox, UsedBytes(ProgramCard(0)), kCardSerial, {});
            ASSERT_TRUE(outbox.PlanUploads(entry, c.plan, QStringLiteral("gym.example")));
        }
        const QString path = folder + QLatin1Char('/') + entry + QStringLiteral(".json");
        QByteArray stored = folders.readFile(path);
        if (!c.markedPlanned) {
            ASSERT_TRUE(stored.contains(R"(,"planned":true)"));
            stored.replace(R"(,"planned":true)", "");
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(stored), stored.size());
        }
        const QByteArray told = QStringLiteral("Card results: read ...-%1: %2 of its planned uploads named no exercise "
                                               "of its card; they are left out")
                                    .arg(entry.section(QLatin1Char('-'), -1))
                                    .arg(c.strays)
                                    .toUtf8();
        for (const int start : {1, 2}) {
            SCOPED_TRACE(start);
            CapturedStandardError standardError;
            CardResultOutbox restarted(folder);
            restarted.WaitLoaded();
            EXPECT_TRUE(restarted.IsPlanned(entry));
            EXPECT_EQ(ExercisesOf(restarted.UnconfirmedUploads(entry)), c.left);
            EXPECT_EQ(standardError.Text().count(told + '\n'), start == 1 && c.strays > 0 ? 1 : 0);
        }
        EXPECT_EQ(folders.readFile(gSettingsFolder + QStringLiteral("/Kiosk.log")).count(told + "\r\n"),
                  c.strays > 0 ? 1 : 0);
        if (c.strays == 0) {
            EXPECT_EQ(folders.readFile(path), stored);
        }
    }
}

// What becomes of a member's results that the kiosk cannot send is told in
// one line each on standard error and in Kiosk.log, whoever noted it: a read
// that cannot be stored, results that go nowhere for any reason, a final
// refusal. A refusal of the kiosk's own access, and a server that does not
// answer, are told once while they last; what cannot be written of a read,
// once however often it is tried. None names the card.
namespace {

// An outbox on a disk that may be full, and each line it is to tell.
struct ToldTrouble
{
    KioskFolders folders;
    FailingWrites disk;
    std::unique_ptr<CardResultOutbox> outbox;
    QStringList told;

    ToldTrouble()
    {
        gSettingsFolder = folders.settingsFolder();
        kiosk::SetLogFolder(gSettingsFolder);
        outbox = std::make_unique<CardResultOutbox>(gSettingsFolder + QStringLiteral("/CardResults"), disk.Writer());
    }

    static QString DigestOf(const QString &entry) { return entry.section(QLatin1Char('-'), -1); }

    QString Keep(int exerciseCount) { return *KeptEntry(*outbox, UsedBytes(ProgramCard(0, exerciseCount)), kCardSerial, {}); }

    void AReadThatCannotBeStored()
    {
        disk.full = true;
        const QByteArray unstored = UsedBytes(ProgramCard(0, 5));
        EXPECT_FALSE(KeptEntry(*outbox, unstored, kCardSerial, {}).has_value());
        disk.full = false;
        told << QStringLiteral("Card results: read ...-%1 could not be stored; its results stay on the card")
                    .arg(DigestOf(Keep(5)));
    }

    void ResultsThatGoNowhere()
    {
        int read = 10;
        for (const QString &reason : {QStringLiteral("no card user"), QStringLiteral("no last visit"),
                                     QStringLiteral("no matching exercise"), QStringLiteral("closed last visit"),
                                     QStringLiteral("no performed exercise")}) {
            const QString entry = Keep(++read);
            ASSERT_TRUE(outbox->MarkDropped(entry, reason));
            told << QStringLiteral("Card results: read ...-%1 not sent: %2").arg(DigestOf(entry), reason);
        }
        // Of the card's exercises only the second carries results: another one
        // not performed gives nothing up.
        const QString entry = Keep(3);
        ASSERT_TRUE(outbox->MarkExerciseDropped(entry, 1, QStringLiteral("no matching exercise")));
        ASSERT_TRUE(outbox->MarkExerciseDropped(entry, 2, QStringLiteral("not performed")));
        told << QStringLiteral("Card results: read ...-%1 not sent: exercise 1: no matching exercise").arg(DigestOf(entry));
    }

    void RefusalsAndAServerThatDoesNotAnswer()
    {
        const QString refused = Keep(4);
        ASSERT_TRUE(outbox->PlanUploads(refused, {{1, QStringLiteral("12/"), "{}"}}, {}));
        outbox->UploadFailed(refused, 1, 401);
        outbox->UploadFailed(refused, 1, 401);
        told << QStringLiteral("Card results: the server refused the kiosk's access (401); the results wait and are "
                               "tried again");
        outbox->UploadFailed(refused, 1, 404);
        told << QStringLiteral("Card results: read ...-%1 not sent: exercise 1: refused with 404").arg(DigestOf(refused));
        // A server that does not answer (an error, a dropped connection) keeps
        // the read waiting: told once, when the wait begins.
        const QString unanswered = Keep(7);
        for (const int status : {500, 0, 404, 500})
            outbox->UploadFailed(unanswered, -1, status);
        told << QStringLiteral("Card results: read ...-%1 waits for a server that does not answer (HTTP 500); the "
                               "results wait and are tried again")
                    .arg(DigestOf(unanswered));
    }

    QString ConfirmationUnstored(const QString &entry, const char *rest)
    {
        return QStringLiteral("Card results: read ...-%1: the server's confirmation of exercise 1 could not be stored%2")
            .arg(DigestOf(entry), QLatin1String(rest));
    }

    void ConfirmationsAndAPlanThatCannotBeWritten()
    {
        // The server took the result, but its card's record of it cannot be kept.
        const QString confirmed = Keep(6);
        disk.failUnder = QStringLiteral("/Confirmed/");
        EXPECT_TRUE(outbox->Confirm(confirmed, 1));
        told << ConfirmationUnstored(confirmed, " for its card; a later read of the card may send it again");
        disk.failUnder.clear();
        // Neither the plan nor, later, the confirmation can be written, each
        // tried three times over.
        const QString unwritten = Keep(7);
        disk.full = true;
        EXPECT_FALSE(outbox->PlanUploads(unwritten, {{1, QStringLiteral("12/"), "{}"}}, {}));
        EXPECT_FALSE(outbox->StorePlan(unwritten));
        EXPECT_FALSE(outbox->StorePlan(unwritten));
        told << QStringLiteral("Card results: read ...-%1: its uploads could not be stored; they wait, for the visit "
                               "they were made for, until they can be")
                    .arg(DigestOf(unwritten));
        disk.full = false;
        ASSERT_TRUE(outbox->StorePlan(unwritten));
        disk.full = true;
        for (int attempt = 0; attempt < 3; ++attempt)
            EXPECT_FALSE(outbox->Confirm(unwritten, 1));
        told << ConfirmationUnstored(unwritten, " for its card; a later read of the card may send it again")
             << ConfirmationUnstored(unwritten, "; the result is sent again after a wait");
        disk.full = false;
    }

    // A read kept before its server's clock was known: the moment measured
    // once it is known cannot be written, however often it is measured.
    void AMomentThatCannotBeWritten()
    {
        ServerClock::Forget();
        const QString unmeasured = Keep(9);
        const qint64 answered = SteadyClockMs();
        ServerClock::Note(QStringLiteral("gym.example"), 1'715'674'530'000, answered - 40, answered);
        disk.full = true;
        for (int attempt = 0; attempt < 3; ++attempt)
            EXPECT_TRUE(outbox->KeepReadOnServerMs(unmeasured, QStringLiteral("gym.example")).has_value());
        ServerClock::Forget();
        told << QStringLiteral("Card results: read ...-%1: its moment on the clock of gym.example could not be stored; "
                               "should the kiosk restart before it is sent, the read waits for good")
                    .arg(DigestOf(unmeasured));
        disk.full = false;
    }

    // The clean-up of a card cannot be written for its later read, however
    // often the read is tried while the disk is full, nor, then, for the
    // earlier read of the card: each is told.
    void ACleanUpThatCannotBeWritten()
    {
        const QString card = QStringLiteral("0A1B2C3D4E5F6072");
        const QString earlier = *KeptEntry(*outbox, UsedBytes(ProgramCard(0, 15)), card, {});
        const QString unwritten = *KeptEntry(*outbox, UsedBytes(ProgramCard(0, 16)), card, {});
        disk.failUnder = unwritten;
        EXPECT_FALSE(outbox->NoteCleanUp(unwritten, true));
        EXPECT_FALSE(outbox->StorePlan(unwritten));
        EXPECT_FALSE(outbox->StorePlan(earlier));
        for (const QString &read : {unwritten, earlier})
            told << QStringLiteral("Card results: read ...-%1: the clean-up of its card could not be stored; it "
                                   "holds while the kiosk runs and is stored when the read is tried again")
                        .arg(DigestOf(read));
        disk.failUnder.clear();
        EXPECT_TRUE(outbox->StorePlan(earlier));
    }

    // The server answered, but the read cannot go on now: it waits, each
    // reason told once for the read.
    void AReadPutOff()
    {
        const QString putOff = Keep(8);
        for (int attempt = 0; attempt < 2; ++attempt)
            outbox->PutOff(putOff, QStringLiteral("an answer of the server (HTTP 200) could not be read"));
        EXPECT_FALSE(outbox->IsDue(putOff));
        told << QStringLiteral("Card results: read ...-%1 waits: an answer of the server (HTTP 200) could not be read; "
                               "the results are tried again")
                    .arg(DigestOf(putOff));
    }
};

}

TEST(CardResultOutboxTrouble, EachIsToldOnceOnStandardErrorAndInTheLog)
{
    ToldTrouble trouble;
    CapturedStandardError standardError;
    trouble.AReadThatCannotBeStored();
    trouble.ResultsThatGoNowhere();
    trouble.RefusalsAndAServerThatDoesNotAnswer();
    trouble.ConfirmationsAndAPlanThatCannotBeWritten();
    trouble.AMomentThatCannotBeWritten();
    trouble.AReadPutOff();
    trouble.ACleanUpThatCannotBeWritten();

    const QByteArray reported = standardError.Text();
    const QByteArray log = trouble.folders.readFile(gSettingsFolder + QStringLiteral("/Kiosk.log"));
    for (const QString &line : trouble.told) {
        EXPECT_EQ(reported.count(line.toUtf8() + '\n'), 1) << line.toStdString() << '\n' << reported.constData();
        EXPECT_EQ(log.count(line.toUtf8() + "\r\n"), 1) << line.toStdString();
    }
    EXPECT_EQ(reported.count('\n'), trouble.told.size()) << reported.constData();
    for (const QByteArray &text : {reported, log}) {
        for (const char *card : {"0A1B2C3D4E5F6071", "0A1B2C3D4E5F6072"})
            EXPECT_FALSE(text.toUpper().contains(card)) << text.constData();
    }
}

// Reads given up for good wait in Settled for the staff, however long: each
// start tells how many there are, once, on standard error and in Kiosk.log,
// beside the reads still waiting from an earlier start (a server that never
// answers keeps them waiting for good). Those given up since the start were
// told as it happened and wait for the next start's count.
TEST(CardResultOutboxTrouble, EachStartTellsHowManyReadsDidNotReachTheServer)
{
    KioskFolders folders;
    gSettingsFolder = folders.settingsFolder();
    kiosk::SetLogFolder(gSettingsFolder);
    const QString folder = gSettingsFolder + QStringLiteral("/CardResults");
    int read = 10;
    const auto giveUp = [&](CardResultOutbox &outbox) {
        ASSERT_TRUE(outbox.MarkDropped(*KeptEntry(outbox, UsedBytes(ProgramCard(0, ++read)), kCardSerial, {}),
                                       QStringLiteral("no card user")));
    };
    {
        CardResultOutbox outbox(folder);
        giveUp(outbox);
        giveUp(outbox);
        const QString refused = *KeptEntry(outbox, UsedBytes(ProgramCard(0, ++read)), kCardSerial, {});
        ASSERT_TRUE(outbox.PlanUploads(refused, {{1, QStringLiteral("12/"), "{}"}}, {}));
        outbox.UploadFailed(refused, 1, 404);
        ASSERT_TRUE(outbox.MarkDone(refused));
        ASSERT_TRUE(outbox.MarkDone(*KeptEntry(outbox, UsedBytes(ProgramCard(0, ++read)), kCardSerial, {})));
        outbox.UploadFailed(*KeptEntry(outbox, UsedBytes(ProgramCard(0, ++read)), kCardSerial, {}), -1, 500);
    }
    const QString log = gSettingsFolder + QStringLiteral("/Kiosk.log");
    const auto countLine = [](int dropped) {
        return QStringLiteral("Card results: reads that did not reach the server: 1 waiting to be sent again; in "
                              "CardResults/Settled for the staff %1 dropped, 1 refused by the server")
            .arg(dropped)
            .toUtf8();
    };
    for (const int dropped : {2, 3}) {
        SCOPED_TRACE(dropped == 2 ? "the first start" : "the next start");
        CapturedStandardError standardError;
        {
            CardResultOutbox outbox(folder);
            if (dropped == 2)
                giveUp(outbox);
            ASSERT_TRUE(Becomes([&] { return folders.readFile(log).contains(countLine(dropped)); }));
        }
        const QByteArray reported = standardError.Text();
        EXPECT_EQ(reported.count(countLine(dropped) + '\n'), 1) << reported.constData();
        EXPECT_EQ(folders.readFile(log).count(countLine(dropped) + "\r\n"), 1);
    }
}

// Reads that only wait, with none given up, are told at the start too: a
// server that never answers would otherwise keep them from the operator.
TEST(CardResultOutboxTrouble, AStartTellsOfReadsThatOnlyWait)
{
    KioskFolders folders;
    gSettingsFolder = folders.settingsFolder();
    kiosk::SetLogFolder(gSettingsFolder);
    const QString folder = gSettingsFolder + QStringLiteral("/CardResults");
    {
        CardResultOutbox outbox(folder);
        ASSERT_TRUE(KeptEntry(outbox, UsedBytes(ProgramCard(0)), kCardSerial, {}));
    }
    const QString log = gSettingsFolder + QStringLiteral("/Kiosk.log");
    ASSERT_FALSE(folders.readFile(log).contains("Card results: reads that did not reach the server"));
    CardResultOutbox outbox(folder);
    EXPECT_TRUE(Becomes([&] {
        return folders.readFile(log).contains("Card results: reads that did not reach the server: 1 waiting to be "
                                              "sent again; in CardResults/Settled for the staff 0 dropped, 0 refused "
                                              "by the server");
    })) << folders.readFile(log).constData();
}

// The start's look through the settled reads (a month of them) holds the
// load of the waiting ones up in nothing: here a settled read past its time
// gives its bytes only once the test has seen the load end, and then each
// time it is read.
TEST(CardResultOutboxLoad, WaitingReadsComeInWhileTheSettledOnesAreLookedThrough)
{
    QTemporaryDir settings;
    const QString folder = settings.path() + QStringLiteral("/CardResults");
    QString waiting;
    QString settled;
    {
        CardResultOutbox outbox(folder);
        waiting = *KeptEntry(outbox, UsedBytes(ProgramCard(0)), kCardSerial, {});
        settled = *KeptEntry(outbox, UsedBytes(ProgramCard(0, 4)), kCardSerial, {});
        ASSERT_TRUE(outbox.NoteCleanUp(settled, true));
        ASSERT_TRUE(outbox.MarkDone(settled));
    }
    QByteArray whole;
    {
        QFile file(SettledPath(folder, settled));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        whole = file.readAll();
    }
    const QString pipe = settings.path() + QStringLiteral("/pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const timespec monthAgo{::time(nullptr) - 31 * 24 * 3600, 0};
    const timespec times[2] = {monthAgo, monthAgo};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(pipe).constData(), times, 0), 0);
    ASSERT_TRUE(QFile::remove(SettledPath(folder, settled)));
    ASSERT_TRUE(QFile::link(pipe, SettledPath(folder, settled)));

    // Stopped after the outbox, whose threads may be reading the pipe.
    std::jthread feeder;
    CardResultOutbox outbox(folder);
    // Asked on a thread of its own: the sweep holds the outbox's lock while
    // it reads a settled file, so a test asking for the waiting reads now
    // would wait for the pipe too.
    auto loaded = std::async(std::launch::async, [&outbox] { outbox.WaitLoaded(); });
    EXPECT_EQ(loaded.wait_for(std::chrono::milliseconds(kEventTimeoutMs)), std::future_status::ready);
    feeder = std::jthread([&pipe, &whole](const std::stop_token &stop) {
        // A reader may close between this open and the write: the write then
        // fails instead of ending the test program.
        sigset_t brokenPipe;
        sigemptyset(&brokenPipe);
        sigaddset(&brokenPipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
        while (!stop.stop_requested()) {
            const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (writer < 0) {
                QThread::msleep(2);
                continue;
            }
            [[maybe_unused]] const ssize_t written = ::write(writer, whole.constData(), std::size_t(whole.size()));
            ::close(writer);
        }
    });
    loaded.wait();
    EXPECT_EQ(outbox.PendingEntries(), QStringList{waiting});
}
