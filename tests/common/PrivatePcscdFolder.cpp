#include "PrivatePcscdFolder.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

namespace kiosktest {

namespace {

bool gPrivate = false;

}

void UsePrivatePcscdFolder()
{
    if (::unshare(CLONE_NEWNS) != 0)
        return;
    // systemd makes every mount shared; the folder mounted below would
    // otherwise show in the machine's namespace too.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return;
    // pcscd makes the folder itself when it is missing; it stays, empty, as
    // after any pcscd of the machine.
    ::mkdir("/run/pcscd", 0755);
    gPrivate = ::mount("tmpfs", "/run/pcscd", "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "mode=0755,size=1m") == 0;
}

bool HasPrivatePcscdFolder()
{
    return gPrivate;
}

}
