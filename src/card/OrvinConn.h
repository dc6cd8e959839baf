#pragma once

#include "Card.h"
#include "CardImage.h"

#include <winscard.h>

#include <QByteArray>
#include <QString>
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>

namespace kiosk {

class PcscApi;

// The answer of the card to one command: its data and status word.
struct CardReply
{
    QByteArray data;
    int statusWord = 0;
    bool accepted() const { return statusWord == 0x9000; }
};

// The contact card reader: picks the reader, watches it for a card, reads an
// inserted card into the card image and the Card, gives the card's program up
// after the read, and writes a new image. Every operation reports through the
// status and substatus codes; only the card reader thread calls it.
class OrvinConn
{
public:
    // Stores the image of a card just read (the bytes in use, its serial and
    // member id) durably before the card gives its program up; false when it
    // could not, which leaves the card as it was so its results are not lost.
    using ReadImageSink = std::function<bool(const QByteArray &image, const QString &serial, const QString &memberId)>;
    // Told after the clean-up whether the card gave its results up.
    using CleanUpSink = std::function<void(bool cleaned)>;

    explicit OrvinConn(Card &card = gCard, CardImage &image = gCardImage);
    ~OrvinConn();
    OrvinConn(const OrvinConn &) = delete;
    OrvinConn &operator=(const OrvinConn &) = delete;

    bool Connect(const QString &readerName);
    bool Poll();
    bool ReadCard();
    bool WriteCard();

    int GetStatus() const { return m_status; }
    int GetSubStatus() const { return m_subStatus; }

    void SetReadImageSink(ReadImageSink sink) { m_sink = std::move(sink); }
    void SetCleanUpSink(CleanUpSink sink) { m_cleanUpSink = std::move(sink); }

    // The reader of the list that Connect takes for a configured name: an
    // exact match of the configured name or a known contact reader ends the
    // walk, the older reader model is kept unless a better one follows, and
    // with no match the first reader is taken. Reader names on Linux carry a
    // slot suffix (" 00 00"), so a name also matches when it is followed by a
    // space. -1 for an empty list.
    static int ChooseReader(const QStringList &readers, const QString &configured);

    // The message of the last failed card command.
    static QString LastCardError();

private:
    enum class Transfer { Done, Failed };

    void ForgetCard();
    void Disconnect();
    void ConnectPresentCard();
    bool EndRead(bool result);
    bool EndReadEarly();
    bool FailRead(const char *message);

    std::optional<CardReply> Transmit(const QByteArray &command, int replyCapacity);
    std::optional<CardReply> SelectFile(std::uint16_t file);
    bool ReadRecords(int offset, int length);
    bool WriteRecord(int record, const std::uint8_t *data, int count);
    bool WriteRecords(int offset, int length);
    bool WriteProgram(int used);

    bool ReadSerial();
    bool ReadHeader();
    bool ReadExerciseTable();
    bool WriteHeader();

    PcscApi &m_pcsc;
    Card &m_card;
    CardImage &m_image;
    SCARDCONTEXT m_context = 0;
    SCARDHANDLE m_cardHandle = 0;
    DWORD m_protocol = SCARD_PROTOCOL_T0;
    SCARD_READERSTATE m_readerState{};
    QByteArray m_readerName;
    int m_status = 3;
    int m_subStatus = 0;
    int m_earlyEnds = 0;
    std::bitset<CardLayout::kRecordCount> m_recordsRead;
    ReadImageSink m_sink;
    CleanUpSink m_cleanUpSink;
};

}
