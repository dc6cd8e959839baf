/*
 * Defines the program's own fsync, which notes the path of a flushed folder and then makes the
 * system call. Notes are taken only while recording is switched on, which constructing a
 * FolderFlushes does and destroying it ends. They go into one list that the lock guards against
 * flushes from several threads.
 */
#include "FolderFlushes.h"

#include <atomic>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<bool> flushesRecorded{false};
std::mutex flushesLock;
QStringList flushedFolders;

void RecordFolder(int fd)
{
    struct stat info {};
    if (!flushesRecorded || ::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode))
        return;
    char path[4096];
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
    if (length <= 0)
        return;
    std::lock_guard guard(flushesLock);
    // readlink writes no terminating zero, so the length has to go along.
    flushedFolders << QString::fromLocal8Bit(path, qsizetype(length));
}

}

// Every fsync of the program comes here first; the system's does the work.
extern "C" int fsync(int fd)
{
    RecordFolder(fd);
    // Calling fsync by name here would come back into this definition without end.
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace kiosktest {

FolderFlushes::FolderFlushes()
{
    std::lock_guard guard(flushesLock);
    flushedFolders.clear();
    flushesRecorded = true;
}

FolderFlushes::~FolderFlushes()
{
    flushesRecorded = false;
}

QStringList FolderFlushes::Folders() const
{
    std::lock_guard guard(flushesLock);
    return flushedFolders;
}

}
