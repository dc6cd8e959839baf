#pragma once

#include "card/PcscApi.h"

#include <QStringList>
#include <set>

namespace kiosktest {

// A PC/SC layer without pcscd: readers and failures are set by the test. It is
// the layer in use while it lives.
class FakePcsc : public kiosk::PcscApi
{
public:
    FakePcsc();
    ~FakePcsc() override;
    FakePcsc(const FakePcsc &) = delete;
    FakePcsc &operator=(const FakePcsc &) = delete;

    LONG EstablishContext(DWORD scope, SCARDCONTEXT *context) override;
    LONG ListReaders(SCARDCONTEXT context, char *readers, DWORD *length) override;
    LONG ReleaseContext(SCARDCONTEXT context) override;

    // Contexts established and not yet released.
    int openContexts() const { return static_cast<int>(m_open.size()); }

    QStringList readers;
    LONG establishResult = SCARD_S_SUCCESS;
    // Returned by ListReaders in place of its own answer when not success.
    LONG listResult = SCARD_S_SUCCESS;

private:
    std::set<SCARDCONTEXT> m_open;
    SCARDCONTEXT m_next = 1;
};

}
