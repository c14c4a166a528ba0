#pragma once

#include <QString>
#include <QStringList>

class QByteArray;
class QFileDevice;

// The small steps of writing files safely that AtomicFile.cpp and FolderSet.cpp share.
namespace FileSteps {

// Six random letters or digits, for a temporary name no other run picks.
QString randomPart();
constexpr int randomPartLength = 6;

// "Cannot write PATH: REASON", as every write names its failure.
QString cannotWrite(const QString &path, const QString &reason);

// Writes bytes straight to the file's descriptor, so that a failure gives the system's own
// reason ("No space left on device"): Qt reports a failed buffered write as "Unknown error".
bool writeBytes(QFileDevice &file, const QByteArray &bytes, QString *reason);

// Writes bytes into an open file and flushes them to the disk.
bool writeAndSync(QFileDevice &file, const QByteArray &bytes, QString *reason);

// Flushes what was done in a folder (a file put in, renamed or removed) to the disk.
bool syncFolder(const QString &folder, QString *reason);

// Every entry of a folder, hidden ones included.
QStringList entriesOf(const QString &folder);

// A descriptor of a folder, closed when it goes; -1 (with errno) where it cannot be opened.
struct FolderFd
{
    explicit FolderFd(const QString &path);
    ~FolderFd();
    FolderFd(const FolderFd &) = delete;
    FolderFd &operator=(const FolderFd &) = delete;
    int fd;
};

} // namespace FileSteps
