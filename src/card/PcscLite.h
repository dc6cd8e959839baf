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
};

}
