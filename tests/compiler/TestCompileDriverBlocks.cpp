// The blocks and tables that the gateways of the other families load, as their drivers
// compile a configuration without any file: each at its initial values.

#include "CompilerTestSupport.h"

namespace {

// Adds a shortcut to the project fixture for tests that need nothing but a type: open an empty
// project and compile it.
class DriverBlocksTest : public CompilerProjectTest
{
protected:
    QMap<QString, QByteArray> compiledType(int type)
    {
        openProject(type);
        return compile();
    }
};

// The block is written out from zeros rather than from initialGeneralBlock(), so each byte not
// named here is expected to be 0.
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
    // Has to follow the last field, in this and in the other blocks, since the sum is formed over
    // what has been set.
    putBlockSum(expected);
    EXPECT_EQ(compiledType(3).value("bank.bin").toHex(' '), expected.toHex(' '));
}

// This type also starts from zeros and gives its block as the whole of "bank.bin", with no table
// behind it.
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
    EXPECT_EQ(compiledType(31).value("bank.bin").toHex(' '), expected.toHex(' '));
}

// Both types share the layout of two blocks and three table files. They differ in the mode byte
// and in two SNMP addresses that type 21 alone sets.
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
        // Stored as 16 bits, so the mode lands in byte 58 and byte 59 is 0. The second block has
        // it as a single byte at 59 instead; the two lines are not interchangeable.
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
        // Offsets count from the start of the file and not of the table. This table stands behind
        // the 2048-byte block, so the same header ends at 2048 + 9 = 2057.
        putU32(table0, 1, 2057);
        putU32(table0, 5, 2057);

        openProject(type);
        const auto files = compile();
        EXPECT_EQ(files.value("bank.bin").toHex(' '), (blockA + table0).toHex(' '));
        EXPECT_EQ(files.value("bank1.bin").toHex(' '), blockB.toHex(' '));
        EXPECT_EQ(files.value("bank2.bin").toHex(' '), table2.toHex(' '));
        // Needed besides the next check, because value() returns an empty array for a missing key
        // too. The file has to exist and be empty.
        EXPECT_TRUE(files.contains("bank3.bin"));
        EXPECT_EQ(files.value("bank3.bin"), QByteArray());
    }
}

// Uses records built here, independent of any helper for filled tables, and looks at what follows
// the general block in each type.
TEST_F(DriverBlocksTest, CanopenObjectTablesAndNodeGuarding)
{
    QByteArray record(32, '\0');
    // Bytes 12 to 27 are the eight 16-bit addresses, each 0xFFFF when unused. Sixteen bytes
    // replace sixteen, so the record keeps its length of 32.
    record.replace(12, 16, QByteArray(16, char(0xFF)));
    // The six tables together: 2 * 512 + 2 * 256 + 2 * 128 = 1792 records, or 57344 bytes. As
    // empty records are all alike, the borders between the tables do not matter.
    const QByteArray objects = record.repeated(1792);
    for (const int type : {8, 24, 33}) {
        SCOPED_TRACE(type);
        openProject(type);
        const auto files = compile();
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
            // Node guarding with 512 bytes, then the SNMP read and write maps with 12288 each.
            EXPECT_EQ(bank1.mid(2048), QByteArray(512 + 24576, '\0'));
            break;
        }
    }
}

// The same 512 zero bytes are expected in two arrangements: type 22 appends them to the block in
// one file, type 29 writes them as a file of their own.
TEST_F(DriverBlocksTest, DmxTableFollowsTheExtendedBlock)
{
    const QByteArray bank = compiledType(22).value("bank.bin");
    // Asserted first: with a shorter file, the slice below would say little about where the table
    // went.
    ASSERT_EQ(bank.size(), 2560);
    EXPECT_EQ(bank.mid(2048), QByteArray(512, '\0'));
    const auto files = compiledType(29);
    EXPECT_EQ(files.value("bank1.bin").size(), 2048);
    EXPECT_EQ(files.value("bank2.bin"), QByteArray(512, '\0'));
}

// One table of cases replaces a test for each type. A case lists just the fields that differ from
// the initial blocks, and the switch further down says in which files and in what order the parts
// must appear.
TEST_F(DriverBlocksTest, ModbusBlocksWithoutConfiguration)
{
    struct Value
    {
        int offset;
        int width;
        quint32 value;
    };
    struct Case
    {
        int type;
        // A field listed here takes the place of the initial value; all others must stay as the
        // initial block has them.
        QList<Value> general;  // on top of the initial general block
        QList<Value> extended; // on top of the initial extended block; none: no such file
    };
    // Types 4, 2004 and 25 share these values, so a change for one of them needs a list of its
    // own.
    const QList<Value> rtuMaster = {{52, 2, 5000}, {96, 1, 2}, {97, 1, 0x10}};
    const QList<Value> rtuMasterExtended = {
        {52, 2, 5000}, {96, 1, 2}, {97, 1, 0x10}, {196, 4, 0x80000}};
    const QList<Value> rtuSlave = {{52, 2, 5000}, {96, 1, 2}, {97, 1, 0x40}};
    // The two maps are 0x3000 = 12288 bytes apart, and the second ends at 0x68000.
    const QList<Value> snmpTables = {{424, 4, 0x62000}, {428, 4, 0x65000}};
    // In the extended block of types 18 and 1018, field 196 holds 0x86000, the first address
    // behind both maps: 0x80000 + 24576. Types 4 and 2004 have no maps there and get 0x80000
    // itself. For type 17 the empty list stands for an unchanged extended block, which is compared
    // below.
    const Case cases[] = {
        {4, rtuMaster, rtuMasterExtended},
        {2004, rtuMaster, rtuMasterExtended},
        {25, rtuMaster, {}},
        // Without "ParGen.xml" these take the SNMP objects of "SNMP_Trap.xml", where the
        // gateway loads them; none without that file. The extended block has the tables of
        // "bank2.bin", whose write table lies 12,288 bytes behind its read table.
        {18, snmpTables, {{196, 4, 0x86000}, {1444, 4, 0x80000}, {1448, 4, 0x83000}}},
        {1018, snmpTables, {{196, 4, 0x86000}, {1444, 4, 0x80000}, {1448, 4, 0x83000}}},
        {30, snmpTables, {}},
        {5, rtuSlave, {}},
        {26, rtuSlave, {}},
        // Types 16, 17 and 19 take the fixed map without "ParGen.xml": no SNMP object
        // and no table address.
        {16, {}, {}},
        {11,
         {{52, 2, 5000}, {76, 4, 0x58000}, {196, 4, 0x58000}},
         {{52, 2, 5000}, {76, 4, 0x80000}, {196, 4, 0x80000}}},
        {19, {{96, 1, 3}, {76, 4, 0x68800}, {196, 4, 0x68800}}, {}},
        {12, {{52, 2, 5000}, {96, 1, 0x42}}, {{52, 2, 5000}, {96, 1, 0x42}}},
        {17, {}, {}},
    };
    // Read and write map together, 2 * 12288 bytes. Without SNMP objects both are zero throughout.
    const QByteArray snmpMaps(24576, '\0');
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        openProject(c.type);
        const auto files = compile();
        // Takes the block by value, so the fields are set in a copy. Widths 1 and 2 are handled by
        // name, and anything else is written as four bytes.
        const auto block = [](QByteArray bytes, const QList<Value> &values) {
            for (const Value &v : values) {
                if (v.width == 1)
                    putU8(bytes, v.offset, quint8(v.value));
                else if (v.width == 2)
                    putU16(bytes, v.offset, quint16(v.value));
                else
                    putU32(bytes, v.offset, v.value);
            }
            putBlockSum(bytes);
            return bytes;
        };
        const QByteArray general = block(initialGeneralBlock(), c.general);
        // Built for every case, but compared only in the branches of types that write an extended
        // block.
        const QByteArray extended = block(initialExtendedBlock(), c.extended);
        switch (c.type) {
        case 4:
        case 2004:
            EXPECT_EQ(files.value("bank.bin").toHex(' '), general.toHex(' '));
            EXPECT_EQ(files.value("bank1.bin").toHex(' '), extended.toHex(' '));
            EXPECT_EQ(files.value("bank2.bin"), QByteArray());
            break;
        case 25:
        case 5:
        case 26:
            EXPECT_EQ(files.value("bank.bin").toHex(' '), general.toHex(' '));
            break;
        case 18:
        case 1018:
            // The maps come before the block here, and also in types 30 and 19; types 16 and 17
            // have them after it. Each branch checks this order along with the contents.
            EXPECT_EQ(files.value("bank.bin"), snmpMaps + general);
            EXPECT_EQ(files.value("bank1.bin").toHex(' '), extended.toHex(' '));
            EXPECT_EQ(files.value("bank2.bin"), snmpMaps);
            break;
        case 30:
            EXPECT_EQ(files.value("bank.bin"), snmpMaps + general);
            break;
        case 16:
            EXPECT_EQ(files.value("bank.bin"), general + snmpMaps);
            break;
        case 11:
            EXPECT_EQ(files.value("bank1.bin").toHex(' '), general.toHex(' '));
            EXPECT_EQ(files.value("bank2.bin"), QByteArray(30720, '\0'));
            EXPECT_EQ(files.value("bank3.bin").toHex(' '), extended.toHex(' '));
            break;
        case 19:
            // The 30720 bytes begin at 0x68800 in the block's own fields 76 and 196, which is the
            // maps' end at 0x68000 plus the 2048 bytes of the block.
            EXPECT_EQ(files.value("bank.bin"), snmpMaps + general + QByteArray(30720, '\0'));
            break;
        case 12:
            EXPECT_EQ(files.value("bank.bin").toHex(' '), general.toHex(' '));
            EXPECT_EQ(files.value("bank1.bin").toHex(' '), extended.toHex(' '));
            break;
        case 17:
            EXPECT_EQ(files.value("bank.bin"), general + snmpMaps);
            EXPECT_EQ(files.value("bank1.bin"), extended);
            // Type 17 writes the same extended block under two names, so both files are held
            // against one image.
            EXPECT_EQ(files.value("bank1_K64.bin"), extended);
            EXPECT_EQ(files.value("bank2_K64.bin"), snmpMaps);
            break;
        }
    }
}

} // namespace
