#include "SnmpAgents.h"

namespace {

// 1018 is an edition of 18, but its gateway keeps no copy of the counts in the
// extended block.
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
    {1018, SnmpCountHome::GeneralBlock},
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
