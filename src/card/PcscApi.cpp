/*
 * Hands out the smart-card layer in use and turns a packed reader list into a string list. Current
 * prefers an installed layer over its own pcsc-lite object. A holder such as RfidReader keeps the
 * reference it got, so Install affects only holders created after it.
 */
#include "PcscApi.h"

#include "PcscLite.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace kiosk {

namespace {

std::atomic<PcscApi *> g_installed{nullptr};

}

PcscApi &PcscApi::Current()
{
    static PcscLite pcscLite;
    PcscApi *installed = g_installed.load();
    return installed ? *installed : pcscLite;
}

void PcscApi::Install(PcscApi *api)
{
    g_installed.store(api);
}

QStringList ReaderNamesFromMultiString(const char *names, DWORD length)
{
    QStringList result;
    const char *end = names + length;
    // For the bytes A NUL B NUL NUL and length 5 the walk takes A and B and stops at the empty
    // name.
    for (const char *name = names; name < end && *name != '\0';) {
        const char *nameEnd = std::find(name, end, '\0');
        result << QString::fromLocal8Bit(name, nameEnd - name);
        name = nameEnd + 1;
    }
    return result;
}

LONG ListReaderNames(PcscApi &pcsc, SCARDCONTEXT context, QStringList &names)
{
    names.clear();
    DWORD length = 0;
    LONG result = pcsc.ListReaders(context, nullptr, &length);
    if (result != SCARD_S_SUCCESS)
        return result;
    // A reader may come between the two calls; the second then asks again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Sized by the length the last call reported, so a retry uses the new need.
        std::vector<char> buffer(length);
        result = pcsc.ListReaders(context, buffer.data(), &length);
        if (result == SCARD_S_SUCCESS) {
            names = ReaderNamesFromMultiString(buffer.data(), std::min<DWORD>(length, DWORD(buffer.size())));
            return result;
        }
        if (result != SCARD_E_INSUFFICIENT_BUFFER)
            return result;
    }
    return result;
}

}
