#pragma once

#include <winscard.h>

#include <QStringList>

namespace kiosk {

// The PC/SC calls the kiosk makes, one virtual per SCard function with the
// same arguments and result codes, so that the card code reads like the
// platform's API while tests replace the smart-card stack with a fake.
class PcscApi
{
public:
    virtual ~PcscApi() = default;

    virtual LONG EstablishContext(DWORD scope, SCARDCONTEXT *context) = 0;
    // Reader names of all groups as a multi-string (each name ends with a NUL,
    // the list with an empty name); length is the buffer size in, the size
    // needed or used out.
    virtual LONG ListReaders(SCARDCONTEXT context, char *readers, DWORD *length) = 0;
    virtual LONG ReleaseContext(SCARDCONTEXT context) = 0;

    virtual LONG GetStatusChange(SCARDCONTEXT context, DWORD timeoutMs, SCARD_READERSTATE *states,
                                 DWORD count) = 0;
    virtual LONG Connect(SCARDCONTEXT context, const char *reader, DWORD shareMode, DWORD preferredProtocols,
                         SCARDHANDLE *card, DWORD *activeProtocol) = 0;
    virtual LONG Disconnect(SCARDHANDLE card, DWORD disposition) = 0;
    virtual LONG BeginTransaction(SCARDHANDLE card) = 0;
    virtual LONG EndTransaction(SCARDHANDLE card, DWORD disposition) = 0;
    virtual LONG Transmit(SCARDHANDLE card, const SCARD_IO_REQUEST *sendPci, const BYTE *send, DWORD sendLength,
                          SCARD_IO_REQUEST *receivePci, BYTE *receive, DWORD *receiveLength) = 0;

    // The layer in use: pcsc-lite unless a test installed another.
    static PcscApi &Current();
    // Replaces the layer; nullptr restores pcsc-lite. Not while card threads run.
    static void Install(PcscApi *api);
};

// The names of a PC/SC multi-string of the given length, in list order.
QStringList ReaderNamesFromMultiString(const char *names, DWORD length);

// Lists the readers of the context into names (cleared first); the result
// code of the listing.
LONG ListReaderNames(PcscApi &pcsc, SCARDCONTEXT context, QStringList &names);

}
