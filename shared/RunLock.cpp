#include "RunLock.h"

#include "Errors.h"
#include "Termination.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a lock file of ours holds: this line and nothing else, so that a file of the user's
// that happens to stand at the path is never taken for one.
const QByteArray contentPrefix = QByteArrayLiteral("tessaline run lock, process ");

QByteArray lockContent()
{
    return contentPrefix + QByteArray::number(qint64(::getpid())) + '\n';
}

QByteArray readContent(int fd)
{
    char text[96] = {};
    const ssize_t count = ::pread(fd, text, sizeof text, 0);
    return count > 0 ? QByteArray(text, count) : QByteArray();
}

// The process a lock file of ours names; 0 for anything else.
qint64 holderIn(const QByteArray &content)
{
    if (!content.startsWith(contentPrefix) || !content.endsWith('\n'))
        return 0;
    const QByteArray digits = content.mid(contentPrefix.size()).chopped(1);
    bool ok = false;
    const qint64 pid = digits.toLongLong(&ok);
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return 0;
    }
    return ok && pid > 0 ? pid : 0;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Makes the lock file at path, already locked and holding content, where nothing stands
// there; -1 with errno (EEXIST where something does). The file is made nameless, filled and
// locked first and then given its name in one step, so that no one ever finds it empty.
int createLockFile(const QByteArray &path, const QByteArray &content)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path)).path());
    const int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
    if (fd >= 0) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        if (::pwrite(fd, content.constData(), size_t(content.size()), 0) == content.size()
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW) == 0)
            return fd;
        const int code = errno;
        ::close(fd);
        if (code == EEXIST) {
            errno = code;
            return -1;
        }
        // Any other failure: make it by name below, which says why where it fails too.
    }
    // File systems without nameless files (NFS): made by name, exclusively. Between the
    // making and the lock another run may find it empty and refuse it, never take it.
    const int named = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (named < 0)
        return -1;
    if (::flock(named, LOCK_EX) != 0
        || ::pwrite(named, content.constData(), size_t(content.size()), 0) != content.size()) {
        const int code = errno;
        ::unlink(path.constData());
        ::close(named);
        errno = code;
        return -1;
    }
    return named;
}

QString notOurs(const QString &path, const QString &what)
{
    return QStringLiteral("Cannot lock: %1 is %2, not a lock file of this program; it is left as "
                          "it is.")
        .arg(path, what);
}

QString kindOf(mode_t mode)
{
    if (S_ISLNK(mode))
        return QStringLiteral("a symbolic link");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    return QStringLiteral("a file of another kind");
}

// Whether the process named in a lock file is gone. A program it started with the lock's
// descriptor (the updater) then holds the lock on, and the messages say so rather than
// send the user after a process that is not there.
bool holderHasEnded(qint64 holder)
{
    return holder > 0 && ::kill(pid_t(holder), 0) != 0 && errno == ESRCH;
}

} // namespace

QString runLockHolderText(qint64 holder, const RunLockHolderWords &words)
{
    if (holder <= 0)
        return words.unknown;
    return (holderHasEnded(holder) ? words.startedByEnded : words.process).arg(holder);
}

RunLock::RunLock(const QString &lockPath)
    : m_path(lockPath)
{
}

RunLock::~RunLock()
{
    unlock();
}

RunLock::Result RunLock::lock(std::chrono::milliseconds wait, QString *error)
{
    if (isLocked())
        return Result::Locked;
    QDeadlineTimer deadline(wait);
    for (;;) {
        switch (tryOnce(error)) {
        case Attempt::Locked:
            return Result::Locked;
        case Attempt::Failed:
            return Result::Failed;
        case Attempt::FileReplaced:
            continue;
        case Attempt::Held:
            if (deadline.hasExpired())
                return Result::Held;
            QThread::msleep(20);
            break;
        }
    }
}

RunLock::Attempt RunLock::tryOnce(QString *error)
{
    const QByteArray native = QFile::encodeName(m_path);
    const auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return Attempt::Failed;
    };
    // Whatever happens between taking the lock and noting it for release, a signal must not
    // leave a file that names this process behind.
    Termination::DeferTermination defer;
    int fd = createLockFile(native, lockContent());
    if (fd < 0 && errno != EEXIST)
        return fail(QStringLiteral("Cannot make the lock file %1: %2").arg(m_path, systemErrorText(errno)));
    if (fd < 0) {
        // Something stands there: only a lock file of ours, left by a run that ended
        // without removing it, is taken over. Anything else is left exactly as it is.
        struct stat found {};
        if (::lstat(native.constData(), &found) != 0)
            return errno == ENOENT ? Attempt::FileReplaced
                                   : fail(QStringLiteral("Cannot lock %1: %2").arg(m_path, systemErrorText(errno)));
        if (!S_ISREG(found.st_mode))
            return fail(notOurs(m_path, kindOf(found.st_mode)));
        // A holder letting go removes the file, and for a moment during the removal its
        // name may still show a count of no names: it is going, so start again.
        if (found.st_nlink == 0)
            return Attempt::FileReplaced;
        if (found.st_nlink != 1)
            return fail(notOurs(m_path, QStringLiteral("a file with other names (hard links)")));
        fd = ::open(native.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return errno == ENOENT ? Attempt::FileReplaced
                                   : fail(QStringLiteral("Cannot open the lock file %1: %2")
                                              .arg(m_path, systemErrorText(errno)));
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !sameFile(opened, found)) {
            ::close(fd);
            return Attempt::FileReplaced;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int code = errno;
            m_holder = code == EWOULDBLOCK ? holderIn(readContent(fd)) : 0;
            ::close(fd);
            if (code == EWOULDBLOCK)
                return Attempt::Held;
            return fail(QStringLiteral("Cannot lock %1: %2").arg(m_path, systemErrorText(code)));
        }
        // The holder before removed the file as it let go: this lock is on a file no one
        // else will find, so start again on the one at the path.
        struct stat named {};
        if (::fstat(fd, &opened) != 0 || opened.st_nlink != 1 || ::stat(native.constData(), &named) != 0
            || !sameFile(opened, named)) {
            ::close(fd);
            return Attempt::FileReplaced;
        }
        if (holderIn(readContent(fd)) == 0) {
            ::close(fd);
            return fail(notOurs(m_path, QStringLiteral("a file")));
        }
        const QByteArray content = lockContent();
        if (::ftruncate(fd, 0) != 0
            || ::pwrite(fd, content.constData(), size_t(content.size()), 0) != content.size()) {
            const int code = errno;
            ::close(fd);
            return fail(QStringLiteral("Cannot write the lock file %1: %2").arg(m_path, systemErrorText(code)));
        }
    }
    Termination::releaseLockOnTermination(m_path, fd);
    m_fd = fd;
    m_holder = 0;
    return Attempt::Locked;
}

void RunLock::unlock()
{
    if (!isLocked())
        return;
    Termination::DeferTermination defer;
    Termination::forgetLockOnTermination(m_fd);
    Termination::releaseLockFile(QFile::encodeName(m_path).constData(), m_fd);
    m_fd = -1;
}
