/*
 * Forwards each virtual call to the pcsc-lite function of the same purpose and hands its result
 * code back unchanged. No state is kept here: contexts, card handles and buffers stay with the
 * caller, who has to release and disconnect them.
 */
#include "PcscLite.h"

namespace kiosk {

LONG PcscLite::EstablishContext(DWORD scope, SCARDCONTEXT *context)
{
    // The two null arguments are reserved by the API.
    return SCardEstablishContext(scope, nullptr, nullptr, context);
}

LONG PcscLite::ListReaders(SCARDCONTEXT context, char *readers, DWORD *length)
{
    // Null groups mean the readers of all groups; with a null buffer the call only reports the
    // length needed, which ListReaderNames asks for first.
    return SCardListReaders(context, nullptr, readers, length);
}

LONG PcscLite::ReleaseContext(SCARDCONTEXT context)
{
    return SCardReleaseContext(context);
}

LONG PcscLite::GetStatusChange(SCARDCONTEXT context, DWORD timeoutMs, SCARD_READERSTATE *states, DWORD count)
{
    return SCardGetStatusChange(context, timeoutMs, states, count);
}

LONG PcscLite::Connect(SCARDCONTEXT context, const char *reader, DWORD shareMode, DWORD preferredProtocols,
                       SCARDHANDLE *card, DWORD *activeProtocol)
{
    return SCardConnect(context, reader, shareMode, preferredProtocols, card, activeProtocol);
}

LONG PcscLite::Disconnect(SCARDHANDLE card, DWORD disposition)
{
    return SCardDisconnect(card, disposition);
}

LONG PcscLite::BeginTransaction(SCARDHANDLE card)
{
    return SCardBeginTransaction(card);
}

LONG PcscLite::EndTransaction(SCARDHANDLE card, DWORD disposition)
{
    return SCardEndTransaction(card, disposition);
}

LONG PcscLite::Transmit(SCARDHANDLE card, const SCARD_IO_REQUEST *sendPci, const BYTE *send, DWORD sendLength,
                        SCARD_IO_REQUEST *receivePci, BYTE *receive, DWORD *receiveLength)
{
    return SCardTransmit(card, sendPci, send, sendLength, receivePci, receive, receiveLength);
}

}
