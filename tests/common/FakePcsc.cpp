#include "FakePcsc.h"

#include <cstring>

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
    const DWORD needed = static_cast<DWORD>(multiString.size());
    const DWORD available = *length;
    *length = needed;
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

}
