#include "ProgramContext.h"

#include <QDir>
#include <QFileInfo>

WorkspacePaths workspaceAt(const QString &exeDir)
{
    return {
        .Exe_Dir = exeDir,
        .Master_Dir = exeDir + QStringLiteral("/MASTER"),
        .Projects_Dir = exeDir + QStringLiteral("/PROJECTS"),
        .Language_Dir = exeDir + QStringLiteral("/LANGUAGE"),
    };
}

ProgramSettings defaultSettings()
{
    return {
        .lastConfiguration = QString(),
        .Last_IP_Address = QStringLiteral("192.168.2.205"),
        .Language_Name = QStringLiteral("English"),
    };
}

Configuration ProgramContext::configurationNamed(const QString &name) const
{
    const QString dir =
        name.isEmpty() ? QString() : workspace.Projects_Dir + QLatin1Char('/') + name;
    return configurationAt(product, name, dir);
}

Configuration ProgramContext::configurationInFolder(const QString &path) const
{
    const QString dir = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return configurationAt(product, QFileInfo(dir).fileName(), dir);
}
