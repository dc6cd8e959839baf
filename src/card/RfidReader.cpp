/*
 * Watches one PC/SC reader and reads the UID of a card on it. RfidOpenReader sets up a context and
 * the state record, RfidPollReader compares that record with each new event, and RfidReadCard
 * makes a short connection of its own around RfidGetUid. m_open gates polling and reading. A zero
 * m_context or m_card means there is nothing to release, so the destructor can close again after
 * an explicit close.
 */
#include "RfidReader.h"

namespace kiosk {

namespace {
constexpr DWORD kWatchMs = 100;
constexpr int kReplySize = 10; // 8 UID bytes and the status word
const QByteArray kGetUid = QByteArray::fromHex("FFCA000000");
const QByteArray kSuccess = QByteArray::fromHex("9000");

// The changed bit tells what the last wait saw, not what the reader is.
DWORD Steady(DWORD state)
{
    return state & ~DWORD(SCARD_STATE_CHANGED);
}
}

RfidReader::RfidReader() : m_pcsc(PcscApi::Current()) {}

RfidReader::~RfidReader()
{
    RfidCloseReader();
}

int RfidReader::RfidOpenReader(const QString &readerName)
{
    // A reopen drops the old context first; it would leak once m_context is overwritten.
    ReleaseContext();
    if (m_pcsc.EstablishContext(SCARD_SCOPE_USER, &m_context) != SCARD_S_SUCCESS) {
        m_context = 0;
        return -1;
    }
    QStringList names;
    if (ListReaderNames(m_pcsc, m_context, names) != SCARD_S_SUCCESS || !names.contains(readerName))
        return -1;
    // The state record points at the name, so the name has its own storage.
    m_readerName = readerName.toLocal8Bit();
    m_readerState = SCARD_READERSTATE{};
    m_readerState.szReader = m_readerName.constData();
    // Unaware makes the first wait return at once with the real state. As its value is 0, without
    // the present bit, a card already on the reader counts as an arrival.
    m_readerState.dwCurrentState = SCARD_STATE_UNAWARE;
    m_open = true;
    return 0;
}

int RfidReader::RfidPollReader()
{
    if (!m_open)
        return kNotOpen;
    const LONG result = m_pcsc.GetStatusChange(m_context, kWatchMs, &m_readerState, 1);
    // A time-out is no change: the record then holds no news of the reader.
    if (result == SCARD_E_TIMEOUT)
        return kNoChange;
    if (result != SCARD_S_SUCCESS)
        return kWaitFailed;
    const DWORD before = Steady(m_readerState.dwCurrentState);
    const DWORD now = Steady(m_readerState.dwEventState);
    if (now == before)
        return kNoChange;
    const bool wasPresent = before & SCARD_STATE_PRESENT;
    const bool isPresent = now & SCARD_STATE_PRESENT;
    const int change = !wasPresent && isPresent ? kCardArrived : wasPresent && !isPresent ? kCardRemoved : kOtherChange;
    // Kept as the base of the next wait, which would otherwise return at once with the same
    // change.
    m_readerState.dwCurrentState = now;
    if (now & SCARD_STATE_UNAVAILABLE) {
        m_open = false;
        return kUnavailable;
    }
    return change;
}

int RfidReader::RfidReadCard(QByteArray &uid)
{
    uid.clear();
    if (!m_open)
        return kReadNotOpen;
    DWORD protocol = 0;
    if (m_pcsc.Connect(m_context, m_readerName.constData(), SCARD_SHARE_SHARED,
                       SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &m_card, &protocol)
        != SCARD_S_SUCCESS) {
        // Zero keeps RfidCloseReader from disconnecting a card that was not connected.
        m_card = 0;
        return kNoConnection;
    }
    const int read = RfidGetUid(uid);
    m_pcsc.Disconnect(std::exchange(m_card, 0), SCARD_UNPOWER_CARD);
    return read;
}

int RfidReader::RfidGetUid(QByteArray &uid)
{
    uid.clear();
    QByteArray reply;
    if (RfidTransmit(kGetUid, reply, kReplySize) != 0 || !reply.endsWith(kSuccess))
        return kUidNotRead;
    // A 4-byte UID arrives as 6 bytes; cutting off the 2 status bytes leaves the UID.
    uid = reply.chopped(kSuccess.size());
    return kUidRead;
}

int RfidReader::RfidTransmit(const QByteArray &command, QByteArray &reply, int replySize)
{
    reply.resize(replySize);
    // Goes in as the room in reply and comes back as the number of bytes received, to which reply
    // is cut below.
    DWORD length = DWORD(replySize);
    const LONG result = m_pcsc.Transmit(m_card, SCARD_PCI_T1, reinterpret_cast<const BYTE *>(command.constData()),
                                        DWORD(command.size()), nullptr, reinterpret_cast<BYTE *>(reply.data()),
                                        &length);
    if (result != SCARD_S_SUCCESS) {
        reply.clear();
        return -1;
    }
    reply.truncate(int(std::min<DWORD>(length, DWORD(replySize))));
    return 0;
}

LONG RfidReader::RfidCloseReader()
{
    if (m_card)
        m_pcsc.Disconnect(std::exchange(m_card, 0), SCARD_UNPOWER_CARD);
    const LONG result = m_context ? m_pcsc.ReleaseContext(m_context) : SCARD_S_SUCCESS;
    m_context = 0;
    m_open = false;
    return result;
}

void RfidReader::ReleaseContext()
{
    if (m_context)
        m_pcsc.ReleaseContext(std::exchange(m_context, 0));
}

// The bytes 04 A2 1F give 04A21F. No bytes give an empty text, which is how ReadUid clears the
// controller's UID.
QString RfidUidText(const QByteArray &uid)
{
    return QString::fromLatin1(uid.toHex().toUpper());
}

}
