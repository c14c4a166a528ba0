/*
 * Runs the PROFINET export in two stages: PROFINET_XML checks the configuration and shows the name
 * dialog, then Create_PROFINET_XML validates the composed name, asks for a folder and writes the
 * file.
 */
#include "CreateProfinetXml.h"

#include "export/ExportableConfiguration.h"
#include "export/GsdmlFileName.h"
#include "export/UProfinetFileName.h"
#include "export/UProfinetXML.h"

#include "shared/FileDialogs.h"
#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"
#include "shared/Workspace.h"

#include <QFileInfo>

void Create_PROFINET_XML(QWidget *owner, const ProductInfo &product,
                         const Configuration &configuration, const QString &name)
{
    // The name goes into a path below the folder the user picks: one component only.
    if (!isValidNameComponent(name)) {
        MessageBoxes::showError(owner, profinetUserPartError());
        return;
    }
    // The filter shows files of exactly this name; a blank would split the pattern.
    const QString pattern = QString(name).replace(u' ', u'?');
    const QString chosen = FileDialogs::getSaveFileName(
        owner, QString(), configuration.Project_Dir,
        QStringLiteral("PROFINET XML (%1)").arg(pattern), name);
    if (chosen.isEmpty())
        return;
    // From here on the picked name is dropped: picking "/a/x.xml" with name "n.xml" gives
    // "/a/n.xml", and that is the path checked for an existing file.
    const QString path = gsdmlExportPath(chosen, name);
    if (QFileInfo::exists(path) &&
        MessageBoxes::ask(owner, uiText(196)) != MessageBoxes::Answer::Yes)
        return;
    QString error;
    if (!Write_GSDML(product, configuration, path, &error))
        MessageBoxes::showError(owner, error);
    else
        MessageBoxes::showFileWritten(owner, QStringLiteral("The GSDML file"), path);
}

void PROFINET_XML(QWidget *owner, const ProductInfo &product, const Configuration &configuration,
                  TFProfinetFileName &dialog)
{
    // Checked before the dialog opens, so a configuration of another product type is refused
    // before the user composes a name.
    if (!exportableConfiguration(owner, product, configuration))
        return;
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Name_File_XML is read only after OK.
    Create_PROFINET_XML(owner, product, configuration, dialog.Name_File_XML);
}
