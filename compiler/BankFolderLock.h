#pragma once

#include "shared/RunLock.h"

#include <QString>

#include <chrono>
#include <optional>

// Two runs never write one folder of bank files at once: a compile holds the folder's lock
// while it compiles and writes, an update from its compile to the updater's end. The lock
// file stands beside the folder ("bin.lock" beside "bin"), so that the folder holds the bank
// files and nothing else: some updaters are handed the whole folder. It stands beside the
// folder that the path finally leads to, so that a run through a link and a run through the
// folder itself take one lock.
class BankFolderLock
{
public:
    // How long a compile waits for another run of the same folder: an update holds it while
    // its updater runs, which is waited for at most 150 s.
    static constexpr std::chrono::milliseconds compileWait{180000};

    explicit BankFolderLock(const QString &folder);

    // Takes the lock, waiting at most wait for another run to let it go; makes the folder's
    // parent when it is missing. Once it is held, what a killed run left of the folder's
    // bank files is finished or undone (recoverBankFolder). False with a message that names
    // the folder and the process that holds it, or why the lock cannot be taken or the
    // folder not be put back in order.
    bool lock(std::chrono::milliseconds wait, QString *error);

    const QString &folder() const { return m_folder; }
    // The process that held the lock when lock() gave up (0 where the file did not tell).
    qint64 holder() const { return m_lock ? m_lock->holder() : 0; }
    // The descriptor that holds the lock, for the updater to inherit (-1 when not locked).
    int descriptor() const { return m_lock ? m_lock->descriptor() : -1; }

private:
    QString m_folder;
    std::optional<RunLock> m_lock;
};
