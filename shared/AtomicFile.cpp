#include "AtomicFile.h"

#include "Errors.h"
#include "Termination.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <filesystem>
#include <memory>
#include <system_error>

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace {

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
    if (!writeBytes(temp, bytes, &reason)) {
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
    return true;
}

} // namespace

QString existsAlreadyMessage(const QString &path)
{
    return QStringLiteral("%1 exists already.").arg(path);
}

bool writeFileWhole(const QString &path, const QByteArray &bytes, QString *error,
                    IfExists ifExists)
{
    Termination::DeferTermination defer;
    if (ifExists == IfExists::Keep)
        return createFileWhole(path, bytes, error);
    QSaveFile file(path);
    // Writing in place could leave half a file behind; never fall back to it.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = cannotWrite(path, file.errorString());
        return false;
    }
    // Written past Qt's buffer: commit() would not notice a buffered write that fails
    // only when it reaches the disk, and would put a cut-off file in place.
    QString reason;
    if (!writeBytes(file, bytes, &reason)) {
        if (error)
            *error = cannotWrite(path, reason);
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = cannotWrite(path, file.errorString());
        return false;
    }
    return true;
}

bool writeFilesWhole(const QList<std::pair<QString, QByteArray>> &files, QString *error)
{
    Termination::DeferTermination defer;
    struct Pending {
        QString target;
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
        QTemporaryFile temp(path + QStringLiteral(".XXXXXX"));
        temp.setAutoRemove(false);
        if (!temp.open()) {
            if (error)
                *error = cannotWrite(path, temp.errorString());
            discard();
            return false;
        }
        pending.append({path, temp.fileName(), QString()});
        makeReadable(temp);
        QString reason;
        if (!writeBytes(temp, bytes, &reason)) {
            if (error)
                *error = cannotWrite(path, reason);
            temp.close();
            discard();
            return false;
        }
        temp.close();
    }

    auto rollBack = [&pending] {
        for (Pending &p : pending) {
            if (p.replaced) {
                if (p.backup.isEmpty())
                    QFile::remove(p.target);
                else
                    renameOver(p.backup, p.target, nullptr);
            } else if (!p.backup.isEmpty()) {
                renameOver(p.backup, p.target, nullptr);
            }
            QFile::remove(p.temp);
        }
    };

    for (Pending &p : pending) {
        QString reason;
        if (QFileInfo::exists(p.target)) {
            // Keep the old file under a free name until every new one is in place.
            QTemporaryFile reserve(p.target + QStringLiteral(".old.XXXXXX"));
            if (!reserve.open()) {
                if (error)
                    *error = cannotWrite(p.target, reserve.errorString());
                rollBack();
                return false;
            }
            reserve.setAutoRemove(false);
            const QString backup = reserve.fileName();
            reserve.close();
            if (!renameOver(p.target, backup, &reason)) {
                QFile::remove(backup);
                if (error)
                    *error = cannotWrite(p.target, reason);
                rollBack();
                return false;
            }
            p.backup = backup;
        }
        if (!renameOver(p.temp, p.target, &reason)) {
            if (error)
                *error = cannotWrite(p.target, reason);
            rollBack();
            return false;
        }
        p.replaced = true;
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
