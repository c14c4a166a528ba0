/*
 * Guards the exports with one check of the configuration's "ParGen.xml" against the product,
 * showing the reason itself so that callers just return on false.
 */
#include "ExportableConfiguration.h"

#include "comm_settings/ParGenProductType.h"

#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"

bool exportableConfiguration(QWidget *owner, const ProductInfo &product,
                             const Configuration &configuration)
{
    QString error;
    if (checkParGenProductType(configuration.File_ParGen, configuration.Project_Name, product,
                               &error))
        return true;
    MessageBoxes::showError(owner, error);
    return false;
}
