/*
 * Takes the PROFIBUS GSD export through its steps (product check, module lengths, file choice,
 * replace question, write), where a failed or cancelled step returns before Write_GSD_File is
 * reached, so no file is touched.
 */
#include "CreateGsdFile.h"

#include "export/ExportableConfiguration.h"
#include "export/UProfibus_GSD.h"

#include "shared/FileDialogs.h"
#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"

#include <QFileInfo>

void Create_GSD_File(QWidget *owner, const ProductInfo &product,
                     const Configuration &configuration)
{
    // The lengths of the modules come from the communication settings, read before the
    // user is asked for a file.
    if (!exportableConfiguration(owner, product, configuration))
        return;
    GsdLengths lengths;
    QString error;
    if (!readGsdExportLengths(product, configuration, &lengths, &error)) {
        MessageBoxes::showError(owner, error);
        return;
    }
    const QString chosen = FileDialogs::getSaveFileName(
        owner, QString(), configuration.Project_Dir,
        QStringLiteral("Generic Station Description (*.gsd)"));
    if (chosen.isEmpty())
        return;
    // The question about replacing and the write both use this path rather than the chosen one, so
    // the file asked about is the file written.
    const QString path = gsdFilePath(chosen);
    if (QFileInfo::exists(path) &&
        MessageBoxes::ask(owner, uiText(335)) != MessageBoxes::Answer::Yes)
        return;
    if (!Write_GSD_File(path, product, lengths, &error))
        MessageBoxes::showError(owner, error);
    else
        MessageBoxes::showFileWritten(owner, QStringLiteral("The GSD file"), path);
}
