#include "OrvinConn.h"

#include "CardStatus.h"
#include "PcscApi.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace kiosk {

namespace {

constexpr DWORD kWatchTimeoutMs = 1000;
constexpr std::uint16_t kSerialFile = 0xFF00;
constexpr std::uint16_t kDataFile = 0x0001;
constexpr int kSerialLength = 8;
constexpr int kStatusWordSize = 2;
// A read that keeps ending early (a card that does not answer a select) is
// given up after this many tries, so the reader thread does not spin on it.
constexpr int kMaxEarlyEnds = 3;

constexpr std::array<const char *, 2> kKnownReaders = {"ACS CCID USB Reader 0", "ACS ACR38U 0"};
const char *const kPreferredReader = kKnownReaders[0];
const char *const kOlderReader = kKnownReaders[1];

const char *const kHeaderError = "******* Can't read card header - probably wrong card! *******";
const char *const kEmptyNameError = "******* Card has empty name - probably wrong card! *******";
const char *const kExercisesError = "******* Error reading exercises from the card... *******";
const char *const kWriteError = "******* Error writitng to card... *******";
const char *const kBadLayoutError = "******* Card data does not fit the card - probably wrong card! *******";

QString g_lastCardError;

void SetLastCardError(const QString &message)
{
    // Nothing shows it; the cut keeps a garbled message from growing without bound.
    g_lastCardError = message.size() >= 254 ? QStringLiteral("Smart Card Error") : message;
}

bool NameMatches(const QString &name, const QString &wanted)
{
    if (wanted.isEmpty())
        return false;
    return name == wanted || (name.startsWith(wanted) && name.at(wanted.size()) == QLatin1Char(' '));
}

QByteArray Command(std::uint8_t instruction, std::uint8_t p1, std::initializer_list<std::uint8_t> rest)
{
    QByteArray command;
    command.append(char(0x80)).append(char(instruction)).append(char(p1)).append(char(0));
    for (std::uint8_t byte : rest)
        command.append(char(byte));
    return command;
}

// The header, table and areas of a card must lie inside the bytes in use
// before anything is taken from them: a foreign or damaged card must not make
// the kiosk read past the image.
bool HeaderIsSound(const CardImage &image)
{
    const int used = image.UsedLength();
    return used >= CardLayout::kHeaderSize && used <= CardLayout::kMaxUsedLength
        && CardLayout::kHeaderSize + CardLayout::kEntrySize * image.ExerciseCount() <= used;
}

bool AreasAreSound(const CardImage &image)
{
    const int used = image.UsedLength();
    for (int i = 0; i < image.ExerciseCount(); ++i) {
        const int entry = CardLayout::kHeaderSize + CardLayout::kEntrySize * i;
        for (int kind = 0; kind < kCardAreaKinds; ++kind) {
            const int descriptor = entry + AreaDescriptor(CardArea(kind));
            if (int(image.Get(descriptor, 2) + image.Get(descriptor + 2, 2)) > used)
                return false;
        }
    }
    return true;
}

QString MemberIdOf(const CardImage &image)
{
    if (image.bytes[CardHeader::kCardId] != CardHeader::kMemberIdMark)
        return {};
    return QString::number(image.Get(CardHeader::kMemberId, 4));
}

}

OrvinConn::OrvinConn(Card &card, CardImage &image) : m_pcsc(PcscApi::Current()), m_card(card), m_image(image) {}

OrvinConn::~OrvinConn()
{
    Disconnect();
    if (m_context)
        m_pcsc.ReleaseContext(m_context);
    std::lock_guard lock(gMutex);
    m_readerName.clear();
}

int OrvinConn::ChooseReader(const QStringList &readers, const QString &configured)
{
    int chosen = -1;
    for (int i = 0; i < readers.size(); ++i) {
        const QString &name = readers[i];
        if (NameMatches(name, configured) || NameMatches(name, QLatin1String(kPreferredReader)))
            return i;
        if (NameMatches(name, QLatin1String(kOlderReader)))
            chosen = i;
    }
    return chosen >= 0 || readers.isEmpty() ? chosen : 0;
}

QString OrvinConn::LastCardError()
{
    return g_lastCardError;
}

bool OrvinConn::Connect(const QString &readerName)
{
    ForgetCard();
    Disconnect();
    if (m_context)
        m_pcsc.ReleaseContext(m_context);
    m_context = 0;
    m_subStatus = CardSubState::kNone;
    m_earlyEnds = 0;

    if (m_pcsc.EstablishContext(SCARD_SCOPE_USER, &m_context) != SCARD_S_SUCCESS) {
        m_context = 0;
        m_status = CardState::kNotKnown;
        m_subStatus = CardSubState::kNoDriver;
        return false;
    }
    QStringList readers;
    const LONG listed = ListReaderNames(m_pcsc, m_context, readers);
    if (listed != SCARD_S_SUCCESS || readers.isEmpty()) {
        m_status = CardState::kNotKnown;
        // Only "no readers" means no device; any other failure (pcscd gone)
        // is retried like a missing resource manager.
        const bool noReaders = listed == SCARD_E_NO_READERS_AVAILABLE || listed == SCARD_S_SUCCESS;
        m_subStatus = noReaders ? CardSubState::kNoDevice : CardSubState::kNoDriver;
        return false;
    }
    {
        std::lock_guard lock(gMutex);
        m_readerName = readers[ChooseReader(readers, readerName)].toLocal8Bit();
    }
    m_readerState = SCARD_READERSTATE{};
    m_readerState.szReader = m_readerName.constData();
    return true;
}

// What was read of a card holds only while that card stays: a card that
// comes in unseen (a removal and an insertion between two watches) must not
// pass for the one read before it.
void OrvinConn::ForgetCard()
{
    std::lock_guard lock(gMutex);
    m_card.Reset();
}

void OrvinConn::Disconnect()
{
    if (m_cardHandle)
        m_pcsc.Disconnect(m_cardHandle, SCARD_LEAVE_CARD);
    m_cardHandle = 0;
}

bool OrvinConn::Poll()
{
    if (m_subStatus == CardSubState::kNoDevice || m_subStatus == CardSubState::kNoDriver) {
        m_status = CardState::kNotKnown;
        return false;
    }
    const LONG waited = m_pcsc.GetStatusChange(m_context, kWatchTimeoutMs, &m_readerState, 1);
    if (waited == SCARD_E_TIMEOUT)
        return true;
    if (waited != SCARD_S_SUCCESS) {
        m_status = CardState::kNotKnown;
        m_subStatus = CardSubState::kNoDriver;
        return false;
    }
    const DWORD event = m_readerState.dwEventState;
    if (!(event & SCARD_STATE_CHANGED))
        return true;
    m_readerState.dwCurrentState = event & ~DWORD(SCARD_STATE_CHANGED);
    if (event & SCARD_STATE_EMPTY) {
        ForgetCard();
        Disconnect();
        m_status = CardState::kNoCard;
        m_subStatus = CardSubState::kNone;
        m_earlyEnds = 0;
    } else if (event & SCARD_STATE_PRESENT) {
        ConnectPresentCard();
    }
    return true;
}

void OrvinConn::ConnectPresentCard()
{
    ForgetCard();
    Disconnect();
    m_earlyEnds = 0;
    const LONG connected = m_pcsc.Connect(m_context, m_readerName.constData(), SCARD_SHARE_SHARED,
                                          SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &m_cardHandle, &m_protocol);
    if (connected == SCARD_S_SUCCESS) {
        m_status = CardState::kCardInReader;
        m_subStatus = CardSubState::kNone;
    } else if (connected == SCARD_W_REMOVED_CARD) {
        m_cardHandle = 0;
        m_status = CardState::kNoCard;
        m_subStatus = CardSubState::kNone;
    } else {
        m_cardHandle = 0;
        m_status = CardState::kNotResponding;
    }
}

std::optional<CardReply> OrvinConn::Transmit(const QByteArray &command, int replyCapacity)
{
    QByteArray reply(replyCapacity, Qt::Uninitialized);
    DWORD length = DWORD(replyCapacity);
    const SCARD_IO_REQUEST *pci = m_protocol == SCARD_PROTOCOL_T1 ? SCARD_PCI_T1 : SCARD_PCI_T0;
    const LONG sent = m_pcsc.Transmit(m_cardHandle, pci, reinterpret_cast<const BYTE *>(command.constData()),
                                      DWORD(command.size()), nullptr, reinterpret_cast<BYTE *>(reply.data()), &length);
    // A card pulled mid-command can leave a successful transmit without a
    // status word; that is no answer either.
    if (sent != SCARD_S_SUCCESS || length < kStatusWordSize || length > DWORD(replyCapacity))
        return std::nullopt;
    reply.truncate(int(length));
    const int statusWord = (std::uint8_t(reply[reply.size() - 2]) << 8) | std::uint8_t(reply[reply.size() - 1]);
    reply.chop(kStatusWordSize);
    return CardReply{reply, statusWord};
}

std::optional<CardReply> OrvinConn::SelectFile(std::uint16_t file)
{
    return Transmit(Command(0xA4, 0, {2, std::uint8_t(file >> 8), std::uint8_t(file)}), kStatusWordSize);
}

// Record r of the data file holds image bytes 64 r to 64 r + 63.
bool OrvinConn::ReadRecords(int offset, int length)
{
    const int last = (offset + length - 1) / CardLayout::kRecordSize;
    for (int record = offset / CardLayout::kRecordSize; record <= last; ++record) {
        if (m_recordsRead.test(std::size_t(record)))
            continue;
        const auto reply = Transmit(Command(0xB2, std::uint8_t(record), {CardLayout::kRecordSize}),
                                    CardLayout::kRecordSize + kStatusWordSize);
        if (!reply || !reply->accepted() || reply->data.size() != CardLayout::kRecordSize)
            return false;
        std::copy_n(reply->data.constData(), CardLayout::kRecordSize,
                    reinterpret_cast<char *>(m_image.bytes.data()) + record * CardLayout::kRecordSize);
        m_recordsRead.set(std::size_t(record));
    }
    return true;
}

bool OrvinConn::WriteRecord(int record, const std::uint8_t *data, int count)
{
    QByteArray command = Command(0xD2, std::uint8_t(record), {std::uint8_t(count)});
    command.append(reinterpret_cast<const char *>(data), count);
    const auto reply = Transmit(command, kStatusWordSize);
    return reply && reply->accepted();
}

// Record 0 goes last, so the header is the last thing to change.
bool OrvinConn::WriteRecords(int offset, int length)
{
    const int end = offset + length;
    const int first = offset / CardLayout::kRecordSize;
    const int last = (end - 1) / CardLayout::kRecordSize;
    auto write = [&](int record) {
        const int from = std::max(offset, record * CardLayout::kRecordSize);
        const int count = std::min(end, (record + 1) * CardLayout::kRecordSize) - from;
        return WriteRecord(record, m_image.bytes.data() + from, count);
    };
    for (int record = first + 1; record <= last; ++record) {
        if (!write(record))
            return false;
    }
    return write(first);
}

bool OrvinConn::EndRead(bool result)
{
    const bool ended = m_pcsc.EndTransaction(m_cardHandle, SCARD_LEAVE_CARD) == SCARD_S_SUCCESS;
    return result && ended;
}

// The card did not answer a select: the status stays, so the controller
// reads again, up to a limit.
bool OrvinConn::EndReadEarly()
{
    if (++m_earlyEnds >= kMaxEarlyEnds) {
        m_earlyEnds = 0;
        m_status = CardState::kReadFailed;
    }
    return EndRead(true);
}

bool OrvinConn::FailRead(const char *message)
{
    if (message)
        SetLastCardError(QLatin1String(message));
    m_image.exercises.clear();
    m_status = CardState::kReadFailed;
    return EndRead(false);
}

bool OrvinConn::ReadSerial()
{
    const auto selected = SelectFile(kSerialFile);
    if (!selected)
        return false;
    std::optional<CardReply> serial;
    if (selected->accepted()) {
        serial = Transmit(Command(0xB2, 0, {kSerialLength}), kSerialLength + kStatusWordSize);
        if (!serial)
            return false;
    }
    m_card.cardSerial = serial && serial->accepted() ? QString::fromLatin1(serial->data.toHex().toUpper()) : QString();
    return true;
}

bool OrvinConn::ReadHeader()
{
    m_recordsRead.reset();
    return ReadRecords(0, CardLayout::kHeaderSize);
}

bool OrvinConn::ReadExerciseTable()
{
    if (!ReadRecords(0, m_image.UsedLength()) || !AreasAreSound(m_image))
        return false;
    m_image.exercises.clear();
    int performed = 0;
    for (int i = 0; i < m_image.ExerciseCount(); ++i) {
        const int entry = CardLayout::kHeaderSize + CardLayout::kEntrySize * i;
        m_image.exercises.push_back(entry);
        performed += m_image.bytes[std::size_t(entry + ExerciseEntry::kStatus)] != 0;
    }
    m_card.performedCount = std::uint8_t(performed);
    return true;
}

// The card gives its program up once read: a private card keeps its member
// and loses its exercises, a public card becomes an empty one. Only the
// header goes back to the card; the image in memory keeps the results. True
// when the card no longer holds them.
bool OrvinConn::WriteHeader()
{
    if (m_card.cardType == 0) {
        m_image.SetUsedLength(CardLayout::kHeaderSize);
        m_image.bytes[CardHeader::kExerciseCount] = 0;
    } else if (m_card.cardType == 1) {
        std::fill_n(m_image.bytes.begin(), CardLayout::kHeaderSize, 0);
        m_image.bytes[CardHeader::kCardType] = 3;
    }
    if (!WriteRecords(0, CardLayout::kHeaderSize)) {
        SetLastCardError(QLatin1String(kWriteError));
        return false;
    }
    return m_card.cardType == 0 || m_card.cardType == 1;
}

bool OrvinConn::ReadCard()
{
    std::lock_guard lock(gMutex);
    m_card.Reset();
    m_image.Clear();
    if (m_pcsc.BeginTransaction(m_cardHandle) != SCARD_S_SUCCESS)
        return FailRead(nullptr);
    if (!ReadSerial())
        return EndReadEarly();
    const auto selected = SelectFile(kDataFile);
    if (!selected)
        return EndReadEarly();
    if (!selected->accepted())
        return FailRead(kHeaderError);
    m_earlyEnds = 0;

    if (!ReadHeader())
        return FailRead(kHeaderError);
    m_card.cardType = m_image.bytes[CardHeader::kCardType];
    if (m_card.cardType == 3) {
        m_status = CardState::kCardIsRead;
        return EndRead(false);
    }
    if (m_image.bytes[CardHeader::kMemberName] == 0)
        return FailRead(kEmptyNameError);
    if (!HeaderIsSound(m_image))
        return FailRead(kBadLayoutError);
    m_card.exerciseCount = std::uint8_t(m_image.ExerciseCount());
    m_card.memberId = MemberIdOf(m_image);
    // Results stay on the card until they are read whole.
    if (m_card.exerciseCount > 0 && !ReadExerciseTable())
        return FailRead(kExercisesError);

    m_card.readImage = QByteArray(reinterpret_cast<const char *>(m_image.bytes.data()), m_image.UsedLength());
    if (!m_sink || m_sink(m_card.readImage, m_card.cardSerial, m_card.memberId)) {
        const bool cleaned = WriteHeader();
        if (m_cleanUpSink)
            m_cleanUpSink(cleaned);
    }
    m_status = CardState::kCardIsRead;
    return EndRead(true);
}

// The card's old header may still name exercises (a clean-up that failed, a
// card put in with Ctrl held): were the table rewritten under it, a card
// pulled half-way would hold a table half old and half new, and the machines
// would take it as a program. So the new header goes first naming no
// exercises, then the table, then the whole header: a card pulled at any
// point holds its old program or none.
bool OrvinConn::WriteProgram(int used)
{
    if (used > CardLayout::kRecordSize) {
        std::array<std::uint8_t, CardLayout::kHeaderSize> empty;
        std::copy_n(m_image.bytes.begin(), empty.size(), empty.begin());
        empty[CardHeader::kUsedLength] = std::uint8_t(CardLayout::kHeaderSize);
        empty[CardHeader::kUsedLength + 1] = 0;
        empty[CardHeader::kExerciseCount] = 0;
        if (!WriteRecord(0, empty.data(), int(empty.size())))
            return false;
    }
    return WriteRecords(0, used);
}

bool OrvinConn::WriteCard()
{
    const int used = m_image.UsedLength();
    bool written = false;
    if (m_pcsc.BeginTransaction(m_cardHandle) == SCARD_S_SUCCESS) {
        const auto selected = SelectFile(kDataFile);
        written = used >= CardLayout::kHeaderSize && used <= CardLayout::kMaxUsedLength && selected
            && selected->accepted() && WriteProgram(used);
        if (!written)
            SetLastCardError(QLatin1String(kWriteError));
        m_pcsc.EndTransaction(m_cardHandle, SCARD_LEAVE_CARD);
    }
    m_status = written ? CardState::kWritten : CardState::kWriteFailed;
    return written;
}

}
