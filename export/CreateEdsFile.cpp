#include "CreateEdsFile.h"

#include "export/ExportableConfiguration.h"
#include "export/UEds.h"

#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"

#include <QFileInfo>

void Write_EDS_File(QWidget *owner, const ProductInfo &product,
                    const Configuration &configuration, const QString &path)
{
    if (!exportableConfiguration(owner, product, configuration))
        return;
    // The save dialog does not ask; a file the user made by hand must not go unasked.
    if (QFileInfo::exists(path) &&
        MessageBoxes::ask(owner, uiText(196)) != MessageBoxes::Answer::Yes)
        return;
    QString error;
    if (!Write_EDS_File(product, configuration, path, &error))
        MessageBoxes::showError(owner, error);
    else
        MessageBoxes::showFileWritten(owner, QStringLiteral("The EDS file"), path);
}
