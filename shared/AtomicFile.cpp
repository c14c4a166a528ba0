#include "AtomicFile.h"

#include "Errors.h"
#include "FileSteps.h"
#include "RegularFile.h"
#include "Termination.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QThread>

#include <chrono>
#include <filesystem>
#include <memory>
#include <system_error>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace FileSteps;

namespace {

const QString standardOutputPath = QStringLiteral("-");

// Creates an empty file named prefix and six random letters or digits, exclusively: its
// name is free for a rename over it. Empty with the system's reason when none can be made.
QString reserveName(const QString &prefix, QString *reason)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = prefix + randomPart();
        const int fd = ::open(QFile::encodeName(name).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST)
            break;
    }
    *reason = systemErrorText(errno);
    return QString();
}

bool renameOver(const QString &from, const QString &to, QString *reason)
{
    std::error_code ec;
    std::filesystem::rename(from.toStdString(), to.toStdString(), ec);
    if (ec && reason)
        *reason = QString::fromStdString(ec.message());
    return !ec;
}

// The permissions of a file the user or the updater reads; QTemporaryFile makes files
// that only their owner can read.
void makeReadable(QFileDevice &file)
{
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
}

// Moves from to to unless a file stands at to; *existed tells that case apart.
bool moveWithoutReplacing(const QString &from, const QString &to, bool *existed, QString *reason)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    *existed = false;
    int result = ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(),
                             RENAME_NOREPLACE);
    // A file system that cannot rename without replacing can still link exclusively.
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
        result = ::link(source.constData(), target.constData());
        if (result == 0)
            ::unlink(source.constData());
    }
    if (result == 0)
        return true;
    *existed = errno == EEXIST;
    *reason = systemErrorText(errno);
    return false;
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).path();
}

bool createFileWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    QTemporaryFile temp(path + QStringLiteral(".XXXXXX"));
    if (!temp.open()) {
        if (error)
            *error = cannotWrite(path, temp.errorString());
        return false;
    }
    makeReadable(temp);
    QString reason;
    if (!writeAndSync(temp, bytes, &reason)) {
        if (error)
            *error = cannotWrite(path, reason);
        return false;
    }
    temp.close();
    bool existed = false;
    if (!moveWithoutReplacing(temp.fileName(), path, &existed, &reason)) {
        if (error)
            *error = existed ? existsAlreadyMessage(path) : cannotWrite(path, reason);
        return false;
    }
    // Moved: there is nothing left for the temporary file to remove.
    temp.setAutoRemove(false);
    if (!syncFolder(folderOf(path), &reason)) {
        if (error)
            *error = cannotWrite(path, reason);
        return false;
    }
    return true;
}

// Replaces the regular file at path (no link) whole, in its own folder.
bool replaceFileWhole(const QString &path, const QString &shown, const QByteArray &bytes,
                      QString *error)
{
    QSaveFile file(path);
    // Writing in place could leave half a file behind; never fall back to it.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = cannotWrite(shown, file.errorString());
        return false;
    }
    // Written past Qt's buffer: commit() would not notice a buffered write that fails
    // only when it reaches the disk, and would put a cut-off file in place.
    QString reason;
    if (!writeAndSync(file, bytes, &reason)) {
        if (error)
            *error = cannotWrite(shown, reason);
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = cannotWrite(shown, file.errorString());
        return false;
    }
    if (!syncFolder(folderOf(path), &reason)) {
        if (error)
            *error = cannotWrite(shown, reason);
        return false;
    }
    return true;
}

// How long a write into a FIFO waits for a program to open it for reading: a script's reader
// started beside the program may open it a moment later.
constexpr std::chrono::seconds fifoReaderWait{3};

// Opens a FIFO or character device for writing. Opening a FIFO that no program reads would
// wait until one does, which may be never, and a window that saves would freeze: the open
// does not wait, and is tried again for fifoReaderWait. -1 with errno where it fails, and
// *noReader set where no program opened the FIFO in that time.
int openNodeForWriting(const QString &path, bool *noReader)
{
    const QByteArray native = QFile::encodeName(path);
    const auto open = [&native] {
        return ::open(native.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    };
    int fd = open();
    struct stat status
    {
    };
    if (fd < 0 && errno == ENXIO && ::stat(native.constData(), &status) == 0 &&
        S_ISFIFO(status.st_mode)) {
        const QDeadlineTimer deadline(fifoReaderWait);
        while (fd < 0 && errno == ENXIO && !deadline.hasExpired()) {
            QThread::msleep(20);
            fd = open();
        }
        *noReader = fd < 0 && errno == ENXIO;
    }
    if (fd < 0)
        return -1;
    // Once open, the bytes are written as to any FIFO: the write waits while its reader reads.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        const int failure = errno;
        ::close(fd);
        errno = failure;
        return -1;
    }
    return fd;
}

// Writes bytes into a FIFO or character device as it stands, as cp does: such a node holds
// no file to replace, and replacing it would take it away from every other program.
bool writeIntoNode(const QString &path, const QByteArray &bytes, QString *error)
{
    QFile file;
    bool noReader = false;
    const int fd = openNodeForWriting(path, &noReader);
    QString reason;
    if (noReader) {
        reason = QStringLiteral("it is a FIFO that no program reads");
    } else if (fd < 0 || !file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        reason = systemErrorText(fd < 0 ? errno : EBADF);
        if (fd >= 0)
            ::close(fd);
    } else if (writeBytes(file, bytes, &reason)) {
        file.close();
        return true;
    }
    if (error)
        *error = cannotWrite(path, reason);
    return false;
}

// What stands at a path that is about to be written, once its links are followed.
struct WriteTarget
{
    enum class Kind {
        Missing, // nothing: a file is created at path
        Regular, // a regular file, at the end of path's links: replaced whole
        Node,    // a FIFO or a character device: written into
    };
    Kind kind = Kind::Missing;
    QString path; // where the links lead; path itself for anything but a link
};

bool findWriteTarget(const QString &path, WriteTarget *target, QString *error)
{
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    target->path = path;
    if (native.isEmpty())
        return fail(cannotWrite(path, systemErrorText(ENOENT)));
    if (::lstat(native.constData(), &status) != 0) {
        if (errno != ENOENT)
            return fail(cannotWrite(path, systemErrorText(errno)));
        target->kind = WriteTarget::Kind::Missing;
        return true;
    }
    const bool isLink = S_ISLNK(status.st_mode);
    if (isLink && ::stat(native.constData(), &status) != 0) {
        const QString broken = brokenLinkReason(path);
        return fail(cannotWrite(path, broken.isEmpty() ? systemErrorText(errno) : broken));
    }
    if (S_ISDIR(status.st_mode))
        return fail(cannotWrite(path, QStringLiteral("it is a folder")));
    if (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode)) {
        target->kind = WriteTarget::Kind::Node;
        return true;
    }
    // A socket cannot be written at all, and a disk is not a file's place.
    if (!S_ISREG(status.st_mode))
        return fail(cannotWrite(path, QStringLiteral("it is not a regular file")));
    target->kind = WriteTarget::Kind::Regular;
    if (isLink) {
        char *real = ::realpath(native.constData(), nullptr);
        if (!real)
            return fail(cannotWrite(path, systemErrorText(errno)));
        target->path = QFile::decodeName(real);
        ::free(real);
    }
    return true;
}

} // namespace

QString existsAlreadyMessage(const QString &path)
{
    return QStringLiteral("%1 exists already.").arg(path);
}

bool isWrittenInto(const QString &path)
{
    WriteTarget target;
    return path == standardOutputPath ||
           (findWriteTarget(path, &target, nullptr) && target.kind == WriteTarget::Kind::Node);
}

bool writeFileWhole(const QString &path, const QByteArray &bytes, QString *error, IfExists ifExists)
{
    if (path == standardOutputPath) {
        QFile out;
        QString reason;
        if (out.open(STDOUT_FILENO, QIODevice::WriteOnly, QFileDevice::DontCloseHandle) &&
            writeBytes(out, bytes, &reason))
            return true;
        if (error)
            *error = QStringLiteral("Cannot write the standard output: %1")
                         .arg(reason.isEmpty() ? out.errorString() : reason);
        return false;
    }
    WriteTarget target;
    if (!findWriteTarget(path, &target, error))
        return false;
    // Outside the deferral: a FIFO waits for its reader, and Ctrl-C must still end it.
    if (target.kind == WriteTarget::Kind::Node)
        return writeIntoNode(path, bytes, error);
    Termination::DeferTermination defer;
    if (ifExists == IfExists::Keep) {
        if (target.kind != WriteTarget::Kind::Missing) {
            if (error)
                *error = existsAlreadyMessage(path);
            return false;
        }
        return createFileWhole(path, bytes, error);
    }
    return replaceFileWhole(target.path, path, bytes, error);
}

bool writeFilesWhole(const QList<std::pair<QString, QByteArray>> &files, QString *error)
{
    Termination::DeferTermination defer;
    struct Pending {
        QString shown;  // the path as given, as messages name it
        QString target; // where its links lead
        QString temp;
        QString backup;
        bool replaced = false;
    };
    QList<Pending> pending;

    auto discard = [&pending] {
        for (const Pending &p : pending) {
            if (!p.temp.isEmpty())
                QFile::remove(p.temp);
        }
    };

    for (const auto &[path, bytes] : files) {
        WriteTarget target;
        if (!findWriteTarget(path, &target, error)) {
            discard();
            return false;
        }
        // One file of a set cannot be a FIFO that the others are not written with.
        if (target.kind == WriteTarget::Kind::Node) {
            if (error)
                *error = cannotWrite(path, QStringLiteral("it is not a regular file"));
            discard();
            return false;
        }
        QTemporaryFile temp(target.path + QStringLiteral(".XXXXXX"));
        temp.setAutoRemove(false);
        if (!temp.open()) {
            if (error)
                *error = cannotWrite(path, temp.errorString());
            discard();
            return false;
        }
        pending.append({path, target.path, temp.fileName(), QString()});
        makeReadable(temp);
        QString reason;
        if (!writeAndSync(temp, bytes, &reason)) {
            if (error)
                *error = cannotWrite(path, reason);
            temp.close();
            discard();
            return false;
        }
        temp.close();
    }

    // Puts every old file back; the paths that could not be are named in *left, each with
    // what stands there now.
    auto rollBack = [&pending](QStringList *left) {
        for (Pending &p : pending) {
            bool restored = true;
            if (p.replaced && p.backup.isEmpty())
                restored = QFile::remove(p.target);
            else if (!p.backup.isEmpty())
                restored = renameOver(p.backup, p.target, nullptr);
            if (!restored) {
                left->append(p.backup.isEmpty()
                                 ? QStringLiteral("%1 (the new file)").arg(p.shown)
                                 : QStringLiteral("%1 (the new file; the old one is %2)")
                                       .arg(p.shown, p.backup));
            }
            QFile::remove(p.temp);
        }
    };
    auto failAndRollBack = [&](const QString &message) {
        QStringList left;
        rollBack(&left);
        if (error) {
            *error = message;
            if (!left.isEmpty())
                *error += QStringLiteral(" The old files could not all be put back: the set is "
                                         "mixed. Left in place: %1.")
                              .arg(left.join(QStringLiteral(", ")));
        }
        return false;
    };

    for (Pending &p : pending) {
        QString reason;
        if (pathExists(p.target)) {
            // Keep the old file under a free name until every new one is in place.
            const QString backup = reserveName(p.target + QStringLiteral(".old."), &reason);
            if (backup.isEmpty())
                return failAndRollBack(cannotWrite(p.shown, reason));
            if (!renameOver(p.target, backup, &reason)) {
                QFile::remove(backup);
                return failAndRollBack(cannotWrite(p.shown, reason));
            }
            p.backup = backup;
        }
        if (!renameOver(p.temp, p.target, &reason))
            return failAndRollBack(cannotWrite(p.shown, reason));
        p.replaced = true;
    }
    QString reason;
    for (const Pending &p : pending) {
        if (!syncFolder(folderOf(p.target), &reason)) {
            if (error)
                *error = cannotWrite(p.shown, reason);
            return false;
        }
    }
    for (const Pending &p : pending) {
        if (!p.backup.isEmpty())
            QFile::remove(p.backup);
    }
    return true;
}

QString notAFolderMessage(const QString &path)
{
    // /dev/null or a FIFO in a folder's place is named as what it is.
    const QString kind = nodeKindName(path);
    return QStringLiteral("%1 is %2, not a folder.")
        .arg(path, kind.isEmpty() ? QStringLiteral("a file") : kind);
}

bool makeFolder(const QString &path, QString *error)
{
    // The parts of the path that are missing, deepest first; the nearest part that exists
    // tells a file in a folder's place.
    QStringList missing;
    for (QString part = QDir::cleanPath(path); !part.isEmpty();) {
        const QFileInfo info(part);
        if (info.exists()) {
            if (info.isDir())
                break;
            if (error)
                *error = notAFolderMessage(part);
            return false;
        }
        missing.append(part);
        const QString parent = info.path();
        if (parent == part)
            break;
        part = parent;
    }
    for (qsizetype k = missing.size() - 1; k >= 0; --k) {
        const QByteArray native = QFile::encodeName(missing[k]);
        QString reason;
        if (::mkdir(native.constData(), 0777) != 0) {
            const int code = errno;
            struct stat status {};
            // Another run made it meanwhile: it is there all the same.
            if (code == EEXIST && ::stat(native.constData(), &status) == 0 && S_ISDIR(status.st_mode))
                continue;
            const QString broken = brokenLinkReason(missing[k]);
            reason = broken.isEmpty() ? systemErrorText(code) : broken;
        } else {
            // A folder made is on the disk before anything is written into it: a power cut
            // must not take away the folder of a set that was flushed.
            syncFolder(QFileInfo(missing[k]).path(), &reason);
        }
        if (!reason.isEmpty()) {
            if (error)
                *error = QStringLiteral("Cannot create the folder %1: %2").arg(path, reason);
            return false;
        }
    }
    return true;
}
