/*
 * Turns a folder path into a held lock in steps: the path may be missing but not a file, its
 * parent is made, and links are resolved so that the lock path comes from the real folder.
 * Recovery runs after the lock is taken, and success needs both.
 */
#include "BankFolderLock.h"

#include "USaveBincc.h"

#include "shared/AtomicFile.h"
#include "shared/Errors.h"
#include "shared/FolderSet.h"
#include "shared/RegularFile.h"

#include <QFileInfo>

#include <cerrno>

BankFolderLock::BankFolderLock(const QString &folder)
    : m_folder(folder)
{
}

bool BankFolderLock::lock(std::chrono::milliseconds wait, QString *error)
{
    if (m_lock && m_lock->isLocked())
        return true;
    // A file in the folder's place is named before any lock is taken beside it.
    if (QFileInfo(m_folder).exists() && !QFileInfo(m_folder).isDir()) {
        if (error)
            *error = notAFolderMessage(m_folder);
        return false;
    }
    if (!makeFolder(QFileInfo(QFileInfo(m_folder).absoluteFilePath()).path(), error))
        return false;
    const QString real = resolvedFolderPath(m_folder);
    if (real.isEmpty()) {
        if (error) {
            const QString broken = brokenLinkReason(m_folder);
            *error = QStringLiteral("Cannot write %1: %2")
                         .arg(m_folder, broken.isEmpty() ? systemErrorText(ENOENT) : broken);
        }
        return false;
    }
    if (!checkFolderSetName(m_folder, real, error))
        return false;
    m_lock.emplace(folderLockPath(real));
    switch (m_lock->lock(wait, error)) {
    case RunLock::Result::Locked:
        if (recoverBankFolder(m_folder, error))
            return true;
        // Dropping the RunLock makes descriptor() give -1 again, so an unrecovered folder does not
        // count as locked.
        m_lock.reset();
        return false;
    case RunLock::Result::Failed:
        return false;
    case RunLock::Result::Held:
        break;
    }
    // m_lock stays set after this refusal, so holder() can still answer; a later call replaces it.
    if (error)
        *error = QStringLiteral("Another compile or update is writing %1 (%2).")
                     .arg(m_folder, runLockHolderText(m_lock->holder()));
    return false;
}
