#pragma once

#include <QString>

#include <chrono>

// A lock that one process at a time holds for the length of a run, on a lock file beside
// what it guards. The kernel holds it (flock) on the open file, so the lock of a process that
// died, however it died, is free again at once, and a program started with the descriptor
// (descriptor()) holds it on until it ends too. The file names the holder's process ID for
// the message.
//
// Only a file the lock made itself is ever written or removed: it is made exclusively, and
// what else stands at the path (a file of the user's, a hard link, a link, a FIFO) is refused,
// named and left as it is. A lock file of ours that no one holds, left by a run that was
// killed or whose child held it on, is taken over. The file is removed when the lock is
// released or a signal ends the program, unless another process still holds it.
class RunLock
{
public:
    explicit RunLock(const QString &lockPath);
    ~RunLock();
    RunLock(const RunLock &) = delete;
    RunLock &operator=(const RunLock &) = delete;

    enum class Result {
        Locked,
        Held,   // another process holds it (holder() names it, 0 when it cannot be read)
        Failed, // the lock file cannot be made: *error says why
    };

    // Takes the lock, waiting at most wait for another holder to release it.
    Result lock(std::chrono::milliseconds wait, QString *error);
    void unlock();

    bool isLocked() const { return m_fd >= 0; }
    // The process that held the lock when lock() gave up.
    qint64 holder() const { return m_holder; }
    const QString &path() const { return m_path; }
    // The descriptor that holds the lock (-1 when not locked), for a program to inherit.
    int descriptor() const { return m_fd; }

private:
    enum class Attempt { Locked, Held, Failed, FileReplaced };
    Attempt tryOnce(QString *error);

    QString m_path;
    int m_fd = -1;
    qint64 m_holder = 0;
};

// How messages name a holder: the process, the program a process that has ended started,
// and a holder the lock file did not tell ("%1" stands for the process ID).
struct RunLockHolderWords
{
    QString process = QStringLiteral("process %1");
    QString startedByEnded = QStringLiteral("a program started by process %1, which has ended");
    QString unknown = QStringLiteral("another process");
};

// "process N" for a holder; "a program started by process N, which has ended" where N is
// gone but what it started holds on; "another process" where the lock file did not tell.
QString runLockHolderText(qint64 holder, const RunLockHolderWords &words = {});
