#include "RunLock.h"

#include "Errors.h"
#include "Termination.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

qint64 readHolder(int fd)
{
    char text[32] = {};
    const ssize_t count = ::pread(fd, text, sizeof text - 1, 0);
    if (count <= 0)
        return 0;
    return QByteArray(text, count).trimmed().toLongLong();
}

} // namespace

QString runLockHolderText(qint64 holder)
{
    return holder > 0 ? QStringLiteral("process %1").arg(holder) : QStringLiteral("another process");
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
    // Whatever happens between taking the lock and noting the file for removal, a signal
    // must not leave a file that names this process behind.
    Termination::DeferTermination defer;
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        if (error)
            *error = QStringLiteral("Cannot make the lock file %1: %2")
                         .arg(m_path, systemErrorText(errno));
        return Attempt::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        m_holder = code == EWOULDBLOCK ? readHolder(fd) : 0;
        ::close(fd);
        if (code == EWOULDBLOCK)
            return Attempt::Held;
        if (error)
            *error = QStringLiteral("Cannot lock %1: %2").arg(m_path, systemErrorText(code));
        return Attempt::Failed;
    }
    // The holder before removed the file as it let go: this lock is on a file no one else
    // will find, so start again on the one at the path.
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) != 0 || ::stat(native.constData(), &named) != 0 ||
        held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
        ::close(fd);
        return Attempt::FileReplaced;
    }
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.constData(), size_t(pid.size()), 0) != pid.size()) {
        const int code = errno;
        ::unlink(native.constData());
        ::close(fd);
        if (error)
            *error = QStringLiteral("Cannot write the lock file %1: %2")
                         .arg(m_path, systemErrorText(code));
        return Attempt::Failed;
    }
    Termination::removeOnTermination(m_path);
    m_fd = fd;
    m_holder = 0;
    return Attempt::Locked;
}

void RunLock::unlock()
{
    if (!isLocked())
        return;
    Termination::DeferTermination defer;
    Termination::forgetOnTermination(m_path);
    // Removed while still held, so that a waiting process never takes a lock on a file
    // that is gone.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
}
