// Linked into every test program of the ThreadSanitizer build.
//
// QProcess starts its child with clone(CLONE_VM | CLONE_VFORK): the child runs
// in this process's memory until it execs. The race checker's clone hook then
// runs its "after fork in the child" step in that shared memory, so this
// process ends up with the checks of the starting thread switched off, its
// other threads counted as gone and a flag that kills it at its next new
// thread. Every test that starts a fixture server would lose its checks that
// way. The child gets a memory of its own here, as a plain fork would give it;
// it still execs at once and the parent still waits for that.

#include <cstdarg>
#include <sched.h>
#include <sys/types.h>

extern "C" int __interceptor_clone(int (*fn)(void *), void *stack, int flags, void *arg, ...);

extern "C" int clone(int (*fn)(void *), void *stack, int flags, void *arg, ...)
{
    va_list rest;
    va_start(rest, arg);
    auto *parentTid = va_arg(rest, pid_t *);
    void *tls = va_arg(rest, void *);
    auto *childTid = va_arg(rest, pid_t *);
    va_end(rest);
    if ((flags & CLONE_VM) && (flags & CLONE_VFORK))
        flags &= ~CLONE_VM;
    return __interceptor_clone(fn, stack, flags, arg, parentTid, tls, childTid);
}
