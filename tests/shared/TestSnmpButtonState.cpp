#include "shared/Errors.h"
#include "shared/SnmpButtonState.h"
#include "shared/ULanguage.h"

#include "GlobalsFixture.h"
#include "ProductTypes.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SnmpMapTypeTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        File_ParGen = dir.filePath("ParGen.xml");
    }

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
        QFile::remove(File_ParGen);
        if (c.file)
            ASSERT_TRUE(writeAll(File_ParGen, c.file));
        const SnmpMapTypeReading reading = readSnmpMapType();
        EXPECT_EQ(reading.value, c.value);
        EXPECT_EQ(reading.readable, c.readable);
        EXPECT_EQ(reading.error.isEmpty(), c.readable) << reading.error.toStdString();
    }
}

TEST_F(SnmpMapTypeTest, ButtonStateStopsOnAFileItCannotRead)
{
    ASSERT_TRUE(writeAll(File_ParGen, "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>"));
    Product_Type = 18;
    SnmpButtonsCheck check = Select_Type_Check();
    EXPECT_EQ(check.result, 0);
    EXPECT_EQ(check.enabled, false);
    Product_Type = 30;
    check = Select_Type_Check();
    EXPECT_EQ(check.result, 1);
    EXPECT_EQ(check.enabled, true);

    // Unlike the table editors, which keep the dynamic map, the main window reports it.
    ASSERT_TRUE(writeAll(File_ParGen, "<Par_Gen>"));
    const QList<int> mapTypeGateways = productTypesWhere([](const ProductInfo &product) {
        return snmpButtonsSource(product.type) == SnmpButtonsSource::MapType;
    });
    ASSERT_FALSE(mapTypeGateways.isEmpty());
    for (const int type : mapTypeGateways) {
        Product_Type = type;
        EXPECT_THROW(Select_Type_Check(), TessalineError) << type;
    }
}

} // namespace
