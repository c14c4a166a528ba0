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
        const QFileInfo folder(dir);
        if (!folder.exists()) {
            *error = QStringLiteral("The workspace folder %1 does not exist.").arg(dir);
            return std::nullopt;
        }
        if (!folder.isDir()) {
            *error = notAFolderMessage(dir);
            return std::nullopt;
        }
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
    if (config.contains(QLatin1Char('/'))) {
        const QFileInfo folder(config);
        if (!folder.exists()) {
            *error = QStringLiteral("There is no configuration folder %1.").arg(shownArgument(config));
            return std::nullopt;
        }
        if (!folder.isDir()) {
            *error = QStringLiteral("%1 is a file, not a configuration folder.").arg(config);
            return std::nullopt;
        }
        return context.configurationInFolder(config);
    }
    const QString &projects = context.workspace.Projects_Dir;
    if (!QFileInfo(projects + QLatin1Char('/') + config).isDir()) {
        *error = QStringLiteral("There is no configuration %1 in %2.")
                     .arg(shownArgument(config), projects);
        return std::nullopt;
    }
    return context.configurationNamed(config);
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
    // The folders a failed compile made go again; deepest first.
    QStringList missing;
    for (QString part = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
         !pathExists(part) && QFileInfo(part).path() != part; part = QFileInfo(part).path())
        missing.append(part);
    bool done = false;
    {
        // Another compile of the same folder finishes first: the set of the last one to
        // finish stands, whole.
        BankFolderLock lock(folder);
        done = lock.lock(BankFolderLock::compileWait, error) &&
               compileIntoFolder(product, configuration, folder, written, error);
    }
    // Only an empty folder is removed: one that another run has put something into stays.
    for (qsizetype k = 0; !done && k < missing.size(); ++k)
        QDir().rmdir(missing[k]);
    return done;
}
