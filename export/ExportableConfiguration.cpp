#include "ExportableConfiguration.h"

#include "comm_settings/ParGenProductType.h"

#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"

bool exportableConfiguration(QWidget *owner)
{
    QString error;
    if (checkParGenProductType(File_ParGen, Project_Name, Product_Type, &error))
        return true;
    MessageBoxes::showError(owner, error);
    return false;
}
