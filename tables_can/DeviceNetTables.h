#pragma once

#include "shared/TableEditorCore.h"

// The DeviceNet master's network table: the slaves it addresses, each with its node
// address (MAC ID), its numbers of input and output bytes, two reset options and a
// description. The k-th slave of the table owns the k-th entry of the offsets file.

namespace DeviceNetColumn {
enum : int { ID = 1, NB_IN, NB_OUT, Reset_DeviceNet, Reset_PROFINET, Mnemonic };
}

// Rows of the network table: the slaves a master addresses.
constexpr int deviceNetSlaveRows = 64;

// The editor of "DNETM_Net.xml" as data.
TableEditorSpec deviceNetNetworkSpec();

// The rules of the table (controllo_dati): ok, or the message of the first failure.
TableCheckResult checkDeviceNetNetwork(const GridModel &grid);

// The version named in the comment of both DeviceNet files.
QString deviceNetVersion();
