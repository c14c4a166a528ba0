#include "StartProgram.h"

#include "Errors.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

// Starts the program as our child in a session of its own: as a child its exit status
// can be read, and in its own session no signal meant for us (a Ctrl-C, the terminal
// closing) stops it half-way through writing a device.
bool spawnProgram(const QString &program, const QStringList &arguments, int outputFd,
                  const QList<int> &inherited, const QString &workingDirectory, pid_t *pid,
                  QString *error)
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
    if (outputFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
    } else {
        posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    }
    // A descriptor put onto itself loses its close-on-exec flag in the child only.
    for (const int fd : inherited)
        posix_spawn_file_actions_adddup2(&actions, fd, fd);
    const QByteArray folder = QFile::encodeName(workingDirectory);
    if (!folder.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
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

ProgramRun startProgramUnwaited(const QString &program, const QStringList &arguments, int outputFd,
                                const QList<int> &inherited, const QString &workingDirectory)
{
    ProgramRun run;
    pid_t pid = 0;
    if (!spawnProgram(program, arguments, outputFd, inherited, workingDirectory, &pid,
                      &run.error)) {
        run.outcome = ProgramOutcome::NotStarted;
        return run;
    }
    run.pid = pid;
    return run;
}

bool programHasEnded(ProgramRun *run)
{
    int status = 0;
    const pid_t ended = ::waitpid(static_cast<pid_t>(run->pid), &status, WNOHANG);
    if (ended == run->pid && WIFEXITED(status)) {
        run->outcome = ProgramOutcome::Exited;
        run->exitStatus = WEXITSTATUS(status);
        return true;
    }
    if (ended == run->pid && WIFSIGNALED(status)) {
        run->outcome = ProgramOutcome::Signalled;
        run->signal = WTERMSIG(status);
        return true;
    }
    // Reaped by someone else: it has ended, and its status went with them.
    if (ended < 0 && errno == ECHILD) {
        run->outcome = ProgramOutcome::EndedUnseen;
        return true;
    }
    return false;
}

ProgramOutputFile::ProgramOutputFile()
{
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    m_fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (m_fd >= 0)
        return;
    // Where the file system has no unnamed files: a named one, unlinked at once.
    QByteArray name = folder + "/tessaline-output-XXXXXX";
    m_fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_fd >= 0)
        ::unlink(name.constData());
}

ProgramOutputFile::~ProgramOutputFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString ProgramOutputFile::tail(qint64 maxBytes) const
{
    struct stat info = {};
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0)
        return QString();
    const qint64 start = std::max<qint64>(0, info.st_size - maxBytes);
    QByteArray bytes(info.st_size - start, Qt::Uninitialized);
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(m_fd, bytes.data() + done, bytes.size() - done, start + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    bytes.truncate(done);
    // A cut line, or a character cut in half, would only confuse the reader.
    if (start > 0)
        bytes.remove(0, bytes.indexOf('\n') + 1);
    return QString::fromLocal8Bit(bytes);
}

ProgramRun Start_Program(const QString &NomeSW, const QStringList &Parameter,
                         std::chrono::milliseconds limit, const std::function<void()> &whileWaiting,
                         const QList<int> &inherited, const QString &workingDirectory)
{
    ProgramRun run = startProgramUnwaited(NomeSW, Parameter, -1, inherited, workingDirectory);
    if (run.pid == 0)
        return run;

    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (programHasEnded(&run))
            return run;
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
