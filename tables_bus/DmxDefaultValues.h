#pragma once

#include "shared/TableEditorCore.h"

#include <QString>

// The default values of the DMX channels, "DMX_Default_Values.xml": one row per channel,
// as many as the direction chosen in Set Communication carries (DmxChannels.h), each a
// value 0 to 255 and a mnemonic. Every row is checked and saved.

namespace DmxColumn {
enum : int { Default_Value = 1, Mnemonic };
}

// The channels the gateway's DMX table holds.
constexpr int dmxMaxChannels = 512;

// The channel count of a configuration as the compile reads it from its "ParGen.xml"
// (readDmxChannels: PROFINET_NB_IN for "OUT", PROFINET_NB_OUT for "IN"), bounded to 0 to
// 512; 512 without a file. A file that cannot be read gives 512 and its error in *error.
int dmxChannelCount(const Configuration &configuration, QString *error);

// The version named in the file's comment for a gateway: its firmware's.
QString dmxDefaultValuesVersion(const ProductInfo &product);

// Every row's Default Value is 0 to 255.
TableCheckResult checkDmxDefaultValues(const GridModel &grid);

// The editor as data; every load sizes the grid from the configuration as it is then, so
// the configuration must outlive the spec (the run's open one).
TableEditorSpec dmxEditorSpec(const Configuration &configuration);
