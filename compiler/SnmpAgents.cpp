/*
 * Gives extended table addresses only to an agent whose counts are in both blocks; the others get
 * nullopt.
 */
#include "SnmpAgents.h"

std::optional<SnmpTableAddresses> extendedTableAddresses(const SnmpAgentFacts &agent)
{
    switch (agent.counts) {
    case SnmpCountHome::GeneralAndExtendedBlock:
        return SnmpTableAddresses{0x80000, 0x83000};
    case SnmpCountHome::GeneralBlock:
    case SnmpCountHome::MBusBlockB:
        break;
    }
    return std::nullopt;
}
