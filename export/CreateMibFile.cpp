/*
 * Runs the SNMP MIB export, asking for the path before it reads the configuration's object lists,
 * so Cancel costs no reading.
 */
#include "CreateMibFile.h"

#include "export/ExportableConfiguration.h"
#include "export/USNMP_MIB.h"

#include "shared/FileDialogs.h"
#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"

#include <QFileInfo>

void Create_MIB_File(QWidget *owner, const ProductInfo &product,
                     const Configuration &configuration)
{
    if (!exportableConfiguration(owner, product, configuration))
        return;
    // SaveMIB: the default extension is added to a name typed without one.
    const QString path = FileDialogs::getSaveFileName(
        owner, QString(), configuration.Project_Dir,
        QStringLiteral("Management Information Base (*.mib)"),
        QString(), QStringLiteral("mib"));
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path) &&
        MessageBoxes::ask(owner, uiText(1103)) != MessageBoxes::Answer::Yes)
        return;
    MibObjectLists lists;
    QString error;
    // The || keeps the order: the module is written only after the lists were read. Whichever step
    // fails leaves its reason in error, so one error box serves both.
    if (!Read_SNMP_Trap_Lists(product, configuration, &lists, &error) ||
        !Write_MIB_File(path, lists, &error))
        MessageBoxes::showError(owner, error);
    else
        MessageBoxes::showFileWritten(owner, QStringLiteral("The MIB module"), path);
}
