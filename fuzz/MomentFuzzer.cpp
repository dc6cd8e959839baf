// libFuzzer target over how the kiosk reads the server's clock: the first
// byte chooses. Even, the rest is a header line of an answer: a Date read
// from it is a whole second of the years 1 to 9999, in milliseconds. Odd, the
// rest is a moment the server wrote (UTF-8): a text the visit readers take
// (ServerDateTimeToLocal) compares too (ServerMomentUtc), so no comparison
// of a visit's begin throws on a text its reader took.
//
// A sanitizer report, a leak or a broken promise above is a finding.

#include "comm/HttpsClient.h"
#include "model/ServerTime.h"
#include "platform/KioskError.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr qint64 kFirstMs = -62'135'596'800'000; // 0001-01-01T00:00:00Z
constexpr qint64 kLastMs = 253'402'300'799'000;  // 9999-12-31T23:59:59Z

void ReadDateHeader(QByteArrayView line)
{
    const std::optional<qint64> ms = kiosk::HttpsClient::DateOfHeaderLine(line);
    if (ms && (*ms < kFirstMs || *ms > kLastMs || *ms % 1000 != 0))
        std::abort();
}

void ReadServerMoment(const QString &text)
{
    try {
        kiosk::ServerDateTimeToLocal(text);
    } catch (const kiosk::KioskError &) {
        return;
    }
    try {
        kiosk::ServerMomentUtc(text);
    } catch (const kiosk::KioskError &) {
        std::abort();
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArrayView rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (data[0] % 2 == 0)
        ReadDateHeader(rest);
    else
        ReadServerMoment(QString::fromUtf8(rest));
    return 0;
}
