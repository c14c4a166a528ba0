#pragma once

#include "shared/ProductTable.h"

// The gateways whose SNMP agent the compile configures (snmpAgent of the product table):
// the SNMP map tables, their counts and addresses, and the SNMP agent group of
// "ParGen.xml". The PROFIBUS slave / SNMP agent gateway is not among them: its agent takes
// nothing from the compile.
// Where the gateway keeps the agent's map tables is the memory map's (MemoryMaps.h).
