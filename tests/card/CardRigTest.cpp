/*
 * Drives an OrvinConn against an emulated card and checks both ends of the exchange: the commands
 * that reached the card and the bytes it holds afterwards. Start puts an image on the card,
 * connects and polls until the card is seen; a test then reads or writes through the connection
 * and compares rig->commands() and rig->image(). Data passes through the globals gCardImage and
 * gCard, so a test that writes fills gCardImage first. A successful read normally cleans the card
 * up as well, so tests load the image again when they need its program back.
 */
#include "CardImages.h"
#include "common/CardRig.h"

#include "card/CardStatus.h"
#include "card/OrvinConn.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>

using namespace kiosk;
using namespace kiosktest;

namespace {

const QByteArray kSerial = QByteArray::fromHex("0A1B2C3D4E5F6071");

QString Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// Builds the write command expected in the log: 80D2, the record number, a zero, the byte count
// and then the data, which start at record times 64. Record 3 with 8 bytes gives 80D2030008
// followed by image bytes 192 to 199.
QString WriteCommand(const CardImage &image, int record, int count)
{
    QByteArray command = QByteArray::fromHex("80D2");
    command.append(char(record)).append('\0').append(char(count));
    return Hex(command + Bytes(image).mid(record * 64, count));
}

// The header of an image naming no exercises, as a program write sends it first.
QString EmptyHeaderCommand(const CardImage &image)
{
    // The copy differs from the real header in used length and exercise count alone, so the other
    // header bytes must already go out as they will finally stand.
    CardImage empty = image;
    empty.SetUsedLength(CardLayout::kHeaderSize);
    empty.bytes[CardHeader::kExerciseCount] = 0;
    return WriteCommand(empty, 0, CardLayout::kHeaderSize);
}

// The serial sits behind a different select, 80A4000002FF00, so a fault on this prefix does not
// touch the serial read.
const QString kSelectData = QStringLiteral("80A40000020001");

}

class CardRigTest : public ::testing::Test
{
protected:
    // A failed assertion here or in WaitForStatus leaves just that helper, so callers wrap Start
    // in ASSERT_NO_FATAL_FAILURE to end the test. Clearing the log last keeps the commands of
    // connecting out of the comparisons.
    void Start(const CardImage &image, const QByteArray &serial = kSerial)
    {
        rig = std::make_unique<CardRig>(CardRig::Options{Bytes(image), serial, true});
        ASSERT_TRUE(rig->started());
        ASSERT_TRUE(conn.Connect(CardRig::readerName()));
        WaitForStatus(CardState::kCardInReader);
        rig->clearLog();
    }

    void WaitForStatus(int status)
    {
        // The loop polls because Poll is what moves the status on. It stops at the wanted status
        // or at the deadline, and the assertion below then shows the status that was reached.
        const QDeadlineTimer deadline(kiosktest::kEventTimeoutMs);
        while (conn.GetStatus() != status && !deadline.hasExpired())
            conn.Poll();
        ASSERT_EQ(conn.GetStatus(), status);
    }

    void Load(const CardImage &image, const QByteArray &serial = kSerial)
    {
        rig->load(Bytes(image), serial);
        rig->clearLog();
    }

    // Declared before conn, so the connection is destroyed first and the rig it talks to last.
    std::unique_ptr<CardRig> rig;
    OrvinConn conn;
};

TEST_F(CardRigTest, WatchSeesTheCardComeAndGo)
{
    ASSERT_NO_FATAL_FAILURE(Start(ProgramCard(0)));
    rig->remove();
    WaitForStatus(CardState::kNoCard);
    EXPECT_EQ(conn.GetSubStatus(), CardSubState::kNone);
    rig->insert();
    WaitForStatus(CardState::kCardInReader);

    // With nothing happening to the card, a poll has to come back true within three seconds and
    // leave the status as it was.
    QElapsedTimer quiet;
    quiet.start();
    EXPECT_TRUE(conn.Poll());
    EXPECT_LT(quiet.elapsed(), 3000);
    EXPECT_EQ(conn.GetStatus(), CardState::kCardInReader);
}

TEST_F(CardRigTest, WriteSendsRecordsUpToTheUsedLengthBetweenAnEmptyAndTheWholeHeader)
{
    // The records stand in sending order. 200 bytes make records 1 and 2 in full, 200 - 192 = 8
    // bytes of record 3, and last record 0, whose header then names the finished program.
    struct Case
    {
        int used;
        std::vector<std::pair<int, int>> records; // record, data bytes
    };
    ASSERT_NO_FATAL_FAILURE(Start(CardImage()));
    for (const Case &c : {Case{61, {{0, 61}}}, Case{200, {{1, 64}, {2, 64}, {3, 8}, {0, 64}}},
                          Case{128, {{1, 64}, {0, 64}}}}) {
        SCOPED_TRACE(c.used);
        gCardImage = ProgramCard(0, 1);
        gCardImage.SetUsedLength(c.used);
        // Bytes from 135 on, where the entry of the single exercise ends (61 + 74), get distinct
        // values, so a record cut from the wrong place would show. Of the three lengths only 200
        // reaches this far.
        for (int i = 135; i < c.used; ++i)
            gCardImage.bytes[std::size_t(i)] = std::uint8_t(i);
        rig->clearLog();
        EXPECT_TRUE(conn.WriteCard());
        EXPECT_EQ(conn.GetStatus(), CardState::kWritten);
        QStringList expected{kSelectData};
        // With 61 bytes the one write of record 0 carries everything, so no empty header has to go
        // ahead of it.
        if (c.used > CardLayout::kRecordSize)
            expected << EmptyHeaderCommand(gCardImage);
        for (const auto &[record, count] : c.records)
            expected << WriteCommand(gCardImage, record, count);
        EXPECT_EQ(rig->commands(), expected);
        EXPECT_EQ(rig->image().left(c.used), Bytes(gCardImage).left(c.used));
    }
}

TEST_F(CardRigTest, ReadFetchesEachRecordOnceThenCleansUp)
{
    CardImage image = ProgramCard(0, 1);
    image.SetUsedLength(200);
    ASSERT_NO_FATAL_FAILURE(Start(image));
    EXPECT_TRUE(conn.ReadCard());
    EXPECT_EQ(conn.GetStatus(), CardState::kCardIsRead);
    // The serial is read first, from its own file. The data file then comes in whole records: 200
    // bytes take four reads of 0x40, the last one fetching 64 bytes although 8 are used.
    const QStringList expected{QStringLiteral("80A4000002FF00"), QStringLiteral("80B2000008"), kSelectData,
                               QStringLiteral("80B2000040"), QStringLiteral("80B2010040"),
                               QStringLiteral("80B2020040"), QStringLiteral("80B2030040")};
    const QStringList commands = rig->commands();
    ASSERT_EQ(commands.size(), expected.size() + 1);
    EXPECT_EQ(commands.mid(0, expected.size()), expected);
    // 0x3D is 61, so the clean-up rewrites just the header, and the size check above leaves no
    // room for a further command.
    EXPECT_TRUE(commands.last().startsWith(QStringLiteral("80D200003D")));
}

TEST_F(CardRigTest, PrivateCardKeepsItsMemberAndGivesUpItsProgram)
{
    const CardImage image = ProgramCard(0);
    ASSERT_NO_FATAL_FAILURE(Start(image));
    ASSERT_TRUE(conn.ReadCard());
    EXPECT_EQ(conn.GetStatus(), CardState::kCardIsRead);
    // These values describe the program as it was read, although the header checked below names no
    // exercises any more.
    EXPECT_EQ(gCard.cardType, 0);
    EXPECT_EQ(gCard.exerciseCount, 3);
    EXPECT_EQ(gCard.performedCount, 1);
    EXPECT_EQ(gCard.cardSerial, QStringLiteral("0A1B2C3D4E5F6071"));

    CardImage onCard = ImageOf(rig->image());
    // The clean-up has to change the header on the card and in memory alike, while the 30 bytes
    // from offset 8, where the member's name begins, survive in both.
    for (const CardImage *header : {&onCard, &gCardImage}) {
        EXPECT_EQ(header->UsedLength(), 61);
        EXPECT_EQ(header->ExerciseCount(), 0);
        EXPECT_EQ(Bytes(*header).mid(8, 30), Bytes(image).mid(8, 30));
    }
    // Behind the header the image in memory keeps what was read.
    EXPECT_EQ(gCardImage.exercises, (std::vector<int>{61, 135, 209}));
    EXPECT_EQ(Bytes(gCardImage).mid(61, image.UsedLength() - 61), Bytes(image).mid(61, image.UsedLength() - 61));
}

TEST_F(CardRigTest, PublicCardBecomesEmptyAndIsLeftAloneAfterwards)
{
    ASSERT_NO_FATAL_FAILURE(Start(ProgramCard(1)));
    ASSERT_TRUE(conn.ReadCard());
    // A public card gives up its member data too: the header turns to zeros except byte 7, the
    // card type, where 3 marks an empty card.
    QByteArray expected(61, '\0');
    expected[7] = 3;
    EXPECT_EQ(rig->image().left(61), expected);

    rig->clearLog();
    conn.ReadCard();
    EXPECT_EQ(conn.GetStatus(), CardState::kCardIsRead);
    EXPECT_EQ(gCard.cardType, 3);
    for (const QString &command : rig->commands())
        EXPECT_FALSE(command.startsWith(QStringLiteral("80D2"))) << qPrintable(command);
}

TEST_F(CardRigTest, SerialAndMemberId)
{
    struct Case
    {
        std::uint8_t mark;
        std::uint32_t id;
        const char *memberId;
    };
    ASSERT_NO_FATAL_FAILURE(Start(CardImage()));
    for (const Case c : {Case{0x55, 123456, "123456"}, Case{0, 123456, ""}, Case{0x55, 1234567, "1234567"}}) {
        SCOPED_TRACE(c.memberId);
        CardImage image = ProgramCard(0);
        // Byte 2 decides whether the id in the four bytes from offset 3 counts: marked 0x55,
        // 123456 is taken; marked 0, the same number gives an empty member id.
        image.bytes[2] = c.mark;
        image.Set(3, 4, c.id);
        Load(image);
        ASSERT_TRUE(conn.ReadCard());
        EXPECT_EQ(gCard.memberId, QLatin1String(c.memberId));
        EXPECT_EQ(gCard.cardSerial, QStringLiteral("0A1B2C3D4E5F6071"));
    }

    Load(ProgramCard(0));
    // The prefix ends in the length 08, so it hits the serial read and not the data records, which
    // ask for 40. Without a serial the program must still be read.
    rig->fault({{QStringLiteral("sw"), QStringLiteral("6A82")}, {QStringLiteral("prefix"), QStringLiteral("80B2000008")}});
    conn.ReadCard();
    EXPECT_EQ(conn.GetStatus(), CardState::kCardIsRead);
    EXPECT_EQ(gCard.cardSerial, QString());
    EXPECT_EQ(gCard.exerciseCount, 3);
}

TEST_F(CardRigTest, CardsThatCannotBeTakenFailTheRead)
{
    struct Case
    {
        const char *what;
        std::function<void(CardImage &)> damage;
        int status;
    };
    // The broken images exceed different limits. 255 exercises of 74 bytes behind the 61-byte
    // header would end at 18931, past the used length of 16383; the results area of 16000 plus 300
    // would end at 16300. The type 3 card is the one that reads successfully, as an empty card
    // needs no name.
    const Case cases[] = {
        {"empty member name", [](CardImage &i) { i.bytes[8] = 0; }, CardState::kReadFailed},
        {"empty card, even without a name", [](CardImage &i) { i.bytes[7] = 3; i.bytes[8] = 0; }, CardState::kCardIsRead},
        {"used length beyond the image", [](CardImage &i) { i.SetUsedLength(65535); }, CardState::kReadFailed},
        {"table beyond the used length", [](CardImage &i) { i.bytes[60] = 255; i.SetUsedLength(16383); }, CardState::kReadFailed},
        {"area beyond the used length", [](CardImage &i) { SetArea(i, 135, CardArea::Results, 16000, 300); }, CardState::kReadFailed},
    };
    ASSERT_NO_FATAL_FAILURE(Start(CardImage()));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CardImage image = ProgramCard(0);
        c.damage(image);
        Load(image);
        conn.ReadCard();
        EXPECT_EQ(conn.GetStatus(), c.status);
        EXPECT_TRUE(gCardImage.exercises.empty());
        EXPECT_EQ(rig->image(), Bytes(image)) << "the card is left as it was";
    }
}

TEST_F(CardRigTest, RefusedOrFailedCommandsNeverLoseTheCardsResults)
{
    struct Case
    {
        const char *what;
        QJsonObject fault;
        int status;
    };
    // The faults strike before the read is complete, so the clean-up must not have run. Record 2,
    // refused in the first case, holds bytes 128 to 191.
    const Case cases[] = {
        {"data record refused", {{QStringLiteral("sw"), QStringLiteral("6A82")}, {QStringLiteral("prefix"), QStringLiteral("80B202")}}, CardState::kReadFailed},
        {"data file not selected", {{QStringLiteral("sw"), QStringLiteral("6A82")}, {QStringLiteral("prefix"), kSelectData}}, CardState::kReadFailed},
        {"oversized reply", {{QStringLiteral("oversized"), true}, {QStringLiteral("prefix"), QStringLiteral("80B201")}}, CardState::kReadFailed},
    };
    const CardImage image = ProgramCard(0);
    ASSERT_NO_FATAL_FAILURE(Start(image));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Load(image);
        rig->fault(c.fault);
        EXPECT_FALSE(conn.ReadCard());
        EXPECT_EQ(conn.GetStatus(), c.status);
        EXPECT_TRUE(gCardImage.exercises.empty());
        EXPECT_EQ(rig->image(), Bytes(image));
    }
}

TEST_F(CardRigTest, ReadImageGoesToTheSinkBeforeTheCleanUp)
{
    const CardImage image = ProgramCard(0);
    ASSERT_NO_FATAL_FAILURE(Start(image));
    QByteArray stored;
    QByteArray cardDuringSink;
    // The copy of the card taken inside the sink proves that the clean-up has not started yet. The
    // sink's answer decides whether it will, so a wrong serial would leave the results on the card
    // and fail the header check below.
    conn.SetReadImageSink([&](const QByteArray &read, const QString &serial, const QString &) {
        stored = read;
        cardDuringSink = rig->image();
        return serial == QStringLiteral("0A1B2C3D4E5F6071");
    });
    ASSERT_TRUE(conn.ReadCard());
    EXPECT_EQ(stored, Bytes(image).left(image.UsedLength()));
    EXPECT_EQ(cardDuringSink, Bytes(image));
    // Used length 61 as 3D 00, low byte first, then an exercise count of 0.
    EXPECT_EQ(rig->image().mid(58, 3), QByteArray::fromHex("3D0000"));

    // A sink that cannot store keeps the results on the card.
    Load(image);
    conn.SetReadImageSink([](const QByteArray &, const QString &, const QString &) { return false; });
    ASSERT_TRUE(conn.ReadCard());
    EXPECT_EQ(conn.GetStatus(), CardState::kCardIsRead);
    EXPECT_EQ(rig->image(), Bytes(image));
}

TEST_F(CardRigTest, FailedWritesReportFailureAndLeaveNoHalfProgram)
{
    const CardImage old = ProgramCard(0);
    ASSERT_NO_FATAL_FAILURE(Start(old));
    gCardImage = ProgramCard(0, 1);
    gCardImage.SetUsedLength(300);

    // The second write is record 1, right after the empty header, so the refusal falls in the
    // middle of the program.
    rig->fault({{QStringLiteral("sw"), QStringLiteral("6A82")}, {QStringLiteral("prefix"), QStringLiteral("80D2")}, {QStringLiteral("nth"), 2}});
    EXPECT_FALSE(conn.WriteCard());
    EXPECT_EQ(conn.GetStatus(), CardState::kWriteFailed);

    Load(old);
    // Three answers cover the select, the empty header and record 1. The card then leaves with
    // part of the new table behind a header that names no exercises.
    rig->fault({{QStringLiteral("remove_after"), 3}});
    EXPECT_FALSE(conn.WriteCard());
    EXPECT_EQ(conn.GetStatus(), CardState::kWriteFailed);
    EXPECT_EQ(ImageOf(rig->image()).ExerciseCount(), 0);
}

// A card pulled out at any command of a program write, its old header still
// naming exercises, holds its old program or none: never a header naming a
// table half old and half new, neither for the machines nor for the next read.
TEST_F(CardRigTest, CardPulledDuringAProgramWriteHoldsItsOldProgramOrNone)
{
    const CardImage old = ProgramCard(0, 3);
    ASSERT_NO_FATAL_FAILURE(Start(old));
    const CardImage program = ProgramCard(0, 5);
    const QByteArray oldBytes = Bytes(old);
    const QByteArray newBytes = Bytes(program);
    // One more command is answered in each round, which moves the pull through the whole write.
    // The loop has no other end than a write that gets through.
    for (int answered = 0;; ++answered) {
        SCOPED_TRACE(answered);
        // Card and gCardImage are both set anew, because the read that closes a round cleans the
        // card and replaces the image in memory.
        Load(old);
        gCardImage = program;
        rig->fault({{QStringLiteral("remove_after"), answered}});
        if (conn.WriteCard())
            break;
        // The connection has to see the card leave before it returns, so that the next status
        // comes from the new insertion.
        WaitForStatus(CardState::kNoCard);
        rig->insert();
        WaitForStatus(CardState::kCardInReader);
        const QByteArray card = rig->image();
        const int used = ImageOf(card).UsedLength();
        const int exercises = ImageOf(card).ExerciseCount();
        if (exercises != 0) {
            EXPECT_TRUE(card.left(used) == oldBytes.left(used) || card.left(used) == newBytes.left(used))
                << exercises << " exercises named over a mixed table";
        }
        EXPECT_TRUE(conn.ReadCard());
        // Five exercises would be wrong here, since a complete new program ends the loop through a
        // successful WriteCard.
        EXPECT_TRUE(gCard.exerciseCount == 0 || gCard.exerciseCount == old.ExerciseCount()) << int(gCard.exerciseCount);
    }
    EXPECT_EQ(rig->image().left(program.UsedLength()), newBytes.left(program.UsedLength()));
}
