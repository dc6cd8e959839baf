#include "PrivatePcscdFolder.h"

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

namespace kiosktest {

namespace {

bool gPrivate = false;
std::string gFailure;

// Keeps the failed step and the system's word for it; false.
bool Failed(const char *step)
{
    gFailure = std::string(step) + ": " + std::strerror(errno);
    return false;
}

bool TakePrivatePcscdFolder()
{
    if (::unshare(CLONE_NEWNS) != 0)
        return Failed("unshare(CLONE_NEWNS)");
    // systemd makes every mount shared; the folder mounted below would
    // otherwise show in the machine's namespace too.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return Failed("mount --make-rprivate /");
    // pcscd makes the folder itself when it is missing; it stays, empty, as
    // after any pcscd of the machine.
    ::mkdir("/run/pcscd", 0755);
    if (::mount("tmpfs", "/run/pcscd", "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "mode=0755,size=1m") != 0)
        return Failed("mount tmpfs /run/pcscd");
    return true;
}

}

void UsePrivatePcscdFolder()
{
    gPrivate = TakePrivatePcscdFolder();
}

bool HasPrivatePcscdFolder()
{
    return gPrivate;
}

std::string WhyNoPrivatePcscdFolder()
{
    if (gPrivate)
        return {};
    return gFailure + "; a /run/pcscd of its own needs the right to mount (CAP_SYS_ADMIN)";
}

}
