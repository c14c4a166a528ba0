#include "StartProgram.h"

#include "Errors.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

// Starts the program as our child in a session of its own: as a child its exit status
// can be read, and in its own session no signal meant for us (a Ctrl-C, the terminal
// closing) stops it half-way through writing a device.
bool spawnProgram(const QString &program, const QStringList &arguments,
                  const QList<int> &inherited, pid_t *pid, QString *error)
{
    const QByteArray path = QFile::encodeName(program);
    QList<QByteArray> texts{path};
    for (const QString &argument : arguments)
        texts.append(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    // A descriptor put onto itself loses its close-on-exec flag in the child only.
    for (const int fd : inherited)
        posix_spawn_file_actions_adddup2(&actions, fd, fd);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    const int failure =
        ::posix_spawn(pid, path.constData(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0) {
        *error = QStringLiteral("Cannot start %1: %2")
                     .arg(program, systemErrorText(failure));
        return false;
    }
    return true;
}

} // namespace

ProgramRun Start_Program(const QString &NomeSW, const QStringList &Parameter,
                         std::chrono::milliseconds limit, const std::function<void()> &whileWaiting,
                         const QList<int> &inherited)
{
    ProgramRun run;
    pid_t pid = 0;
    if (!spawnProgram(NomeSW, Parameter, inherited, &pid, &run.error)) {
        run.outcome = ProgramOutcome::NotStarted;
        return run;
    }
    run.pid = pid;

    QElapsedTimer clock;
    clock.start();
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid && WIFEXITED(status)) {
            run.outcome = ProgramOutcome::Exited;
            run.exitStatus = WEXITSTATUS(status);
            return run;
        }
        if (ended == pid && WIFSIGNALED(status)) {
            run.outcome = ProgramOutcome::Signalled;
            run.signal = WTERMSIG(status);
            return run;
        }
        // Reaped by someone else: it has ended, and its status went with them.
        if (ended < 0 && errno == ECHILD) {
            run.outcome = ProgramOutcome::EndedUnseen;
            return run;
        }
        // A program that outruns the wait is left to itself; once it ends it stays a
        // finished child of ours until we end, which costs nothing.
        if (clock.elapsed() >= limit.count()) {
            run.outcome = ProgramOutcome::TimedOut;
            return run;
        }
        if (whileWaiting)
            whileWaiting();
        QThread::msleep(10);
    }
}
