/*
 * Plays the PC/SC service from scripted fields, installed as the layer for as long as the object
 * lives. A context must be established before readers can be listed, watched or connected, and a
 * connect yields the card handle that transactions and transmits need. Open handles sit in two
 * sets that every later call checks, so a stale or twice released handle is answered with
 * SCARD_E_INVALID_HANDLE. Contexts and cards draw their numbers from one counter.
 */
#include "FakePcsc.h"

#include <cstring>
#include <thread>

namespace kiosktest {

FakePcsc::FakePcsc()
{
    kiosk::PcscApi::Install(this);
}

FakePcsc::~FakePcsc()
{
    kiosk::PcscApi::Install(nullptr);
}

LONG FakePcsc::EstablishContext(DWORD, SCARDCONTEXT *context)
{
    if (establishResult != SCARD_S_SUCCESS)
        return establishResult;
    *context = m_next++;
    m_open.insert(*context);
    return SCARD_S_SUCCESS;
}

// Answers as pcsc-lite does: no readers is an error, and a short buffer
// reports the size needed.
LONG FakePcsc::ListReaders(SCARDCONTEXT context, char *names, DWORD *length)
{
    if (!m_open.count(context))
        return SCARD_E_INVALID_HANDLE;
    if (listResult != SCARD_S_SUCCESS)
        return listResult;
    if (readers.isEmpty())
        return SCARD_E_NO_READERS_AVAILABLE;
    QByteArray multiString;
    for (const QString &reader : readers)
        multiString += reader.toLocal8Bit() + '\0';
    multiString += '\0';
    // Each name ends in a NUL and one more closes the list: readers "A" and "BC" need 2 + 3 + 1 =
    // 6 bytes.
    const DWORD needed = static_cast<DWORD>(multiString.size());
    const DWORD available = *length;
    *length = needed;
    // A null buffer is the size query: the length is already set, and the caller comes back with a
    // buffer that large.
    if (!names)
        return SCARD_S_SUCCESS;
    if (available < needed)
        return SCARD_E_INSUFFICIENT_BUFFER;
    std::memcpy(names, multiString.constData(), needed);
    return SCARD_S_SUCCESS;
}

LONG FakePcsc::ReleaseContext(SCARDCONTEXT context)
{
    return m_open.erase(context) ? SCARD_S_SUCCESS : SCARD_E_INVALID_HANDLE;
}

LONG FakePcsc::GetStatusChange(SCARDCONTEXT context, DWORD, SCARD_READERSTATE *states, DWORD count)
{
    if (!m_open.count(context) || count != 1)
        return SCARD_E_INVALID_HANDLE;
    if (statusChanges.empty()) {
        // Counted before the flag is raised, so a thread that sees the flag set finds this watch
        // in the count too.
        ++watchesBegun;
        watching = true;
        std::this_thread::sleep_for(idleWatch);
        watching = false;
        return SCARD_E_TIMEOUT;
    }
    const StatusChange change = statusChanges.front();
    statusChanges.pop_front();
    // On a scripted failure the caller's event state stays untouched.
    if (change.result == SCARD_S_SUCCESS)
        states->dwEventState = change.eventState;
    return change.result;
}

LONG FakePcsc::Connect(SCARDCONTEXT context, const char *reader, DWORD, DWORD, SCARDHANDLE *card,
                       DWORD *activeProtocol)
{
    if (!m_open.count(context))
        return SCARD_E_INVALID_HANDLE;
    // Noted before the scripted result is taken, so a refused connect leaves its reader name as
    // well.
    connectedReader = QString::fromLocal8Bit(reader);
    LONG result = SCARD_S_SUCCESS;
    if (!connectResults.empty()) {
        result = connectResults.front();
        connectResults.pop_front();
    }
    if (result != SCARD_S_SUCCESS)
        return result;
    *card = m_next++;
    *activeProtocol = SCARD_PROTOCOL_T0;
    m_cards.insert(*card);
    return SCARD_S_SUCCESS;
}

LONG FakePcsc::Disconnect(SCARDHANDLE card, DWORD)
{
    // Cards are tracked apart from contexts: releasing a context does not close its cards, and
    // openCards still counts them.
    return m_cards.erase(card) ? SCARD_S_SUCCESS : SCARD_E_INVALID_HANDLE;
}

LONG FakePcsc::BeginTransaction(SCARDHANDLE card)
{
    return m_cards.count(card) ? beginResult : SCARD_E_INVALID_HANDLE;
}

LONG FakePcsc::EndTransaction(SCARDHANDLE card, DWORD)
{
    return m_cards.count(card) ? SCARD_S_SUCCESS : SCARD_E_INVALID_HANDLE;
}

LONG FakePcsc::Transmit(SCARDHANDLE handle, const SCARD_IO_REQUEST *, const BYTE *send, DWORD sendLength,
                        SCARD_IO_REQUEST *, BYTE *receive, DWORD *receiveLength)
{
    if (!m_cards.count(handle))
        return SCARD_E_INVALID_HANDLE;
    const QByteArray command(reinterpret_cast<const char *>(send), static_cast<int>(sendLength));
    // Logged before the card is consulted, so commands sent after a removal are recorded too.
    commands << command;
    if (!card)
        return SCARD_W_REMOVED_CARD;
    const QByteArray reply = card(command);
    // The card function has already run by now, so any state it keeps has moved on although the
    // caller gets no reply.
    if (DWORD(reply.size()) > *receiveLength)
        return SCARD_E_INSUFFICIENT_BUFFER;
    std::memcpy(receive, reply.constData(), static_cast<size_t>(reply.size()));
    *receiveLength = DWORD(reply.size());
    return SCARD_S_SUCCESS;
}

}
