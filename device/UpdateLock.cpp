/*
 * Takes the locks an update needs, the job file's first and the bin folder's second, and gives the
 * first back when the second is refused. A product without a job writer needs only the bin folder.
 * The members hold the locks after lock() returns, and descriptors() collects them for the updater
 * process to inherit.
 */
#include "UpdateLock.h"

#include "UpdateJobFile.h"

#include "compiler/USaveBincc.h"

#include "shared/ULanguage.h"

namespace {

QString workspaceHeldText(qint64 holder, UpdateLock::Wording wording)
{
    switch (wording) {
    case UpdateLock::Wording::CommandLine:
        return QStringLiteral("Another update is running in this workspace (%1). Give each device "
                              "its own --workspace to update devices side by side.")
            .arg(runLockHolderText(holder));
    case UpdateLock::Wording::Window:
        return uiText(2016).arg(runLockHolderText(
            holder,
            {.process = uiText(2017), .startedByEnded = uiText(2019), .unknown = uiText(2018)}));
    }
    return QString();
}

} // namespace

bool UpdateLock::lock(const ProductInfo &product, const QString &exeDir, const QString &binFolder,
                      QString *error, Wording wording)
{
    // Cleared first, so that holder() does not report the process that blocked an earlier attempt.
    m_holder = 0;
    if (jobWriterOf(product) != JobWriter::None) {
        m_jobFile.emplace(jobFilePath(exeDir) + QStringLiteral(".lock"));
        switch (m_jobFile->lock(std::chrono::milliseconds(0), error)) {
        case RunLock::Result::Locked:
            break;
        case RunLock::Result::Held:
            m_holder = m_jobFile->holder();
            if (error)
                *error = workspaceHeldText(m_jobFile->holder(), wording);
            // Both outcomes drop the lock object, so the holder has to be read before this point.
            [[fallthrough]];
        case RunLock::Result::Failed:
            m_jobFile.reset();
            return false;
        }
    }
    m_binFolder.emplace(binFolder);
    if (!m_binFolder->lock(std::chrono::milliseconds(0), error)) {
        // Asked before the reset, which destroys the object that knows the answer.
        m_holder = m_binFolder->holder();
        m_binFolder.reset();
        m_jobFile.reset();
        return false;
    }
    return true;
}

bool UpdateLock::lock(const ProductInfo &product, const WorkspacePaths &workspace,
                      const Configuration &configuration, QString *error, Wording wording)
{
    return lock(product, workspace.Exe_Dir, bankFolder(configuration), error, wording);
}

QList<int> UpdateLock::descriptors() const
{
    QList<int> held;
    if (m_jobFile && m_jobFile->isLocked())
        held.append(m_jobFile->descriptor());
    // A negative descriptor means there is nothing to inherit.
    if (m_binFolder && m_binFolder->descriptor() >= 0)
        held.append(m_binFolder->descriptor());
    return held;
}
