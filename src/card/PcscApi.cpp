#include "PcscApi.h"

#include "PcscLite.h"

#include <algorithm>
#include <atomic>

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
    for (const char *name = names; name < end && *name != '\0';) {
        const char *nameEnd = std::find(name, end, '\0');
        result << QString::fromLocal8Bit(name, nameEnd - name);
        name = nameEnd + 1;
    }
    return result;
}

}
