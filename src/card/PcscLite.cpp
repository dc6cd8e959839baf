#include "PcscLite.h"

namespace kiosk {

LONG PcscLite::EstablishContext(DWORD scope, SCARDCONTEXT *context)
{
    return SCardEstablishContext(scope, nullptr, nullptr, context);
}

LONG PcscLite::ListReaders(SCARDCONTEXT context, char *readers, DWORD *length)
{
    return SCardListReaders(context, nullptr, readers, length);
}

LONG PcscLite::ReleaseContext(SCARDCONTEXT context)
{
    return SCardReleaseContext(context);
}

}
