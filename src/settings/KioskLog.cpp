#include "KioskLog.h"

#include "Globals.h"
#include "platform/DateTime.h"
#include "platform/Format.h"

#include <QFile>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace kiosk {

void WriteLog(const QString &line)
{
    if (!gLog || gSettingsFolder.isEmpty())
        return;
    const QByteArray path = QFile::encodeName(gSettingsFolder + QStringLiteral("/Kiosk.log"));
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // A log that cannot be written must not stop what is being logged.
    const QByteArray bytes = (DateTimeToText(DateTime::Now()) + line + QStringLiteral("\r\n")).toUtf8();
    [[maybe_unused]] const ssize_t written = ::write(fd, bytes.constData(), size_t(bytes.size()));
    ::close(fd);
}

void TellOperator(const QString &line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    WriteLog(line);
}

}
