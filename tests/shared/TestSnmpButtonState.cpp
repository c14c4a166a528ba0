#include "shared/Errors.h"
#include "shared/SnmpButtonState.h"

#include "ProductTypes.h"
#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SnmpMapTypeTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A configuration of the product in the test's folder.
    Configuration configurationOf(const ProductInfo &product) const
    {
        return configurationAt(&product, QStringLiteral("Plant"), dir.path());
    }
    const QString parGen() const { return dir.filePath(QStringLiteral("ParGen.xml")); }

    QTemporaryDir dir;
};

TEST_F(SnmpMapTypeTest, ReadingOfTheMapType)
{
    struct Case
    {
        const char *name;
        const char *file; // nullptr: no file
        int value;
        bool readable;
    };
    const Case cases[] = {
        {"no file: the dynamic map", nullptr, 1, true},
        {"fixed map", "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>", 0, true},
        {"dynamic map", "<Par_Gen><SNMP_MapType>1</SNMP_MapType></Par_Gen>", 1, true},
        {"an integer text", "<Par_Gen><SNMP_MapType>$2</SNMP_MapType></Par_Gen>", 2, true},
        {"no number", "<Par_Gen><SNMP_MapType>dynamic</SNMP_MapType></Par_Gen>", 0, true},
        {"no element", "<Par_Gen><SNMP_MAP>Variable</SNMP_MAP></Par_Gen>", 0, true},
        {"not well-formed: stays 1", "<Par_Gen><SNMP_MapType>0</SNMP_MapType>", 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(parGen());
        if (c.file)
            ASSERT_TRUE(writeAll(parGen(), c.file));
        const SnmpMapTypeReading reading = readSnmpMapType(parGen());
        EXPECT_EQ(reading.value, c.value);
        EXPECT_EQ(reading.readable, c.readable);
        EXPECT_EQ(reading.error.isEmpty(), c.readable) << reading.error.toStdString();
    }
}

TEST_F(SnmpMapTypeTest, ButtonStateStopsOnAFileItCannotRead)
{
    ASSERT_TRUE(writeAll(parGen(), "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>"));
    SnmpButtonsCheck check = Select_Type_Check(productRow(18), configurationOf(productRow(18)));
    EXPECT_EQ(check.result, 0);
    EXPECT_EQ(check.enabled, false);
    check = Select_Type_Check(productRow(30), configurationOf(productRow(30)));
    EXPECT_EQ(check.result, 1);
    EXPECT_EQ(check.enabled, true);

    // Unlike the table editors, which keep the dynamic map, the main window reports it.
    ASSERT_TRUE(writeAll(parGen(), "<Par_Gen>"));
    const QList<int> mapTypeGateways = productTypesWhere([](const ProductInfo &product) {
        return snmpButtonsSource(product) == SnmpButtonsSource::MapType;
    });
    ASSERT_FALSE(mapTypeGateways.isEmpty());
    for (const int type : mapTypeGateways) {
        const ProductInfo &product = productRow(type);
        EXPECT_THROW(Select_Type_Check(product, configurationOf(product)), TessalineError) << type;
    }
}

// The buttons follow the row handed in, not a number looked up again: a variant that is
// rows alone (a Modbus master with type 18's agent, under a number no table has) gets the
// check of its kind.
TEST_F(SnmpMapTypeTest, TheButtonsFollowTheRowHandedIn)
{
    ProductInfo row = productRow(4);
    row.type = noSuchProductType;
    row.snmpAgent = productRow(18).snmpAgent;
    ASSERT_TRUE(row.snmpAgent);
    const Configuration configuration = configurationOf(row);
    for (const auto &[mapType, enabled] : {std::pair{"0", false}, std::pair{"1", true}}) {
        SCOPED_TRACE(mapType);
        ASSERT_TRUE(writeAll(parGen(), QByteArray("<Par_Gen><SNMP_MapType>") + mapType +
                                           "</SNMP_MapType></Par_Gen>"));
        EXPECT_EQ(snmpButtonsCheck(row, configuration).enabled, enabled);
    }
    // Without an agent the row leaves the buttons alone.
    row.snmpAgent = std::nullopt;
    EXPECT_EQ(snmpButtonsCheck(row, configuration).enabled, std::nullopt);
}

} // namespace
