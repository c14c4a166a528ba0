#pragma once

#include "shared/ProductTable.h"

// The gateways whose SNMP agent the compile configures (snmpAgent of the product table):
// the SNMP map tables, their counts and addresses, and the SNMP agent group of
// "ParGen.xml". The PROFIBUS slave / SNMP agent gateway is not among them: its agent takes
// nothing from the compile.

// The addresses of the map tables in the extended block: the second processor loads the
// tables from a bank file of its own at 0x80000. None for an agent whose counts stay out
// of the extended block.
std::optional<SnmpTableAddresses> extendedTableAddresses(const SnmpAgentFacts &agent);
