#include "InstanceLock.h"

#include "Folders.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kiosk {

InstanceLock::InstanceLock(const QString &name)
{
    const QString folder = lockFolder();
    // The common documents folder may not exist yet on a first start.
    Folders::makePrivateFolder(folder);
    const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name + QLatin1String(".lock"));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        qWarning("Cannot open the instance lock %s: %s", path.constData(), strerror(errno));
        return;
    }
    // flock belongs to the open file, so the kernel drops it when the holder dies
    // and a second open in this very process conflicts as another process would.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    m_fd = fd;
}

InstanceLock::~InstanceLock()
{
    release();
}

void InstanceLock::release()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
}

QString InstanceLock::lockFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return runtime;
    return Folders::commonDocuments().value_or(QDir::tempPath());
}

}
