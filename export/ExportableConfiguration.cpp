#include "ExportableConfiguration.h"

#include "comm_settings/ParGenProductType.h"

#include "shared/MessageBoxes.h"

bool exportableConfiguration(QWidget *owner)
{
    QString error;
    if (checkOpenConfigurationProductType(&error))
        return true;
    MessageBoxes::showError(owner, error);
    return false;
}
