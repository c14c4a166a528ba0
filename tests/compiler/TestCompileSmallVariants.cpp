// The EtherNet/IP (13, 35), PROFINET / SNMP (20), DMX (22, 29), PROFIBUS / SNMP (23) and
// Ethernet (31) gateways.

#include "CompilerTestSupport.h"

namespace {

using Elements = QList<std::pair<const char *, const char *>>;

// Writes one child of Par_Gen per pair, in list order, so groups joined with + end up as
// neighbours in one file. Nothing is escaped: a name or text holding markup characters would give
// broken XML.
QByteArray parGen(const Elements &elements)
{
    QByteArray xml = "<Par_Gen>";
    for (const auto &[name, text] : elements)
        xml += QByteArray("<") + name + ">" + text + "</" + name + ">";
    return xml + "</Par_Gen>\r\n<!--SW_VERSION = 1.000-->\r\n";
}

// EN_GAT is "1" here, so the four GAT octets reach the compiled block. putProfinetAddress holds
// the bytes expected from this group; change the two together.
const Elements profinetGroup = {
    {"PROFINET_IP1", "10"},   {"PROFINET_IP2", "1"},
    {"PROFINET_IP3", "2"},    {"PROFINET_IP4", "3"},
    {"PROFINET_SM1", "255"},  {"PROFINET_SM2", "255"},
    {"PROFINET_SM3", "0"},    {"PROFINET_SM4", "0"},
    {"PROFINET_GAT1", "10"},  {"PROFINET_GAT2", "1"},
    {"PROFINET_GAT3", "0"},   {"PROFINET_GAT4", "1"},
    {"PROFINET_EN_GAT", "1"}, {"PROFINET_NAME_STA", "plant-gw"},
};

// The second Ethernet side with prefix: 10.9.8.7 / 255.0.0.0, its gateway left off.
Elements secondGroup(const char *prefix)
{
    // The pairs in Elements hold bare char pointers, so the built names must outlive this call.
    // The static list owns them and grows by twelve names per call. When it grows, the text of
    // each name stays where it is on the heap, so pointers handed out earlier remain valid.
    static QList<QByteArray> names;
    Elements elements;
    const char *values[] = {"10", "9", "8", "7", "255", "0", "0", "0", "10", "0", "0", "1"};
    const char *parts[] = {"IP", "SM", "GAT"};
    for (int p = 0; p < 3; ++p) {
        for (int i = 0; i < 4; ++i) {
            names.append(QByteArray(prefix) + '_' + parts[p] + QByteArray::number(i + 1));
            // Three parts of four octets share one flat value list. For SM3, p is 1 and i is 2, so
            // index 6 gives "0". The pointer is taken from the name already stored in the list,
            // not from a temporary.
            elements.append(std::pair(names.last().constData(), values[p * 4 + i]));
        }
    }
    return elements;
}

// Versions 1 and 3 are on, with authentication and privacy, so the user and both pass phrases
// count. putAgent expects the matching bytes.
const Elements snmpAgent = {
    {"SNMP_Contact", "ops@plant"},
    {"SNMP_Location", "hall 3"},
    {"SNMP_VERSION1", "1"},
    {"SNMP_VERSION3", "1"},
    {"SNMP_VER3_USER", "admin"},
    {"SNMP_VER3_SECURITY_LEVEL", "Auth Priv"},
    {"SNMP_VER3_AUTHORITY", "ap"},
    {"SNMP_VER3_AUTHORITY_MODE", "SHA"},
    {"SNMP_VER3_PRIVACY_MODE", "DES"},
    {"SNMP_VER3_PRIVACY", "pp"},
};

// The agent group of snmpAgent at its offsets in a block.
void putAgent(QByteArray &b, int flags, int user, int auth, int priv, int contact, int location)
{
    // The sum is 0x1B5: 0x1 and 0x4 are versions 1 and 3, 0x10 and 0x20 authentication and
    // privacy, 0x80 SHA and 0x100 DES. An edit to the versions, level or modes in snmpAgent has to
    // be repeated here.
    putU32(b, flags, 0x1 | 0x4 | 0x10 | 0x20 | 0x80 | 0x100);
    putText(b, user, "admin");
    putText(b, auth, "ap");
    putText(b, priv, "pp");
    putText(b, contact, "ops@plant");
    putText(b, location, "hall 3");
}

void putProfinetAddress(QByteArray &b)
{
    putOctets(b, 40, 10, 1, 2, 3);
    putOctets(b, 44, 255, 255, 0, 0);
    putOctets(b, 48, 10, 1, 0, 1);
}

// Holds what secondGroup compiles to. That group brings gateway octets but no EN_GAT element, so
// the block is expected to have four 255 bytes in place of them.
void putSecondAddress(QByteArray &b, int offset)
{
    putOctets(b, offset, 10, 9, 8, 7);
    putOctets(b, offset + 4, 255, 0, 0, 0);
    putOctets(b, offset + 8, 255, 255, 255, 255);
}

// Works on a copy, so the caller's block stays without a sum and can be extended for the next
// expectation. The sum has to come last, because a later change to the block would no longer be
// covered by it.
QByteArray summed(QByteArray block)
{
    putBlockSum(block);
    return block;
}

const QByteArray oneReadOneWrite =
    "<SNMP_Trap><SNMP_Trap_Read>"
    R"(<row Enable="Y" Community_Name="public" Type="Int" On_Change="N" On_Command="Y" On_Timer="Y" Time="1000" Position="2" Bit="1" NumBits="3" Description="alarm" IP_Address="192.168.0.9" Conversion="Float" Mnemonic=""/>)"
    "</SNMP_Trap_Read><SNMP_Trap_Write>"
    R"(<row Enable="Y" Community_Name="private" Type="String" Position="5" Bit="0" NumBits="2" Description="text" Conversion="None" Mnemonic=""/>)"
    "</SNMP_Trap_Write></SNMP_Trap>";

// The maps of oneReadOneWrite; conversion codes only where the gateway has them.
QByteArray oneReadOneWriteMaps(bool conversion, bool onCommand)
{
    // Two tables of 12288 bytes, each with room for 256 records of 48 bytes; read objects come
    // first and write objects start at 12288. Unused records stay zero.
    QByteArray m(24576, '\0');
    putU16(m, 0, 2);
    putU16(m, 2, 1);
    putU16(m, 4, 3);
    putU8(m, 6, conversion ? 1 : 0);
    // 0x08 marks an integer object, 0x04 a trap on the timer and 0x02 a trap on a command. The row
    // has On_Change "N", so 0x01 stays clear even where the gateway knows it.
    putU8(m, 7, 0x08 | 0x04 | (onCommand ? 0x02 : 0));
    putU32(m, 8, 1000);
    putText(m, 12, "public");
    putText(m, 28, "alarm");
    // The octets of the trap receiver are stored last one first.
    putOctets(m, 44, 9, 0, 168, 192);
    putU16(m, 12288 + 0, 5);
    // A string gives its size in bytes while the record counts bits: NumBits 2 becomes 2 * 8 = 16.
    // The integer row above keeps its 3 as it is. The flag byte of this record stays 0, as the
    // object is no integer.
    putU16(m, 12288 + 4, 16);
    putText(m, 12288 + 12, "private");
    putText(m, 12288 + 28, "text");
    return m;
}

class SmallVariantsTest : public CompilerProjectTest
{
};

TEST_F(SmallVariantsTest, EtherNetIPWithoutParGenSetsOnlyItsPorts)
{
    openProject(13);
    QByteArray general = initialGeneralBlock();
    putU16(general, 52, 5000);
    putU16(general, 54, 0);
    putU16(general, 56, 0);
    QByteArray extended = initialExtendedBlock();
    putU16(extended, 52, 5000);
    putU16(extended, 54, 0);
    putU16(extended, 56, 0);
    const auto files = compile();
    // The exact list of names also proves that no further bank file is written.
    EXPECT_EQ(files.keys(), QStringList({"bank.bin", "bank1.bin"}));
    // Comparing hexadecimal text makes a failure show the differing bytes in readable form.
    EXPECT_EQ(files.value("bank.bin").toHex(' '), summed(general).toHex(' '));
    EXPECT_EQ(files.value("bank1.bin").toHex(' '), summed(extended).toHex(' '));
}

// Both blocks carry the same settings, but the second address and the station name lie at
// different offsets: 304 and 680 in the general block, 388 and 1012 in the extended one.
TEST_F(SmallVariantsTest, EtherNetIPBlocksFromParGen)
{
    openProject(13);
    // Agent elements in the file are not this gateway's.
    writeProjectFile("ParGen.xml", parGen(profinetGroup + secondGroup("EtherNetIP") + snmpAgent +
                                          Elements{{"PROFINET_NB_IN", "100"},
                                                   {"PROFINET_NB_OUT", "200"},
                                                   {"PROFINET_PORT", "4000"}}));
    keepOnlyParGenElementsOfProductType();
    QByteArray general = initialGeneralBlock();
    putProfinetAddress(general);
    // The file asks for port 4000, yet 5000 is expected: this gateway does not take PROFINET_PORT.
    putU16(general, 52, 5000);
    putU16(general, 54, 0);
    putU16(general, 56, 0);
    // The sizes cross over: NB_OUT (200) goes to 116 and NB_IN (100) to 120.
    putU32(general, 116, 200);
    putU32(general, 120, 100);
    putSecondAddress(general, 304);
    putText(general, 680, "plant-gw");
    QByteArray extended = initialExtendedBlock();
    putProfinetAddress(extended);
    putU16(extended, 52, 5000);
    putU16(extended, 54, 0);
    putU16(extended, 56, 0);
    putU32(extended, 116, 200);
    putU32(extended, 120, 100);
    putSecondAddress(extended, 388);
    putText(extended, 1012, "plant-gw");
    const auto files = compile();
    EXPECT_EQ(files.value("bank.bin").toHex(' '), summed(general).toHex(' '));
    EXPECT_EQ(files.value("bank1.bin").toHex(' '), summed(extended).toHex(' '));
}

// The file holds two pairs of sizes. The EtherNetIP_Num_Byte elements must win, so the PROFINET_NB
// values 1 and 2 would show up at 116 and 120 if the wrong pair were read.
TEST_F(SmallVariantsTest, SnmpAgentEtherNetIPBlocksAndMaps)
{
    openProject(35);
    writeProjectFile("ParGen.xml", parGen(profinetGroup + secondGroup("EtherNetIP") + snmpAgent +
                                          Elements{{"EtherNetIP_Num_Byte_In", "300"},
                                                   {"EtherNetIP_Num_Byte_Out", "400"},
                                                   {"PROFINET_NB_IN", "1"},
                                                   {"PROFINET_NB_OUT", "2"}}));
    writeProjectFile("SNMP_Trap.xml", oneReadOneWrite);
    QByteArray general = initialGeneralBlock();
    putProfinetAddress(general);
    putU16(general, 54, 0);
    putU16(general, 56, 0);
    putU32(general, 116, 400);
    putU32(general, 120, 300);
    putSecondAddress(general, 304);
    putU32(general, 416, 1);
    putU32(general, 420, 1);
    putAgent(general, 432, 488, 508, 524, 456, 472);
    QByteArray extended = initialExtendedBlock();
    putProfinetAddress(extended);
    putU16(extended, 54, 0);
    putU16(extended, 56, 0);
    putU32(extended, 116, 400);
    putU32(extended, 120, 300);
    putSecondAddress(extended, 388);
    // The station name is expected in the extended block alone; the general block above gets none.
    putText(extended, 1396, "plant-gw");
    putU32(extended, 1436, 1);
    putU32(extended, 1440, 1);
    // The write table lies 0x3000 = 12288 bytes behind the read table, which is the size of one
    // table. In the general block this gateway leaves the two table addresses unset.
    putU32(extended, 1444, 0x80000);
    putU32(extended, 1448, 0x83000);
    putAgent(extended, 1452, 1456, 1476, 1492, 1856, 1872);
    const auto files = compile();
    EXPECT_EQ(files.keys(), QStringList({"bank.bin", "bank1.bin", "bank2.bin"}));
    EXPECT_EQ(files.value("bank.bin").toHex(' '), summed(general).toHex(' '));
    EXPECT_EQ(files.value("bank1.bin").toHex(' '), summed(extended).toHex(' '));
    EXPECT_EQ(files.value("bank2.bin").toHex(' '), oneReadOneWriteMaps(true, false).toHex(' '));

    // Without "ParGen.xml" the maps and their places are compiled all the same.
    QFile::remove(projectFile("ParGen.xml"));
    const auto defaults = compile();
    // The mask keeps the 16-bit value at 52 and drops its neighbour at 54, which the same 32-bit
    // read brings along.
    EXPECT_EQ(readU32(defaults.value("bank.bin"), 52) & 0xFFFF, 10000u);
    EXPECT_EQ(readU32(defaults.value("bank1.bin"), 1444), 0x80000u);
    EXPECT_EQ(defaults.value("bank2.bin"), files.value("bank2.bin"));
}

// This gateway has one bank file: a block of 2048 bytes with the maps directly behind it. The
// block sum covers the block and not the maps, hence summed(bare) + maps.
TEST_F(SmallVariantsTest, ProfinetSnmpBlockAndMaps)
{
    openProject(20);
    writeProjectFile("SNMP_Trap.xml", oneReadOneWrite);
    QByteArray bare = initialGeneralBlock();
    putU16(bare, 52, 5000);
    putU16(bare, 54, 44818);
    putU16(bare, 56, 44818);
    putU32(bare, 416, 1);
    putU32(bare, 420, 1);
    putU32(bare, 424, 0x68800);
    putU32(bare, 428, 0x6B800);
    // Neither conversions nor traps on a command exist here, so "Float" gives code 0 and
    // On_Command "Y" sets no flag.
    const QByteArray maps = oneReadOneWriteMaps(false, false);
    EXPECT_EQ(compile().value("bank.bin").toHex(' '), (summed(bare) + maps).toHex(' '));

    writeProjectFile("ParGen.xml", parGen(profinetGroup + secondGroup("SNMP") + snmpAgent +
                                          Elements{{"SNMP_Name_of_Station", "agent-1"},
                                                   {"PROFINET_NB_IN", "7"},
                                                   {"PROFINET_NB_OUT", "8"}}));
    // Starts from the block without a sum, which still holds the ports, counts and table
    // addresses. They must not change when a parameter file is added.
    QByteArray general = bare;
    putProfinetAddress(general);
    putSecondAddress(general, 304);
    putText(general, 680, "plant-gw");
    putText(general, 440, "agent-1");
    putAgent(general, 432, 488, 508, 524, 456, 472);
    // Both sizes are fixed at 1024 once a parameter file exists; the 7 and 8 in the file are
    // ignored.
    putU32(general, 116, 1024);
    putU32(general, 120, 1024);
    const auto files = compile();
    EXPECT_EQ(files.keys(), QStringList({"bank.bin"}));
    EXPECT_EQ(files.value("bank.bin").size(), 26624);
    EXPECT_EQ(files.value("bank.bin").toHex(' '), (summed(general) + maps).toHex(' '));

    // The agent's own station name when the file has none.
    writeProjectFile("ParGen.xml", parGen({{"SNMP_EN_GAT", "1"}}));
    const QByteArray defaults = compile().value("bank.bin");
    // The full 16 bytes are compared, so the padding behind the short name has to be zero as well.
    EXPECT_EQ(defaults.mid(440, 16), QByteArray("snmpname1").leftJustified(16, '\0'));
    // With SNMP_EN_GAT "1" and no octets in the file, the default gateway is stored instead of
    // four 255 bytes.
    EXPECT_EQ(defaults.mid(304, 12).toHex(' '),
              QByteArray::fromHex("c0a8000affffff00c0a80001").toHex(' '));
}

// The direction decides which size element counts. For OUT, NB_IN is used for 116 and for the
// channels at 478, and 120 is 1. For IN, NB_OUT is used for 120 and for the channels at 476, and
// 116 is 1.
TEST_F(SmallVariantsTest, DmxDirectionAndChannelCounts)
{
    struct Case
    {
        const char *name;
        Elements elements;
        quint32 inputSize, outputSize;
        quint16 inChannels, outChannels; // extended 476, 478
    };
    // The case 0x10020 shows the two widths: the 32-bit size keeps it whole, while the 16-bit
    // channel count keeps the low half, 0x20 = 32. "$0" is read as hexadecimal zero and selects
    // IN; "in" is no number and falls back to OUT.
    const Case cases[] = {
        {"no direction: OUT with the default count", {}, 512, 1, 0, 512},
        {"OUT",
         {{"DMX_TYPE", "1"}, {"PROFINET_NB_IN", "24"}, {"PROFINET_NB_OUT", "9"}},
         24,
         1,
         0,
         24},
        {"IN",
         {{"DMX_TYPE", "0"}, {"PROFINET_NB_IN", "9"}, {"PROFINET_NB_OUT", "0x10020"}},
         1,
         0x10020,
         32,
         0},
        {"IN with the default count", {{"DMX_TYPE", "$0"}}, 1, 1, 1, 0},
        {"direction no number", {{"DMX_TYPE", "in"}, {"PROFINET_NB_IN", "48"}}, 48, 1, 0, 48},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openProject(22);
        writeProjectFile("ParGen.xml", parGen(profinetGroup + c.elements));
        QByteArray extended = initialExtendedBlock();
        putProfinetAddress(extended);
        putU16(extended, 52, 5000);
        putU32(extended, 116, c.inputSize);
        putU32(extended, 120, c.outputSize);
        putU16(extended, 476, c.inChannels);
        putU16(extended, 478, c.outChannels);
        putU32(extended, 480, 0x68800);
        putText(extended, 1012, "plant-gw");
        // Cut to the block, because the default values of the channels follow it in the same file.
        EXPECT_EQ(compile().value("bank.bin").left(2048).toHex(' '), summed(extended).toHex(' '));
    }
    // Without the file only the constants.
    openProject(29);
    QByteArray extended = initialExtendedBlock();
    putU16(extended, 52, 5000);
    putU32(extended, 480, 0x68800);
    EXPECT_EQ(compile().value("bank1.bin").toHex(' '), summed(extended).toHex(' '));
}

TEST_F(SmallVariantsTest, DmxDefaultValuesFillTheChannels)
{
    struct Case
    {
        const char *name;
        QByteArray rows;
        QByteArray channels;
    };
    QByteArray many;
    for (int i = 0; i < 600; ++i)
        many += "<Row Default_Value=\"" + QByteArray::number(i % 7) + "\" Mnemonic=\"\"/>";
    // The pattern has period 7, which does not divide 512, so a table that wrapped around or began
    // at another row would not match.
    QByteArray manyChannels(512, '\0');
    for (int i = 0; i < 512; ++i)
        manyChannels[i] = char(i % 7);
    QByteArray tenChannels(512, '\0');
    // One byte per row: 1 is 01, 300 = 0x12C keeps 2c, "x" gives 00, $FF gives ff and the row
    // without the attribute 00. Replacing five bytes by five keeps the length at 512.
    tenChannels.replace(0, 5, QByteArray::fromHex("012c00ff00"));
    const Case cases[] = {
        {"600 rows: the first 512", many, manyChannels},
        {"few rows: the low 8 bits; missing or no number 0; the rest 0",
         R"(<Row Default_Value="1"/><Row Default_Value="300"/><Row Default_Value="x"/>)"
         R"(<Row Default_Value="$FF"/><Row Mnemonic="none"/>)",
         tenChannels},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const int type : {22, 29}) {
            SCOPED_TRACE(type);
            openProject(type);
            writeProjectFile("DMX_Default_Values.xml",
                             "<DMX_Default_Values>" + c.rows + "</DMX_Default_Values>");
            const auto files = compile();
            if (type == 22) {
                EXPECT_EQ(files.keys(), QStringList({"bank.bin"}));
                // Without a length, mid runs to the end of the file, so extra bytes behind the 512
                // channels would fail too.
                EXPECT_EQ(files.value("bank.bin").mid(2048).toHex(' '), c.channels.toHex(' '));
            } else {
                EXPECT_EQ(files.keys(), QStringList({"bank1.bin", "bank2.bin"}));
                EXPECT_EQ(files.value("bank2.bin").toHex(' '), c.channels.toHex(' '));
            }
        }
    }
}

// Three stages: without a parameter file the block stays as initialised, without the slave
// elements it gets defaults, and with them their values. The same expected block is carried from
// the second stage to the third.
TEST_F(SmallVariantsTest, ProfibusSnmpGeneralBlock)
{
    openProject(23);
    EXPECT_EQ(compile().value("bank.bin").toHex(' '), summed(initialGeneralBlock()).toHex(' '));

    // Agent elements and tables are not this gateway's.
    writeProjectFile("ParGen.xml", parGen(profinetGroup + snmpAgent));
    keepOnlyParGenElementsOfProductType();
    writeProjectFile("SNMP_Trap.xml", oneReadOneWrite);
    QByteArray general = initialGeneralBlock();
    putProfinetAddress(general);
    putText(general, 80, "plant-gw");
    // Defaults for missing slave elements: 10 at 129 and 244 for both sizes.
    putU8(general, 129, 10);
    putU32(general, 116, 244);
    putU32(general, 120, 244);
    const auto files = compile();
    EXPECT_EQ(files.keys(), QStringList({"bank.bin"}));
    EXPECT_EQ(files.value("bank.bin").toHex(' '), summed(general).toHex(' '));

    writeProjectFile("ParGen.xml",
                     parGen(profinetGroup + Elements{{"PROFIBUS_SLAVE_ID_DEV", "300"},
                                                     {"PROFIBUS_SLAVE_NB_IN", "12"},
                                                     {"PROFIBUS_SLAVE_NB_OUT", "34"}}));
    // This type's own file: the elements it lacks as a new configuration has them.
    addMissingParGenElementsOfProductType();
    // The field is one byte wide, so 300 is stored as 300 - 256 = 44.
    putU8(general, 129, 44);
    putU32(general, 116, 34);
    putU32(general, 120, 12);
    EXPECT_EQ(compile().value("bank.bin").toHex(' '), summed(general).toHex(' '));
}

TEST_F(SmallVariantsTest, StationNameLongerThanItsFieldStops)
{
    struct Case
    {
        int type;
        const char *element;
        const char *name; // one character too many
    };
    // The names have 17 characters for fields of 16, and for type 13 there are 33 for a field of
    // 32. Type 20 is checked through the agent's own station name. An overlong name has to stop
    // the compile instead of being cut.
    const Case cases[] = {
        {23, "PROFINET_NAME_STA", "seventeen-chars-x"},
        {35, "PROFINET_NAME_STA", "seventeen-chars-x"},
        {20, "SNMP_Name_of_Station", "seventeen-chars-x"},
        {31, "PROFINET_NAME_STA", "seventeen-chars-x"},
        {13, "PROFINET_NAME_STA", "a-station-name-of-thirty-three-xx"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        openProject(c.type);
        writeProjectFile("ParGen.xml", parGen({{c.element, c.name}}));
        const QString error = compileError();
        EXPECT_TRUE(error.contains(c.element)) << error.toStdString();
    }
}

TEST_F(SmallVariantsTest, EthernetBlockFromParGen)
{
    // This gateway starts from a zeroed block with its own constants and not from
    // initialGeneralBlock. The two stages below share it.
    QByteArray base(2048, '\0');
    putU32(base, 0, 250000);
    putU32(base, 12, 9600);
    putU16(base, 52, 5000);
    putU16(base, 56, 10001);
    putU32(base, 60, 9600);

    openProject(31);
    writeProjectFile("ParGen.xml", parGen(profinetGroup + secondGroup("Ethernet") +
                                          Elements{{"PROFINET_NB_IN", "100"},
                                                   {"PROFINET_NB_OUT", "200"},
                                                   {"Ethernet_TCP_Port", "502"},
                                                   {"Ethernet_UDP_Port", "0x10000"}}));
    QByteArray block = base;
    putProfinetAddress(block);
    putU16(block, 54, 502);
    putText(block, 80, "plant-gw");
    // Of 0x10000 the low 16 bits remain, which is 0. As the default would be 10001, the zero also
    // proves that the element was read.
    putU16(block, 104, 0);
    putU32(block, 116, 200);
    putU32(block, 120, 100);
    putSecondAddress(block, 304);
    const auto files = compile();
    EXPECT_EQ(files.keys(), QStringList({"bank.bin"}));
    EXPECT_EQ(files.value("bank.bin").toHex(' '), summed(block).toHex(' '));

    // A file without these elements: the reader's defaults.
    writeProjectFile("ParGen.xml", parGen({{"Ethernet_EN_GAT", "0"}}));
    QByteArray defaults = base;
    putOctets(defaults, 40, 192, 168, 0, 5);
    putOctets(defaults, 44, 255, 255, 255, 0);
    putOctets(defaults, 48, 255, 255, 255, 255);
    // Without the port elements both 54 and 104 fall back to 10001. The value at 56 comes from the
    // base and depends on neither.
    putU16(defaults, 54, 10001);
    putText(defaults, 80, "devicename1");
    putU16(defaults, 104, 10001);
    putU32(defaults, 116, 1438);
    putU32(defaults, 120, 1438);
    putOctets(defaults, 304, 192, 168, 0, 10);
    putOctets(defaults, 308, 255, 255, 255, 0);
    putOctets(defaults, 312, 255, 255, 255, 255);
    EXPECT_EQ(compile().value("bank.bin").toHex(' '), summed(defaults).toHex(' '));
}

} // namespace
