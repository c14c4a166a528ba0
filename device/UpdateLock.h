#pragma once

#include "compiler/BankFolderLock.h"

#include "shared/ProgramContext.h"
#include "shared/RunLock.h"

#include <QList>
#include <QString>

#include <optional>

// What an update holds from its compile to the updater's end, in the window and on the
// command line alike:
// - the lock of the workspace's job file, for the updaters that read "Ethernet_Update.xml"
//   when they start: two updates side by side in one workspace would hand each other's
//   device the other's job;
// - the lock of the configuration's bin folder, so that no compile replaces the bank files
//   an updater is reading.
// The updater is started with both descriptors (descriptors()): the kernel then holds the
// locks until the updater has ended, however this program ends (a signal, the limit of the
// wait), and no one removes their files while it runs.
class UpdateLock
{
public:
    // Who reads the message: the command line's tells how to run updates side by side, the
    // window's names the holder in the UI texts.
    enum class Wording { CommandLine, Window };

    // Takes both at once, or neither; does not wait for another run. False with the message
    // of the lock another process holds.
    bool lock(const ProductInfo &product, const QString &exeDir, const QString &binFolder,
              QString *error, Wording wording = Wording::CommandLine);
    // The same for an update of configuration on product's gateway: the job file of
    // workspace and the configuration's bank folder.
    bool lock(const ProductInfo &product, const WorkspacePaths &workspace,
              const Configuration &configuration, QString *error,
              Wording wording = Wording::CommandLine);

    // The descriptors that hold the locks, for the updater to inherit; empty when none is held.
    QList<int> descriptors() const;

    // The process that held the lock when lock() gave up; 0 where none did or the lock file
    // did not tell. A program started with the descriptors of a process holds in its name.
    qint64 holder() const { return m_holder; }

private:
    std::optional<RunLock> m_jobFile;
    std::optional<BankFolderLock> m_binFolder;
    qint64 m_holder = 0;
};
