#include "shared/RunLock.h"
#include "shared/Termination.h"

#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <thread>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Runs body in a child process and gives how it ended, as waitpid reports it. The child
// leaves by _exit, so nothing of this process's test state is torn down twice.
int inChild(const std::function<int()> &body)
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// A child that takes the lock, tells the parent through a pipe, and waits to be ended.
struct LockingChild
{
    pid_t pid = -1;

    explicit LockingChild(const QString &lockPath)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            Termination::install();
            RunLock lock(lockPath);
            const char taken = lock.lock(0ms, nullptr) == RunLock::Result::Locked ? 'y' : 'n';
            (void)::write(ready[1], &taken, 1);
            for (;;)
                ::pause();
        }
        char taken = 'n';
        (void)::read(ready[0], &taken, 1);
        ::close(ready[0]);
        ::close(ready[1]);
        if (taken != 'y')
            pid = -1;
    }

    // Ends the child with signal and gives how it ended.
    int end(int signal) const
    {
        ::kill(pid, signal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    }
};

// A lock file that a child process holds.
class HeldLockTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_GT(child.pid, 0); }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bin.lock"));
    const LockingChild child{path};
};

TEST_F(HeldLockTest, OneHolderAtATimeNamedByItsProcess)
{
    RunLock lock(path);
    QString error;
    EXPECT_EQ(lock.lock(0ms, &error), RunLock::Result::Held);
    EXPECT_EQ(lock.holder(), child.pid);
    EXPECT_EQ(runLockHolderText(lock.holder()), QStringLiteral("process %1").arg(child.pid));
    // Waiting gives up when the holder stays.
    EXPECT_EQ(lock.lock(100ms, &error), RunLock::Result::Held);

    // A signal ends the holder: its lock is free, and its file gone with it.
    const int status = child.end(SIGTERM);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(lock.lock(0ms, &error), RunLock::Result::Locked) << error.toStdString();
    EXPECT_EQ(readAll(path), QByteArray::number(qint64(::getpid())) + '\n');
    lock.unlock();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(HeldLockTest, DeadHoldersLockIsTakenOver)
{
    // SIGKILL leaves the file naming the dead process behind; the kernel's lock went.
    child.end(SIGKILL);
    ASSERT_TRUE(QFile::exists(path));

    RunLock lock(path);
    QString error;
    EXPECT_EQ(lock.lock(0ms, &error), RunLock::Result::Locked) << error.toStdString();
    EXPECT_EQ(readAll(path), QByteArray::number(qint64(::getpid())) + '\n');
}

TEST_F(HeldLockTest, WaitsForAHolderThatLetsGo)
{
    RunLock lock(path);
    QString error;
    ASSERT_EQ(lock.lock(0ms, &error), RunLock::Result::Held);
    std::thread ender([this] { child.end(SIGTERM); });
    EXPECT_EQ(lock.lock(std::chrono::milliseconds(generousWaitMs), &error), RunLock::Result::Locked)
        << error.toStdString();
    ender.join();
}

TEST(RunLock, LockFileThatCannotBeMadeSaysWhy)
{
    QTemporaryDir dir;
    // A link in the lock file's place would have the lock write through it.
    const QString target = dir.filePath(QStringLiteral("precious"));
    ASSERT_TRUE(writeAll(target, "keep me"));
    const QString linked = dir.filePath(QStringLiteral("linked.lock"));
    ASSERT_TRUE(QFile::link(target, linked));
    // A file where the folder should be.
    const QString notFolder = dir.filePath(QStringLiteral("file"));
    ASSERT_TRUE(writeAll(notFolder, "x"));
    struct Case
    {
        const char *name;
        QString path;
        QString error;
    };
    const Case cases[] = {
        {"link", linked,
         QStringLiteral("Cannot make the lock file %1: Too many levels of symbolic links").arg(linked)},
        {"no folder", notFolder + QStringLiteral("/bin.lock"),
         QStringLiteral("Cannot make the lock file %1/bin.lock: Not a directory").arg(notFolder)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RunLock lock(c.path);
        QString error;
        EXPECT_EQ(lock.lock(0ms, &error), RunLock::Result::Failed);
        EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(readAll(target), QByteArray("keep me"));
}

// A signal in the middle of a deferring scope ends the program at the scope's end, with
// the work of the scope done; outside any scope it ends the program at once. Either way the
// files noted for removal are gone.
TEST(Termination, SignalsWaitForTheScopeAndRemoveNotedFiles)
{
    QTemporaryDir dir;
    const QString noted = dir.filePath(QStringLiteral("noted.lock"));
    const QString done = dir.filePath(QStringLiteral("done"));
    const QString after = dir.filePath(QStringLiteral("after"));
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        QFile::remove(done);
        QFile::remove(after);
        ASSERT_TRUE(writeAll(noted, "1"));
        const int status = inChild([&] {
            Termination::install();
            Termination::removeOnTermination(noted);
            {
                Termination::DeferTermination defer;
                ::raise(signal);
                writeAll(done, "inside");
            }
            writeAll(after, "after the scope");
            return 0;
        });
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_TRUE(QFile::exists(done));
        EXPECT_FALSE(QFile::exists(after));
        EXPECT_FALSE(QFile::exists(noted));
    }
}

TEST(Termination, IgnoredSignalStaysIgnored)
{
    const int status = inChild([] {
        std::signal(SIGHUP, SIG_IGN);
        Termination::install();
        ::raise(SIGHUP);
        return 7;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << status;
}

} // namespace
