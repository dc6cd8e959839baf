#pragma once

#include "PcscApi.h"

#include <QByteArray>
#include <QString>

namespace kiosk {

// The contactless reader over PC/SC: opened by name, watched for cards, and
// the UID of a presented card read with the get-data command. The card's own
// data are never read. Used by the RFID thread alone, except the close, which
// runs after that thread has ended.
class RfidReader
{
public:
    // Results of RfidPollReader.
    enum Poll {
        kNoChange = 0,
        kCardArrived = 1,
        kCardRemoved = 2,
        kOtherChange = 3,
        kWaitFailed = -1,
        kUnavailable = -2,
        kNotOpen = -128,
    };
    // Results of RfidReadCard.
    enum Read {
        kUidNotRead = 0,
        kUidRead = 1,
        kNoConnection = -2,
        kReadNotOpen = -128,
    };

    RfidReader();
    ~RfidReader();
    RfidReader(const RfidReader &) = delete;
    RfidReader &operator=(const RfidReader &) = delete;

    // 0 when a reader of exactly that name is listed and now watched, else -1.
    int RfidOpenReader(const QString &readerName);
    // Waits up to 100 ms for a change of the reader.
    int RfidPollReader();
    // Connects to the card, reads its UID (at most 8 bytes) and disconnects,
    // unpowering the card. uid is empty unless the result is kUidRead.
    int RfidReadCard(QByteArray &uid);
    // 1 when the connected card answered with a UID, else 0.
    int RfidGetUid(QByteArray &uid);
    // 0 when the command went out and reply holds the answer, -1 otherwise.
    int RfidTransmit(const QByteArray &command, QByteArray &reply, int replySize);
    // Disconnects a card still connected and releases the context.
    LONG RfidCloseReader();

private:
    void ReleaseContext();

    PcscApi &m_pcsc;
    SCARDCONTEXT m_context = 0;
    SCARDHANDLE m_card = 0;
    QByteArray m_readerName;
    SCARD_READERSTATE m_readerState{};
    bool m_open = false;
};

// The UID text: each byte as two upper-case hexadecimal digits, in the order
// the reader returned them.
QString RfidUidText(const QByteArray &uid);

}
