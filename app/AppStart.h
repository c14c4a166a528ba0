#pragma once

#include <QString>

// Builds the shared state every window reads, in start-up order: workspace folders
// beside the program, the settings file, the identity strings of the product type,
// the UI texts and the configuration reopened from the settings.
void prepareSharedState(const QString &exeDir);
