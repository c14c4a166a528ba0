#include "CommandSetup.h"

#include "Command.h"
#include "Output.h"

#include "compiler/BankFolderLock.h"
#include "compiler/USaveBincc.h"

#include "shared/AtomicFile.h"
#include "shared/RegularFile.h"
#include "shared/ULanguage.h"
#include "shared/Workspace.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Whether a folder stands at path, its links followed. Where none does, *error says why:
// missing, the sentence for nothing there, with what a link that leads nowhere points to;
// or, where something else stands, "PATH is a FIFO, not WANTED.", named as what it is.
bool isFolder(const QString &path, const QString &missing, const QString &wanted, QString *error)
{
    if (QFileInfo(path).isDir())
        return true;
    // "Plant1/" asks for a folder and reaches no file; the node is "Plant1".
    QString node = path;
    while (node.size() > 1 && node.endsWith(QLatin1Char('/')))
        node.chop(1);
    const QString kind = nodeKindName(node);
    if (!kind.isEmpty()) {
        *error = QStringLiteral("%1 is %2, not %3.").arg(path, kind, wanted);
        return false;
    }
    const QString broken = brokenLinkReason(node);
    *error = broken.isEmpty() ? missing + QLatin1Char('.')
                              : QStringLiteral("%1: %2.").arg(missing, broken);
    return false;
}

} // namespace

QString configArgumentDescription()
{
    return QStringLiteral("A configuration folder's path (anything with a \"/\"), or the name of a "
                          "configuration in the workspace's PROJECTS.");
}

std::optional<ProgramContext> setUpWorkspace(const QCommandLineParser &parser,
                                             const ProductInfo &product, QString *error)
{
    QString dir = QCoreApplication::applicationDirPath();
    if (parser.isSet(Command::WorkspaceOption)) {
        dir = parser.value(Command::WorkspaceOption);
        if (!isFolder(dir, QStringLiteral("The workspace folder %1 does not exist").arg(dir),
                      QStringLiteral("a folder"), error))
            return std::nullopt;
    }
    // Absolute, so that the updater and the job file name the same folders wherever the
    // command was started from.
    const WorkspaceStart start = startWorkspace(QDir::cleanPath(QFileInfo(dir).absoluteFilePath()),
                                                product, WorkspaceFolders::Leave);
    for (const QString &problem : start.problems)
        Output::printError(problem);
    return start.context;
}

bool isConfigArgument(const QString &config)
{
    return config.contains(QLatin1Char('/')) || isValidNameComponent(config);
}

QString configArgumentError(const QString &config)
{
    return QStringLiteral("%1 (\"%2\")").arg(uiText(43), shownArgument(config));
}

std::optional<Configuration> openCommandConfiguration(const ProgramContext &context,
                                                      const QString &config, QString *error)
{
    const QString configurationFolder = QStringLiteral("a configuration folder");
    if (config.contains(QLatin1Char('/'))) {
        if (!isFolder(config,
                      QStringLiteral("There is no configuration folder %1").arg(shownArgument(config)),
                      configurationFolder, error))
            return std::nullopt;
        Configuration configuration = context.configurationInFolder(config);
        // Messages name the configuration as it was given: in a CI log, site1/Ship and
        // site2/Ship are two configurations, not two of "Ship".
        configuration.Project_Name = config;
        return configuration;
    }
    const QString &projects = context.workspace.Projects_Dir;
    if (!isFolder(projects + QLatin1Char('/') + config,
                  QStringLiteral("There is no configuration %1 in %2")
                      .arg(shownArgument(config), projects),
                  configurationFolder, error))
        return std::nullopt;
    return context.configurationNamed(config);
}

bool mayBecomeFolder(const QString &folder, QString *error)
{
    QString part = QDir::cleanPath(folder);
    while (!pathExists(part)) {
        const QString parent = QFileInfo(part).path();
        if (parent == part)
            return true;
        part = parent;
    }
    if (QFileInfo(part).isDir())
        return true;
    const QString kind = nodeKindName(part);
    if (kind.isEmpty())
        return true;
    *error = QStringLiteral("%1 is %2, not a folder.").arg(part, kind);
    return false;
}

QStringList missingFolders(const QString &folder)
{
    QStringList missing;
    for (QString part = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
         !pathExists(part) && QFileInfo(part).path() != part; part = QFileInfo(part).path())
        missing.append(part);
    return missing;
}

void removeFoldersMade(const QStringList &folders)
{
    // rmdir removes an empty folder only.
    for (const QString &folder : folders)
        QDir().rmdir(folder);
}

bool compileIntoFolder(const ProductInfo &product, const Configuration &configuration,
                       const QString &folder, QStringList *written, QString *error)
{
    BankImages images;
    return Compile_Project(product, configuration, &images, error) &&
           writeBankFiles(images, folder, written, error);
}

bool compileIntoLockedFolder(const ProductInfo &product, const Configuration &configuration,
                             const QString &folder, QStringList *written, QString *error)
{
    // The folders a failed compile made go again.
    const QStringList missing = missingFolders(folder);
    bool done = false;
    {
        // Another compile of the same folder finishes first: the set of the last one to
        // finish stands, whole.
        BankFolderLock lock(folder);
        done = lock.lock(BankFolderLock::compileWait, error) &&
               compileIntoFolder(product, configuration, folder, written, error);
    }
    if (!done)
        removeFoldersMade(missing);
    return done;
}
