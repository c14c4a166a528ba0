#include "AtomicFile.h"

#include "Errors.h"
#include "RegularFile.h"
#include "Termination.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

#include <filesystem>
#include <memory>
#include <system_error>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString standardOutputPath = QStringLiteral("-");

constexpr int randomPartLength = 6;

QString randomPart()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString part;
    for (int k = 0; k < randomPartLength; ++k)
        part += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return part;
}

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

QString cannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot write %1: %2").arg(path, reason);
}

bool renameOver(const QString &from, const QString &to, QString *reason)
{
    std::error_code ec;
    std::filesystem::rename(from.toStdString(), to.toStdString(), ec);
    if (ec && reason)
        *reason = QString::fromStdString(ec.message());
    return !ec;
}

// Writes bytes straight to the file's descriptor, so that a failure gives the system's own
// reason ("No space left on device"): Qt reports a failed buffered write as "Unknown error".
bool writeBytes(QFileDevice &file, const QByteArray &bytes, QString *reason)
{
    const int fd = file.handle();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            *reason = systemErrorText(count < 0 ? errno : EIO);
            return false;
        }
        done += count;
    }
    return true;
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

// Flushes what was written to path's folder (a file put in, renamed or removed) to the disk.
bool syncFolder(const QString &folder, QString *reason)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        *reason = systemErrorText(errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).path();
}

// Writes bytes into an open file and flushes them to the disk.
bool writeAndSync(QFileDevice &file, const QByteArray &bytes, QString *reason)
{
    if (!writeBytes(file, bytes, reason))
        return false;
    if (::fsync(file.handle()) != 0) {
        *reason = systemErrorText(errno);
        return false;
    }
    return true;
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

// Writes bytes into a FIFO or character device as it stands, as cp does: such a node holds
// no file to replace, and replacing it would take it away from every other program.
bool writeIntoNode(const QString &path, const QByteArray &bytes, QString *error)
{
    QFile file;
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    QString reason;
    if (fd < 0 || !file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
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
    // Outside the deferral: a FIFO without a reader keeps the write waiting, and Ctrl-C must
    // still end it.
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
    return QStringLiteral("%1 is a file, not a folder.").arg(path);
}

bool makeFolder(const QString &path, QString *error)
{
    // The nearest part of the path that exists tells a file in a folder's place.
    for (QString part = QDir::cleanPath(path); !part.isEmpty();) {
        const QFileInfo info(part);
        if (info.exists()) {
            if (info.isDir())
                break;
            if (error)
                *error = notAFolderMessage(part);
            return false;
        }
        const QString parent = info.path();
        if (parent == part)
            break;
        part = parent;
    }
    std::error_code ec;
    std::filesystem::create_directories(QFile::encodeName(path).toStdString(), ec);
    if (ec) {
        if (error)
            *error = QStringLiteral("Cannot create the folder %1: %2")
                         .arg(path, QString::fromStdString(ec.message()));
        return false;
    }
    return true;
}

namespace {

// The sibling folders a set is made in: "NAME.set." and six letters or digits.
QRegularExpression siblingPattern(const QString &folderName)
{
    return QRegularExpression(QStringLiteral("^%1\\.set\\.[A-Za-z0-9]{%2}$")
                                  .arg(QRegularExpression::escape(folderName))
                                  .arg(randomPartLength));
}

// The temporary files that writeFilesWhole makes beside a file of the set.
QRegularExpression temporaryPattern(const QStringList &setNames)
{
    QStringList names;
    for (const QString &name : setNames)
        names.append(QRegularExpression::escape(name));
    return QRegularExpression(QStringLiteral("^(?:%1)\\.(?:old\\.)?[A-Za-z0-9]{%2}$")
                                  .arg(names.join(QLatin1Char('|')))
                                  .arg(randomPartLength));
}

bool isRegularFileAt(int dirFd, const QByteArray &name)
{
    struct stat status {};
    return ::fstatat(dirFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(status.st_mode);
}

// Whether the entry name below dirFd is a regular file of the set, or a temporary file of
// one.
bool isSetEntry(int dirFd, const QString &name, const QStringList &setNames)
{
    return (setNames.contains(name) || temporaryPattern(setNames).match(name).hasMatch()) &&
           isRegularFileAt(dirFd, QFile::encodeName(name));
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                  QDir::System);
}

// Removes the folder at name below dirFd when it holds regular files of the set and
// nothing else; false (and nothing removed) otherwise.
bool removeSetFolder(int dirFd, const QString &parent, const QString &name,
                     const QStringList &setNames)
{
    const QByteArray native = QFile::encodeName(name);
    struct stat status {};
    if (::fstatat(dirFd, native.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(status.st_mode))
        return false;
    const int fd =
        ::openat(dirFd, native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const QStringList entries = entriesOf(parent + QLatin1Char('/') + name);
    bool onlySet = true;
    for (const QString &entry : entries)
        onlySet = onlySet && isSetEntry(fd, entry, setNames);
    if (onlySet) {
        for (const QString &entry : entries)
            ::unlinkat(fd, QFile::encodeName(entry).constData(), 0);
    }
    ::close(fd);
    return onlySet && ::unlinkat(dirFd, native.constData(), AT_REMOVEDIR) == 0;
}

// Where the folder at path is: its links followed, absolute. *exists tells whether it is
// there; a link that leads nowhere and anything but a folder are refused.
bool findFolder(const QString &path, QString *real, bool *exists, QString *error)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    *exists = false;
    *real = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (::lstat(native.constData(), &status) != 0) {
        if (errno == ENOENT)
            return true;
        if (error)
            *error = cannotWrite(path, systemErrorText(errno));
        return false;
    }
    if (S_ISLNK(status.st_mode) && ::stat(native.constData(), &status) != 0) {
        if (error) {
            const QString broken = brokenLinkReason(path);
            *error = cannotWrite(path, broken.isEmpty() ? systemErrorText(errno) : broken);
        }
        return false;
    }
    if (!S_ISDIR(status.st_mode)) {
        if (error)
            *error = notAFolderMessage(path);
        return false;
    }
    char *resolved = ::realpath(native.constData(), nullptr);
    if (!resolved) {
        if (error)
            *error = cannotWrite(path, systemErrorText(errno));
        return false;
    }
    *real = QFile::decodeName(resolved);
    ::free(resolved);
    *exists = true;
    return true;
}

// A descriptor of a folder, closed when it goes.
struct FolderFd
{
    explicit FolderFd(const QString &path)
        : fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
    }
    ~FolderFd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FolderFd(const FolderFd &) = delete;
    FolderFd &operator=(const FolderFd &) = delete;
    int fd;
};

// Writes a new file name below dirFd with bytes and flushes it.
bool writeFileAt(int dirFd, const QString &name, const QByteArray &bytes, QString *reason)
{
    const int fd = ::openat(dirFd, QFile::encodeName(name).constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        *reason = systemErrorText(errno);
        return false;
    }
    // The permissions of a file the user or the updater reads, whatever the umask.
    ::fchmod(fd, 0644);
    QFile file;
    file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
    const bool written = writeAndSync(file, bytes, reason);
    file.close();
    if (::close(fd) != 0 && written) {
        *reason = systemErrorText(errno);
        return false;
    }
    return written;
}

} // namespace

bool replaceFolderWhole(const QString &path, const QList<std::pair<QString, QByteArray>> &files,
                        const QStringList &setNames, QString *error)
{
    Termination::DeferTermination defer;
    QString real;
    bool exists = false;
    if (!findFolder(path, &real, &exists, error))
        return false;
    const QString parent = folderOf(real);
    const QString name = QFileInfo(real).fileName();
    if (name.isEmpty() || parent == real) {
        if (error)
            *error = cannotWrite(path, QStringLiteral("it has no parent folder"));
        return false;
    }
    // The exchange takes the old folder away whole: it may hold nothing of the user's.
    if (exists) {
        const FolderFd folder(real);
        for (const QString &entry : entriesOf(real)) {
            if (isSetEntry(folder.fd, entry, setNames))
                continue;
            if (error)
                *error = cannotWrite(path, QStringLiteral("it holds %1, which is not one of its "
                                                          "files, and the folder is replaced whole")
                                               .arg(entry));
            return false;
        }
    }
    const FolderFd parentFd(parent);
    if (parentFd.fd < 0) {
        if (error)
            *error = cannotWrite(path, systemErrorText(errno));
        return false;
    }
    QString sibling;
    int made = -1;
    int madeCode = 0;
    for (int attempt = 0; attempt < 100 && made != 0; ++attempt) {
        sibling = name + QStringLiteral(".set.") + randomPart();
        made = ::mkdirat(parentFd.fd, QFile::encodeName(sibling).constData(), 0777);
        madeCode = errno;
        if (made != 0 && madeCode != EEXIST)
            break;
    }
    QList<std::pair<QString, QByteArray>> inPlace;
    for (const auto &[fileName, bytes] : files)
        inPlace.append({path + QLatin1Char('/') + fileName, bytes});
    if (made != 0) {
        // A parent the program may not write: the old way, file by file, still can.
        if (exists && (madeCode == EACCES || madeCode == EPERM || madeCode == EROFS))
            return writeFilesWhole(inPlace, error);
        if (error)
            *error = cannotWrite(path, systemErrorText(madeCode));
        return false;
    }
    const QByteArray siblingName = QFile::encodeName(sibling);
    const QString siblingPath = parent + QLatin1Char('/') + sibling;
    auto discardSibling = [&] { removeSetFolder(parentFd.fd, parent, sibling, setNames); };

    {
        const FolderFd set(siblingPath);
        QString message;
        QString reason;
        if (set.fd < 0) {
            message = cannotWrite(path, systemErrorText(errno));
        } else {
            if (exists) {
                struct stat old {};
                if (::stat(QFile::encodeName(real).constData(), &old) == 0)
                    ::fchmod(set.fd, old.st_mode & 07777);
            }
            for (qsizetype k = 0; message.isEmpty() && k < files.size(); ++k) {
                if (!writeFileAt(set.fd, files[k].first, files[k].second, &reason))
                    message = cannotWrite(inPlace[k].first, reason);
            }
            if (message.isEmpty() && ::fsync(set.fd) != 0)
                message = cannotWrite(path, systemErrorText(errno));
        }
        if (!message.isEmpty()) {
            discardSibling();
            if (error)
                *error = message;
            return false;
        }
    }
    const QByteArray folderName = QFile::encodeName(name);
    if (::renameat2(parentFd.fd, siblingName.constData(), parentFd.fd, folderName.constData(),
                    exists ? RENAME_EXCHANGE : RENAME_NOREPLACE) != 0) {
        const int code = errno;
        discardSibling();
        // A mount point cannot be exchanged, nor a folder on a file system without the call.
        if (exists && (code == EINVAL || code == ENOSYS || code == EBUSY || code == EXDEV))
            return writeFilesWhole(inPlace, error);
        if (error)
            *error = cannotWrite(path, systemErrorText(code));
        return false;
    }
    const bool synced = ::fsync(parentFd.fd) == 0;
    const int syncCode = errno;
    // The sibling holds the old set now.
    if (exists)
        discardSibling();
    if (!synced) {
        if (error)
            *error = cannotWrite(path, systemErrorText(syncCode));
        return false;
    }
    return true;
}

void removeFolderSetDebris(const QString &path, const QStringList &setNames)
{
    Termination::DeferTermination defer;
    QString real;
    bool exists = false;
    if (!findFolder(path, &real, &exists, nullptr))
        return;
    const QString parent = folderOf(real);
    const QString name = QFileInfo(real).fileName();
    if (name.isEmpty() || parent == real)
        return;
    const FolderFd parentFd(parent);
    if (parentFd.fd < 0)
        return;
    const QRegularExpression sibling = siblingPattern(name);
    for (const QString &entry : entriesOf(parent)) {
        if (sibling.match(entry).hasMatch())
            removeSetFolder(parentFd.fd, parent, entry, setNames);
    }
    if (!exists)
        return;
    const FolderFd folder(real);
    const QRegularExpression temporary = temporaryPattern(setNames);
    for (const QString &entry : entriesOf(real)) {
        const QByteArray native = QFile::encodeName(entry);
        if (temporary.match(entry).hasMatch() && isRegularFileAt(folder.fd, native))
            ::unlinkat(folder.fd, native.constData(), 0);
    }
}
