#include "compiler/MemoryMaps.h"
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
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        SCOPED_TRACE(it.key());
        const ProductInfo &product = productRow(it.key());
        EXPECT_TRUE(hasSnmpAgent(product));
        ASSERT_TRUE(product.snmpAgent.has_value());
        EXPECT_EQ(product.snmpAgent->counts, it.value());
    }
    // Gateways without an agent the configuration sets up, the PROFIBUS slave / SNMP one
    // among them.
    for (const int type : {0, 4, 10, 23, 2004}) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(hasSnmpAgent(productRow(type)));
    }
}

// The block that holds the counts belongs to the controller that keeps the map tables: the
// memory map has a place for the tables there, or the gateway would count objects in tables
// it never finds.
TEST(SnmpAgents, CountsLieWithTheControllerThatKeepsTheMaps)
{
    const auto hasTable = [](const MemoryMap &map, MappedTable table) {
        return map.find(table) != nullptr;
    };
    for (const ProductInfo &product : productRows()) {
        if (!product.snmpAgent)
            continue;
        SCOPED_TRACE(product.gatewayName().toStdString());
        const MemoryMap *map = memoryMap(product);
        ASSERT_NE(map, nullptr);
        const bool second = hasTable(*map, MappedTable::SnmpReadMapSecond) &&
                            hasTable(*map, MappedTable::SnmpWriteMapSecond);
        const bool mbusObjects = hasTable(*map, MappedTable::MBusSnmpObjects);
        switch (product.snmpAgent->counts) {
        case SnmpCountHome::GeneralBlock:
            EXPECT_TRUE(hasTable(*map, MappedTable::SnmpReadMap));
            EXPECT_TRUE(hasTable(*map, MappedTable::SnmpWriteMap));
            EXPECT_FALSE(second);
            EXPECT_FALSE(mbusObjects);
            break;
        case SnmpCountHome::GeneralAndExtendedBlock:
            EXPECT_TRUE(second);
            EXPECT_FALSE(mbusObjects);
            break;
        case SnmpCountHome::MBusBlockB:
            EXPECT_TRUE(product.has(ProductFamily::MBus));
            EXPECT_TRUE(mbusObjects);
            EXPECT_FALSE(second);
            break;
        }
    }
}

// Every gateway sold with SNMP has an agent row, except the PROFIBUS slave / SNMP agent
// gateway, whose agent takes nothing from the compile.
TEST(SnmpAgents, EveryGatewayNamedForSnmpButOne)
{
    for (const ProductInfo &product : productRows()) {
        SCOPED_TRACE(product.type);
        const bool namedForSnmp =
            QString::fromLatin1(product.swDesc).contains(QLatin1String("SNMP"));
        const bool agentWithoutConfiguration =
            product.has(ProductFamily::ProfibusSlave) && product.has(ProductFamily::SnmpAgent);
        EXPECT_EQ(hasSnmpAgent(product), namedForSnmp && !agentWithoutConfiguration);
    }
}

} // namespace
