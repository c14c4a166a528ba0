#include "shared/RunLock.h"
#include "shared/StartProgram.h"
#include "shared/Termination.h"

#include "SpecialFiles.h"
#include "TestSupport.h"
#include "WaitForCondition.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// What a lock file of the process pid holds.
QByteArray lockContent(qint64 pid)
{
    return "tessaline run lock, process " + QByteArray::number(pid) + '\n';
}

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
    // Whatever holds a lock in its name now, it is not that process.
    EXPECT_EQ(runLockHolderText(child.pid),
              QStringLiteral("a program started by process %1, which has ended").arg(child.pid));
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(lock.lock(0ms, &error), RunLock::Result::Locked) << error.toStdString();
    EXPECT_EQ(readAll(path), lockContent(::getpid()));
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
    EXPECT_EQ(readAll(path), lockContent(::getpid()));
    lock.unlock();
    EXPECT_FALSE(QFile::exists(path));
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

// Runs that take and let go of one lock over and over all get it in turn: one that comes
// upon the file while its holder removes it starts again rather than refusing the file.
TEST(RunLock, RunsTakingTurnsNeverRefuseEachOther)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bin.lock"));
    constexpr int runs = 4;
    constexpr int turns = 1500;
    std::vector<pid_t> children;
    for (int k = 0; k < runs; ++k) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (int turn = 0; turn < turns; ++turn) {
                RunLock lock(path);
                QString error;
                if (lock.lock(std::chrono::milliseconds(generousWaitMs), &error) != RunLock::Result::Locked) {
                    ::fprintf(stderr, "turn %d: %s\n", turn, qPrintable(error));
                    ::_exit(1);
                }
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST(RunLock, LockFileThatCannotBeMadeSaysWhy)
{
    QTemporaryDir dir;
    // A file where the folder should be.
    const QString notFolder = dir.filePath(QStringLiteral("file"));
    ASSERT_TRUE(writeAll(notFolder, "x"));
    RunLock lock(notFolder + QStringLiteral("/bin.lock"));
    QString error;
    EXPECT_EQ(lock.lock(0ms, &error), RunLock::Result::Failed);
    EXPECT_EQ(error,
              QStringLiteral("Cannot make the lock file %1/bin.lock: Not a directory").arg(notFolder));
}

// What stands at a path, as a test compares it before and after.
struct PathState
{
    mode_t mode = 0;
    nlink_t links = 0;
    ino_t inode = 0;
    QByteArray content;
    QString linkTarget;

    bool operator==(const PathState &) const = default;
};

PathState stateOf(const QString &path)
{
    PathState state;
    struct stat found {};
    if (::lstat(QFile::encodeName(path).constData(), &found) != 0)
        return state;
    state.mode = found.st_mode;
    state.links = found.st_nlink;
    state.inode = found.st_ino;
    if (S_ISREG(found.st_mode))
        state.content = readAll(path);
    state.linkTarget = QFile::symLinkTarget(path);
    return state;
}

// Whatever stands at the lock's path and was not made by a lock is left exactly as it was,
// and the run is refused naming it, whether another lock of ours is waiting or not.
TEST(RunLock, PlantedLockPathsAreLeftAsTheyWere)
{
    QTemporaryDir dir;
    const QString precious = dir.filePath(QStringLiteral("precious"));
    ASSERT_TRUE(writeAll(precious, "keep me"));
    struct Case
    {
        const char *name;
        std::function<bool(const QString &)> plant;
        QString what;
    };
    const Case cases[] = {
        {"a file of the user's", [](const QString &p) { return writeAll(p, "my notes\n"); },
         QStringLiteral("a file")},
        // Even one that reads like ours: a second name would have the lock write through it.
        {"a hard link",
         [&](const QString &p) {
             return writeAll(precious, lockContent(1)) &&
                    ::link(QFile::encodeName(precious).constData(), QFile::encodeName(p).constData()) == 0;
         },
         QStringLiteral("a file with other names (hard links)")},
        {"a FIFO", [](const QString &p) { return makeFifo(p); }, QStringLiteral("a FIFO")},
        {"a symbolic link to a file", [&](const QString &p) { return QFile::link(precious, p); },
         QStringLiteral("a symbolic link")},
        {"a symbolic link to nothing",
         [&](const QString &p) { return QFile::link(dir.filePath(QStringLiteral("none")), p); },
         QStringLiteral("a symbolic link")},
        {"an empty file", [](const QString &p) { return writeAll(p, ""); }, QStringLiteral("a file")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("out.lock"));
        ASSERT_TRUE(c.plant(path));
        const PathState before = stateOf(path);
        const PathState preciousBefore = stateOf(precious);
        RunLock lock(path);
        QString error;
        EXPECT_EQ(lock.lock(0ms, &error), RunLock::Result::Failed);
        EXPECT_EQ(error, QStringLiteral("Cannot lock: %1 is %2, not a lock file of this program; "
                                        "it is left as it is.")
                             .arg(path, c.what));
        lock.unlock();
        EXPECT_TRUE(stateOf(path) == before);
        EXPECT_TRUE(stateOf(precious) == preciousBefore);
        ASSERT_EQ(::unlink(QFile::encodeName(path).constData()), 0);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none"))));
}

// A program started with the lock's descriptor holds the lock until it ends, however the
// process that took it ends; the file stays meanwhile, so that no later run locks another,
// and is taken over and removed once the program has ended.
TEST(RunLock, ProgramThatInheritsTheLockHoldsItUntilItEnds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bin.lock"));
    const QString program = dir.filePath(QStringLiteral("updater"));
    ASSERT_TRUE(writeAll(program, "#!/bin/sh\n: > \"$0.started\"\n"
                                  "while [ ! -e \"$0.release\" ]; do sleep 0.02; done\n"));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    struct Case
    {
        const char *name;
        int signal; // 0: the taker lets the lock go itself, as after the limit of its wait
    };
    // However a case ends, its program does not wait on.
    struct Release
    {
        QString path;
        ~Release() { writeAll(path, ""); }
    };
    for (const Case &c : {Case{"the taker lets go", 0}, Case{"SIGTERM", SIGTERM},
                          Case{"SIGKILL", SIGKILL}}) {
        SCOPED_TRACE(c.name);
        QFile::remove(program + QStringLiteral(".started"));
        QFile::remove(program + QStringLiteral(".release"));
        const Release release{program + QStringLiteral(".release")};
        const pid_t taker = ::fork();
        if (taker == 0) {
            Termination::install();
            RunLock lock(path);
            if (lock.lock(0ms, nullptr) != RunLock::Result::Locked)
                ::_exit(3);
            const ProgramRun run = Start_Program(program, {}, 10ms, {}, {lock.descriptor()});
            if (run.outcome != ProgramOutcome::TimedOut)
                ::_exit(4);
            if (c.signal == 0) {
                lock.unlock();
                ::_exit(0);
            }
            for (;;)
                ::pause();
        }
        ASSERT_TRUE(waitForCondition([&] { return QFile::exists(program + QStringLiteral(".started")); }));
        if (c.signal != 0)
            ::kill(taker, c.signal);
        int status = 0;
        ::waitpid(taker, &status, 0);
        EXPECT_TRUE(c.signal == 0 ? WIFEXITED(status) && WEXITSTATUS(status) == 0
                                  : WIFSIGNALED(status) && WTERMSIG(status) == c.signal)
            << status;

        RunLock next(path);
        QString error;
        EXPECT_EQ(next.lock(0ms, &error), RunLock::Result::Held);
        EXPECT_EQ(next.holder(), taker);
        EXPECT_EQ(readAll(path), lockContent(taker));

        ASSERT_TRUE(writeAll(program + QStringLiteral(".release"), ""));
        EXPECT_EQ(next.lock(std::chrono::milliseconds(generousWaitMs), &error),
                  RunLock::Result::Locked)
            << error.toStdString();
        EXPECT_EQ(readAll(path), lockContent(::getpid()));
        next.unlock();
        EXPECT_FALSE(QFile::exists(path));
    }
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
