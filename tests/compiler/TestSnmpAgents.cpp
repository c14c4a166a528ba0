#include "compiler/SnmpAgents.h"

#include "shared/ProductTable.h"

#include "ProductTypes.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

TEST(SnmpAgents, AgentsAndTheHomeOfTheirCounts)
{
    using enum SnmpCountHome;
    const QMap<int, SnmpCountHome> expected = {
        {15, GeneralBlock},
        {16, GeneralBlock},
        {17, GeneralAndExtendedBlock},
        {18, GeneralAndExtendedBlock},
        {19, GeneralBlock},
        {20, GeneralBlock},
        {21, MBusBlockB},
        {30, GeneralBlock},
        {32, GeneralBlock},
        {33, GeneralBlock},
        {34, GeneralBlock},
        {35, GeneralAndExtendedBlock},
        // An edition of 18 with the same firmware and bank files.
        {1018, GeneralAndExtendedBlock},
    };
    for (const int type : allProductTypes()) {
        SCOPED_TRACE(type);
        const SnmpAgentFacts *row = snmpAgent(type);
        EXPECT_EQ(hasSnmpAgent(type), expected.contains(type));
        if (!expected.contains(type)) {
            EXPECT_EQ(row, nullptr);
            continue;
        }
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->counts, expected.value(type));
    }
    EXPECT_FALSE(hasSnmpAgent(noSuchProductType));
}

// Every gateway sold with SNMP has an agent row, except the PROFIBUS slave / SNMP agent
// gateway, whose agent takes nothing from the compile.
TEST(SnmpAgents, EveryGatewayNamedForSnmpButOne)
{
    for (const int type : allProductTypes()) {
        SCOPED_TRACE(type);
        const bool namedForSnmp =
            QString::fromLatin1(productInfo(type)->swDesc).contains(QLatin1String("SNMP"));
        EXPECT_EQ(hasSnmpAgent(type), namedForSnmp && type != 23);
    }
}

} // namespace
