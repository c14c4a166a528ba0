#include "CommandSetup.h"

#include "Command.h"
#include "Output.h"

#include "compiler/BankFolderLock.h"
#include "compiler/USaveBincc.h"

#include "shared/AtomicFile.h"
#include "shared/ProductTable.h"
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

bool setUpWorkspace(const QCommandLineParser &parser, QString *error)
{
    QString dir = QCoreApplication::applicationDirPath();
    if (parser.isSet(Command::WorkspaceOption)) {
        dir = parser.value(Command::WorkspaceOption);
        const QFileInfo folder(dir);
        if (!folder.exists()) {
            *error = QStringLiteral("The workspace folder %1 does not exist.").arg(dir);
            return false;
        }
        if (!folder.isDir()) {
            *error = notAFolderMessage(dir);
            return false;
        }
    }
    // Absolute, so that the updater and the job file name the same folders wherever the
    // command was started from.
    const QStringList problems =
        startWorkspace(QDir::cleanPath(QFileInfo(dir).absoluteFilePath()),
                       productInfo(Product_Type) ? *productInfo(Product_Type) : buildProduct(),
                       WorkspaceFolders::Leave)
            .problems;
    for (const QString &problem : problems)
        Output::printError(problem);
    // The settings file remembers a configuration, but a command opens the one it is given.
    openConfiguration(QString());
    return true;
}

bool isConfigArgument(const QString &config)
{
    return config.contains(QLatin1Char('/')) || isValidNameComponent(config);
}

QString configArgumentError(const QString &config)
{
    return QStringLiteral("%1 (\"%2\")").arg(uiText(43), shownArgument(config));
}

bool openCommandConfiguration(const QString &config, QString *error)
{
    if (config.contains(QLatin1Char('/'))) {
        const QFileInfo folder(config);
        if (!folder.exists()) {
            *error = QStringLiteral("There is no configuration folder %1.").arg(shownArgument(config));
            return false;
        }
        if (!folder.isDir()) {
            *error = QStringLiteral("%1 is a file, not a configuration folder.").arg(config);
            return false;
        }
        openConfigurationFolder(config);
        return true;
    }
    const QFileInfo folder(Projects_Dir + QLatin1Char('/') + config);
    if (!folder.isDir()) {
        *error = QStringLiteral("There is no configuration %1 in %2.")
                     .arg(shownArgument(config), Projects_Dir);
        return false;
    }
    openConfiguration(config);
    return true;
}

bool compileIntoFolder(const QString &folder, QStringList *written, QString *error)
{
    BankImages images;
    return Compile_Project(&images, error) && writeBankFiles(images, folder, written, error);
}

bool compileIntoLockedFolder(const QString &folder, QStringList *written, QString *error)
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
               compileIntoFolder(folder, written, error);
    }
    // Only an empty folder is removed: one that another run has put something into stays.
    for (qsizetype k = 0; !done && k < missing.size(); ++k)
        QDir().rmdir(missing[k]);
    return done;
}
