#include "CardImages.h"

#include "card/CardResultEntry.h"

#include <QByteArray>
#include <QDateTime>
#include <gtest/gtest.h>

using namespace kiosk;
using namespace kiosktest;

namespace {

// Exercise 1 of this card holds results; 0 and 2 were not performed.
QByteArray ReadWithResults()
{
    const CardImage image = ProgramCard(0);
    return Bytes(image).left(image.UsedLength());
}

CardResultEntry NewEntry()
{
    return CardResultEntry::OfRead(ReadWithResults(), QStringLiteral("0A1B2C3D"), QStringLiteral("42"), 7,
                                   QStringLiteral("2024-05-14T08:15:30.123Z"), {{QStringLiteral("gym.example"), 1000}});
}

CardResultEntry Stored(const char *json)
{
    const std::optional<CardResultEntry> entry = CardResultEntry::FromStored(json);
    EXPECT_TRUE(entry.has_value()) << json;
    return entry.value_or(CardResultEntry());
}

}

TEST(CardResultEntry, ANewReadWaitsAndComesBackFromItsStoredBytesTheSame)
{
    const CardResultEntry entry = NewEntry();
    EXPECT_TRUE(entry.IsSound());
    EXPECT_TRUE(entry.IsPending());
    EXPECT_FALSE(entry.IsPlanned());
    EXPECT_EQ(entry.ResultDigests().size(), 1u);
    EXPECT_EQ(entry.ReadOnServerMs(QStringLiteral("gym.example")), 1000);

    const std::optional<CardResultEntry> again = CardResultEntry::FromStored(entry.Stored());
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->Stored(), entry.Stored());
    const std::optional<ReadCardSnapshot> read = again->Snapshot(QStringLiteral("id"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->image, ReadWithResults());
    EXPECT_EQ(read->memberIdText, QStringLiteral("42"));
    EXPECT_EQ(read->performedCount, 1);

    for (const char *notAnEntry : {"", "[]", "\"pending\"", "{\"state\":"})
        EXPECT_FALSE(CardResultEntry::FromStored(notAnEntry).has_value()) << notAnEntry;
}

// The id is a file name: the same results on the same card give the same
// one, whatever the clean-up did to the header, and nothing else passes.
TEST(CardResultEntry, IdsNameTheCardAndItsResultsAndNothingElse)
{
    CardImage cleaned = ProgramCard(0);
    cleaned.Set(CardHeader::kCardType, 1, 2);
    const QByteArray read = ReadWithResults();
    const QString id = CardResultEntry::IdOf(read, QStringLiteral("0A:1b-2C/3d"));
    EXPECT_EQ(id, CardResultEntry::IdOf(Bytes(cleaned).left(cleaned.UsedLength()), QStringLiteral("0A1b2C3d")));
    EXPECT_TRUE(id.startsWith(QStringLiteral("0A1b2C3d-")));
    EXPECT_EQ(CardResultEntry::CardOf(id), QStringLiteral("0A1b2C3d"));
    EXPECT_NE(id, CardResultEntry::IdOf(Bytes(CardWithResults()), QStringLiteral("0A1b2C3d")));

    const QString noNumber = CardResultEntry::IdOf(read, QStringLiteral("../"));
    EXPECT_TRUE(CardResultEntry::IsId(noNumber));
    EXPECT_TRUE(CardResultEntry::CardOf(noNumber).isEmpty());

    EXPECT_TRUE(CardResultEntry::IsId(id));
    for (const char *notAnId : {"", "../0A1B-00", "0A1B/00", "0A1B-00.json", "0A1B 00", "0A1B-\xc3\xa9"})
        EXPECT_FALSE(CardResultEntry::IsId(QString::fromUtf8(notAnId))) << notAnId;
}

TEST(CardResultEntry, WhatBecameOfTheReadFollowsItsConfirmationsRefusalsAndDrops)
{
    CardResultEntry entry = NewEntry();
    entry.Plan({{{0, QStringLiteral("10/"), "{}"}, {1, QStringLiteral("11/"), "{}"}, {2, QStringLiteral("12/"), "{}"}},
                QStringLiteral("gym.example")});
    EXPECT_TRUE(entry.IsPlanned());
    EXPECT_EQ(entry.ServerWaitedFor(), QStringLiteral("gym.example"));

    entry.Confirm(0);
    entry.Confirm(0);
    const CardResultEntry beforeDrops = entry;
    entry.DropExercise(2, QStringLiteral("not performed"));
    // Given up again (merged again after a kill): still one note.
    entry.DropExercise(2, QStringLiteral("not performed"));
    entry.Refuse(1, 404);
    // Neither confirmed nor refused, exercise 2's upload stays planned.
    ASSERT_EQ(entry.UnconfirmedUploads().size(), 1u);
    EXPECT_EQ(entry.UnconfirmedUploads()[0].exerciseIndex, 2);
    EXPECT_EQ(entry.DropNotes(), (QStringList{QStringLiteral("exercise 2: not performed"),
                                              QStringLiteral("exercise 1: refused with 404")}));
    // Exercise 2 left nothing on the card to give up; exercise 1 did.
    EXPECT_EQ(entry.ResultsGivenUpSince(beforeDrops), QStringList{QStringLiteral("exercise 1: refused with 404")});

    // A read the server refused part of did not reach it whole.
    entry.MarkDone();
    EXPECT_TRUE(entry.IsDropped());
    CardResultEntry whole = NewEntry();
    whole.MarkDone();
    EXPECT_TRUE(whole.IsDone());
    whole.NoteCleanUp(false);
    EXPECT_TRUE(whole.MayBeOnItsCard());

    CardResultEntry given = NewEntry();
    given.Drop(QStringLiteral("no card user"));
    EXPECT_TRUE(given.IsDropped());
    EXPECT_EQ(given.ResultsGivenUpSince(NewEntry()), QStringList{QStringLiteral("no card user")});
}

// A visit noted already is no change: the outbox writes nothing for it.
TEST(CardResultEntry, AVisitIsNotedOnceAndStaysEndedOnceEnded)
{
    CardResultEntry entry = NewEntry();
    EXPECT_FALSE(entry.NoteVisitEnded());
    EXPECT_TRUE(entry.NoteVisit({500, 42, QStringLiteral("gym.example"), false}));
    EXPECT_FALSE(entry.NoteVisit({500, 42, QStringLiteral("gym.example"), false}));
    EXPECT_EQ(entry.ServerWaitedFor(), QStringLiteral("gym.example"));
    EXPECT_TRUE(entry.NoteVisitEnded());
    EXPECT_FALSE(entry.NoteVisitEnded());
    EXPECT_FALSE(entry.NoteVisit({500, 42, QStringLiteral("gym.example"), false}));
    EXPECT_TRUE(entry.Visit()->ended);
    EXPECT_TRUE(entry.NoteVisit({700, 42, QStringLiteral("gym.example"), false}));
    EXPECT_FALSE(entry.Visit()->ended);
}

// Entries written by earlier kiosks, and files a power cut or a hand left in
// another shape: each answers what it can and takes the next change.
TEST(CardResultEntry, EntriesOfOtherShapesStillRead)
{
    const CardResultEntry offset = Stored(R"({"read":"2024-05-14T08:15:30.123Z","clockOffsets":{"gym.example":-120000}})");
    EXPECT_EQ(offset.ReadOnServerMs(QStringLiteral("gym.example")),
              QDateTime::fromString(QStringLiteral("2024-05-14T08:15:30.123Z"), Qt::ISODateWithMs).toMSecsSinceEpoch()
                  - 120000);
    EXPECT_FALSE(offset.ReadOnServerMs(QStringLiteral("other.example")).has_value());

    EXPECT_TRUE(Stored(R"({"uploads":[{"exercise":1,"path":"11/","body":"{}"}]})").IsPlanned());
    EXPECT_FALSE(Stored(R"({"uploads":[]})").IsPlanned());
    EXPECT_FALSE(Stored(R"({"planned":false,"uploads":[{"exercise":1}]})").IsPlanned());
    EXPECT_FALSE(Stored(R"({"planned":"yes"})").IsPlanned());

    CardResultEntry odd = Stored(R"({"state":"pending","confirmed":"1","dropped":7,"refused":[1],)"
                                 R"("uploads":[3,{"exercise":"1"},{"exercise":2,"path":"12/"}],"visit":[500]})");
    EXPECT_FALSE(odd.IsSound());
    EXPECT_FALSE(odd.IsConfirmed(1));
    EXPECT_FALSE(odd.Visit().has_value());
    ASSERT_EQ(odd.UnconfirmedUploads().size(), 1u);
    EXPECT_EQ(odd.UnconfirmedUploads()[0].path, QStringLiteral("12/"));
    odd.Confirm(2);
    odd.DropExercise(3, QStringLiteral("no matching exercise"));
    EXPECT_TRUE(odd.IsConfirmed(2));
    EXPECT_TRUE(odd.UnconfirmedUploads().empty());
    EXPECT_EQ(odd.DropNotes(), QStringList{QStringLiteral("exercise 3: no matching exercise")});
}

// A read's number in the outbox's count is one key of its entry: an entry of
// an older kiosk has none, and its visit is said to be that kiosk's note; one
// of another shape or below 0 (a damaged file) counts as none. A key the entry does not know, as a later kiosk may
// write one, is kept through every change, as an older kiosk keeps this one.
TEST(CardResultEntry, TheCountOfKeptReadsIsOneKeyAndUnknownKeysAreKept)
{
    const CardResultEntry entry = NewEntry();
    EXPECT_EQ(entry.KeptNumber(), 7);
    EXPECT_EQ(CardResultEntry::FromStored(entry.Stored())->KeptNumber(), 7);
    EXPECT_FALSE(Stored(R"({"read":"2024-05-14T08:15:30.123Z","state":"pending"})").KeptNumber().has_value());
    for (const char *notANumber : {"-1", "1.5", "\"3\"", "null", "[3]", "18446744073709551615"})
        EXPECT_FALSE(Stored((QByteArray(R"({"keptNumber":)") + notANumber + "}").constData()).KeptNumber().has_value())
            << notANumber;
    EXPECT_EQ(Stored(R"({"keptNumber":0})").KeptNumber(), 0);

    QByteArray later = entry.Stored();
    later.replace(R"("keptNumber":7)", R"("keptNumber":7,"fromALaterKiosk":{"a":[1]})");
    CardResultEntry read = Stored(later.constData());
    EXPECT_TRUE(read.IsSound());
    read.Confirm(1);
    read.NoteVisit({500, 42, QStringLiteral("gym.example"), false});
    EXPECT_FALSE(read.Visit()->keptByOlderKiosk);
    EXPECT_TRUE(Stored(R"({"visit":{"id":500,"member":42,"server":"gym.example","ended":false}})").Visit()->keptByOlderKiosk);
    read.NoteCleanUp(true);
    read.MarkDone();
    const QByteArray stored = read.Stored();
    EXPECT_TRUE(stored.contains(R"("keptNumber":7,"fromALaterKiosk":{"a":[1]})")) << stored.constData();
}

// A list field in another shape holds nothing: a scalar or an object where
// the refusals should be gives a read the server took whole up as refused
// in nothing, and one where the drop notes should be hides no drop made after.
TEST(CardResultEntry, AListFieldOfAnotherShapeHoldsNothing)
{
    for (const QByteArray shape : {"7", "\"exercise 1\"", "true", R"({"exercise":1,"status":404})"}) {
        SCOPED_TRACE(shape.toStdString());
        QByteArray stored = NewEntry().Stored();
        ASSERT_TRUE(stored.contains(R"("dropped":[],"uploads":[])"));
        stored.replace(R"("dropped":[],"uploads":[])", R"("dropped":)" + shape + R"(,"uploads":[],"refused":)" + shape);
        CardResultEntry entry = Stored(stored.constData());
        EXPECT_FALSE(entry.WasRefused());
        EXPECT_TRUE(entry.DropNotes().isEmpty());

        const CardResultEntry before = entry;
        entry.DropExercise(1, QStringLiteral("no matching exercise"));
        EXPECT_EQ(entry.ResultsGivenUpSince(before), QStringList{QStringLiteral("exercise 1: no matching exercise")});
        CardResultEntry done = before;
        done.MarkDone();
        EXPECT_TRUE(done.IsDone());
    }
}

// Only a damaged file plans an upload for no exercise of the read's card;
// each such upload leaves the plan, the others stay as they were, and a
// plan an earlier kiosk marked by its uploads alone stays a plan.
TEST(CardResultEntry, UploadsOfNoExerciseOfTheCardLeaveThePlan)
{
    QByteArray stored = NewEntry().Stored();
    stored.replace(R"("uploads":[])", R"("uploads":[{"exercise":-1,"path":"10/"},{"exercise":1,"path":"12/"},)"
                                      R"({"exercise":3,"path":"14/"},{"exercise":"2"},7,{"exercise":2.0},)"
                                      R"({"exercise":4294967297},{"exercise":0,"path":"11/"}])");
    CardResultEntry entry = Stored(stored.constData());
    ASSERT_TRUE(entry.IsPlanned());
    EXPECT_EQ(entry.LeaveOutStrayUploads(), 6);
    EXPECT_TRUE(entry.IsPlanned());
    std::vector<QString> paths;
    for (const PlannedUpload &upload : entry.UnconfirmedUploads())
        paths.push_back(upload.path);
    EXPECT_EQ(paths, (std::vector<QString>{QStringLiteral("12/"), QStringLiteral("11/")}));

    const QByteArray mended = entry.Stored();
    EXPECT_EQ(entry.LeaveOutStrayUploads(), 0);
    EXPECT_EQ(entry.Stored(), mended);
    // An entry with no card image holds no exercise.
    CardResultEntry imageless = Stored(R"({"uploads":[{"exercise":0,"path":"11/"}]})");
    EXPECT_EQ(imageless.LeaveOutStrayUploads(), 1);
    EXPECT_TRUE(imageless.UnconfirmedUploads().empty());
}

// What stays of a done read its card may still hold names it and no more.
TEST(CardResultEntry, AnUncleanedRecordNamesTheReadWithoutItsResults)
{
    CardResultEntry done = NewEntry();
    done.MarkDone();
    const CardResultEntry record = done.UncleanedRecord();
    EXPECT_TRUE(record.MayBeOnItsCard());
    EXPECT_EQ(record.Serial(), done.Serial());
    EXPECT_EQ(record.ReadMoment(), done.ReadMoment());
    EXPECT_FALSE(record.Stored().contains("image"));
    EXPECT_FALSE(record.Stored().contains("member"));
    EXPECT_FALSE(record.Snapshot(QStringLiteral("id")).has_value());
}
