/*
 * Compiles small gateway projects of types 8, 24 and 33 and compares the resulting bank files byte
 * for byte with images built here by hand. The helpers turn lists of object records, node-guarding
 * rows and general settings into bytes at fixed offsets, and each test then adds what its type
 * alone stores. The flow in a test is fixed: open a project of one type, put its XML files in
 * place, compile, then read the banks by name. Other tests feed single settings, too many rows or
 * bad attributes, and look at one field or at the error text.
 */
#include "CompilerTestSupport.h"

namespace {

// One CANopen object record as the gateway reads it (32 bytes).
struct CanopenObject
{
    quint32 cobId = 0;
    quint16 index = 0;
    quint8 sub = 0;
    quint8 device = 0;
    quint32 timing = 0;
    // An unused record does not hold zeros here: each of the eight positions stands at 0xFFFF, so
    // an empty table is not a run of zero bytes. A filled record has 0 in the positions it does
    // not use.
    QList<quint16> addresses = QList<quint16>(8, 0xFFFF);
    quint8 length = 0;
    // Bits, as the fixture rows show them: 1 is set in the write and transmit rows, 2 for on
    // change, 4 for Add ID. A transmit PDO with both options therefore has 1 + 2 + 4 = 7, a
    // receive PDO with Add ID just 4.
    quint8 flags = 0;
};

// Writes each member at its fixed offset instead of copying the struct, whose list member keeps
// its values elsewhere in memory. The fields end at byte 29, so bytes 30 and 31 stay zero as
// padding to 32.
QByteArray objectBytes(const CanopenObject &o)
{
    QByteArray b(32, '\0');
    putU32(b, 0, o.cobId);
    putU16(b, 4, o.index);
    putU8(b, 6, o.sub);
    putU8(b, 7, o.device);
    putU32(b, 8, o.timing);
    // Two bytes per position: position 0 lies at byte 12, position 7 at byte 26, directly before
    // the length at 28. A list with fewer than eight entries would fail in at().
    for (int i = 0; i < 8; ++i)
        putU16(b, 12 + 2 * i, o.addresses.at(i));
    putU8(b, 28, o.length);
    putU8(b, 29, o.flags);
    return b;
}

// The six tables one behind the other: 512, 512, 256, 256, 128 and 128 records.
QByteArray objectTables(const QList<QList<CanopenObject>> &tables)
{
    // The capacities set the place of every later table. The second table begins at 512 * 32 =
    // 16384 whether the first holds four rows or none.
    const int records[] = {512, 512, 256, 256, 128, 128};
    QByteArray out;
    for (int t = 0; t < 6; ++t) {
        // Both bounds are tested before at() is reached, so a table may have fewer rows than its
        // capacity or be left out. An empty list gives six tables of default records.
        for (int r = 0; r < records[t]; ++r)
            out += objectBytes(t < tables.size() && r < tables.at(t).size() ? tables.at(t).at(r)
                                                                            : CanopenObject());
    }
    // 1792 records of 32 bytes are 57344. The check catches a wrong record size or count here,
    // before it shows up as a difference in the compiled bank.
    EXPECT_EQ(out.size(), 57344);
    return out;
}

// The records of the canopen_rows fixture, table by table.
const QList<QList<CanopenObject>> fixtureObjects = {
    // SDO server read: 2 bytes; 3 bytes fill positions 1 and 2 only; 4 bytes; 1 byte
    {{0, 0x2000, 1, 0, 0, {0, 0, 0, 0, 5, 6, 0, 0}, 2, 0},
     {0, 0x2001, 0, 0, 0, {0, 0, 0, 0, 7, 8, 0, 0}, 3, 0},
     {0, 0x2002, 255, 0, 0, {0, 0, 0, 0, 10, 11, 12, 13}, 4, 0},
     {0, 0x2003, 0, 0, 0, {0, 0, 0, 0, 1439, 0, 0, 0}, 1, 0}},
    // SDO server write
    {{0, 0x3000, 2, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}, 1, 1}},
    // SDO client read
    {{0, 0x1018, 1, 5, 1000, {0, 0, 0, 0, 0, 1, 2, 3}, 4, 0}},
    // SDO client write: on change; not ticked; no On_Change at all
    {{0, 0x6200, 1, 127, 0, {0, 0, 0, 0, 9, 0, 0, 0}, 1, 3},
     {0, 0xFFFF, 255, 2, 100000000, {0, 0, 0, 0, 10, 11, 0, 0}, 2, 1},
     {0, 0x1000, 0, 3, 50, {0, 0, 0, 0, 12, 0, 0, 0}, 1, 1}},
    // receive PDOs: dimension 3; Add ID; no Add ID attribute
    {{0x181, 0, 0, 0, 500, {0, 1, 2, 0, 0, 0, 0, 0}, 3, 0},
     {2047, 0, 0, 0, 0, {3, 4, 5, 6, 7, 8, 9, 10}, 8, 4},
     {0x182, 0, 0, 0, 1, {11, 0, 0, 0, 0, 0, 0, 0}, 1, 0}},
    // transmit PDOs: on change and Add ID; neither
    {{0x201, 0, 0, 0, 100, {15, 0, 0, 0, 0, 0, 0, 0}, 1, 7},
     {0x202, 0, 0, 0, 0, {16, 17, 0, 0, 0, 0, 0, 0}, 2, 1}},
};

// The node-guarding table of the fixture: 128 records of 4 bytes.
QByteArray fixtureNodeGuarding()
{
    // Each record is a 16-bit guard time, then one byte for the node and one for the life time
    // factor. Record 1 thus begins at byte 4, with its node at 6 and its factor at 7. The 125
    // records after the three filled ones stay zero.
    QByteArray b(512, '\0');
    putU16(b, 0, 65535);
    putU8(b, 2, 0x7F);
    putU8(b, 3, 255);
    putU8(b, 6, 1); // a guard time that is no number: 0
    putU8(b, 7, 3);
    putU8(b, 10, 2); // no guard time: 0
    putU8(b, 11, 4);
    return b;
}

// What the fixture's "ParGen.xml" gives the general block of every CANopen type.
QByteArray fixtureGeneralBase()
{
    // The block is returned without its sum, because each caller still sets the fields of its own
    // type and has to finish with putBlockSum().
    QByteArray b = initialGeneralBlock();
    putU32(b, 0, 800000); // CANopen_BAUDRATE 7
    putOctets(b, 40, 10, 0, 0, 7);
    putOctets(b, 44, 255, 255, 0, 0);
    putOctets(b, 48, 10, 0, 0, 1);
    putU8(b, 96, 2);
    putU8(b, 99, 2);
    putU16(b, 104, 2000);
    putU32(b, 116, 64);
    putU32(b, 120, 32);
    putU32(b, 156, 5);
    putU32(b, 164, 5000);
    putU32(b, 168, 2000);
    // Rows filled in each table of fixtureObjects, in the same order. A row added to or taken from
    // the fixture changes this list, the like list in the type 8 test and the records themselves.
    const quint32 counts[] = {4, 1, 1, 3, 3, 2};
    for (int t = 0; t < 6; ++t)
        putU32(b, 172 + 4 * t, counts[t]);
    putU32(b, 360, 20000);
    putU32(b, 580, 100);
    putU32(b, 584, 200);
    return b;
}

// One bit for each node, counted from node 1: node n is bit (n - 1) % 8 of byte (n - 1) / 8. Node
// 10 gives byte 1, bit 1, so 0x02; node 127 gives byte 15, bit 6, so 0x40. The offset is a
// parameter because the general and the extended block keep the mask at different places.
void putRestartMask(QByteArray &b, int offset)
{
    // Nodes 1, 10 and 127.
    putU8(b, offset, 0x01);
    putU8(b, offset + 1, 0x02);
    putU8(b, offset + 15, 0x40);
}

using CompileCanopenTest = CompilerProjectTest;

// Type 8 is the one type here with four banks. Its settings appear twice, in the general block at
// the start of bank 1 and in the extended block of bank 3, often at different offsets, so both
// images are written out in full.
TEST_F(CompileCanopenTest, Type8WithEveryTable)
{
    openProject(8);
    copyFixture("canopen_rows");

    QByteArray general = fixtureGeneralBase();
    putU16(general, 58, 0x400); // Option_Flags: reset data on a PROFINET fault
    putU32(general, 160, 0x3F); // CANopen_Flags
    putU32(general, 300, 11);   // Diagnostic_Address
    putU32(general, 436, 21);   // Command_Address
    putRestartMask(general, 540);
    // Number of node-guarding rows; the extended block repeats it at 1740.
    putU32(general, 556, 3);
    putU32(general, 560, 0x68800);
    putU16(general, 668, 500);
    putU32(general, 676, 4);
    putText(general, 680, "canopen-gw");
    // Comes after the last field, since a value set later would not be part of the sum. The
    // node-guarding table is appended to the finished block and is not covered by it.
    putBlockSum(general);

    // Built from its own initial block and not from the general one: up to offset 220 many fields
    // match, but from there on the layouts part. The restart mask, for one, is at 540 there and at
    // 1724 here.
    QByteArray extended = initialExtendedBlock();
    putU32(extended, 0, 800000);
    putU32(extended, 4, 800000);
    putOctets(extended, 40, 10, 0, 0, 7);
    putOctets(extended, 44, 255, 255, 0, 0);
    putOctets(extended, 48, 10, 0, 0, 1);
    putU8(extended, 96, 2);
    putU8(extended, 99, 2);
    putU16(extended, 104, 2000);
    putU32(extended, 116, 64);
    putU32(extended, 120, 32);
    putU32(extended, 156, 5);
    putU32(extended, 160, 0x3F);
    putU32(extended, 164, 5000);
    putU32(extended, 168, 2000);
    const quint32 counts[] = {4, 1, 1, 3, 3, 2};
    // Start of each table when bank 4 lies at 0x80000. Each start is the one before plus records *
    // 32: 512 records take 0x4000, 256 take 0x2000 and 128 take 0x1000, which leads from 0x80000
    // over 0x84000 to 0x8D000.
    const quint32 addresses[] = {0x80000, 0x84000, 0x88000, 0x8A000, 0x8C000, 0x8D000};
    for (int t = 0; t < 6; ++t) {
        putU32(extended, 172 + 4 * t, counts[t]);
        putU32(extended, 224 + 4 * t, addresses[t]);
    }
    putU32(extended, 384, 11);
    putText(extended, 1012, "canopen-gw");
    putU32(extended, 1520, 0x20);
    putU32(extended, 1696, 21);
    putU32(extended, 1708, 20000);
    putU32(extended, 1712, 100);
    putU32(extended, 1716, 200);
    putRestartMask(extended, 1724);
    putU32(extended, 1740, 3);
    // The last object table ends at 0x8D000 + 0x1000, and the node-guarding table follows it in
    // bank 4.
    putU32(extended, 1744, 0x8E000);
    putU32(extended, 1752, 4);
    putU16(extended, 1790, 500);
    putBlockSum(extended);

    const auto files = compile();
    // The keys of a QMap come in ascending order, so the list can be compared directly. It also
    // proves that no further bank is written.
    EXPECT_EQ(files.keys(), QStringList({"bank1.bin", "bank2.bin", "bank3.bin", "bank4.bin"}));
    const QByteArray objects = objectTables(fixtureObjects);
    EXPECT_EQ(files.value("bank1.bin").toHex(' '), (general + fixtureNodeGuarding()).toHex(' '));
    EXPECT_EQ(files.value("bank2.bin").toHex(' '), objects.toHex(' '));
    EXPECT_EQ(files.value("bank3.bin").toHex(' '), extended.toHex(' '));
    EXPECT_EQ(files.value("bank4.bin").toHex(' '), (objects + fixtureNodeGuarding()).toHex(' '));
}

// Both types give two banks, but the fields of the general block differ. The same object records
// must come out for both, whatever else the type leaves out.
TEST_F(CompileCanopenTest, Type24And33WithEveryTable)
{
    // Type 24 reads neither the node-guarding nor the restart table; type 33 reads both
    // and none of the type-8 elements, and its station name has 16 bytes. Type 33 also
    // compiles the SNMP objects, but no SNMP agent element of "ParGen.xml".
    openProject(24);
    copyFixture("canopen_rows");
    // Cuts "ParGen.xml" down to the elements of the opened type, so it has to run after the
    // fixture is copied. The agent elements are added further down, after this call, as it might
    // drop them.
    keepOnlyParGenElementsOfProductType();
    QByteArray general24 = fixtureGeneralBase();
    putU16(general24, 58, 0x400);
    // Type 8 has 0x3F from the same fixture; the bits 0x08 and 0x10 are not set for types 24 and
    // 33.
    putU32(general24, 160, 0x27);
    putU32(general24, 676, 4);
    putText(general24, 680, "canopen-gw");
    putBlockSum(general24);
    auto files = compile();
    EXPECT_EQ(files.keys(), QStringList({"bank1.bin", "bank2.bin"}));
    EXPECT_EQ(files.value("bank1.bin").toHex(' '), general24.toHex(' '));
    EXPECT_EQ(files.value("bank2.bin").toHex(' '), objectTables(fixtureObjects).toHex(' '));

    openProject(33);
    copyFixture("canopen_rows");
    keepOnlyParGenElementsOfProductType();
    copyFixture("snmp_objects");
    addParGenElements(agentParGenElements);
    QByteArray general33 = fixtureGeneralBase();
    // Type 33 keeps the name at 80, where types 8 and 24 leave the initial bytes and use 680.
    putText(general33, 80, "canopen-gw");
    putU32(general33, 160, 0x27);
    // The same steps between tables as in type 8, from another base: 0x56000 + 0x4000 = 0x5A000,
    // and so on to 0x63000.
    const quint32 addresses[] = {0x56000, 0x5A000, 0x5E000, 0x60000, 0x62000, 0x63000};
    for (int t = 0; t < 6; ++t)
        putU32(general33, 224 + 4 * t, addresses[t]);
    putU32(general33, 416, 2); // SNMP_Read_Count
    putU32(general33, 420, 1); // SNMP_Write_Count
    // The SNMP read map lies behind the node-guarding table: 0x68800 + 512 = 0x68A00. The write
    // map follows 12288 bytes later, at 0x6BA00.
    putU32(general33, 424, 0x68A00);
    putU32(general33, 428, 0x6BA00);
    putRestartMask(general33, 540);
    putU32(general33, 556, 3);
    putU32(general33, 560, 0x68800);
    putBlockSum(general33);
    files = compile();
    EXPECT_EQ(files.keys(), QStringList({"bank1.bin", "bank2.bin"}));
    const QByteArray bank1 = files.value("bank1.bin");
    // 2048 bytes of general block, 512 of node guarding and 24576 of SNMP maps. The size is
    // asserted first so that the two slices below split the bank at 2560 without a remainder.
    ASSERT_EQ(bank1.size(), 27136);
    EXPECT_EQ(bank1.left(2560).toHex(' '), (general33 + fixtureNodeGuarding()).toHex(' '));
    // The map is expected as it is without any agent setting, though agent elements were added:
    // this type must not take them.
    EXPECT_EQ(bank1.mid(2560).toHex(' '), snmpObjectsFixtureMaps({}).toHex(' '));
    EXPECT_EQ(files.value("bank2.bin").toHex(' '), objectTables(fixtureObjects).toHex(' '));
}

// With no XML file in the project, the blocks must still carry the table addresses and the few
// fixed bytes, because these depend on the type and not on a setting. The row counts stay at their
// initial values.
TEST_F(CompileCanopenTest, WithoutParGenOnlyTheFixedValuesAreSet)
{
    for (const int type : {8, 24, 33}) {
        SCOPED_TRACE(type);
        openProject(type);
        QByteArray general = initialGeneralBlock();
        putU8(general, 96, 2);
        putU8(general, 99, 2);
        // Type 24 has no node-guarding table, so its address field keeps the initial value.
        if (type != 24)
            putU32(general, 560, 0x68800);
        if (type == 33) {
            const quint32 addresses[] = {0x56000, 0x5A000, 0x5E000, 0x60000, 0x62000, 0x63000};
            for (int t = 0; t < 6; ++t)
                putU32(general, 224 + 4 * t, addresses[t]);
            // The SNMP map tables, read whatever the settings say.
            putU32(general, 424, 0x68A00);
            putU32(general, 428, 0x6BA00);
        }
        putBlockSum(general);
        const auto files = compile();
        // Just the block is compared here; the tables behind it, if the type has them, are covered
        // by the size check.
        EXPECT_EQ(files.value("bank1.bin").left(2048).toHex(' '), general.toHex(' '));
        // 2560 is 2048 + 512 for node guarding; 27136 adds 24576 for the SNMP maps.
        const QMap<int, int> bank1Size = {{8, 2560}, {24, 2048}, {33, 27136}};
        EXPECT_EQ(files.value("bank1.bin").size(), bank1Size.value(type));
        EXPECT_EQ(files.value("bank2.bin"), objectTables({}));
        if (type != 8)
            continue;
        QByteArray extended = initialExtendedBlock();
        putU8(extended, 96, 2);
        putU8(extended, 99, 2);
        const quint32 addresses[] = {0x80000, 0x84000, 0x88000, 0x8A000, 0x8C000, 0x8D000};
        for (int t = 0; t < 6; ++t)
            putU32(extended, 224 + 4 * t, addresses[t]);
        putU32(extended, 1744, 0x8E000);
        putBlockSum(extended);
        EXPECT_EQ(files.value("bank3.bin").toHex(' '), extended.toHex(' '));
        // Unlike the object records, unused node-guarding records are all zero.
        EXPECT_EQ(files.value("bank4.bin"), objectTables({}) + QByteArray(512, '\0'));
    }
}

// Each case gives one "ParGen.xml" and reads one field back. The other elements are left out, so a
// case also shows that the field does not depend on them.
TEST_F(CompileCanopenTest, ParameterEdges)
{
    struct Case
    {
        const char *name;
        int type;
        QByteArray parGen;
        int offset; // in the general block
        quint32 value;
        int width;
    };
    // Three kinds of result occur: the value itself, a default when it is missing or refused, and
    // a cut or changed value. Bit rate codes 0 to 8 are accepted, while 9 and -1 give the same
    // 250000 as no element. A diagnostic address is stored plus one: 10 gives 11, "ten" counts as
    // 0 and gives 1, but a missing address gives 0.
    const Case cases[] = {
        {"port of the gateway's PROFINET service", 8, "<PROFINET_PORT>34964</PROFINET_PORT>", 104,
         10002, 2},
        {"port 34962", 24, "<PROFINET_PORT>34962</PROFINET_PORT>", 104, 10002, 2},
        {"port of the application", 8, "<PROFINET_PORT>10000</PROFINET_PORT>", 104, 10002, 2},
        {"port 2000", 8, "<PROFINET_PORT>2000</PROFINET_PORT>", 104, 2000, 2},
        {"port in hexadecimal", 8, "<PROFINET_PORT>$7D0</PROFINET_PORT>", 104, 2000, 2},
        {"no port", 8, "", 104, 10002, 2},
        {"port's low 16 bits", 8, "<PROFINET_PORT>65538</PROFINET_PORT>", 104, 2, 2},
        {"bit rate 9", 8, "<CANopen_BAUDRATE>9</CANopen_BAUDRATE>", 0, 250000, 4},
        {"bit rate -1", 24, "<CANopen_BAUDRATE>-1</CANopen_BAUDRATE>", 0, 250000, 4},
        {"bit rate 7", 8, "<CANopen_BAUDRATE>7</CANopen_BAUDRATE>", 0, 800000, 4},
        {"bit rate 0", 8, "<CANopen_BAUDRATE>0</CANopen_BAUDRATE>", 0, 10000, 4},
        {"bit rate 8", 8, "<CANopen_BAUDRATE>8</CANopen_BAUDRATE>", 0, 1000000, 4},
        {"no bit rate", 8, "", 0, 250000, 4},
        {"delay 5 s", 8, "<CANopen_Delay>5</CANopen_Delay>", 164, 5000, 4},
        {"no sync time", 8, "", 360, 1000000, 4},
        {"no node ID", 24, "", 156, 1, 4},
        {"no SDO time-out", 8, "", 168, 10000, 4},
        {"no byte counts", 8, "", 116, 1440, 4},
        {"diagnostics at 10", 8,
         "<PROFINET_ENABLE_DIAGNOSTIC>1</PROFINET_ENABLE_DIAGNOSTIC>"
         "<PROFINET_DIAGNOSTIC_ADDRESS>10</PROFINET_DIAGNOSTIC_ADDRESS>",
         300, 11, 4},
        {"diagnostics off", 8,
         "<PROFINET_ENABLE_DIAGNOSTIC>0</PROFINET_ENABLE_DIAGNOSTIC>"
         "<PROFINET_DIAGNOSTIC_ADDRESS>10</PROFINET_DIAGNOSTIC_ADDRESS>",
         300, 0, 4},
        {"diagnostics at no number", 8,
         "<PROFINET_ENABLE_DIAGNOSTIC>1</PROFINET_ENABLE_DIAGNOSTIC>"
         "<PROFINET_DIAGNOSTIC_ADDRESS>ten</PROFINET_DIAGNOSTIC_ADDRESS>",
         300, 1, 4},
        {"diagnostics without address", 8,
         "<PROFINET_ENABLE_DIAGNOSTIC>1</PROFINET_ENABLE_DIAGNOSTIC>", 300, 0, 4},
        {"diagnostics of type 24", 24,
         "<PROFINET_ENABLE_DIAGNOSTIC>1</PROFINET_ENABLE_DIAGNOSTIC>"
         "<PROFINET_DIAGNOSTIC_ADDRESS>10</PROFINET_DIAGNOSTIC_ADDRESS>",
         300, 0, 4},
        {"diagnostics of type 33", 33,
         "<PROFINET_ENABLE_DIAGNOSTIC>1</PROFINET_ENABLE_DIAGNOSTIC>"
         "<PROFINET_DIAGNOSTIC_ADDRESS>10</PROFINET_DIAGNOSTIC_ADDRESS>",
         300, 0, 4},
        {"restart flag of type 33", 33, "<CANopen_Enable_Restart>1</CANopen_Enable_Restart>", 160,
         0, 4},
        {"heartbeat of type 24", 24, "<CANopen_HeartBeat_Time>500</CANopen_HeartBeat_Time>", 668, 0,
         2},
        {"heartbeat's low 16 bits", 8, "<CANopen_HeartBeat_Time>70000</CANopen_HeartBeat_Time>",
         668, 70000 - 65536, 2},
        {"ID and bit rate from PROFINET off", 24,
         "<CANopen_Enable_ID_Baud_ProfiNet>0</CANopen_Enable_ID_Baud_ProfiNet>"
         "<CANopen_ID_Baud_ProfiNet>3</CANopen_ID_Baud_ProfiNet>",
         676, 0, 4},
        {"ID and bit rate from PROFINET of type 33", 33,
         "<CANopen_Enable_ID_Baud_ProfiNet>1</CANopen_Enable_ID_Baud_ProfiNet>"
         "<CANopen_ID_Baud_ProfiNet>3</CANopen_ID_Baud_ProfiNet>",
         676, 0, 4},
        {"reset on a fault of type 33", 33,
         "<CANopen_Reset_Data_PROFINET_Fault>1</CANopen_Reset_Data_PROFINET_Fault>", 58, 0, 2},
        {"a check box only counts as \"1\"", 8,
         "<CANopen_Set_Operational>true</CANopen_Set_Operational>"
         "<CANopen_Network_Start>1</CANopen_Network_Start>",
         160, 0x02, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openProject(c.type);
        // Written for every case, even for an empty one, where the project has a "ParGen.xml"
        // without elements rather than no such file.
        writeProjectFile("ParGen.xml", "<Par_Gen>" + c.parGen + "</Par_Gen>");
        const auto files = compile();
        const QByteArray general = files.value("bank1.bin");
        // Guards the reads below. A failure here ends the whole test, not just this case.
        ASSERT_GE(general.size(), 2048);
        quint32 value = readU32(general, c.offset);
        // Four bytes are read even for a 16-bit field. The block is little-endian, so the field is
        // in the low half and its neighbour in the high half has to be masked off.
        if (c.width == 2)
            value &= 0xFFFF;
        EXPECT_EQ(value, c.value);
    }

    // Type 8 copies its diagnostic and command addresses into the extended block.
    openProject(8);
    writeProjectFile("ParGen.xml",
                     "<Par_Gen><PROFINET_ENABLE_DIAGNOSTIC>1</PROFINET_ENABLE_DIAGNOSTIC>"
                     "<PROFINET_DIAGNOSTIC_ADDRESS>10</PROFINET_DIAGNOSTIC_ADDRESS>"
                     "</Par_Gen>");
    // The same 11 as at offset 300 of the general block.
    EXPECT_EQ(readU32(compile().value("bank3.bin"), 384), 11u);
}

// Covers the two tables that have a record for a node or a bit for a row, and their copies in the
// banks of type 8.
TEST_F(CompileCanopenTest, NodeGuardingAndRestartTables)
{
    // Type 33 compiled twice, the second time with fewer rows: nothing of the first
    // compile stays.
    openProject(33);
    writeProjectFile("NodeGuard.xml",
                     "<Node_Guarding><row NodeID=\"1\" GuardTime=\"100\" LifeTimeFactor=\"3\"/>"
                     "<row NodeID=\"2\" GuardTime=\"200\" LifeTimeFactor=\"4\"/></Node_Guarding>");
    QByteArray bank1 = compile().value("bank1.bin");
    EXPECT_EQ(readU32(bank1, 556), 2u);
    // Guard time 100 is 64 00 in little-endian order, then node 1 and factor 3; guard time 200 is
    // c8 00, then node 2 and factor 4.
    EXPECT_EQ(bank1.mid(2048, 8).toHex(' '), "64 00 01 03 c8 00 02 04");
    writeProjectFile("NodeGuard.xml",
                     "<Node_Guarding><row NodeID=\"9\" GuardTime=\"5\" LifeTimeFactor=\"6\"/>"
                     "</Node_Guarding>");
    // No openProject() comes before this compile, on purpose: the project stays open, so rows held
    // over from the first compile would show up behind the single new one.
    bank1 = compile().value("bank1.bin");
    EXPECT_EQ(readU32(bank1, 556), 1u);
    EXPECT_EQ(bank1.mid(2048, 512), QByteArray::fromHex("05000906") + QByteArray(508, '\0'));

    // Restart flags of rows 0 and 9; only "Y" counts.
    openProject(8);
    QByteArray restart = "<Enable_ReStart_CANopen>";
    // The position of a row alone selects its bit, as no row has a node number. Row 0 is node 1
    // and row 9 is node 10; the lower-case "y" in row 1 would add 0x02 to the first byte if it
    // counted.
    for (int i = 0; i < 127; ++i)
        restart += i == 0 || i == 9 ? "<row Enable_ReStart=\"Y\"/>"
                   : i == 1         ? "<row Enable_ReStart=\"y\"/>"
                                    : "<row/>";
    writeProjectFile("ReStart_CANopen.xml", restart + "</Enable_ReStart_CANopen>");
    const auto files = compile();
    QByteArray mask(16, '\0');
    mask[0] = 0x01;
    mask[1] = 0x02;
    EXPECT_EQ(files.value("bank1.bin").mid(540, 16).toHex(' '), mask.toHex(' '));
    EXPECT_EQ(files.value("bank3.bin").mid(1724, 16).toHex(' '), mask.toHex(' '));
    // Type 8's last bank ends with the node-guarding table of its first.
    EXPECT_EQ(files.value("bank4.bin").right(512), files.value("bank1.bin").mid(2048));
}

// One row more than a table holds must end the compile with an error, not be dropped or run into
// the next table.
TEST_F(CompileCanopenTest, RowsBeyondATableStopTheCompile)
{
    const auto rows = [](const QByteArray &row, int count) {
        QByteArray out;
        for (int i = 0; i < count; ++i)
            out += row;
        return out;
    };
    // Both rows are complete for a size of one byte, so nothing but the row count can stop the
    // compile.
    const QByteArray sdo = "<row Index=\"0x2000\" SubIndex=\"0\" NByte=\"1\" Address_B1=\"0\"/>";
    const QByteArray pdo = "<row COB-ID=\"1\" Dimension=\"1\" Address_B1=\"0\" TimeOut=\"0\"/>";
    struct Case
    {
        const char *file;
        QByteArray content;
        const char *message;
    };
    // The SDO case fills the read table to exactly 512 rows, which is allowed, and then puts 513
    // in the write table. The message must say row 513, as rows are counted anew for each table
    // and not through the file.
    const Case cases[] = {
        {"SDO_Server_CANopen.xml",
         "<r><SDO_Read>" + rows(sdo, 512) + "</SDO_Read><SDO_Write>" + rows(sdo, 513) +
             "</SDO_Write></r>",
         "row 513: the SDO server write table holds at most 512 rows."},
        {"PDO_CANopen.xml", "<r><Receive_PDO>" + rows(pdo, 129) + "</Receive_PDO></r>",
         "row 129: the receive PDO table holds at most 128 rows."},
        {"NodeGuard.xml", "<r>" + rows("<row NodeID=\"1\"/>", 129) + "</r>",
         "row 129: the node-guarding table holds at most 128 rows."},
        {"ReStart_CANopen.xml", "<r>" + rows("<row Enable_ReStart=\"Y\"/>", 129) + "</r>",
         "row 129: the restart table holds at most 128 rows."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        openProject(8);
        writeProjectFile(c.file, c.content);
        const QString error = compileError();
        EXPECT_TRUE(error.contains(c.file)) << error.toStdString();
        // The file name stands earlier in the message, so the fixed text is matched at its end.
        EXPECT_TRUE(error.endsWith(c.message)) << error.toStdString();
    }
}

// Attributes that a row needs are checked for presence and for a number, and the message names the
// row and the attribute. Other values may be missing or unreadable without an error.
TEST_F(CompileCanopenTest, MissingOrUnreadableValuesStopTheCompile)
{
    struct Case
    {
        const char *file;
        QByteArray content;
        const char *message; // "" when the compile goes on
    };
    // The size of a row decides which addresses it needs. With Dimension 2 a missing Address_B2 is
    // an error; with Dimension 1 the same attribute may even hold "x", because it is not read.
    const Case cases[] = {
        {"SDO_Server_CANopen.xml",
         "<r><SDO_Read><row Index=\"0x2000\" SubIndex=\"0\" Address_B1=\"0\"/></SDO_Read></r>",
         "row 1: the attribute NByte is missing."},
        {"SDO_Server_CANopen.xml",
         "<r><SDO_Read/><SDO_Write><row Index=\"0x2000\" SubIndex=\"0\" NByte=\"2\" "
         "Address_B1=\"0\" Address_B2=\"one\"/></SDO_Write></r>",
         "row 1: the attribute Address_B2 holds 'one', which is not a valid integer value."},
        {"SDO_Client_CANopen.xml",
         "<r><SDO_Read><row Index=\"0x2000\" SubIndex=\"0\" NByte=\"1\" Address_B1=\"0\" "
         "Poll_Time=\"1\"/></SDO_Read></r>",
         "row 1: the attribute Device_ID is missing."},
        {"PDO_CANopen.xml",
         "<r><Transmit_PDO><row COB-ID=\"1\" Dimension=\"1\" Address_B1=\"0\"/></Transmit_PDO></r>",
         "row 1: the attribute Send_Time is missing."},
        {"PDO_CANopen.xml",
         "<r><Receive_PDO><row COB-ID=\"1\" Dimension=\"2\" Address_B1=\"0\" TimeOut=\"0\"/>"
         "</Receive_PDO></r>",
         "row 1: the attribute Address_B2 is missing."},
        // Never stopped by: positions beyond the size, Add ID, On Change, the node-guarding
        // and restart values, a missing section.
        {"PDO_CANopen.xml",
         "<r><Transmit_PDO><row COB-ID=\"1\" Dimension=\"1\" Address_B1=\"0\" Address_B2=\"x\" "
         "Send_Time=\"0\"/></Transmit_PDO></r>",
         ""},
        {"NodeGuard.xml", "<r><row NodeID=\"x\" GuardTime=\"\"/></r>", ""},
        {"ReStart_CANopen.xml", "<r><row Enable_ReStart=\"maybe\"/><row/></r>", ""},
        {"SDO_Client_CANopen.xml", "<r/>", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        // A new project for each case: an earlier case's faulty file, such as
        // "SDO_Client_CANopen.xml", would otherwise stop the "NodeGuard.xml" case, which has to go
        // through.
        openProject(8);
        writeProjectFile(c.file, c.content);
        // An empty message marks a case that must compile; its banks are not looked at.
        if (*c.message == 0) {
            compile();
            continue;
        }
        const QString error = compileError();
        EXPECT_TRUE(error.contains(c.file)) << error.toStdString();
        EXPECT_TRUE(error.endsWith(c.message)) << error.toStdString();
    }

    // A table that is not well-formed stops it too, naming the file.
    openProject(24);
    writeProjectFile("PDO_CANopen.xml", "<r><Receive_PDO>");
    EXPECT_TRUE(compileError().contains("PDO_CANopen.xml"));
}

} // namespace
