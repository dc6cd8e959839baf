#include "CardImages.h"

#include "card/CardResultOutbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace kiosk;
using namespace kiosktest;

namespace {

QByteArray UsedBytes(const CardImage &image)
{
    return Bytes(image).left(image.UsedLength());
}

const QString kSerial = QStringLiteral("0A1B2C3D4E5F6071");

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

}

TEST_F(CardResultOutboxTest, KeepsAReadWithResultsPrivatelyAndGivesItBack)
{
    const CardImage image = ProgramCard(0);
    const std::optional<QString> entry = outbox.Keep(UsedBytes(image), kSerial, QStringLiteral("42"));
    ASSERT_TRUE(entry.has_value());
    ASSERT_FALSE(entry->isEmpty());
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(folder + QLatin1Char('/') + *entry + QStringLiteral(".json")), 0600u);
    // Only the entry itself lies there: the write went through a rename.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A restart finds it again with another outbox on the same folder.
    CardResultOutbox restarted(folder);
    EXPECT_EQ(restarted.PendingEntries(), QStringList{*entry});
    const std::optional<ReadCardSnapshot> read = restarted.Read(*entry);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->serial, kSerial);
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
    EXPECT_EQ(outbox.Keep(UsedBytes(plain), kSerial, {}), QString());
    EXPECT_TRUE(outbox.PendingEntries().isEmpty());

    // A file where the folder should be: the read cannot be kept, and the
    // caller leaves the card's results on the card.
    QTemporaryDir other;
    QFile blocker(other.path() + QStringLiteral("/CardResults"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CardResultOutbox blocked(blocker.fileName());
    EXPECT_FALSE(blocked.Keep(UsedBytes(ProgramCard(0)), kSerial, {}).has_value());
}

TEST_F(CardResultOutboxTest, RemembersConfirmationsPlansAndWhatWentNowhere)
{
    const QString entry = *outbox.Keep(UsedBytes(ProgramCard(0)), kSerial, {});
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
    EXPECT_TRUE(restarted.IsConfirmed(entry, 0));
    EXPECT_FALSE(restarted.IsConfirmed(entry, 1));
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
    const QString dropped = *restarted.Keep(UsedBytes(ProgramCard(0, 4)), kSerial, {});
    ASSERT_TRUE(restarted.MarkDropped(dropped, QStringLiteral("closed last visit")));
    EXPECT_EQ(restarted.State(dropped), QStringLiteral("dropped"));
    EXPECT_EQ(restarted.DropNotes(dropped), QStringList{QStringLiteral("closed last visit")});
    EXPECT_TRUE(restarted.PendingEntries().isEmpty());
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(QDir(folder + QStringLiteral("/Settled")).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(CardResultOutbox(folder).State(dropped), QStringLiteral("dropped"));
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
        EXPECT_FALSE(outbox.IsConfirmed(id, 1)) << id.toStdString();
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
    const QString entry = *outbox.Keep(card, kSerial, {});
    EXPECT_TRUE(outbox.NoteCleanUp(entry, false));
    // As the card reads after a clean-up of its header alone.
    EXPECT_EQ(outbox.Keep(UsedBytes(ProgramCard(1)), kSerial, {}), entry);
    EXPECT_EQ(outbox.PendingEntries(), QStringList{entry});

    // Other results on the card, or the same on another card, are reads of their own.
    QStringList others{*outbox.Keep(UsedBytes(ProgramCard(0, 4)), kSerial, {}),
                       *outbox.Keep(card, QStringLiteral("0A1B2C3D4E5F6072"), {})};
    EXPECT_FALSE(others.contains(entry));
    EXPECT_EQ(outbox.PendingEntries().size(), 3);

    ASSERT_TRUE(outbox.MarkDone(entry));
    CardResultOutbox restarted(folder);
    EXPECT_EQ(restarted.Keep(card, kSerial, {}), entry);
    EXPECT_EQ(restarted.State(entry), QStringLiteral("done"));
    EXPECT_FALSE(restarted.PendingEntries().contains(entry));
}
