#include "SnmpAgents.h"

namespace {

// 1018 is an edition of 18 that runs the same firmware on both processors and loads the
// same bank files: its second processor finds the tables through the same copies.
constexpr SnmpAgentRow snmpAgentTable[] = {
    {15, SnmpCountHome::GeneralBlock},
    {16, SnmpCountHome::GeneralBlock},
    {17, SnmpCountHome::GeneralAndExtendedBlock},
    {18, SnmpCountHome::GeneralAndExtendedBlock},
    {19, SnmpCountHome::GeneralBlock},
    {20, SnmpCountHome::GeneralBlock},
    {21, SnmpCountHome::MBusBlockB},
    {30, SnmpCountHome::GeneralBlock},
    {32, SnmpCountHome::GeneralBlock},
    {33, SnmpCountHome::GeneralBlock},
    {34, SnmpCountHome::GeneralBlock},
    {35, SnmpCountHome::GeneralAndExtendedBlock},
    {1018, SnmpCountHome::GeneralAndExtendedBlock},
};

} // namespace

const SnmpAgentRow *snmpAgent(int productType)
{
    for (const SnmpAgentRow &row : snmpAgentTable) {
        if (row.productType == productType)
            return &row;
    }
    return nullptr;
}
