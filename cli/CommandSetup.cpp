#include "CommandSetup.h"

#include "compiler/BankFolderLock.h"
#include "compiler/USaveBincc.h"

#include "shared/ProductTable.h"
#include "shared/ULanguage.h"
#include "shared/Workspace.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QCommandLineOption workspaceOption()
{
    return QCommandLineOption(
        QStringLiteral("workspace"),
        QStringLiteral("The workspace folder (MASTER, PROJECTS, LANGUAGE, \"Tessaline.xml\", the "
                       "updaters) in place of the executable's folder."),
        QStringLiteral("DIR"));
}

QString configArgumentDescription()
{
    return QStringLiteral("A configuration folder's path (anything with a \"/\"), or the name of a "
                          "configuration in the workspace's PROJECTS.");
}

bool setUpWorkspace(const QCommandLineParser &parser, QString *error)
{
    const QString option = workspaceOption().names().constFirst();
    QString dir = QCoreApplication::applicationDirPath();
    if (parser.isSet(option)) {
        dir = parser.value(option);
        if (!QFileInfo(dir).isDir()) {
            *error = QStringLiteral("The workspace folder %1 does not exist.").arg(dir);
            return false;
        }
    }
    // Absolute, so that the updater and the job file name the same folders wherever the
    // command was started from.
    setWorkspacePaths(QDir::cleanPath(QFileInfo(dir).absoluteFilePath()));
    readSettingsFile();
    setProductIdentity();
    Load_Language();
    // The settings file remembers a configuration, but a command opens the one it is given.
    openConfiguration(QString());
    return true;
}

bool openCommandConfiguration(const QString &config, QString *error)
{
    if (config.contains(QLatin1Char('/'))) {
        const QFileInfo folder(config);
        if (!folder.exists()) {
            *error = QStringLiteral("There is no configuration folder %1.").arg(config);
            return false;
        }
        if (!folder.isDir()) {
            *error = QStringLiteral("%1 is a file, not a configuration folder.").arg(config);
            return false;
        }
        // openConfiguration takes a name in PROJECTS; a folder elsewhere is opened by its
        // own path, its name kept as the configuration's.
        Project_Dir = QDir::cleanPath(folder.absoluteFilePath());
        Project_Name = QFileInfo(Project_Dir).fileName();
        Set_Files();
        return true;
    }
    // A name becomes one folder name below PROJECTS and nothing else.
    if (!isValidNameComponent(config)) {
        *error = uiText(43);
        return false;
    }
    const QFileInfo folder(Projects_Dir + QLatin1Char('/') + config);
    if (!folder.isDir()) {
        *error = QStringLiteral("There is no configuration %1 in %2.").arg(config, Projects_Dir);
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
    // Another compile of the same folder finishes first: the set of the last one to finish
    // stands, whole.
    BankFolderLock lock(folder);
    return lock.lock(BankFolderLock::compileWait, error) &&
           compileIntoFolder(folder, written, error);
}
