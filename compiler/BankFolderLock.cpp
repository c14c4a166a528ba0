#include "BankFolderLock.h"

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
    const QString parent = QFileInfo(m_lock.path()).path();
    if (!QFileInfo(parent).isDir() && !QDir().mkpath(parent)) {
        if (error)
            *error = QStringLiteral("Cannot create the folder %1.").arg(parent);
        return false;
    }
    switch (m_lock.lock(wait, error)) {
    case RunLock::Result::Locked:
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
