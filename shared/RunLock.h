#pragma once

#include <QString>

#include <chrono>

// A lock that one process at a time holds for the length of a run, on a lock file beside
// what it guards. The kernel holds it (flock), so the lock of a process that died, however it
// died, is free again at once; the file names the holder's process ID for the message, and
// is removed when the lock is released or a signal ends the program.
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

private:
    enum class Attempt { Locked, Held, Failed, FileReplaced };
    Attempt tryOnce(QString *error);

    QString m_path;
    int m_fd = -1;
    qint64 m_holder = 0;
};

// "process N" for a holder, as messages name it; "another process" where the lock file did
// not tell.
QString runLockHolderText(qint64 holder);
