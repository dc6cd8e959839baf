#pragma once

#include "card/PcscApi.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <set>

namespace kiosktest {

// A PC/SC layer without pcscd: readers, reader changes and failures are
// scripted by the test, for the fault paths a real stack cannot be made to
// take on demand. It is the layer in use while it lives.
class FakePcsc : public kiosk::PcscApi
{
public:
    // One answer of GetStatusChange: its result and, on success, the event
    // state it reports.
    struct StatusChange
    {
        LONG result = SCARD_S_SUCCESS;
        DWORD eventState = 0;
    };

    FakePcsc();
    ~FakePcsc() override;
    FakePcsc(const FakePcsc &) = delete;
    FakePcsc &operator=(const FakePcsc &) = delete;

    LONG EstablishContext(DWORD scope, SCARDCONTEXT *context) override;
    LONG ListReaders(SCARDCONTEXT context, char *readers, DWORD *length) override;
    LONG ReleaseContext(SCARDCONTEXT context) override;
    LONG GetStatusChange(SCARDCONTEXT context, DWORD timeoutMs, SCARD_READERSTATE *states, DWORD count) override;
    LONG Connect(SCARDCONTEXT context, const char *reader, DWORD shareMode, DWORD preferredProtocols,
                 SCARDHANDLE *card, DWORD *activeProtocol) override;
    LONG Disconnect(SCARDHANDLE card, DWORD disposition) override;
    LONG BeginTransaction(SCARDHANDLE card) override;
    LONG EndTransaction(SCARDHANDLE card, DWORD disposition) override;
    LONG Transmit(SCARDHANDLE card, const SCARD_IO_REQUEST *sendPci, const BYTE *send, DWORD sendLength,
                  SCARD_IO_REQUEST *receivePci, BYTE *receive, DWORD *receiveLength) override;

    // Contexts established and not yet released; card handles not yet disconnected.
    int openContexts() const { return static_cast<int>(m_open.size()); }
    int openCards() const { return static_cast<int>(m_cards.size()); }

    QStringList readers;
    LONG establishResult = SCARD_S_SUCCESS;
    // Returned by ListReaders in place of its own answer when not success.
    LONG listResult = SCARD_S_SUCCESS;
    // Taken one per call; a time-out when none is left, after idleWatch (a
    // reader thread would spin on an instant time-out).
    std::deque<StatusChange> statusChanges;
    std::chrono::milliseconds idleWatch{0};
    // The idle watches begun so far, and whether one is under way: read on
    // the GUI thread while the reader thread watches.
    std::atomic<int> watchesBegun{0};
    std::atomic<bool> watching{false};
    // Taken one per call; success when none is left.
    std::deque<LONG> connectResults;
    LONG beginResult = SCARD_S_SUCCESS;
    // The card: the reply (data and status word) to each command. Without
    // one, commands fail as with a card pulled out.
    std::function<QByteArray(const QByteArray &command)> card;

    QString connectedReader; // the name the last Connect asked for
    QList<QByteArray> commands;

private:
    std::set<SCARDCONTEXT> m_open;
    std::set<SCARDHANDLE> m_cards;
    SCARDCONTEXT m_next = 1;
};

}
