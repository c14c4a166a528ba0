// The blocks and tables that the gateways of the other families load, as their drivers
// compile a configuration without any file: each at its initial values.

#include "CompilerTestSupport.h"

namespace {

class DriverBlocksTest : public CompilerProjectTest
{
protected:
    QMap<QString, QByteArray> compileType(int type)
    {
        openProject(type);
        return driverFiles();
    }
};

TEST_F(DriverBlocksTest, ProfibusSlaveBlock)
{
    QByteArray expected(2048, '\0');
    putU32(expected, 0, 125000);
    putU32(expected, 4, 125000);
    putU32(expected, 8, 9600);
    putU16(expected, 52, 10000);
    putU16(expected, 54, 10001);
    putU16(expected, 56, 10001);
    putU8(expected, 59, 192);
    putU32(expected, 60, 9600);
    putU32(expected, 64, 2);
    putU32(expected, 80, 0x20);
    putBlockSum(expected);
    EXPECT_EQ(compileType(3).value("bank.bin").toHex(' '), expected.toHex(' '));
}

TEST_F(DriverBlocksTest, EthernetBlock)
{
    QByteArray expected(2048, '\0');
    putU32(expected, 0, 250000);
    putU32(expected, 12, 9600);
    putOctets(expected, 40, 192, 168, 2, 205);
    putOctets(expected, 44, 255, 255, 255, 0);
    putOctets(expected, 48, 255, 255, 255, 255);
    putU16(expected, 52, 5000);
    putU16(expected, 54, 10001);
    putU16(expected, 56, 10001);
    putU32(expected, 60, 9600);
    putBlockSum(expected);
    EXPECT_EQ(compileType(31).value("bank.bin").toHex(' '), expected.toHex(' '));
}

TEST_F(DriverBlocksTest, MBusBlocksAndEmptyMeterTables)
{
    for (const int type : {10, 21}) {
        SCOPED_TRACE(type);
        const quint8 mode = type == 21 ? 224 : 192;
        QByteArray blockA(2048, '\0');
        putU32(blockA, 0, 125000);
        putU32(blockA, 12, 9600);
        putU16(blockA, 16, 8);
        putOctets(blockA, 40, 192, 168, 2, 205);
        putOctets(blockA, 44, 255, 255, 255, 0);
        putOctets(blockA, 48, 255, 255, 255, 255);
        putU16(blockA, 52, 10000);
        putU16(blockA, 54, 10001);
        putU16(blockA, 56, 10001);
        putU16(blockA, 58, mode);
        putU32(blockA, 60, 2400);
        putU16(blockA, 64, 8);
        putU16(blockA, 66, 2);
        putU8(blockA, 96, mode);
        putBlockSum(blockA);

        QByteArray blockB(2048, '\0');
        putU32(blockB, 0, 250000);
        putU32(blockB, 4, 250000);
        putU32(blockB, 8, 9600);
        putOctets(blockB, 40, 192, 168, 0, 5);
        putOctets(blockB, 44, 255, 255, 255, 0);
        putOctets(blockB, 48, 255, 255, 255, 255);
        putU16(blockB, 52, 10000);
        putU8(blockB, 59, mode);
        putU32(blockB, 60, 9600);
        putOctets(blockB, 72, 192, 168, 0, 10);
        putU8(blockB, 526, 1);
        putU8(blockB, 529, 1);
        putU8(blockB, 532, 8);
        putU8(blockB, 535, 8);
        putU8(blockB, 570, 191);
        putU8(blockB, 590, 1);
        putU32(blockB, 596, 0x68800);
        putU32(blockB, 600, 120000);
        if (type == 21) {
            // Without "ParGen.xml" the SNMP objects follow the network: none, kept at the
            // gateway's SNMP object address.
            putU32(blockB, 768, 0x80000);
            putU32(blockB, 772, 0x80000);
        }
        putBlockSum(blockB);

        // Each meter table: the marker, then the header whose two offsets point behind it.
        QByteArray table2(9, '\0');
        putU8(table2, 0, 0xC0);
        putU32(table2, 1, 9);
        putU32(table2, 5, 9);
        QByteArray table0(9, '\0');
        putU8(table0, 0, 0xC0);
        putU32(table0, 1, 2057);
        putU32(table0, 5, 2057);

        // Type 10 compiles; type 21 still waits for its SNMP agent.
        openProject(type);
        const auto files = type == 10 ? compile() : driverFiles();
        EXPECT_EQ(files.value("bank.bin").toHex(' '), (blockA + table0).toHex(' '));
        EXPECT_EQ(files.value("bank1.bin").toHex(' '), blockB.toHex(' '));
        EXPECT_EQ(files.value("bank2.bin").toHex(' '), table2.toHex(' '));
        EXPECT_TRUE(files.contains("bank3.bin"));
        EXPECT_EQ(files.value("bank3.bin"), QByteArray());
    }
}

TEST_F(DriverBlocksTest, CanopenObjectTablesAndNodeGuarding)
{
    QByteArray record(32, '\0');
    record.replace(12, 16, QByteArray(16, char(0xFF)));
    const QByteArray objects = record.repeated(1792);
    for (const int type : {8, 24, 33}) {
        SCOPED_TRACE(type);
        const auto files = compileType(type);
        EXPECT_EQ(files.value("bank2.bin"), objects);
        const QByteArray bank1 = files.value("bank1.bin");
        switch (type) {
        case 8:
            EXPECT_EQ(bank1.mid(2048), QByteArray(512, '\0'));
            EXPECT_EQ(files.value("bank4.bin"), objects + QByteArray(512, '\0'));
            break;
        case 24:
            EXPECT_EQ(bank1.size(), 2048);
            break;
        case 33:
            EXPECT_EQ(bank1.mid(2048), QByteArray(512 + 24576, '\0'));
            break;
        }
    }
}

TEST_F(DriverBlocksTest, DeviceNetMasterTables)
{
    const QByteArray bank = compileType(1).value("bank.bin");
    ASSERT_EQ(bank.size(), 16384);
    EXPECT_EQ(bank.left(2048), QByteArray(2048, '\0'));
    EXPECT_EQ(bank.mid(2048, 12288), QByteArray(12288, char(0xFF)));
    // The general block follows the tables, with its own sum.
    QByteArray block = bank.mid(14336);
    const quint32 sum = readU32(block, 2044);
    putBlockSum(block);
    EXPECT_EQ(readU32(block, 2044), sum);
}

TEST_F(DriverBlocksTest, DmxTableFollowsTheExtendedBlock)
{
    const QByteArray bank = compileType(22).value("bank.bin");
    ASSERT_EQ(bank.size(), 2560);
    EXPECT_EQ(bank.mid(2048), QByteArray(512, '\0'));
    const auto files = compileType(29);
    EXPECT_EQ(files.value("bank1.bin").size(), 2048);
    EXPECT_EQ(files.value("bank2.bin"), QByteArray(512, '\0'));
}

} // namespace
