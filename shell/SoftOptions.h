#pragma once

#include <QString>

struct ProductInfo;
struct ProgramSettings;

// What the options dialog shows per product type, its check-box rules and the
// options it stores.

// The pages beside the Language page, which every product type shows.
struct SoftOptionsPages
{
    bool connectionOptions = false;
    bool advancedFunctions = false;
    bool softwareSettings = false;
};

SoftOptionsPages softOptionsPages(const ProductInfo &product);

// Enabled states that follow the ticks of the internet and update boxes: the update
// box needs the internet box, the manual check needs both.
struct SoftOptionsEnabling
{
    bool updateBox = false;
    bool checkButton = false;
};

SoftOptionsEnabling softOptionsEnabling(bool internetTicked, bool updateTicked);

// The update check timer runs exactly while both internet and update are enabled.
bool updateTimerShouldRun(const ProgramSettings &settings);
