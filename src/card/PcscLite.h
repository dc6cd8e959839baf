/*
 * Declares the layer that PcscApi::Current hands out while no other is installed. It adds no data
 * to the interface, so the single object in Current can be shared; the context and card handle
 * come in as arguments.
 */
#pragma once

#include "PcscApi.h"

namespace kiosk {

// The PC/SC layer over pcsc-lite (libpcsclite talking to pcscd).
class PcscLite : public PcscApi
{
public:
    LONG EstablishContext(DWORD scope, SCARDCONTEXT *context) override;
    LONG ListReaders(SCARDCONTEXT context, char *readers, DWORD *length) override;
    LONG ReleaseContext(SCARDCONTEXT context) override;
    // Blocks the calling thread until a reader's state differs from its dwCurrentState or the
    // time-out passes.
    LONG GetStatusChange(SCARDCONTEXT context, DWORD timeoutMs, SCARD_READERSTATE *states, DWORD count) override;
    LONG Connect(SCARDCONTEXT context, const char *reader, DWORD shareMode, DWORD preferredProtocols,
                 SCARDHANDLE *card, DWORD *activeProtocol) override;
    LONG Disconnect(SCARDHANDLE card, DWORD disposition) override;
    LONG BeginTransaction(SCARDHANDLE card) override;
    LONG EndTransaction(SCARDHANDLE card, DWORD disposition) override;
    LONG Transmit(SCARDHANDLE card, const SCARD_IO_REQUEST *sendPci, const BYTE *send, DWORD sendLength,
                  SCARD_IO_REQUEST *receivePci, BYTE *receive, DWORD *receiveLength) override;
};

}
