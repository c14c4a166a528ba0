/*
 * Low-level steps for writing files durably: bytes go through the descriptor, then file and folder
 * are flushed separately. Functions that take a reason set it only on failure.
 */
#include "FileSteps.h"

#include "Errors.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace FileSteps {

QString randomPart()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString part;
    // sizeof counts the closing zero byte: 63 - 1 = 62, so the index runs from 0 to 61 and never
    // picks that byte.
    for (int k = 0; k < randomPartLength; ++k)
        part += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return part;
}

QString cannotWrite(const QString &path, const QString &reason)
{
    // Both values go into one arg() call, so a "%2" inside the path isn't replaced by the reason.
    return QStringLiteral("Cannot write %1: %2").arg(path, reason);
}

// The file must be open already. Writing bypasses its own buffer.
bool writeBytes(QFileDevice &file, const QByteArray &bytes, QString *reason)
{
    const int fd = file.handle();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (count < 0 && errno == EINTR)
            continue;
        // A count of 0 sets no errno, so EIO stands in; retrying could loop forever.
        if (count <= 0) {
            *reason = systemErrorText(count < 0 ? errno : EIO);
            return false;
        }
        // A write may be partial: if 4 of 10 bytes went out, the next round sends 6 from offset 4.
        done += count;
    }
    return true;
}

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

bool syncFolder(const QString &folder, QString *reason)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        *reason = systemErrorText(errno);
        // The reason is taken first because close() may change errno.
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

QStringList entriesOf(const QString &folder)
{
    // System also lists FIFOs, sockets and broken links.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                  QDir::System);
}

// A failed open leaves fd negative, which the user of the object must check.
FolderFd::FolderFd(const QString &path)
    : fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
}

FolderFd::~FolderFd()
{
    if (fd >= 0)
        ::close(fd);
}

} // namespace FileSteps
