/*
 * Starts an Xvfb process, learns its display through a pipe and stops it again on destruction. The
 * constructor does not throw: it leaves either a name or an error, which the caller must check.
 */
#include "XvfbDisplay.h"

#include "Waits.h"

#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace kiosktest {

namespace {

// Reads the display number Xvfb writes once it accepts clients.
QByteArray ReadDisplayNumber(int fd)
{
    QByteArray number;
    pollfd wait{fd, POLLIN, 0};
    char c = 0;
    // Ends at the newline, at end of file or after a silence; the time-out applies to each byte
    // anew.
    while (poll(&wait, 1, kEventTimeoutMs) > 0 && read(fd, &c, 1) == 1 && c != '\n')
        number.append(c);
    return number;
}

}

bool XvfbDisplay::Installed()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

XvfbDisplay::XvfbDisplay()
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        m_error = QStringLiteral("no pipe for Xvfb's display number");
        return;
    }
    // Xvfb inherits the write end under the same number, so that number goes on its command line.
    const QByteArray displayFd = QByteArray::number(pipeFds[1]);
    const char *argv[] = {"Xvfb",   "-displayfd", displayFd.constData(), "-screen", "0", "1920x1080x24",
                          "-nolisten", "tcp",     "-noreset",            nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const int spawned = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, const_cast<char **>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this copy stayed open, an Xvfb that died would give no end of file, and the read would
    // wait out its time.
    close(pipeFds[1]);
    if (spawned != 0) {
        m_pid = -1;
        m_error = QStringLiteral("Xvfb could not be started: %1").arg(QString::fromLocal8Bit(strerror(spawned)));
    } else if (const QByteArray number = ReadDisplayNumber(pipeFds[0]); !number.isEmpty()) {
        m_name = ':' + number;
    } else {
        m_error = QStringLiteral("Xvfb did not report a display within %1 s").arg(kEventTimeoutMs / 1000);
    }
    close(pipeFds[0]);
}

XvfbDisplay::~XvfbDisplay()
{
    // Kill with 0 or -1 would signal a whole group of processes instead of one.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    // Up to 100 looks, 100 ms apart, give Xvfb about 10 s to exit before it is killed; waitpid
    // also reaps it.
    for (int waited = 0; waited < 100; ++waited) {
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid)
            return;
        usleep(100000);
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
}

}
