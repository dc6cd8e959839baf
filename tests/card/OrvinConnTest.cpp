#include "CardImages.h"
#include "common/FakePcsc.h"

#include "card/CardStatus.h"
#include "card/OrvinConn.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace kiosk;
using kiosktest::FakePcsc;

namespace {

const QString kCcid = QStringLiteral("ACS CCID USB Reader 0");
const QString kAcr38 = QStringLiteral("ACS ACR38U 0");

// Both events carry the changed bit because the watch takes a state without it as no news: the "no
// change" row further down has just the present bit and leaves the status at kNotKnown.
constexpr DWORD kInserted = SCARD_STATE_CHANGED | SCARD_STATE_PRESENT;
constexpr DWORD kRemoved = SCARD_STATE_CHANGED | SCARD_STATE_EMPTY;

// Connects to the fake's readers and watches once, seeing `event`.
void ConnectAndWatch(FakePcsc &pcsc, OrvinConn &conn, DWORD event, QStringList readers = {kCcid})
{
    pcsc.readers = readers;
    pcsc.statusChanges.push_back({SCARD_S_SUCCESS, event});
    // A failed ASSERT returns from this helper and not from the test that called it, so callers
    // that depend on the outcome check the status themselves.
    ASSERT_TRUE(conn.Connect({}));
    EXPECT_TRUE(conn.Poll());
}

}

TEST(OrvinConnReaderChoice, ByListOrderAndConfiguredName)
{
    struct Case
    {
        const char *what;
        QStringList readers;
        QString configured;
        int chosen;
    };
    const QString other = QStringLiteral("Other Reader 00 00");
    // The result is an index into the list. In the first row the older model at 0 loses to the
    // known one at 1, and in the second it loses to the configured name at 2. A configured name
    // matches the start of a listed name if a word ends there: "Other Reader" takes "Other Reader
    // 00 00" but not "Other Readers", which falls back to index 0. An empty list gives -1, so a
    // caller must test the result before using it as an index.
    const Case cases[] = {
        {"older model, then the known one", {kAcr38, kCcid}, {}, 1},
        {"configured name after the older model", {kAcr38, QStringLiteral("X 00 00"), other}, QStringLiteral("Other Reader"), 2},
        {"configured name before the known one", {other, kCcid}, other, 0},
        {"no match takes the first", {QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("C"), 0},
        {"older model alone", {QStringLiteral("A"), kAcr38 + QStringLiteral(" 00 00")}, {}, 1},
        {"the empty name matches nothing", {QStringLiteral("A"), QStringLiteral("B")}, {}, 0},
        {"a name is no prefix of a longer word", {QStringLiteral("A"), QStringLiteral("Other Readers")}, QStringLiteral("Other Reader"), 0},
        {"empty list", {}, {}, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OrvinConn::ChooseReader(c.readers, c.configured), c.chosen) << c.what;
}

TEST(OrvinConnConnect, OpensTheChosenReaderAtTheFirstWatch)
{
    FakePcsc pcsc;
    OrvinConn conn;
    EXPECT_EQ(conn.GetStatus(), CardState::kNotKnown);
    // The wanted reader stands second, so taking the first of the list would show in the connected
    // name.
    ConnectAndWatch(pcsc, conn, kInserted, {kAcr38, kCcid});
    EXPECT_EQ(pcsc.connectedReader, kCcid);
    EXPECT_EQ(conn.GetStatus(), CardState::kCardInReader);
}

TEST(OrvinConnConnect, FailuresSetTheSubstate)
{
    struct Case
    {
        const char *what;
        LONG establish;
        LONG list;
        QStringList readers;
        int subStatus;
    };
    // The status stays kNotKnown in these rows and the substatus alone tells the reasons apart.
    // The last row has a reader in the list, so its kNoDriver must come from the listing's own
    // error and not from an empty list.
    const Case cases[] = {
        {"no resource manager", SCARD_E_NO_SERVICE, SCARD_S_SUCCESS, {kCcid}, CardSubState::kNoDriver},
        {"no readers", SCARD_S_SUCCESS, SCARD_S_SUCCESS, {}, CardSubState::kNoDevice},
        {"listing fails otherwise", SCARD_S_SUCCESS, SCARD_E_NO_SERVICE, {kCcid}, CardSubState::kNoDriver},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakePcsc pcsc;
        pcsc.establishResult = c.establish;
        pcsc.listResult = c.list;
        pcsc.readers = c.readers;
        OrvinConn conn;
        EXPECT_FALSE(conn.Connect({}));
        EXPECT_EQ(conn.GetStatus(), CardState::kNotKnown);
        EXPECT_EQ(conn.GetSubStatus(), c.subStatus);
        // The watch refuses to run until a connect succeeds.
        EXPECT_FALSE(conn.Poll());
    }
}

TEST(OrvinConnWatch, FollowsTheReader)
{
    struct Case
    {
        const char *what;
        FakePcsc::StatusChange change;
        // What the fake answers when the watch tries to connect to a card that has arrived.
        LONG connect;
        bool result;
        int status;
        int subStatus;
    };
    // Poll returns false here just when the wait itself fails; a time-out, a silent card or a
    // vanished reader still counts as a completed watch. The connect result can overrule the
    // event: in "removed while connecting" the event says present, but SCARD_W_REMOVED_CARD turns
    // the status into kNoCard.
    const Case cases[] = {
        {"card inserted", {SCARD_S_SUCCESS, kInserted}, SCARD_S_SUCCESS, true, CardState::kCardInReader, 0},
        {"card removed", {SCARD_S_SUCCESS, kRemoved}, SCARD_S_SUCCESS, true, CardState::kNoCard, 0},
        {"removed while connecting", {SCARD_S_SUCCESS, kInserted}, SCARD_W_REMOVED_CARD, true, CardState::kNoCard, 0},
        {"card does not answer", {SCARD_S_SUCCESS, kInserted}, SCARD_W_UNRESPONSIVE_CARD, true, CardState::kNotResponding, 0},
        {"no change", {SCARD_S_SUCCESS, SCARD_STATE_PRESENT}, SCARD_S_SUCCESS, true, CardState::kNotKnown, 0},
        {"reader gone away", {SCARD_S_SUCCESS, SCARD_STATE_CHANGED | SCARD_STATE_UNAVAILABLE}, SCARD_S_SUCCESS, true, CardState::kNotKnown, 0},
        {"time-out", {SCARD_E_TIMEOUT, 0}, SCARD_S_SUCCESS, true, CardState::kNotKnown, 0},
        {"the wait fails", {SCARD_E_NO_SERVICE, 0}, SCARD_S_SUCCESS, false, CardState::kNotKnown, CardSubState::kNoDriver},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakePcsc pcsc;
        pcsc.readers = {kCcid};
        pcsc.statusChanges.push_back(c.change);
        pcsc.connectResults.push_back(c.connect);
        OrvinConn conn;
        ASSERT_TRUE(conn.Connect({}));
        EXPECT_EQ(conn.Poll(), c.result);
        EXPECT_EQ(conn.GetStatus(), c.status);
        EXPECT_EQ(conn.GetSubStatus(), c.subStatus);
        // A card handle may stay open only while the status says a card is in the reader; a failed
        // connect or a removal must leave none behind.
        if (c.status != CardState::kCardInReader) {
            EXPECT_EQ(pcsc.openCards(), 0);
        }
    }
}

TEST(OrvinConnWatch, ReleasesWhatItOpened)
{
    // The fake is declared outside the inner block so that it outlives the connection, whose
    // destructor has to give back the context and the card before the last two counts.
    FakePcsc pcsc;
    pcsc.readers = {kCcid};
    pcsc.statusChanges.push_back({SCARD_S_SUCCESS, kInserted});
    {
        OrvinConn conn;
        ASSERT_TRUE(conn.Connect({}));
        ASSERT_TRUE(conn.Connect({})); // again: the first context goes
        conn.Poll();
        EXPECT_EQ(pcsc.openContexts(), 1);
        EXPECT_EQ(pcsc.openCards(), 1);
    }
    EXPECT_EQ(pcsc.openContexts(), 0);
    EXPECT_EQ(pcsc.openCards(), 0);
}

namespace {

// A connected card whose every command the test answers.
struct FakeCardFixture : ::testing::Test
{
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests below can rely
        // on a card being in the reader.
        ConnectAndWatch(pcsc, conn, kInserted);
        ASSERT_EQ(conn.GetStatus(), CardState::kCardInReader);
    }

    // Declared before conn and so destroyed after it: the connection still needs the fake when it
    // releases its handles.
    FakePcsc pcsc;
    OrvinConn conn;
};

}

TEST_F(FakeCardFixture, RefusedTransactionFailsTheRead)
{
    pcsc.beginResult = SCARD_E_SHARING_VIOLATION;
    EXPECT_FALSE(conn.ReadCard());
    EXPECT_EQ(conn.GetStatus(), CardState::kReadFailed);
    // The transaction must be granted before anything is sent, so a refusal leaves the command
    // list empty.
    EXPECT_TRUE(pcsc.commands.isEmpty());
}

// A card that gives no status word to a select leaves the status for the
// controller's next read, but not forever.
TEST_F(FakeCardFixture, ReadThatKeepsEndingEarlyFailsOnTheThirdTry)
{
    pcsc.card = [](const QByteArray &) { return QByteArray(); };
    // The number of early endings has to carry over from one ReadCard call to the next: tries 1
    // and 2 keep kCardInReader, which lets the controller read again, and try 3 gives kReadFailed.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        conn.ReadCard();
        EXPECT_EQ(conn.GetStatus(), CardState::kCardInReader) << attempt;
    }
    conn.ReadCard();
    EXPECT_EQ(conn.GetStatus(), CardState::kReadFailed);
}

TEST(OrvinConnWrite, FailsWithoutCardOrTransaction)
{
    for (const DWORD event : {kInserted, kRemoved}) {
        FakePcsc pcsc;
        OrvinConn conn;
        ConnectAndWatch(pcsc, conn, event);
        pcsc.beginResult = SCARD_E_NO_SMARTCARD; // refused while a card is in
        // The image is global and may hold what another test left. It gets a used length so that
        // the empty command list is due to the refusal and not to an image with nothing in it.
        gCardImage.Clear();
        gCardImage.SetUsedLength(61);
        EXPECT_FALSE(conn.WriteCard());
        EXPECT_EQ(conn.GetStatus(), CardState::kWriteFailed);
        EXPECT_TRUE(pcsc.commands.isEmpty());
    }
}

// A card is known by what was read of it only while it stays: a watch that
// sees the reader empty, or a card that came in without an empty reader seen
// in between, leaves nothing of the card read before.
TEST_F(FakeCardFixture, WhatWasReadGoesWhenTheCardMayHaveChanged)
{
    const QByteArray serial = QByteArray::fromHex("0A1B2C3D4E5F6071");
    const QByteArray blank = kiosktest::Bytes(kiosktest::BlankCard());
    // The card answers by command prefix. The serial's longer prefix is tested first because it
    // also begins with 80B2 and would otherwise get a block of the blank card. For other 80B2
    // commands the third byte picks a 64-byte block: 2 gives bytes 128 to 191. The lambda refers
    // to locals of this test, so it must not be called after the test body ends.
    pcsc.card = [&](const QByteArray &command) {
        const QByteArray ok = QByteArray::fromHex("9000");
        if (command.startsWith(QByteArray::fromHex("80B2000008")))
            return serial + ok;
        if (command.startsWith(QByteArray::fromHex("80B2")))
            return blank.mid(std::uint8_t(command[2]) * 64, 64) + ok;
        return ok;
    };
    // The first round brings a second arrival with no empty state before it, and the data must go
    // even though the same card may still be there. The next round can read again because that
    // watch leaves a card connected.
    for (const DWORD event : {kInserted, kRemoved}) {
        SCOPED_TRACE(event);
        conn.ReadCard();
        ASSERT_EQ(conn.GetStatus(), CardState::kCardIsRead);
        ASSERT_EQ(gCard.cardSerial, QString::fromLatin1(serial.toHex().toUpper()));
        pcsc.statusChanges.push_back({SCARD_S_SUCCESS, event});
        conn.Poll();
        EXPECT_TRUE(gCard.cardSerial.isEmpty());
        EXPECT_EQ(gCard.cardType, 3);
    }
}
