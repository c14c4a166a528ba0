/*
 * Opens files for reading only when they are regular ones, and words the reasons when they are
 * not. openRegularFile checks the descriptor it has opened, and on failure looks at the path again
 * to explain it, with brokenLinkReason for dangling links. The other functions only inspect a
 * path: pathExists looks at a link itself, nodeKindName at what it leads to.
 */
#include "RegularFile.h"

#include "Errors.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString cannotRead(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot read %1: %2").arg(path, reason);
}

QString notRegular(const QString &path)
{
    return QStringLiteral("%1 is not a regular file.").arg(path);
}

} // namespace

bool openRegularFile(QFile &file, const QString &path, QString *error, QIODevice::OpenMode mode)
{
    // Lets each failing branch report and return in one statement; error may be null.
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty())
        return fail(cannotRead(path, QStringLiteral("no file is named")));
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer. On a
    // regular file the flag changes nothing.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Saved at once, because the calls below may overwrite errno before the message is built.
        const int code = errno;
        // A socket cannot be opened at all; name it for what it is.
        struct stat status {};
        if (::stat(native.constData(), &status) == 0 && !S_ISREG(status.st_mode))
            return fail(notRegular(path));
        const QString broken = brokenLinkReason(path);
        return fail(cannotRead(path, broken.isEmpty() ? systemErrorText(code) : broken));
    }
    // Asks the open descriptor, not the path, so the answer holds for the very file that will be
    // read even if the path is replaced meanwhile. A folder opens without error and is refused
    // here.
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int code = errno;
        ::close(fd);
        return fail(cannotRead(path, systemErrorText(code)));
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return fail(notRegular(path));
    }
    // The name is set first, as Qt does not allow renaming an open QFile. From a successful open
    // on, AutoCloseHandle makes file the descriptor's owner; until then each failing branch closes
    // it itself.
    file.setFileName(path);
    if (!file.open(fd, QIODevice::ReadOnly | mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(cannotRead(path, file.errorString()));
    }
    return true;
}

bool pathExists(const QString &path)
{
    struct stat status {};
    const QByteArray native = QFile::encodeName(path);
    return !native.isEmpty() && ::lstat(native.constData(), &status) == 0;
}

QString brokenLinkReason(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    if (native.isEmpty() || ::lstat(native.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
        return QString();
    if (::stat(native.constData(), &status) == 0)
        return QString();
    // Only a missing target, a non-folder on the way or a loop counts as broken. Other errors,
    // such as denied access, give an empty reason, and openRegularFile then shows the system's
    // text.
    const int code = errno;
    if (code != ENOENT && code != ENOTDIR && code != ELOOP)
        return QString();
    // readlink writes no terminating zero, so the text is cut to the returned length. It is the
    // first link's target as stored, not the end of a chain.
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink(native.constData(), target.data(), size_t(target.size()));
    const QString shown = length < 0 ? QStringLiteral("?") : QFile::decodeName(target.left(length));
    if (code == ELOOP)
        return QStringLiteral("it is a link to %1, whose links go round in a loop").arg(shown);
    return QStringLiteral("it is a link to %1, which does not exist").arg(shown);
}

QString nodeKindName(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    if (native.isEmpty() || ::stat(native.constData(), &status) != 0)
        return QString();
    switch (status.st_mode & S_IFMT) {
    case S_IFREG:
        return QStringLiteral("a file");
    case S_IFDIR:
        return QStringLiteral("a folder");
    case S_IFIFO:
        return QStringLiteral("a FIFO");
    case S_IFCHR:
        return QStringLiteral("a character device");
    case S_IFBLK:
        return QStringLiteral("a block device");
    case S_IFSOCK:
        return QStringLiteral("a socket");
    }
    return QStringLiteral("a special file");
}
