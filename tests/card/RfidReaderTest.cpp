/*
 * Tests RfidReader by itself on FakePcsc: opening by name, polling for changes and reading a UID.
 * A successful RfidOpenReader has to come first, since polling and reading otherwise report that
 * nothing is open. Polling judges an answer against the state seen before it, so the order of the
 * queued answers matters. Reading connects to the card for that one call and leaves no card handle
 * open.
 */
#include "common/FakePcsc.h"

#include "card/RfidReader.h"

#include <gtest/gtest.h>

using namespace kiosk;
using namespace kiosktest;

namespace {

const QString kRfidReaderName = QStringLiteral("Contactless Reader 01 00");

QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(hex);
}

}

TEST(RfidReaderOpen, OpensOnlyAReaderOfExactlyThatName)
{
    struct Case
    {
        const char *what;
        QStringList readers;
        int result;
    };
    // At 300 characters this name fills more than 256 bytes by itself, so the wanted name behind
    // it is found only if the whole list is fetched.
    const QString longName = QString(300, QLatin1Char('x'));
    const Case cases[] = {
        {"listed second", {QStringLiteral("Contact Reader 00 00"), kRfidReaderName}, 0},
        {"behind a list longer than 256 bytes", {longName, kRfidReaderName}, 0},
        {"only a longer name", {kRfidReaderName + QStringLiteral(" 2")}, -1},
        {"not listed", {QStringLiteral("Contact Reader 00 00")}, -1},
        {"no readers", {}, -1},
    };
    for (const Case &c : cases) {
        FakePcsc pcsc;
        pcsc.readers = c.readers;
        RfidReader reader;
        EXPECT_EQ(reader.RfidOpenReader(kRfidReaderName), c.result) << c.what;
        // Polling serves as the probe for an open reader: it must answer kNotOpen exactly when the
        // opening failed.
        EXPECT_EQ(reader.RfidPollReader() == RfidReader::kNotOpen, c.result != 0) << c.what;
        // Closing is called after failed openings too, and no context may remain in either case.
        reader.RfidCloseReader();
        EXPECT_EQ(pcsc.openContexts(), 0) << c.what;
    }
}

TEST(RfidReaderPoll, ReportsRealChangesOnly)
{
    FakePcsc pcsc;
    pcsc.readers = {kRfidReaderName};
    const DWORD changed = SCARD_STATE_CHANGED;
    // Each wait's answer and the result it must give, in order.
    const std::pair<FakePcsc::StatusChange, int> steps[] = {
        {{SCARD_S_SUCCESS, changed | SCARD_STATE_EMPTY}, RfidReader::kOtherChange}, // first look: unaware -> empty
        {{SCARD_E_TIMEOUT, 0}, RfidReader::kNoChange},
        {{SCARD_S_SUCCESS, SCARD_STATE_EMPTY}, RfidReader::kNoChange},
        {{SCARD_S_SUCCESS, changed | SCARD_STATE_PRESENT}, RfidReader::kCardArrived},
        {{SCARD_S_SUCCESS, SCARD_STATE_PRESENT}, RfidReader::kNoChange}, // the changed bit alone is no news
        {{SCARD_S_SUCCESS, changed | SCARD_STATE_PRESENT | SCARD_STATE_INUSE}, RfidReader::kOtherChange},
        {{SCARD_S_SUCCESS, changed | SCARD_STATE_EMPTY}, RfidReader::kCardRemoved},
        {{SCARD_E_NO_SERVICE, 0}, RfidReader::kWaitFailed},
        {{SCARD_S_SUCCESS, changed | SCARD_STATE_UNAVAILABLE}, RfidReader::kUnavailable},
    };
    RfidReader reader;
    ASSERT_EQ(reader.RfidOpenReader(kRfidReaderName), 0);
    for (const auto &step : steps)
        pcsc.statusChanges.push_back(step.first);
    int index = 0;
    for (const auto &step : steps)
        EXPECT_EQ(reader.RfidPollReader(), step.second) << "step " << index++;
    // An unavailable reader counts as closed until it is opened again.
    EXPECT_EQ(reader.RfidPollReader(), RfidReader::kNotOpen);
}

TEST(RfidReaderUid, ReadsTheUidOfTheGetDataReply)
{
    struct Case
    {
        const char *what;
        QByteArray reply; // empty: the card does not answer
        int result;
        const char *uidText;
    };
    // The last two bytes are the status word and are cut off: 04A1B2C39000 gives 04A1B2C3. A
    // 7-byte UID makes a 9-byte reply, which fits; a 10-byte one makes 12 bytes, which do not, and
    // the result is no UID rather than a shortened one.
    const Case cases[] = {
        {"4-byte UID", Hex("04A1B2C39000"), RfidReader::kUidRead, "04A1B2C3"},
        {"7-byte UID", Hex("04112233445566" "9000"), RfidReader::kUidRead, "04112233445566"},
        {"status word 63 00", Hex("6300"), RfidReader::kUidNotRead, ""},
        {"10-byte UID, longer than the reply buffer", Hex("00112233445566778899" "9000"), RfidReader::kUidNotRead, ""},
        {"no answer", {}, RfidReader::kUidNotRead, ""},
    };
    for (const Case &c : cases) {
        FakePcsc pcsc;
        pcsc.readers = {kRfidReaderName};
        if (!c.reply.isEmpty())
            pcsc.card = [&](const QByteArray &) { return c.reply; };
        RfidReader reader;
        ASSERT_EQ(reader.RfidOpenReader(kRfidReaderName), 0);
        // Filled beforehand to show that a failed read empties the caller's array, so an earlier
        // card's UID cannot pass for the new one.
        QByteArray uid = "left over";
        EXPECT_EQ(reader.RfidReadCard(uid), c.result) << c.what;
        EXPECT_EQ(RfidUidText(uid), QLatin1String(c.uidText)) << c.what;
        // The list holds a single command whatever the reply was, so a failed read is not repeated
        // here.
        EXPECT_EQ(pcsc.commands, QList<QByteArray>{Hex("FFCA000000")}) << c.what;
        EXPECT_EQ(pcsc.connectedReader, kRfidReaderName) << c.what;
        EXPECT_EQ(pcsc.openCards(), 0) << c.what;
    }
}

TEST(RfidReaderUid, NoConnectionOrNoReader)
{
    FakePcsc pcsc;
    pcsc.readers = {kRfidReaderName};
    RfidReader reader;
    QByteArray uid;
    EXPECT_EQ(reader.RfidReadCard(uid), RfidReader::kReadNotOpen);
    ASSERT_EQ(reader.RfidOpenReader(kRfidReaderName), 0);
    // The reader is open this time and the connection to the card fails, which has its own result
    // code. Neither path may send a command.
    pcsc.connectResults.push_back(SCARD_E_NO_SMARTCARD);
    EXPECT_EQ(reader.RfidReadCard(uid), RfidReader::kNoConnection);
    EXPECT_TRUE(pcsc.commands.isEmpty());
}
