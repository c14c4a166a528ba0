// The Modbus gateways: parameter blocks, poll records and bank files.

#include "CompilerTestSupport.h"

namespace {

// One poll record as the gateway reads it (32 bytes).
struct Poll
{
    // Values are held in host form. pollBytes gives every member an explicit record offset, so the
    // order and padding of this struct do not matter, but the initializer lists below depend on
    // the order of the members.
    quint16 position;
    // Used by the bit polls only. A register poll is expected to hold 0 here.
    quint16 startBit;
    // Unsigned 32 bits wide, because one fixture row uses 3000000000, which a signed 32-bit
    // integer cannot hold.
    quint32 period;
    quint8 slave;
    quint8 function;
    quint16 address;
    quint16 points;
    // Stays 0, like serverIp, in the records of the serial master. Only the TCP master fills the
    // two.
    quint16 serverPort;
    quint32 serverIp;
    quint32 maxErrors;
    // Set to a value other than 0 only in the test of the fixed SNMP map, where the first poll
    // expects 8.
    quint8 snmpType;
    // Two bytes a register, or the bits rounded up to whole bytes: 10 coils take 2. Only the low 8
    // bits are kept, so 200 registers give 400 = 0x190, stored as 0x90 = 144.
    quint8 byteCount;
    // Bits added together: 0x01 for write on change, 0x04 for swapped bytes and 0x08 for swapped
    // words. 0x0D therefore means all three.
    quint8 flags;
};

// Builds the expected poll table, one 32-byte record per poll in list order. `records` is a
// minimum, not a limit: with 5 polls and 960 records the result has 30,720 bytes, of which the
// last 955 records are zero. With the default of 0 the table is just as long as the list.
QByteArray pollBytes(const QList<Poll> &polls, int records = 0)
{
    QByteArray b(qMax(records, int(polls.size())) * 32, '\0');
    for (int i = 0; i < polls.size(); ++i) {
        const Poll &p = polls[i];
        // Bytes 20 to 23 and byte 29 of a record are not written below. They keep the zero fill,
        // so a comparison with this table also requires them to be zero in the compiled file.
        const int at = i * 32;
        putU16(b, at + 0, p.position);
        putU16(b, at + 2, p.startBit);
        putU32(b, at + 4, p.period);
        putU8(b, at + 8, p.slave);
        putU8(b, at + 9, p.function);
        putU16(b, at + 10, p.address);
        putU16(b, at + 12, p.points);
        putU16(b, at + 14, p.serverPort);
        putU32(b, at + 16, p.serverIp);
        putU32(b, at + 24, p.maxErrors);
        putU8(b, at + 28, p.snmpType);
        putU8(b, at + 30, p.byteCount);
        putU8(b, at + 31, p.flags);
    }
    return b;
}

// The rows of the modbus_master fixture, in compiled order: its disabled read row is
// left out.
const QList<Poll> masterPolls = {
    // holding registers: 2 bytes a point, swapped bytes
    {0, 0, 1000, 1, 3, 100, 10, 0, 0, 3, 0, 20, 0x04},
    // coils from a hexadecimal slave and address, start bit 3, swapped words
    {20, 3, 250, 247, 1, 16, 10, 0, 0, 0, 0, 2, 0x08},
    // " input status " trimmed and upper-cased
    {22, 0, 100, 4, 2, 7, 16, 0, 0, 1, 0, 2, 0},
    // input registers: the start bit of a register poll is 0; 400 bytes kept as their
    // low 8 bits; a poll time beyond 31 bits and an error limit of -1 kept as 32 bits
    {24, 0, 3000000000u, 5, 4, 30, 200, 0, 0, 0xFFFFFFFF, 0, 144, 0},
    // one coil: function 5, written on change ("y" counts)
    {0, 5, 0, 9, 5, 1, 1, 0, 0, 2, 0, 1, 0x01},
    // one coil forced to function 15
    {1, 0, 500, 9, 15, 2, 1, 0, 0, 2, 0, 1, 0},
    // three registers: function 16
    {2, 0, 1000, 10, 16, 40, 3, 0, 0, 5, 0, 6, 0x0D},
    // one register: function 6
    {8, 0, 1000, 10, 6, 50, 1, 0, 0, 5, 0, 2, 0},
};

// The rows of the modbus_tcp_master fixture.
const QList<Poll> tcpPolls = {
    // 192.168.1.20 as the bytes 20, 1, 168, 192
    {0, 0, 1000, 1, 3, 100, 10, 502, 0xC0A80114, 3, 0, 20, 0},
    // parts trimmed and read as integer texts; a port that is no number: 502
    {20, 4, 200, 0, 1, 5, 10, 502, 0x0A0010FF, 0, 0, 2, 0x04},
    // a type that matches no name (its blank is not trimmed): function 0; a register
    // poll without a start bit takes 0
    {22, 0, 100, 255, 0, 1, 200, 1502, 0xAC100001, 9, 0, 144, 0x08},
    // one coil forced to function 15, written on change
    {0, 6, 0, 3, 15, 8, 1, 502, 0xC0A80115, 1, 0, 1, 0x01},
    // " Y" is not "Y" to the TCP reader
    {1, 0, 100, 3, 16, 9, 3, 503, 0xC0A80115, 1, 0, 6, 0},
};

// One expected number in a parameter block. The tests list only the fields they care about, and
// bytes outside the list are covered by the block sum alone.
struct Field
{
    // Printed when the comparison fails. Text after a colon tells which rule the value
    // demonstrates.
    const char *name;
    int offset;
    // In bytes, 1, 2 or 4 in the tables here. More than 4 would overflow the 32-bit value.
    int width;
    quint32 value;
};

quint32 fieldValue(const QByteArray &block, const Field &field)
{
    quint32 value = 0;
    // Starting at the last byte lets each step shift the higher bytes up. The cast to quint8 is
    // needed because char may be signed: a byte such as 0xFE would otherwise be sign-extended and
    // overwrite the bits already gathered.
    for (int i = field.width - 1; i >= 0; --i)
        value = (value << 8) | quint8(block[field.offset + i]);
    return value;
}

// Checks one 2048-byte parameter block: first its size, then the listed fields, then its stored
// sum. Callers cut the block out of a larger file before passing it on.
void expectFields(const QByteArray &block, const QList<Field> &fields)
{
    // A file name that was not compiled yields an empty array, so the size must be settled before
    // any byte is indexed. The assertion leaves only this function, and the calling test goes on.
    ASSERT_EQ(block.size(), 2048);
    for (const Field &field : fields)
        EXPECT_EQ(fieldValue(block, field), field.value) << field.name;
    // The sum is written into a copy. If the copy still equals the block, the compiler had already
    // stored the same sum; a wrong or absent one makes the two differ.
    QByteArray summed = block;
    putBlockSum(summed);
    EXPECT_EQ(summed, block) << "Block_Sum";
}

// Adds nothing to its base and only gives these tests a suite name of their own.
class CompileModbusTest : public CompilerProjectTest
{
};

// The serial master yields its polls twice: in bank.bin behind the general block, and alone in
// bank2.bin. bank1.bin carries the same settings in the extended layout.
TEST_F(CompileModbusTest, MasterParametersAndPolls)
{
    openProject(4);
    copyFixture("modbus_master");
    const auto files = compile();
    const QByteArray polls = pollBytes(masterPolls);
    const QByteArray bank = files.value("bank.bin");
    // One block and eight records make 2304 bytes. The test stops here on another size, since the
    // slices below would then start at the wrong places.
    ASSERT_EQ(bank.size(), 2048 + 8 * 32);
    EXPECT_EQ(bank.mid(2048).toHex(' '), polls.toHex(' '));
    EXPECT_EQ(files.value("bank2.bin").toHex(' '), polls.toHex(' '));
    // Text fields are checked by their first four characters, read as a number: 0x62646F6D is the
    // bytes 6D 6F 64 62, or "modb". Addresses read the same way, so 0xFE00010A is 10.1.0.254.
    expectFields(bank.left(2048), {
                                      {"PROFINET_IP", 40, 4, 0x0302010A},
                                      {"PROFINET_Subnet_Mask", 44, 4, 0x0000FFFF},
                                      {"PROFINET_Gateway", 48, 4, 0xFE00010A},
                                      {"Application_Port", 52, 2, 5000},
                                      {"Option_Flags: poll enable and clear data", 58, 2, 0x408},
                                      {"Serial_Baud_Rate: index 10", 12, 4, 625000},
                                      {"Serial_Baud_Rate_2", 60, 4, 625000},
                                      {"Serial_Parity", 18, 2, 2},
                                      {"Serial_Parity_2", 66, 2, 2},
                                      {"Serial_Stop_Bits: 1 becomes 2", 20, 4, 2},
                                      {"Serial_Stop_Bits_2", 68, 4, 2},
                                      {"Response_Timeout", 32, 4, 500},
                                      {"Cyclic_Delay", 36, 4, 20},
                                      {"Modbus_Poll_Count", 72, 4, 8},
                                      {"Mode_0", 96, 1, 2},
                                      {"Mode_1: the first port", 97, 1, 1},
                                      {"Tunnel_Port: 34964 is the gateway's own", 104, 2, 10001},
                                      {"PROFINET_Input_Size: MODBUS_MASTER_NB_IN", 116, 4, 256},
                                      {"PROFINET_Output_Size", 120, 4, 128},
                                      {"Diagnostic_Address", 300, 4, 101},
                                      {"Command_Address: $C8 + 1", 436, 4, 201},
                                      {"Station_Name", 680, 4, 0x62646F6D},
                                  });
    // Many fields keep their offset in the extended layout, but not all: the diagnostic address
    // moves from 300 to 384, the command address from 436 to 1696 and the station name from 680 to
    // 1012. The serial settings are repeated at three offsets each, and every copy must agree.
    expectFields(files.value("bank1.bin"),
                 {
                     {"PROFINET_IP", 40, 4, 0x0302010A},
                     {"PROFINET_Gateway", 48, 4, 0xFE00010A},
                     {"Application_Port", 52, 2, 5000},
                     {"Modbus_Poll_Count", 72, 4, 8},
                     {"Mode_0", 96, 1, 2},
                     {"Mode_1: the fixed value and the poll enable", 97, 1, 0x90},
                     {"Tunnel_Port", 104, 2, 10001},
                     {"PROFINET_Input_Size", 116, 4, 256},
                     {"PROFINET_Output_Size", 120, 4, 128},
                     {"Response_Timeout", 32, 4, 500},
                     {"Cyclic_Delay", 36, 4, 20},
                     {"Modbus_Table_Address", 196, 4, 0x80000},
                     {"Diagnostic_Address", 384, 4, 101},
                     {"serial bit rate", 400, 4, 625000},
                     {"serial bit rate", 412, 4, 625000},
                     {"serial bit rate", 416, 4, 625000},
                     {"serial parity", 424, 1, 2},
                     {"serial parity", 427, 1, 2},
                     {"serial parity", 428, 1, 2},
                     {"serial stop bits", 430, 1, 2},
                     {"serial stop bits", 433, 1, 2},
                     {"serial stop bits", 434, 1, 2},
                     {"Station_Name", 1012, 4, 0x62646F6D},
                     {"Extended_Flags: the first port and clear data", 1520, 4, 0x21},
                     {"Command_Address", 1696, 4, 201},
                 });
}

// The TCP master has no bank.bin. Its general block is bank1.bin, its poll table bank2.bin and its
// extended block bank3.bin.
TEST_F(CompileModbusTest, TcpMasterParametersAndPolls)
{
    openProject(11);
    copyFixture("modbus_tcp_master");
    const auto files = compile();
    // The keys of a QMap come in ascending order, so this compares the complete set of files and
    // fails on an extra one as well as on an absent one.
    EXPECT_EQ(files.keys(), QStringList({"bank1.bin", "bank2.bin", "bank3.bin"}));
    // The table has a fixed length of 960 records here, zero-filled behind the five real ones. The
    // count of 5 in the parameter blocks tells how many are in use.
    EXPECT_EQ(files.value("bank2.bin").toHex(' '), pollBytes(tcpPolls, 960).toHex(' '));
    expectFields(files.value("bank1.bin"),
                 {
                     {"PROFINET_IP", 40, 4, 0x0302010A},
                     {"Application_Port", 52, 2, 5000},
                     {"Modbus_Poll_Count", 72, 4, 5},
                     {"Modbus_TCP_Table_Address", 76, 4, 0x58000},
                     {"Modbus_TCP_Table_Address_2", 196, 4, 0x58000},
                     {"Mode_0", 96, 1, 0},
                     {"Tunnel_Port", 104, 2, 0},
                     {"Response_Timeout", 32, 4, 700},
                     {"Cyclic_Delay", 36, 4, 30},
                     {"PROFINET_Input_Size", 116, 4, 300},
                     {"PROFINET_Output_Size", 120, 4, 400},
                     {"Second_IP", 304, 4, 0x0A01A8C0},
                     {"Second_Subnet_Mask", 308, 4, 0x00FFFFFF},
                     {"Second_Gateway: no gateway", 312, 4, 0xFFFFFFFF},
                     {"Diagnostic_Address: an address that is no number", 300, 4, 1},
                     {"Station_Name", 680, 4, 0x2D706374},
                 });
    // In this block both table address fields hold 0x80000, where bank1.bin has 0x58000 in both.
    // The second address group moves from 304 to 388.
    expectFields(files.value("bank3.bin"), {
                                               {"PROFINET_IP", 40, 4, 0x0302010A},
                                               {"Application_Port", 52, 2, 5000},
                                               {"Modbus_Poll_Count", 72, 4, 5},
                                               {"Modbus_TCP_Table_Address", 76, 4, 0x80000},
                                               {"Modbus_Table_Address", 196, 4, 0x80000},
                                               {"Response_Timeout", 32, 4, 700},
                                               {"PROFINET_Input_Size", 116, 4, 300},
                                               {"Diagnostic_Address", 384, 4, 1},
                                               {"Second_IP", 388, 4, 0x0A01A8C0},
                                               {"Second_Gateway", 396, 4, 0xFFFFFFFF},
                                               {"Station_Name", 1012, 4, 0x2D706374},
                                           });
}

// Each case writes a small "ParGen.xml" with a few elements, so the listed fields show both the
// values that were read and the defaults for elements the file leaves out.
TEST_F(CompileModbusTest, SlaveParameters)
{
    struct Case
    {
        int type;
        QByteArray parGen;
        // Expected in bank.bin, which each of these slave types must produce.
        QList<Field> general;
        QList<Field> extended; // bank1.bin of the TCP slave
    };
    const QList<Case> cases = {
        {5,
         "<Par_Gen><MODBUS_SLAVE_SERIAL>0</MODBUS_SLAVE_SERIAL>"
         "<MODBUS_SLAVE_BAUDRATE>9</MODBUS_SLAVE_BAUDRATE><MODBUS_SLAVE_PARITY>1</"
         "MODBUS_SLAVE_PARITY>"
         "<MODBUS_SLAVE_IDDEVICE>17</MODBUS_SLAVE_IDDEVICE><MODBUS_SLAVE_STOPBITS>1</"
         "MODBUS_SLAVE_STOPBITS>"
         "<MODBUS_SLAVE_READ_INPUT_REG>1</MODBUS_SLAVE_READ_INPUT_REG>"
         "<MODBUS_SLAVE_NB_IN>64</MODBUS_SLAVE_NB_IN><PROFINET_PORT>4000</PROFINET_PORT></Par_Gen>",
         {{"PROFINET_IP: the reader's default", 40, 4, 0x0500A8C0},
          {"Serial_Baud_Rate: index 9", 12, 4, 460800},
          {"Serial_Parity", 18, 2, 1},
          {"Serial_Stop_Bits", 20, 4, 2},
          {"Modbus_Slave_Id", 24, 4, 17},
          {"Option_Flags: input registers", 58, 2, 1},
          {"Mode_0", 96, 1, 2},
          {"Mode_1: the first port", 97, 1, 0x41},
          {"Tunnel_Port: not read", 104, 2, 0},
          {"PROFINET_Input_Size", 116, 4, 64},
          {"PROFINET_Output_Size: default", 120, 4, 512}},
         {}},
        {26,
         "<Par_Gen><MODBUS_SLAVE_SERIAL>1</MODBUS_SLAVE_SERIAL>"
         "<MODBUS_SLAVE_BAUDRATE>10</MODBUS_SLAVE_BAUDRATE></Par_Gen>",
         {{"Serial_Baud_Rate: an index beyond the list", 12, 4, 9600},
          {"Modbus_Slave_Id: default", 24, 4, 1},
          {"Mode_1: the second port", 97, 1, 0x40}},
         {}},
        {12,
         "<Par_Gen><Modbus_TCP_Slave_Port>1502</Modbus_TCP_Slave_Port>"
         "<Modbus_TCP_Slave_IP1>172</Modbus_TCP_Slave_IP1><Modbus_TCP_Slave_EN_GAT>1</"
         "Modbus_TCP_Slave_EN_GAT>"
         "<MODBUS_TCP_Slave_NB_OUT>100</MODBUS_TCP_Slave_NB_OUT></Par_Gen>",
         {{"Port_A", 54, 2, 1502},
          {"Mode_0", 96, 1, 0x42},
          {"Second_IP", 304, 4, 0x0500A8AC},
          {"Second_Gateway", 312, 4, 0x0100A8C0},
          {"PROFINET_Output_Size", 120, 4, 100}},
         {{"Port_A", 54, 2, 1502},
          {"Mode_0", 96, 1, 0x42},
          {"Mode_1: the slave port", 97, 1, 0x40},
          {"Second_IP", 388, 4, 0x0500A8AC},
          {"PROFINET_Output_Size", 120, 4, 100}}},
        {12,
         "<Par_Gen><Modbus_TCP_Slave_READ_INPUT_REG>1</Modbus_TCP_Slave_READ_INPUT_REG></Par_Gen>",
         {{"Port_A: default", 54, 2, 502}, {"Option_Flags: input registers", 58, 2, 1}},
         {{"Mode_1: input registers clear the slave port bit", 97, 1, 0}}},
    };
    for (const Case &c : cases) {
        // Adds the type to each failure message. Type 12 occurs twice, so the trace alone does not
        // tell those two cases apart.
        SCOPED_TRACE(c.type);
        openProject(c.type);
        writeProjectFile("ParGen.xml", c.parGen);
        const auto files = compile();
        expectFields(files.value("bank.bin"), c.general);
        // An empty list means that the case makes no statement about bank1.bin, not that the file
        // must be absent.
        if (!c.extended.isEmpty())
            expectFields(files.value("bank1.bin"), c.extended);
    }
}

// Shows which rows become records and in what order. Only "Y" or an absent Enable counts, so "N"
// and the lower-case "y" drop their rows. The dropped rows lack all other attributes, and the
// compile succeeds because those are not required of a disabled row.
TEST_F(CompileModbusTest, EnabledRowsAreCompiledReadRowsFirst)
{
    openProject(4);
    writeProjectFile("ModbusM_SetAccess.xml",
                     "<EtherNetIP_to_Modbus><Modbus_Read>"
                     "<row Enable=\"Y\" Slave_ID=\"1\" Type=\"Holding Register\" Address=\"0\" "
                     "NPoint=\"1\" PollTime=\"10\" MaxError=\"0\" Position=\"0\" Bit=\"\"/>"
                     "<row Enable=\"N\" Slave_ID=\"2\"/>"
                     "<row Slave_ID=\"3\" Type=\"Holding Register\" Address=\"0\" NPoint=\"1\" "
                     "PollTime=\"10\" MaxError=\"0\" Position=\"2\" Bit=\"\"/>"
                     "</Modbus_Read><Modbus_Write>"
                     "<row Enable=\"Y\" Slave_ID=\"4\" Type=\"Holding Register\" Address=\"0\" "
                     "NPoint=\"1\" PollTime=\"10\" OnChange=\"N\" MaxError=\"0\" Position=\"0\" "
                     "Bit=\"\"/>"
                     "<row Enable=\"y\" Slave_ID=\"5\"/>"
                     "</Modbus_Write></EtherNetIP_to_Modbus>");
    const auto files = compile();
    // Two read records come first, then the write record, although its position 0 is lower than
    // the 2 before it: the section decides the order, not the position. A write of one holding
    // register becomes function 6.
    const QByteArray polls = pollBytes({
        {0, 0, 10, 1, 3, 0, 1, 0, 0, 0, 0, 2, 0},
        // a row without Enable counts as enabled
        {2, 0, 10, 3, 3, 0, 1, 0, 0, 0, 0, 2, 0},
        {0, 0, 10, 4, 6, 0, 1, 0, 0, 0, 0, 2, 0},
    });
    EXPECT_EQ(files.value("bank.bin").size(), 2048 + 96);
    EXPECT_EQ(files.value("bank.bin").mid(2048), polls);
    EXPECT_EQ(files.value("bank2.bin"), polls);
    // The count at offset 72 covers compiled records, 3, and not the 5 rows in the file.
    EXPECT_EQ(readU32(files.value("bank1.bin"), 72), 3u);
}

// Compiles the same project once as the base type and once as the edition, and requires the same
// files with the same bytes.
TEST_F(CompileModbusTest, EditionsCompileAsTheirBaseTypes)
{
    const struct
    {
        int base;
        int edition;
        bool snmp; // with SNMP objects and the agent group
    } pairs[] = {{4, 2004, false}, {18, 1018, true}};
    for (const auto &pair : pairs) {
        SCOPED_TRACE(pair.edition);
        // Index 0 holds the result of the base type and index 1 that of the edition.
        QMap<QString, QByteArray> files[2];
        for (int i = 0; i < 2; ++i) {
            openProject(i == 0 ? pair.base : pair.edition);
            copyFixture("modbus_master");
            if (pair.snmp) {
                copyFixture("snmp_objects");
                // Added before the element list is fitted to the type below, so that those steps
                // work on the complete file.
                addParGenElements("<SNMP_MapType>1</SNMP_MapType>" + agentParGenElements);
            }
            // The Modbus master fixture made the compiled type's own.
            keepOnlyParGenElementsOfProductType();
            addMissingParGenElementsOfProductType();
            files[i] = compile();
        }
        // Two empty results would be equal too. Naming the files of the base type first makes sure
        // that the next comparison has something to compare, and it extends the same names to the
        // edition.
        EXPECT_EQ(files[0].keys(), QStringList({"bank.bin", "bank1.bin", "bank2.bin"}));
        EXPECT_EQ(files[0], files[1]);
    }
}

// Where the SNMP objects of "SNMP_Trap.xml" and the SNMP agent group of "ParGen.xml" land
// in each Modbus gateway with an SNMP agent, by the map type it is given.
TEST_F(CompileModbusTest, SnmpObjectsAndAgentGroup)
{
    // A position in the compiled output: a file and the byte offset within it.
    struct Place
    {
        const char *file;
        int offset;
    };
    // One gateway type with one map type, and the places where its object maps, general block and
    // extended block are expected.
    struct Case
    {
        int type;
        const char *mapType; // SNMP_MapType
        bool objects;        // compiled from "SNMP_Trap.xml"
        // Passed on to snmpObjectsFixtureMaps to choose the expected bytes. It has no effect in a
        // case without objects, where the maps are expected to be zero.
        bool conversion;
        // Both are 0 when no objects are compiled. Otherwise the write table lies 0x3000 = 12,288
        // bytes above the read table, as in 0x68800 and 0x6B800.
        quint32 readTable, writeTable; // general block 424 and 428
        // The general block stands before the maps in types 16 and 17 (offset 0, maps at 2048) and
        // behind them in the others (maps at 0, block at 24576).
        Place general;
        // Each place must hold the same 24,576 bytes, so a second entry checks a full copy of the
        // maps in another file.
        QList<Place> maps;
        // The extended block's file, which also takes the agent group; nullptr: none.
        const char *extendedFile = nullptr;
        // Table addresses expected at 1444 and 1448 of the extended block. They can differ from
        // those in the general block: type 18 has 0x62000 there and 0x80000 here.
        quint32 extendedRead = 0, extendedWrite = 0;
        // True if the extended block must hold the object counts, 2 and 1; false if it must hold
        // zeros.
        bool extendedCounts = false;
    };
    // clang-format off
    const Case cases[] = {
        {16, "1", true, false, 0x68800, 0x6B800, {"bank.bin", 0}, {{"bank.bin", 2048}}},
        // The fixed map: no object, no address, but the agent group all the same.
        {16, "0", false, false, 0, 0, {"bank.bin", 0}, {{"bank.bin", 2048}}},
        {17, "1", true, true, 0x68800, 0x6B800, {"bank.bin", 0},
         {{"bank.bin", 2048}, {"bank2_K64.bin", 0}}, "bank1.bin", 0x80000, 0x83000, true},
        {17, "0", false, true, 0, 0, {"bank.bin", 0},
         {{"bank.bin", 2048}, {"bank2_K64.bin", 0}}, "bank1.bin", 0, 0, false},
        // The write table of "bank2.bin" lies 12,288 bytes behind its read table.
        {18, "1", true, true, 0x62000, 0x65000, {"bank.bin", 24576},
         {{"bank.bin", 0}, {"bank2.bin", 0}}, "bank1.bin", 0x80000, 0x83000, true},
        {18, "0", false, true, 0, 0, {"bank.bin", 24576},
         {{"bank.bin", 0}, {"bank2.bin", 0}}, "bank1.bin", 0, 0, false},
        {1018, "1", true, true, 0x62000, 0x65000, {"bank.bin", 24576},
         {{"bank.bin", 0}, {"bank2.bin", 0}}, "bank1.bin", 0x80000, 0x83000, true},
        {19, "1", true, true, 0x62000, 0x65000, {"bank.bin", 24576}, {{"bank.bin", 0}}},
        // Type 30 always takes the objects of "SNMP_Trap.xml".
        {30, "0", true, true, 0x62000, 0x65000, {"bank.bin", 24576}, {{"bank.bin", 0}}},
    };
    // clang-format on
    // The six fields of the agent group, one after the other.
    const auto agentBytes = [](const QByteArray &block, const AgentGroupOffsets &at) {
        // Joins the fields in one fixed order, 88 bytes in all. The general and the extended block
        // keep them at different offsets, and this makes their contents directly comparable.
        return block.mid(at.flags, 4) + block.mid(at.user, 20) + block.mid(at.auth, 16) +
               block.mid(at.priv, 16) + block.mid(at.contact, 16) + block.mid(at.location, 16);
    };
    const AgentGroupOffsets general = {432, 488, 508, 524, 456, 472};
    const AgentGroupOffsets extended = {1452, 1456, 1476, 1492, 1856, 1872};
    QByteArray agent(2048, '\0');
    // The group is written into an empty block and cut out again with the same function. One
    // expected string then serves both layouts, and the extended block is checked without a second
    // set of values.
    putAgentGroup(agent, general);
    const QByteArray expectedAgent = agentBytes(agent, general);

    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " map type " + c.mapType);
        openProject(c.type);
        copyFixture("snmp_objects");
        // Replaces the whole file, so the map type and the agent group are the only elements the
        // compiler finds. Everything else takes the reader's defaults.
        writeProjectFile("ParGen.xml", QByteArray("<Par_Gen><SNMP_MapType>") + c.mapType +
                                           "</SNMP_MapType>" + agentParGenElements + "</Par_Gen>");
        const auto files = compile();
        // With the fixed map the area is still present but must be entirely zero, so its size of
        // 24,576 bytes stays the same in both cases.
        const QByteArray maps = c.objects ? snmpObjectsFixtureMaps({.conversion = c.conversion})
                                          : QByteArray(24576, '\0');
        for (const Place &place : c.maps)
            EXPECT_EQ(files.value(place.file).mid(place.offset, 24576).toHex(' '), maps.toHex(' '))
                << place.file;

        // mid() returns fewer bytes when the file is too short, and an absent file gives none. The
        // size check that follows catches both before numbers are read from the slice.
        const QByteArray g = files.value(c.general.file).mid(c.general.offset, 2048);
        ASSERT_EQ(g.size(), 2048);
        // The fixture compiles to 2 and 1 objects, counted at 416 and 420. With the fixed map both
        // counts are 0 although "SNMP_Trap.xml" is there.
        EXPECT_EQ(readU32(g, 416), c.objects ? 2u : 0u);
        EXPECT_EQ(readU32(g, 420), c.objects ? 1u : 0u);
        EXPECT_EQ(readU32(g, 424), c.readTable);
        EXPECT_EQ(readU32(g, 428), c.writeTable);
        EXPECT_EQ(agentBytes(g, general).toHex(' '), expectedAgent.toHex(' '));

        // Types without an extended block are finished here. The rest of the loop body needs the
        // file name.
        if (!c.extendedFile)
            continue;
        const QByteArray e = files.value(c.extendedFile);
        ASSERT_EQ(e.size(), 2048);
        EXPECT_EQ(readU32(e, 1436), c.extendedCounts ? 2u : 0u);
        EXPECT_EQ(readU32(e, 1440), c.extendedCounts ? 1u : 0u);
        EXPECT_EQ(readU32(e, 1444), c.extendedRead);
        EXPECT_EQ(readU32(e, 1448), c.extendedWrite);
        EXPECT_EQ(agentBytes(e, extended).toHex(' '), expectedAgent.toHex(' '));
    }
}

// In these types the 24,576 bytes of SNMP maps come first. In bank.bin the general block and then
// the polls follow; in bank2.bin the polls follow the maps directly.
TEST_F(CompileModbusTest, SnmpVariantsPlaceTheirPollsBehindTheSnmpMaps)
{
    openProject(18);
    copyFixture("modbus_master");
    QByteArray parGen = readAll(projectFile("ParGen.xml"));
    // Inserts the map type before the closing tag, so the other elements of the fixture stay as
    // they are.
    parGen.replace("</Par_Gen>", "<SNMP_MapType>0</SNMP_MapType></Par_Gen>");
    writeProjectFile("ParGen.xml", parGen);
    // The Modbus master fixture made this type's own, with the fixed map.
    keepOnlyParGenElementsOfProductType();
    addMissingParGenElementsOfProductType();
    QByteArray table = readAll(projectFile("ModbusM_SetAccess.xml"));
    // Gives the first read row an SNMP format. The same edited table is used again below for type
    // 30, which must ignore the format.
    table.replace("Mnemonic=\"Temperatures\"",
                  "Format_SNMP=\"float to int 4 bytes\" Mnemonic=\"T\"");
    writeProjectFile("ModbusM_SetAccess.xml", table);
    const auto files = compile();

    // With the fixed map each poll carries the data type of its SNMP object.
    QList<Poll> polls = masterPolls;
    // The number expected for "float to int 4 bytes". The other rows keep 0.
    polls[0].snmpType = 8;
    const QByteArray records = pollBytes(polls);
    const QByteArray bank = files.value("bank.bin");
    // 24,576 + 2,048 + 8 * 32 = 26,880 bytes. The offsets used below are valid only for this size.
    ASSERT_EQ(bank.size(), 24576 + 2048 + records.size());
    EXPECT_EQ(bank.mid(24576 + 2048), records);
    EXPECT_EQ(files.value("bank2.bin").mid(24576), records);
    // The station name goes to offset 440 in this type, and the field at 680, which the plain
    // Modbus master uses, stays 0.
    expectFields(bank.mid(24576, 2048), {{"Application_Port", 52, 2, 10000},
                                         {"Mode_0", 96, 1, 0},
                                         {"Tunnel_Port", 104, 2, 0},
                                         {"PROFINET_Input_Size", 116, 4, 1024},
                                         {"SNMP_Mode", 356, 4, 2},
                                         {"SNMP_Read_Count", 416, 4, 0},
                                         {"Stop bits: not read", 20, 4, 0},
                                         {"SNMP_Station_Name", 440, 4, 0x62646F6D},
                                         {"Station_Name", 680, 4, 0}});
    // The poll table address is 0x80000 + 0x6000, and 0x6000 is the 24,576 bytes of the maps in
    // front of the polls in bank2.bin.
    expectFields(files.value("bank1.bin"), {{"Modbus_Table_Address", 196, 4, 0x86000},
                                            {"SNMP_Station_Name", 1396, 4, 0x62646F6D}});

    // The dynamic map leaves the polls without data types.
    openProject(30);
    writeProjectFile("ModbusM_SetAccess.xml", table);
    // Compares the first record only. It is taken from masterPolls and not from the changed copy,
    // so its data type must be 0 even though the row names a format.
    EXPECT_EQ(compile().value("bank.bin").mid(24576 + 2048, 32), pollBytes({masterPolls[0]}));

    // The TCP / SNMP gateway always takes 960 records after its SNMP maps.
    openProject(19);
    // 24,576 + 2,048 + 960 * 32 = 57,344 bytes. No poll table is written for this project here, so
    // the length does not come from a number of rows.
    EXPECT_EQ(compile().value("bank.bin").size(), 57344);
}

// Each case damages one attribute of a valid fixture and expects the compile to stop with an error
// that names the row, the attribute and the file.
TEST_F(CompileModbusTest, ValuesThePollsNeedStopTheCompile)
{
    struct Case
    {
        const char *what;
        int type;
        const char *fixture;
        // Must occur in the fixture exactly as written, blanks included, and should be particular
        // to one row, because the replacement changes every occurrence.
        const char *from;
        const char *to;
        // Compared as a part of the error text, so a case may leave out the beginning or the end.
        const char *message; // in the error, beside the file
    };
    // Row numbers start at 1 within their section and count disabled rows: the input status row is
    // the third compiled record but row 4. An empty Bit stops a bit row, while a register row
    // accepts it as 0; a text such as "abc" stops the register row as well.
    const Case cases[] = {
        {"read row without NPoint", 4, "modbus_master", "NPoint=\"16\" ", "",
         "row 4: the attribute NPoint is missing. (section Modbus_Read)"},
        {"type without a name", 4, "modbus_master", "Type=\"Input Register\" ", "",
         "row 5: the attribute Type is missing. (section Modbus_Read)"},
        {"write row whose Position is no number", 4, "modbus_master", "Position=\"8\"",
         "Position=\"eight\"",
         "row 4: the attribute Position holds 'eight', which is not a valid integer value. "
         "(section Modbus_Write)"},
        {"write row without OnChange", 4, "modbus_master", "OnChange=\"N\" MaxError=\"5\"",
         "MaxError=\"5\"", "row 4: the attribute OnChange is missing. (section Modbus_Write)"},
        {"bit row without start bit", 4, "modbus_master", "Bit=\"3\"", "Bit=\"\"",
         "row 3: the attribute Bit holds ''"},
        {"address of three parts", 11, "modbus_tcp_master", "192.168.1.20", "192.168.1",
         "row 1: the attribute IP_Address holds '192.168.1', which is not a valid IPv4 address. "
         "(section Modbus_Read)"},
        {"address part that is no number", 11, "modbus_tcp_master", "172.16.0.1", "172.16.0.x",
         "the attribute IP_Address holds '172.16.0.x'"},
        {"TCP bit row without start bit", 11, "modbus_tcp_master", "Bit=\"6\"", "Bit=\"\"",
         "row 1: the attribute Bit holds '', which is not a valid integer value. (section "
         "Modbus_Write)"},
        {"TCP register row whose start bit is no number", 11, "modbus_tcp_master",
         "Bit=\"\" Swap=\"N\" Swap_Word=\"N\" Mnemonic=\"Registers\"", "Bit=\"abc\"",
         "row 1: the attribute Bit holds 'abc', which is not a valid integer value. (section "
         "Modbus_Read)"},
        {"TCP write row without OnChange", 11, "modbus_tcp_master", "OnChange=\"y\" ", "",
         "the attribute OnChange is missing."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openProject(c.type);
        copyFixture(c.fixture);
        const QString table = c.type == 11 ? "ModbusTCPM_SetAccess.xml" : "ModbusM_SetAccess.xml";
        QByteArray bytes = readAll(projectFile(table));
        // If the fixture no longer held the text, the replacement would do nothing and the valid
        // project would be compiled. This reports the real cause instead of a missing error.
        ASSERT_TRUE(bytes.contains(c.from));
        bytes.replace(c.from, c.to);
        writeProjectFile(table, bytes);
        const QString error = compileError();
        EXPECT_TRUE(error.contains(QLatin1String(c.message))) << error.toStdString();
        // The message must also name the poll file, which the expected texts above leave out.
        EXPECT_TRUE(error.contains(table)) << error.toStdString();
    }
}

// Fills the write section with one row more than it may hold and expects the error to name that
// row and the limit.
TEST_F(CompileModbusTest, SectionsBeyondTheEditorsRowsStopTheCompile)
{
    struct Case
    {
        int type;
        const char *file;
        const char *root;
        // The largest number of rows allowed, not the number written.
        int rows;
    };
    const Case cases[] = {
        {4, "ModbusM_SetAccess.xml", "EtherNetIP_to_Modbus", 512},
        {11, "ModbusTCPM_SetAccess.xml", "PROFINET_Master_to_Modbus_TCP_Master", 480}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        openProject(c.type);
        // The read section stays empty, so the limit is reached by the rows of the write section
        // alone.
        QByteArray xml = QByteArray("<") + c.root + "><Modbus_Read/><Modbus_Write>";
        // Disabled rows need no values and take no record, but still count as rows.
        for (int i = 0; i <= c.rows; ++i)
            xml += "<row Enable=\"N\"/>";
        writeProjectFile(c.file, xml + "</Modbus_Write></" + c.root + ">");
        const QString error = compileError();
        // For type 4 the loop has written 513 rows, and the text reads "row 513" and "at most 512
        // rows".
        EXPECT_TRUE(error.contains(QStringLiteral("row %1: the Modbus write poll table holds at "
                                                  "most %2 rows")
                                       .arg(c.rows + 1)
                                       .arg(c.rows)))
            << error.toStdString();
    }
}

// An absent file differs from an empty setting: the address is 0 here, while a present file
// without address elements gives the slave 192.168.0.5.
TEST_F(CompileModbusTest, MissingFilesCompileTheInitialValues)
{
    // Without "ParGen.xml" the readers set only what their type fixes; without a poll
    // file no poll is compiled.
    openProject(4);
    auto files = compile();
    EXPECT_EQ(files.value("bank.bin").size(), 2048);
    // value() returns an empty array for an unknown name too, so this holds whether bank2.bin is
    // empty or not produced at all.
    EXPECT_EQ(files.value("bank2.bin"), QByteArray());
    expectFields(files.value("bank.bin"), {{"PROFINET_IP", 40, 4, 0},
                                           {"Tunnel_Port", 104, 2, 0},
                                           {"Serial_Baud_Rate", 12, 4, 9600},
                                           {"Response_Timeout", 32, 4, 0},
                                           {"Modbus_Poll_Count", 72, 4, 0}});
    openProject(11);
    files = compile();
    // The TCP master keeps its fixed table of 960 * 32 = 30,720 bytes even without a poll file,
    // all of it zero.
    EXPECT_EQ(files.value("bank2.bin"), QByteArray(30720, '\0'));
}

} // namespace
