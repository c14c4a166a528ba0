#include "SoftOptions.h"

#include "shared/ProductTable.h"
#include "shared/ULanguage.h"

SoftOptionsPages softOptionsPages(int productType)
{
    SoftOptionsPages pages;
    const ProductInfo *product = productInfo(productType);
    // The editions of other makers offer no connection to the maker's server.
    if (!product || product->brand != ProductBrand::Maker)
        return pages;
    pages.advancedFunctions = product->pollCommands;
    pages.softwareSettings = product->softwareSettingsPage;
    pages.connectionOptions = true;
    return pages;
}

SoftOptionsEnabling softOptionsEnabling(bool internetTicked, bool updateTicked)
{
    SoftOptionsEnabling enabling;
    enabling.updateBox = internetTicked;
    enabling.checkButton = enabling.updateBox && updateTicked;
    return enabling;
}

SoftOptionsValues currentSoftOptions()
{
    SoftOptionsValues values;
    values.language = Language_Name;
    values.enableInternet = Enable_Internet;
    values.enableUpdate = Enable_Update;
    values.jumpFieldTables = Enable_Jump_Field_Tables;
    values.dblClickAutoSize = Enable_DblClick_AutoSize;
    return values;
}

void storeSoftOptions(const SoftOptionsValues &values)
{
    Language_Name = values.language;
    Enable_Internet = values.enableInternet;
    Enable_Update = values.enableUpdate;
    Enable_Jump_Field_Tables = values.jumpFieldTables;
    Enable_DblClick_AutoSize = values.dblClickAutoSize;
}

bool updateTimerShouldRun()
{
    return Enable_Internet && Enable_Update;
}
