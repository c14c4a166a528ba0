#include "BankFolderLock.h"

#include "USaveBincc.h"

#include "shared/AtomicFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString lockPathOf(const QString &folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + QStringLiteral(".lock");
}

} // namespace

BankFolderLock::BankFolderLock(const QString &folder)
    : m_folder(folder)
    , m_lock(lockPathOf(folder))
{
}

bool BankFolderLock::lock(std::chrono::milliseconds wait, QString *error)
{
    // A file in the folder's place is named before any lock is taken beside it.
    if (QFileInfo(m_folder).exists() && !QFileInfo(m_folder).isDir()) {
        if (error)
            *error = notAFolderMessage(m_folder);
        return false;
    }
    if (!makeFolder(QFileInfo(m_lock.path()).path(), error))
        return false;
    switch (m_lock.lock(wait, error)) {
    case RunLock::Result::Locked:
        removeBankFolderDebris(m_folder);
        return true;
    case RunLock::Result::Failed:
        return false;
    case RunLock::Result::Held:
        break;
    }
    if (error)
        *error = QStringLiteral("Another compile or update is writing %1 (%2).")
                     .arg(m_folder, runLockHolderText(m_lock.holder()));
    return false;
}
