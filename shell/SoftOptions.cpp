/*
 * Plain rules without widgets: which option pages a product gets, which controls follow the ticks
 * and whether the update timer runs, each worked out from its arguments alone.
 */
#include "SoftOptions.h"

#include "shared/ProductTable.h"
#include "shared/ProgramContext.h"

SoftOptionsPages softOptionsPages(const ProductInfo &product)
{
    SoftOptionsPages pages;
    // The editions of other makers offer no connection to the maker's server.
    if (product.brand != ProductBrand::Maker)
        return pages;
    pages.advancedFunctions = product.pollCommands;
    pages.softwareSettings = product.softwareSettingsPage;
    pages.connectionOptions = true;
    return pages;
}

SoftOptionsEnabling softOptionsEnabling(bool internetTicked, bool updateTicked)
{
    SoftOptionsEnabling enabling;
    enabling.updateBox = internetTicked;
    // Built on updateBox, so an update tick left standing without the internet tick keeps the
    // button off.
    enabling.checkButton = enabling.updateBox && updateTicked;
    return enabling;
}

bool updateTimerShouldRun(const ProgramSettings &settings)
{
    return settings.Enable_Internet && settings.Enable_Update;
}
