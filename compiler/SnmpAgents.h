#pragma once

// The gateways whose SNMP agent the compile configures: the SNMP map tables, their
// counts and addresses, and the SNMP agent group of "ParGen.xml". The PROFIBUS slave /
// SNMP agent gateway (23) is not among them: its agent takes nothing from the compile.

// Where the gateway finds the counts of its SNMP map tables.
enum class SnmpCountHome {
    // SNMP_Read_Count and SNMP_Write_Count of the general block.
    GeneralBlock,
    // The same, with copies at the same names of the extended block.
    GeneralAndExtendedBlock,
    // Offsets 760 (read) and 764 (write) of M-Bus block B.
    MBusBlockB,
};

struct SnmpAgentRow
{
    int productType;
    SnmpCountHome counts;
};

// The row of a product type with an SNMP agent; nullptr for every other type.
const SnmpAgentRow *snmpAgent(int productType);

inline bool hasSnmpAgent(int productType)
{
    return snmpAgent(productType) != nullptr;
}
