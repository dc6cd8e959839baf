#include "KioskLog.h"

#include "platform/DateTime.h"
#include "platform/Format.h"

#include <QFile>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace kiosk {

namespace {

// Lines come from the card reader and outbox threads as from the GUI thread.
struct LogFolder
{
    std::mutex lock;
    QString folder;
};

// Made at its first use: the settings are reset, and the log handed no
// folder, while the program loads, maybe before this file's statics are.
LogFolder &TheLogFolder()
{
    static LogFolder log;
    return log;
}

QString CurrentLogFolder()
{
    LogFolder &log = TheLogFolder();
    std::lock_guard hold(log.lock);
    return log.folder;
}

}

void SetLogFolder(const QString &folder)
{
    LogFolder &log = TheLogFolder();
    std::lock_guard hold(log.lock);
    log.folder = folder;
}

void WriteLog(const QString &line)
{
    const QString folder = CurrentLogFolder();
    if (folder.isEmpty())
        return;
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/Kiosk.log"));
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
    // WriteLog puts the line right after the time, so its callers begin
    // theirs with the space.
    WriteLog(u' ' + line);
}

}
