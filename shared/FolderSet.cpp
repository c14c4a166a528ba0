#include "FolderSet.h"

#include "AtomicFile.h"
#include "Errors.h"
#include "FileSteps.h"
#include "RegularFile.h"
#include "Termination.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace FileSteps;

namespace {

const QString lockSuffix = QStringLiteral(".lock");
const QString journalSuffix = QStringLiteral(".journal");

// The names of what a replacement makes: a form no user gives, checked whole wherever a
// journal names one, so that a journal cannot point a run at anything else.
const QString siblingPrefix = QStringLiteral(".tessaline-set.");

QString newFileName(const QString &file, const QString &random)
{
    return QLatin1Char('.') + file + QStringLiteral(".tessaline-new.") + random;
}

QString oldFileName(const QString &file, const QString &random)
{
    return QLatin1Char('.') + file + QStringLiteral(".tessaline-old.") + random;
}

const QString randomForm = QStringLiteral("[A-Za-z0-9]{%1}").arg(randomPartLength);

bool isSiblingName(const QString &name)
{
    static const QRegularExpression form(
        QStringLiteral("^%1%2$").arg(QRegularExpression::escape(siblingPrefix), randomForm));
    return form.match(name).hasMatch();
}

// Whether name is a temporary name of file's ("new" or "old").
bool isTemporaryName(const QString &name, const QString &file, const char *kind)
{
    const QRegularExpression form(
        QStringLiteral("^\\.%1\\.tessaline-%2\\.%3$")
            .arg(QRegularExpression::escape(file), QLatin1String(kind), randomForm));
    return form.match(name).hasMatch();
}

// What a journal records: the folder it is about and what the run makes. A replacement by
// exchange makes a sibling folder; one in place a temporary file for each new file and
// a name for each old one it sets aside.
struct JournalEntry
{
    QString file;
    QString temp;   // empty: no new file (an old file of the set that the new set lacks)
    QString backup; // empty: there was no old file
};

struct Journal
{
    QString folder;
    QString sibling;
    QList<JournalEntry> entries;
    bool committed = false; // in place: the new set is whole and flushed
};

const QByteArray journalHeader = QByteArrayLiteral("tessaline folder set journal 1\n");
const QByteArray endLine = QByteArrayLiteral("end\n");
const QByteArray committedLine = QByteArrayLiteral("committed\n");

QByteArray encodedName(const QString &name)
{
    return name.isEmpty() ? QByteArrayLiteral("-") : QUrl::toPercentEncoding(name);
}

QString decodedName(const QByteArray &text)
{
    return text == "-" ? QString() : QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

QByteArray journalText(const Journal &journal)
{
    QByteArray text = journalHeader + "folder " + encodedName(journal.folder) + '\n';
    if (!journal.sibling.isEmpty())
        text += "exchange " + encodedName(journal.sibling) + '\n';
    for (const JournalEntry &entry : journal.entries) {
        text += "file " + encodedName(entry.file) + ' ' + encodedName(entry.temp) + ' ' +
                encodedName(entry.backup) + '\n';
    }
    return text + endLine;
}

enum class JournalState {
    None,    // no journal: nothing under way
    Torn,    // ours, cut short: written before anything was made, so nothing was
    Valid,   // ours, whole
    Foreign, // something else stands at its path (*problem says what)
    Broken,  // ours by its first line, but it names what no run of ours makes
};

// Reads the journal at path. Only a regular file of one name is read.
JournalState readJournal(const QString &path, const QString &folder, const QStringList &setNames,
                         Journal *journal, QString *problem)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status
    {
    };
    if (::lstat(native.constData(), &status) != 0) {
        if (errno == ENOENT)
            return JournalState::None;
        *problem = systemErrorText(errno);
        return JournalState::Foreign;
    }
    if (!S_ISREG(status.st_mode) || status.st_nlink != 1) {
        *problem = S_ISREG(status.st_mode) ? QStringLiteral("a file with other names (hard links)")
                                           : QStringLiteral("no regular file");
        return JournalState::Foreign;
    }
    QFile file;
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *problem = systemErrorText(fd < 0 ? errno : EBADF);
        if (fd >= 0)
            ::close(fd);
        return JournalState::Foreign;
    }
    // A journal names a handful of files; anything much longer is no journal of ours.
    const QByteArray text = file.read(64 * 1024);
    if (journalHeader.startsWith(text))
        return JournalState::Torn;
    if (!text.startsWith(journalHeader)) {
        *problem = QStringLiteral("a file");
        return JournalState::Foreign;
    }
    const qsizetype end = text.indexOf("\n" + endLine);
    if (end < 0)
        return JournalState::Torn;
    const QByteArray tail = text.mid(end + 1 + endLine.size());
    const QList<QByteArray> lines =
        text.mid(journalHeader.size(), end + 1 - journalHeader.size()).split('\n');
    auto broken = [&](const QString &why) {
        *problem = why;
        return JournalState::Broken;
    };
    // What follows the end is the mark of a whole new set, or that mark cut short.
    if (!committedLine.startsWith(tail))
        return broken(QStringLiteral("it holds more than a journal does"));
    journal->committed = tail == committedLine;
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 2 && words[0] == "folder") {
            journal->folder = decodedName(words[1]);
        } else if (words.size() == 2 && words[0] == "exchange") {
            journal->sibling = decodedName(words[1]);
            if (!isSiblingName(journal->sibling))
                return broken(QStringLiteral("it names a folder no run of this program makes"));
        } else if (words.size() == 4 && words[0] == "file") {
            const JournalEntry entry{decodedName(words[1]), decodedName(words[2]),
                                     decodedName(words[3])};
            if (!setNames.contains(entry.file) ||
                (!entry.temp.isEmpty() && !isTemporaryName(entry.temp, entry.file, "new")) ||
                (!entry.backup.isEmpty() && !isTemporaryName(entry.backup, entry.file, "old")))
                return broken(QStringLiteral("it names a file no run of this program makes"));
            journal->entries.append(entry);
        } else {
            return broken(QStringLiteral("it holds a line no journal holds"));
        }
    }
    if (journal->folder != folder)
        return broken(QStringLiteral("it is the journal of another folder"));
    if (journal->sibling.isEmpty() == journal->entries.isEmpty())
        return broken(QStringLiteral("it is neither an exchange nor a replacement in place"));
    return JournalState::Valid;
}

bool isRegularFileAt(int dirFd, const QString &name)
{
    struct stat status
    {
    };
    return ::fstatat(dirFd, QFile::encodeName(name).constData(), &status, AT_SYMLINK_NOFOLLOW) ==
               0 &&
           S_ISREG(status.st_mode);
}

bool existsAt(int dirFd, const QString &name)
{
    struct stat status
    {
    };
    return ::fstatat(dirFd, QFile::encodeName(name).constData(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

// Renames from to to below dirFd where nothing stands at to. A file system that cannot rename
// without replacing gets a plain rename: the names are ours, and the lock keeps others away.
bool renameWithoutReplacing(int dirFd, const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(dirFd, source.constData(), dirFd, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (existsAt(dirFd, to)) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(dirFd, source.constData(), dirFd, target.constData()) == 0;
}

bool syncFd(int fd, QString *reason)
{
    if (::fsync(fd) == 0)
        return true;
    *reason = systemErrorText(errno);
    return false;
}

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

// Removes the folder name below dirFd when it holds regular files named in setNames and
// nothing else. True where it is gone (or was never made); false with what it holds else.
bool removeSetFolder(int dirFd, const QString &parent, const QString &name,
                     const QStringList &setNames, QString *reason)
{
    const QByteArray native = QFile::encodeName(name);
    struct stat status
    {
    };
    if (::fstatat(dirFd, native.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return true;
        *reason = systemErrorText(errno);
        return false;
    }
    if (!S_ISDIR(status.st_mode)) {
        *reason = QStringLiteral("it is no folder");
        return false;
    }
    const int fd =
        ::openat(dirFd, native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *reason = systemErrorText(errno);
        return false;
    }
    const QStringList entries = entriesOf(parent + QLatin1Char('/') + name);
    for (const QString &entry : entries) {
        if (!setNames.contains(entry) || !isRegularFileAt(fd, entry)) {
            ::close(fd);
            *reason = QStringLiteral("it holds %1, which is not one of its files").arg(entry);
            return false;
        }
    }
    for (const QString &entry : entries)
        ::unlinkat(fd, QFile::encodeName(entry).constData(), 0);
    ::close(fd);
    if (::unlinkat(dirFd, native.constData(), AT_REMOVEDIR) != 0) {
        *reason = systemErrorText(errno);
        return false;
    }
    return true;
}

// Makes the journal at path with text, flushed with its folder before it is used. Made
// nameless and named once whole where the file system can, so that no one finds it cut.
bool createJournal(int parentFd, const QString &path, const QByteArray &text, QString *reason)
{
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
    auto fill = [&](int fd) {
        QFile file;
        file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
        return writeAndSync(file, text, reason);
    };
    int fd = ::openat(parentFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0) {
        if (!fill(fd)) {
            ::close(fd);
            return false;
        }
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        const bool named = ::linkat(AT_FDCWD, self.constData(), parentFd, name.constData(),
                                    AT_SYMLINK_FOLLOW) == 0;
        const int code = errno;
        ::close(fd);
        if (named)
            return syncFd(parentFd, reason);
        // Without /proc the nameless file cannot be named: make it by name below.
        if (code != ENOENT) {
            *reason = systemErrorText(code);
            return false;
        }
    }
    // File systems without nameless files (FAT, NFS, SMB): made by name, exclusively; one
    // cut short by a power cut reads as torn, and nothing was made after it.
    fd = ::openat(parentFd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  0644);
    if (fd < 0) {
        *reason = systemErrorText(errno);
        return false;
    }
    const bool filled = fill(fd);
    ::close(fd);
    if (!filled) {
        ::unlinkat(parentFd, name.constData(), 0);
        return false;
    }
    return syncFd(parentFd, reason);
}

bool removeJournal(int parentFd, const QString &path, QString *reason)
{
    if (::unlinkat(parentFd, QFile::encodeName(QFileInfo(path).fileName()).constData(), 0) != 0 &&
        errno != ENOENT) {
        *reason = systemErrorText(errno);
        return false;
    }
    return syncFd(parentFd, reason);
}

// Marks the journal: the new set is whole and flushed; from here on the old files go.
bool commitJournal(const QString &path, QString *reason)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *reason = systemErrorText(errno);
        return false;
    }
    const bool done = ::write(fd, committedLine.constData(), size_t(committedLine.size())) ==
                          committedLine.size() &&
                      ::fsync(fd) == 0;
    const int code = errno;
    ::close(fd);
    if (!done)
        *reason = systemErrorText(code == 0 ? EIO : code);
    return done;
}

// Where the folder at path is: its links followed, absolute. *exists tells whether it is
// there; a link that leads nowhere and anything but a folder are refused.
bool findFolder(const QString &path, QString *real, bool *exists, QString *error)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status
    {
    };
    *exists = false;
    *real = resolvedFolderPath(path);
    if (::lstat(native.constData(), &status) != 0) {
        if (errno == ENOENT && !real->isEmpty())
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
    if (real->isEmpty()) {
        if (error)
            *error = cannotWrite(path, systemErrorText(errno));
        return false;
    }
    *exists = true;
    return true;
}

// Whether the caller stands in the folder: exchanged, the folder would leave the caller in
// the old one, which is then removed, and a path it printed relative to it would lead
// nowhere.
bool isWorkingFolder(const QString &real)
{
    char *working = ::getcwd(nullptr, 0);
    const bool same = working && QFile::decodeName(working) == real;
    ::free(working);
    return same;
}

// One replacement of the folder real (named path for messages), with what it needs.
class Replacement
{
public:
    Replacement(const QString &path, const QString &real, const QStringList &setNames,
                const FolderSetSeam &seam)
        : m_path(path)
        , m_real(real)
        , m_parent(QFileInfo(real).path())
        , m_name(QFileInfo(real).fileName())
        , m_journalPath(folderJournalPath(real))
        , m_setNames(setNames)
        , m_seam(seam)
        , m_parentFd(m_parent)
    {
    }

    bool parentOpen(QString *error) const
    {
        if (m_parentFd.fd >= 0)
            return true;
        if (error)
            *error = cannotWrite(m_path, systemErrorText(errno));
        return false;
    }

    enum class Outcome { Done, Failed, CannotExchange };
    Outcome exchange(const QList<std::pair<QString, QByteArray>> &files, bool exists,
                     QString *error);
    bool inPlace(const QList<std::pair<QString, QByteArray>> &files, QString *error);
    bool recover(QString *error);

private:
    void step(const QString &name) const
    {
        if (m_seam.afterStep)
            m_seam.afterStep(name);
    }
    bool fail(QString *error, const QString &message) const
    {
        if (error)
            *error = message;
        return false;
    }
    bool startJournal(const Journal &journal, QString *error);
    bool undoInPlace(const Journal &journal, QStringList *left, QString *reason);
    QString mixedMessage(const QString &reason, const QStringList &left) const;

    QString m_path;
    QString m_real;
    QString m_parent;
    QString m_name;
    QString m_journalPath;
    QStringList m_setNames;
    FolderSetSeam m_seam;
    FolderFd m_parentFd;
};

bool Replacement::startJournal(const Journal &journal, QString *error)
{
    QString reason;
    if (!createJournal(m_parentFd.fd, m_journalPath, journalText(journal), &reason))
        return fail(error,
                    QStringLiteral("Cannot write the journal %1: %2").arg(m_journalPath, reason));
    step(QStringLiteral("journal written"));
    return true;
}

Replacement::Outcome Replacement::exchange(const QList<std::pair<QString, QByteArray>> &files,
                                           bool exists, QString *error)
{
    struct stat old
    {
    };
    if (exists && ::stat(QFile::encodeName(m_real).constData(), &old) != 0) {
        fail(error, cannotWrite(m_path, systemErrorText(errno)));
        return Outcome::Failed;
    }
    Journal journal{m_name, QString(), {}, false};
    do
        journal.sibling = siblingPrefix + randomPart();
    while (existsAt(m_parentFd.fd, journal.sibling));
    if (!startJournal(journal, error))
        return Outcome::Failed;
    const QByteArray sibling = QFile::encodeName(journal.sibling);
    // Undoes what was made so far: the journal goes last, once nothing it names is left.
    auto discard = [&] {
        QString ignored;
        if (removeSetFolder(m_parentFd.fd, m_parent, journal.sibling, m_setNames, &ignored))
            removeJournal(m_parentFd.fd, m_journalPath, &ignored);
    };
    auto failed = [&](const QString &reason) {
        discard();
        fail(error, cannotWrite(m_path, reason));
        return Outcome::Failed;
    };
    if (::mkdirat(m_parentFd.fd, sibling.constData(), 0777) != 0)
        return failed(systemErrorText(errno));
    step(QStringLiteral("folder made"));
    const int setFd = ::openat(m_parentFd.fd, sibling.constData(),
                               O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (setFd < 0)
        return failed(systemErrorText(errno));
    struct FdCloser
    {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{setFd};
    if (exists) {
        // The folder keeps its owner, group and mode, as install -o -g -m would set them; the
        // mode before the files, so that a folder that gives its group to what is made in it
        // gives it to them too. Where the program may not give them, the files are replaced in
        // place, which keeps the folder as it is.
        struct stat made
        {
        };
        bool kept = ::fstat(setFd, &made) == 0;
        if (kept && (made.st_uid != old.st_uid || made.st_gid != old.st_gid))
            kept = ::fchown(setFd, old.st_uid, old.st_gid) == 0;
        if (kept && (made.st_mode & 07777) != (old.st_mode & 07777))
            kept = ::fchmod(setFd, old.st_mode & 07777) == 0;
        kept = kept && ::fstat(setFd, &made) == 0 && made.st_uid == old.st_uid &&
               made.st_gid == old.st_gid && (made.st_mode & 07777) == (old.st_mode & 07777);
        if (!kept) {
            discard();
            return Outcome::CannotExchange;
        }
    }
    QString reason;
    for (const auto &[fileName, bytes] : files) {
        if (!writeFileAt(setFd, fileName, bytes, &reason)) {
            discard();
            fail(error, cannotWrite(m_path + QLatin1Char('/') + fileName, reason));
            return Outcome::Failed;
        }
        step(QStringLiteral("written ") + fileName);
    }
    if (!syncFd(setFd, &reason))
        return failed(reason);
    step(QStringLiteral("folder flushed"));
    const QByteArray folderName = QFile::encodeName(m_name);
    int renamed = ::renameat2(m_parentFd.fd, sibling.constData(), m_parentFd.fd,
                              folderName.constData(), exists ? RENAME_EXCHANGE : RENAME_NOREPLACE);
    // A new folder on a file system that cannot rename without replacing: nothing stands at
    // its name, and the lock keeps other runs away.
    if (renamed != 0 && !exists && (errno == EINVAL || errno == ENOSYS))
        renamed = existsAt(m_parentFd.fd, m_name)
                      ? (errno = EEXIST, -1)
                      : ::renameat(m_parentFd.fd, sibling.constData(), m_parentFd.fd,
                                   folderName.constData());
    if (renamed != 0) {
        const int code = errno;
        // A mount point cannot be exchanged, nor a folder on a file system without the call.
        if (exists && (code == EINVAL || code == ENOSYS || code == EBUSY || code == EXDEV)) {
            discard();
            return Outcome::CannotExchange;
        }
        return failed(systemErrorText(code));
    }
    step(QStringLiteral("exchanged"));
    // The exchange is on the disk before the old set goes, and the old set is gone before
    // the journal that names its folder.
    const bool synced = syncFd(m_parentFd.fd, &reason);
    if (synced) {
        step(QStringLiteral("parent flushed"));
        QString ignored;
        if (removeSetFolder(m_parentFd.fd, m_parent, journal.sibling, m_setNames, &ignored) &&
            syncFd(m_parentFd.fd, &ignored)) {
            step(QStringLiteral("old set removed"));
            if (removeJournal(m_parentFd.fd, m_journalPath, &ignored))
                step(QStringLiteral("journal removed"));
        }
    }
    if (!synced) {
        fail(error, cannotWrite(m_path, reason));
        return Outcome::Failed;
    }
    return Outcome::Done;
}

bool Replacement::inPlace(const QList<std::pair<QString, QByteArray>> &files, QString *error)
{
    const FolderFd folder(m_real);
    if (folder.fd < 0)
        return fail(error, cannotWrite(m_path, systemErrorText(errno)));
    QStringList newNames;
    for (const auto &file : files)
        newNames.append(file.first);
    Journal journal{m_name, QString(), {}, false};
    for (bool free = false; !free;) {
        const QString random = randomPart();
        journal.entries.clear();
        for (const QString &name : newNames) {
            journal.entries.append(
                {name, newFileName(name, random),
                 existsAt(folder.fd, name) ? oldFileName(name, random) : QString()});
        }
        // The old files of the set that the new one lacks go too, as with an exchange.
        for (const QString &name : entriesOf(m_real)) {
            if (m_setNames.contains(name) && !newNames.contains(name))
                journal.entries.append({name, QString(), oldFileName(name, random)});
        }
        free = true;
        for (const JournalEntry &entry : journal.entries) {
            free = free && (entry.temp.isEmpty() || !existsAt(folder.fd, entry.temp)) &&
                   (entry.backup.isEmpty() || !existsAt(folder.fd, entry.backup));
        }
    }
    if (!startJournal(journal, error))
        return false;

    QString reason;
    QString shown = m_path;
    auto failAndUndo = [&]() {
        QStringList left;
        QString undoReason;
        const QString message = cannotWrite(shown, reason);
        if (undoInPlace(journal, &left, &undoReason))
            removeJournal(m_parentFd.fd, m_journalPath, &undoReason);
        else
            return fail(error, message + QLatin1Char(' ') + mixedMessage(undoReason, left));
        return fail(error, message);
    };
    for (qsizetype k = 0; k < files.size(); ++k) {
        shown = m_path + QLatin1Char('/') + files[k].first;
        if (!writeFileAt(folder.fd, journal.entries[k].temp, files[k].second, &reason))
            return failAndUndo();
        step(QStringLiteral("written ") + files[k].first);
    }
    shown = m_path;
    if (!syncFd(folder.fd, &reason))
        return failAndUndo();
    step(QStringLiteral("folder flushed"));
    // Renames each entry's file from one of its names to another, and flushes the folder.
    auto renameEach = [&](QString JournalEntry::*from, QString JournalEntry::*to,
                          const QString &stepName) {
        for (const JournalEntry &entry : journal.entries) {
            if ((entry.*from).isEmpty() || (entry.*to).isEmpty())
                continue;
            shown = m_path + QLatin1Char('/') + entry.file;
            if (!renameWithoutReplacing(folder.fd, entry.*from, entry.*to)) {
                reason = systemErrorText(errno);
                return false;
            }
            step(stepName + QLatin1Char(' ') + entry.file);
        }
        shown = m_path;
        return syncFd(folder.fd, &reason);
    };
    // The old files are set aside, and that is on the disk, before any new one takes a name:
    // whatever order the disk keeps the renames in, every old file is at its name or at the
    // name the journal gives it.
    if (!renameEach(&JournalEntry::file, &JournalEntry::backup, QStringLiteral("set aside")))
        return failAndUndo();
    step(QStringLiteral("old set aside"));
    if (!renameEach(&JournalEntry::temp, &JournalEntry::file, QStringLiteral("put in place")))
        return failAndUndo();
    step(QStringLiteral("new set flushed"));
    if (!commitJournal(m_journalPath, &reason))
        return failAndUndo();
    step(QStringLiteral("committed"));
    // The new set is whole: what is left is tidying, which the next run finishes where
    // this one cannot.
    QString ignored;
    for (const JournalEntry &entry : journal.entries) {
        if (!entry.backup.isEmpty())
            ::unlinkat(folder.fd, QFile::encodeName(entry.backup).constData(), 0);
    }
    if (syncFd(folder.fd, &ignored)) {
        step(QStringLiteral("old set removed"));
        if (removeJournal(m_parentFd.fd, m_journalPath, &ignored))
            step(QStringLiteral("journal removed"));
    }
    return true;
}

// Puts the old set of an in-place replacement back: each old file set aside returns to its
// name, each new file that had no old one goes, and the temporary files go. The names that
// could not be put back are in *left.
bool Replacement::undoInPlace(const Journal &journal, QStringList *left, QString *reason)
{
    const FolderFd folder(m_real);
    if (folder.fd < 0) {
        *reason = systemErrorText(errno);
        return false;
    }
    for (const JournalEntry &entry : journal.entries) {
        const QByteArray file = QFile::encodeName(entry.file);
        if (!entry.backup.isEmpty() && existsAt(folder.fd, entry.backup)) {
            const bool regular = isRegularFileAt(folder.fd, entry.backup);
            if (!regular || ::renameat(folder.fd, QFile::encodeName(entry.backup).constData(),
                                       folder.fd, file.constData()) != 0) {
                *reason = regular ? systemErrorText(errno)
                                  : QStringLiteral("%1 is no longer a file").arg(entry.backup);
                left->append(
                    QStringLiteral("%1 (the old file is %2)").arg(entry.file, entry.backup));
                continue;
            }
        } else if (!entry.backup.isEmpty() && !existsAt(folder.fd, entry.file)) {
            // Neither the old file nor its copy: nothing this run can put back.
            *reason = QStringLiteral("%1 is missing").arg(entry.file);
            left->append(QStringLiteral("%1 (missing)").arg(entry.file));
            continue;
        } else if (entry.backup.isEmpty() && !entry.temp.isEmpty() &&
                   isRegularFileAt(folder.fd, entry.file)) {
            // There was no old file: what stands at the name is the new one.
            if (::unlinkat(folder.fd, file.constData(), 0) != 0 && errno != ENOENT) {
                *reason = systemErrorText(errno);
                left->append(QStringLiteral("%1 (the new file)").arg(entry.file));
                continue;
            }
        }
        if (!entry.temp.isEmpty())
            ::unlinkat(folder.fd, QFile::encodeName(entry.temp).constData(), 0);
    }
    if (!left->isEmpty())
        return false;
    return syncFd(folder.fd, reason);
}

QString Replacement::mixedMessage(const QString &reason, const QStringList &left) const
{
    return QStringLiteral("The old set could not be put back (%1): the set is mixed. Left in "
                          "place: %2. The journal %3 keeps what is needed to put it back; the "
                          "next compile or update of the folder tries again.")
        .arg(reason, left.join(QStringLiteral(", ")), m_journalPath);
}

bool Replacement::recover(QString *error)
{
    Journal journal;
    QString problem;
    switch (readJournal(m_journalPath, m_name, m_setNames, &journal, &problem)) {
    case JournalState::None:
        return true;
    case JournalState::Foreign:
        return fail(error, cannotWrite(m_path, QStringLiteral("%1 is %2, not a journal of this "
                                                              "program; it is left as it is.")
                                                   .arg(m_journalPath, problem)));
    case JournalState::Broken:
        return fail(error, cannotWrite(m_path, QStringLiteral("the journal %1 cannot be followed: "
                                                              "%2; it is left as it is.")
                                                   .arg(m_journalPath, problem)));
    case JournalState::Torn:
        break;
    case JournalState::Valid:
        if (!journal.sibling.isEmpty()) {
            // The folder holds a whole set either way: before the exchange the old one,
            // after it the new one. The sibling holds the other, whole or not.
            QString reason;
            if (!removeSetFolder(m_parentFd.fd, m_parent, journal.sibling, m_setNames, &reason))
                return fail(error,
                            cannotWrite(m_path, QStringLiteral("a run that ended part way "
                                                               "left %1/%2, and %3; it is "
                                                               "left as it is.")
                                                    .arg(m_parent, journal.sibling, reason)));
            if (!syncFd(m_parentFd.fd, &reason))
                return fail(error, cannotWrite(m_path, reason));
        } else if (journal.committed) {
            // The new set is whole: only the old files set aside and the temporaries go.
            const FolderFd folder(m_real);
            for (const JournalEntry &entry : journal.entries) {
                for (const QString &name : {entry.backup, entry.temp}) {
                    if (!name.isEmpty() && isRegularFileAt(folder.fd, name))
                        ::unlinkat(folder.fd, QFile::encodeName(name).constData(), 0);
                }
            }
            QString reason;
            if (folder.fd < 0 || !syncFd(folder.fd, &reason))
                return fail(error,
                            cannotWrite(m_path, folder.fd < 0 ? systemErrorText(errno) : reason));
        } else {
            QStringList left;
            QString reason;
            if (!undoInPlace(journal, &left, &reason))
                return fail(error, cannotWrite(m_path, mixedMessage(reason, left)));
        }
        break;
    }
    QString reason;
    if (!removeJournal(m_parentFd.fd, m_journalPath, &reason))
        return fail(error,
                    QStringLiteral("Cannot remove the journal %1: %2").arg(m_journalPath, reason));
    return true;
}

} // namespace

QString resolvedFolderPath(const QString &path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    auto real = [](const QString &p) {
        char *resolved = ::realpath(QFile::encodeName(p).constData(), nullptr);
        const QString text = resolved ? QFile::decodeName(resolved) : QString();
        ::free(resolved);
        return text;
    };
    const QString whole = real(clean);
    if (!whole.isEmpty())
        return whole;
    // A missing folder (or a link that leads nowhere, which realpath cannot tell apart):
    // only a name that is truly absent is named by its parent.
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(clean).constData(), &status) == 0)
        return QString();
    const QString parent = real(QFileInfo(clean).path());
    if (parent.isEmpty())
        return QString();
    return (parent == QLatin1String("/") ? parent : parent + QLatin1Char('/')) +
           QFileInfo(clean).fileName();
}

QString folderLockPath(const QString &resolvedFolder)
{
    return resolvedFolder + lockSuffix;
}

QString folderJournalPath(const QString &resolvedFolder)
{
    return resolvedFolder + journalSuffix;
}

bool checkFolderSetName(const QString &path, const QString &resolvedFolder, QString *error)
{
    const QString name = QFileInfo(resolvedFolder).fileName();
    long longest =
        ::pathconf(QFile::encodeName(QFileInfo(resolvedFolder).path()).constData(), _PC_NAME_MAX);
    if (longest <= 0)
        longest = NAME_MAX;
    const qsizetype suffix = std::max(lockSuffix.size(), journalSuffix.size());
    if (QFile::encodeName(name).size() + suffix <= longest)
        return true;
    if (error)
        *error = cannotWrite(path, QStringLiteral("its name is %1 bytes long, and the lock and "
                                                  "the journal beside it (\"NAME%2\", \"NAME%3\") "
                                                  "need it to be at most %4 bytes there.")
                                       .arg(QFile::encodeName(name).size())
                                       .arg(lockSuffix, journalSuffix)
                                       .arg(longest - suffix));
    return false;
}

bool replaceFolderWhole(const QString &path, const QList<std::pair<QString, QByteArray>> &files,
                        const QStringList &setNames, QString *error, const FolderSetSeam &seam)
{
    Termination::DeferTermination defer;
    QString real;
    bool exists = false;
    if (!findFolder(path, &real, &exists, error))
        return false;
    const QString name = QFileInfo(real).fileName();
    if (name.isEmpty() || QFileInfo(real).path() == real) {
        if (error)
            *error = cannotWrite(path, QStringLiteral("it has no parent folder"));
        return false;
    }
    if (!checkFolderSetName(path, real, error))
        return false;
    Replacement replacement(path, real, setNames, seam);
    if (!replacement.parentOpen(error) || !replacement.recover(error))
        return false;
    // The exchange takes the old folder away whole: it may hold nothing of the user's.
    if (exists) {
        const FolderFd folder(real);
        for (const QString &entry : entriesOf(real)) {
            if (setNames.contains(entry) && isRegularFileAt(folder.fd, entry))
                continue;
            if (error)
                *error = cannotWrite(path, QStringLiteral("it holds %1, which is not one of its "
                                                          "files, and the folder is replaced whole")
                                               .arg(entry));
            return false;
        }
    }
    const bool inPlace = seam.inPlace || (exists && isWorkingFolder(real));
    if (!inPlace) {
        switch (replacement.exchange(files, exists, error)) {
        case Replacement::Outcome::Done:
            return true;
        case Replacement::Outcome::Failed:
            return false;
        case Replacement::Outcome::CannotExchange:
            break;
        }
    }
    if (!QFileInfo::exists(real) && !makeFolder(real, error))
        return false;
    return replacement.inPlace(files, error);
}

bool recoverFolderSet(const QString &path, const QStringList &setNames, QString *error)
{
    Termination::DeferTermination defer;
    const QString real = resolvedFolderPath(path);
    if (real.isEmpty() || QFileInfo(real).path() == real ||
        !QFileInfo::exists(QFileInfo(real).path()))
        return true;
    Replacement replacement(path, real, setNames, {});
    return replacement.parentOpen(error) && replacement.recover(error);
}
