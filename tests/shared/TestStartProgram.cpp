#include "shared/StartProgram.h"

#include "TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// A fake program: a script that records its arguments, one per line, then sleeps.
QString writeFakeProgram(const QTemporaryDir &dir, const char *sleepSeconds)
{
    const QString path = dir.filePath("fake updater");
    const QByteArray script =
        QByteArray("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"") +
        dir.filePath("args.txt").toUtf8() + "\"\nexec sleep " + sleepSeconds + "\n";
    EXPECT_TRUE(writeAll(path, script));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

bool processAlive(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0;
}

TEST(StartProgram, ReturnsWhenTheProgramEndsAndPassesArgumentsAsTheyAre)
{
    QTemporaryDir dir;
    const QString program = writeFakeProgram(dir, "0");
    int polls = 0;
    // Arguments reach the program untouched: no shell splits or expands them. Finished,
    // not timed out: the wait ends with the program.
    const ProgramRun run =
        Start_Program(program, {"-i", "a b", "$HOME", "x;rm -rf y"}, 60s, [&polls] { ++polls; });
    EXPECT_EQ(run.outcome, ProgramOutcome::Exited);
    EXPECT_EQ(readAll(dir.filePath("args.txt")), QByteArray("-i\na b\n$HOME\nx;rm -rf y\n"));
}

TEST(StartProgram, GivesHowTheProgramEnded)
{
    const struct
    {
        const char *name;
        const char *script;
        ProgramOutcome outcome;
        int exitStatus;
        int signal;
    } cases[] = {
        {"success", "#!/bin/sh\nexit 0\n", ProgramOutcome::Exited, 0, 0},
        {"failure", "#!/bin/sh\nexit 42\n", ProgramOutcome::Exited, 42, 0},
        {"ended by a signal", "#!/bin/sh\nkill -KILL $$\n", ProgramOutcome::Signalled, 0, SIGKILL},
        // What it prints goes to stderr: stdout is for our own results.
        {"printing", "#!/bin/sh\necho updating\n[ /dev/stdout -ef /dev/stderr ]\n",
         ProgramOutcome::Exited, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString program = dir.filePath("updater");
        ASSERT_TRUE(writeAll(program, c.script));
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const ProgramRun run = Start_Program(program, {}, 60s);
        EXPECT_EQ(run.outcome, c.outcome);
        EXPECT_EQ(run.exitStatus, c.exitStatus);
        EXPECT_EQ(run.signal, c.signal);
    }
}

TEST(StartProgram, GivesUpAfterTheLimitAndLeavesTheProgramRunning)
{
    QTemporaryDir dir;
    const QString program = writeFakeProgram(dir, "30");
    int polls = 0;
    QElapsedTimer clock;
    clock.start();
    const ProgramRun run = Start_Program(program, {}, 300ms, [&polls] { ++polls; });
    // Timed out, long before the program's 30 s have passed.
    EXPECT_EQ(run.outcome, ProgramOutcome::TimedOut);
    EXPECT_GE(clock.elapsed(), 300);
    // The caller was called back while waiting.
    EXPECT_GE(polls, 1);
    ASSERT_GT(run.pid, 0);
    EXPECT_TRUE(processAlive(run.pid));
    // In a session of its own: a Ctrl-C or hang-up meant for us does not stop it.
    EXPECT_NE(::getsid(pid_t(run.pid)), ::getsid(0));
    ::kill(pid_t(run.pid), SIGKILL);
}

TEST(StartProgram, ReportsAProgramThatDoesNotExist)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("Ethernet_Update");
    const ProgramRun run = Start_Program(missing, {}, 1s);
    EXPECT_EQ(run.outcome, ProgramOutcome::NotStarted);
    EXPECT_TRUE(run.error.contains(missing)) << run.error.toStdString();
}

TEST(StartProgram, ReportsAFileThatIsNotExecutable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("not_a_program");
    ASSERT_TRUE(writeAll(path, "data"));
    const ProgramRun run = Start_Program(path, {}, 1s);
    EXPECT_EQ(run.outcome, ProgramOutcome::NotStarted);
}

} // namespace
