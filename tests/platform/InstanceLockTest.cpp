/*
 * Checks that a named lock has one holder at a time, inside one process and between processes.
 * Constructing an InstanceLock tries to take the lock at once, isHeld tells the outcome, and
 * release or the destructor gives it up. The lock is a file in the runtime folder or, without one,
 * in the common documents folder, so the fixture redirects the environment variables behind both.
 */
#include "platform/InstanceLock.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using kiosk::InstanceLock;

namespace {

// Puts the lock folder into a temporary folder for one test.
class InstanceLockTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Both variables are saved although just one is set here, because a test below changes the
        // other.
        for (const char *name : {"XDG_RUNTIME_DIR", "KIOSK_COMMON_DOCUMENTS"})
            m_saved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path()));
    }
    void TearDown() override
    {
        for (const Saved &saved : m_saved) {
            if (saved.set)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
    }

    // The flag keeps an unset variable apart from an empty one, so TearDown can bring back either
    // state.
    struct Saved
    {
        const char *name;
        QByteArray value;
        bool set;
    };
    QTemporaryDir m_dir;
    std::vector<Saved> m_saved;
};

TEST_F(InstanceLockTest, OnlyOneHolderAtATime)
{
    InstanceLock first("Kiosk_mutex");
    ASSERT_TRUE(first.isHeld());
    EXPECT_TRUE(QFile::exists(m_dir.filePath("Kiosk_mutex.lock")));
    // The refusal works within one process as well, not just against another one.
    EXPECT_FALSE(InstanceLock("Kiosk_mutex").isHeld());
    EXPECT_TRUE(InstanceLock("Other").isHeld());

    first.release();
    EXPECT_FALSE(first.isHeld());
    {
        InstanceLock second("Kiosk_mutex");
        EXPECT_TRUE(second.isHeld());
    }
    EXPECT_TRUE(InstanceLock("Kiosk_mutex").isHeld()); // the destructor released it
}

TEST_F(InstanceLockTest, WithoutRuntimeFolderTheCommonDocumentsHoldIt)
{
    qunsetenv("XDG_RUNTIME_DIR");
    // Taking the lock has to create this folder first.
    const QString documents = m_dir.filePath("documents"); // not there yet
    qputenv("KIOSK_COMMON_DOCUMENTS", QFile::encodeName(documents));
    EXPECT_EQ(InstanceLock::lockFolder(), documents);
    InstanceLock lock("Kiosk_mutex");
    EXPECT_TRUE(lock.isHeld());
    EXPECT_TRUE(QFile::exists(documents + "/Kiosk_mutex.lock"));
}

TEST_F(InstanceLockTest, AKilledHolderLeavesNoStaleLock)
{
    // The child sends one byte through the pipe after trying the lock, so the parent does not test
    // it too early.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstanceLock lock("Kiosk_mutex");
        const char held = lock.isHeld() ? '1' : '0';
        (void)!write(ready[1], &held, 1);
        // The child keeps its lock object alive and waits here, and must never return into the
        // test runner it was forked from.
        pause();
        _exit(0);
    }
    // With the parent's copy of the writing end closed, a child that dies early ends the read
    // below instead of leaving it waiting forever.
    close(ready[1]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    EXPECT_EQ(held, '1');
    EXPECT_FALSE(InstanceLock("Kiosk_mutex").isHeld());

    // SIGKILL cannot be caught, so no destructor runs in the child and the system alone has to
    // free the lock.
    kill(child, SIGKILL);
    int status = 0;
    // Waiting for the child's end makes sure that its open files are closed before the lock is
    // tried again.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(InstanceLock("Kiosk_mutex").isHeld());
}

}
