/*
 * Checks the bank files compiled for the CAN gateways and for the DeviceNet master and slave. A
 * test opens an empty project, writes or copies XML files into it, compiles it and compares the
 * result with bytes built here from the record layouts. The expected blocks start from the initial
 * values, take what the test adds, and get their sum last, because the sum covers the bytes before
 * it. Tests of refused input read the error message instead and look for the file, the row and the
 * attribute or limit. Opening a project starts a new folder, so the cases of a loop do not see one
 * another's files.
 */
#include "CompilerTestSupport.h"
#include "ProductTypes.h"

namespace {

// One CAN frame record as the gateway reads it (32 bytes).
struct Frame
{
    // Bit 31 marks a 29-bit frame: 291 is 0x123, stored as 0x80000123 when it is 29-bit and as
    // plain 0x123 when it is not. The largest 29-bit identifier, 0x1FFFFFFF, becomes 0x9FFFFFFF.
    quint32 id;
    // Period of a send frame on timer; 0 for receive frames and for send frames on data change.
    quint32 timer;
    // Taken from TimeOut of a receive frame; send frames hold 0.
    quint32 timeout;
    // 0 for a receive frame, 1 for a send frame.
    quint8 direction;
    // The frame's Dimension. It also limits how many positions are taken from the map row, so a
    // longer map row is cut to it.
    quint8 length;
    QList<quint16> positions; // bytes 1 to 8; missing ones 0xFFFF
};

// Packs the records in list order with no header or padding after them. Bytes 12 and 15 of a
// record are not set and stay 0. An empty list gives an empty array, which is what bank2.bin holds
// when there are no frames.
QByteArray frameTable(const QList<Frame> &frames)
{
    QByteArray b(frames.size() * 32, '\0');
    for (int k = 0; k < frames.size(); ++k) {
        const Frame &f = frames[k];
        const int o = k * 32;
        putU32(b, o, f.id);
        putU32(b, o + 4, f.timer);
        putU32(b, o + 8, f.timeout);
        putU8(b, o + 13, f.direction);
        putU8(b, o + 14, f.length);
        // All eight positions are written whatever the length says, so a frame of 3 bytes ends in
        // five 0xFFFF. Leaving them at 0 would map the unused bytes to position 0.
        for (int n = 0; n < 8; ++n)
            putU16(b, o + 16 + 2 * n, n < f.positions.size() ? f.positions[n] : 0xFFFF);
    }
    return b;
}

// The frames of the can_frames fixture.
const QList<Frame> fixtureFrames = {
    // 291 as a 29-bit frame; only the 3 bytes of its length take positions
    {0x80000123, 0, 500, 0, 3, {0, 1, 2}},
    // the 29-bit text in other letter case is no 29-bit frame; position 65535 unmapped
    {0x123, 0, 0, 0, 8, {10, 11, 12, 13, 14, 15, 16, 0xFFFF}},
    // send frame on data change: no period whatever Timer_Send holds
    {2047, 0, 0, 1, 2, {100, 101}},
    // send frame without a row in the send map
    {0x9FFFFFFF, 250, 0, 1, 0, {}},
};

// The constants every CAN compile of types 0 and 27 sets, on top of the initial values.
QByteArray canGeneralBase()
{
    // The port replaces the initial 10000. The block is returned without its sum, since callers
    // still change it.
    QByteArray b = initialGeneralBlock();
    putU16(b, 52, 5000); // Application_Port
    putU8(b, 96, 2);     // Mode_0
    return b;
}

// Repeats the port and mode of the general block and adds the table address, which the general
// block does not carry. Types with a second controller get this block as bank3.bin.
QByteArray canExtendedBase()
{
    QByteArray b = initialExtendedBlock();
    putU16(b, 52, 5000);
    putU8(b, 96, 2);
    putU32(b, 200, 0x80000); // CAN_Table_Address
    return b;
}

// What the ParGen.xml of the can_frames fixture gives both blocks.
void putFixtureParameters(QByteArray &general, QByteArray &extended)
{
    // These fields have the same offsets in both blocks. The ones after the loop are written
    // separately because their offsets differ or the extended block holds them twice.
    for (QByteArray *b : {&general, &extended}) {
        putOctets(*b, 40, 10, 1, 2, 3);
        putOctets(*b, 44, 255, 255, 0, 0);
        putOctets(*b, 48, 10, 1, 0, 254);
        putU8(*b, 99, 3);      // Mode_3: send back and reply on the tunnelling port
        putU16(*b, 104, 2000); // Tunnel_Port: 34963 is a PROFINET port
        putU32(*b, 112, 4);    // CAN_Frame_Count
        putU32(*b, 116, 200);
        putU32(*b, 120, 300);
    }
    putU32(general, 0, 250000); // CAN_BAUDRATE 6
    putU32(extended, 0, 250000);
    putU32(extended, 4, 250000);
    // The address is stored one higher so that 0 is left to mean that diagnostics are off; address
    // 0 would be stored as 1. The same number goes to offset 300 in one block and 384 in the
    // other.
    putU32(general, 300, 21); // Diagnostic_Address 20 + 1
    putU32(extended, 384, 21);
    putText(general, 680, "can-gw");
    putText(extended, 1012, "can-gw");
}

using CompileCanTest = CompilerProjectTest;

// The CAN gateways with a PROFINET side, and those whose other side is the SNMP agent.
QList<int> canProfinetGateways()
{
    // The types are picked from the product table by their families, so a type added there with
    // both families is run through these tests without a change here.
    return productTypesWhere([](const ProductInfo &p) {
        return p.has(ProductFamily::Can) && p.has(ProductFamily::Profinet);
    });
}

QList<int> canSnmpGateways()
{
    return productTypesWhere(
        [](const ProductInfo &p) { return p.joinsToSnmpAgent(ProductFamily::Can); });
}

// With no input file the compile must still succeed and give the fixed values alone.
TEST_F(CompileCanTest, CanWithoutFiles)
{
    for (const int type : canProfinetGateways()) {
        SCOPED_TRACE(type);
        openProject(type);
        QByteArray general = canGeneralBase();
        putBlockSum(general);
        const auto files = compile();
        EXPECT_EQ(files.value("bank1.bin").toHex(' '), general.toHex(' '));
        // Both checks are needed: value() returns an empty array for a missing name too, so the
        // comparison below would also pass if bank2.bin were not there at all.
        EXPECT_TRUE(files.contains("bank2.bin"));
        EXPECT_EQ(files.value("bank2.bin"), QByteArray());
        if (productRow(type).secondController) {
            QByteArray extended = canExtendedBase();
            putBlockSum(extended);
            EXPECT_EQ(files.value("bank3.bin").toHex(' '), extended.toHex(' '));
        } else {
            // Without a second controller there must be no bank3.bin. QMap returns its keys
            // sorted, which is why the names can be compared as an ordered list.
            EXPECT_EQ(files.keys(), QStringList({"bank1.bin", "bank2.bin"}));
        }
    }
}

TEST_F(CompileCanTest, FramesMapsAndParametersOfTypes0And27)
{
    for (const int type : canProfinetGateways()) {
        SCOPED_TRACE(type);
        openProject(type);
        copyFixture("can_frames");
        // Has to come after the copy, because it rewrites the ParGen.xml that the fixture brought.
        // It lets one fixture serve types that write different elements.
        keepOnlyParGenElementsOfProductType();
        QByteArray general = canGeneralBase();
        QByteArray extended = canExtendedBase();
        putFixtureParameters(general, extended);
        if (productRow(type).profinetPollsAddress) {
            // Only type 0 has the CAN polls area.
            putU32(general, 672, 41);
            putU32(extended, 1748, 41);
        }
        // The sums come after the polls value; a later change to either block would make its sum
        // wrong.
        putBlockSum(general);
        putBlockSum(extended);
        const auto files = compile();
        EXPECT_EQ(files.value("bank1.bin").toHex(' '), general.toHex(' '));
        EXPECT_EQ(files.value("bank2.bin").toHex(' '), frameTable(fixtureFrames).toHex(' '));
        // The extended block is built on each pass but compared only where the type has the
        // controller that uses it.
        if (productRow(type).secondController) {
            EXPECT_EQ(files.value("bank3.bin").toHex(' '), extended.toHex(' '));
        }
    }
}

// Compares the two compiles with each other, names and bytes of all bank files, so it says only
// that both notations agree. The values themselves are checked by the test before it. The second
// openProject keeps the two fixtures in separate folders.
TEST_F(CompileCanTest, HexadecimalValuesCompileLikeDecimal)
{
    openProject(0);
    copyFixture("can_frames");
    const auto decimal = compile();
    openProject(0);
    copyFixture("can_frames_hex");
    EXPECT_EQ(compile(), decimal);
}

TEST_F(CompileCanTest, TwoReceiveFramesAndOneSendFrame)
{
    openProject(0);
    // The raw strings need the delimiter x because the text (11 bits)" contains a bracket followed
    // by a quote, which would end a plain raw string.
    writeProjectFile("CAN_Rec_Frames.xml",
                     "<PROFINET_to_Receive_CAN><Receive_Frames>"
                     R"x(<row Cob_Id="1" Type="2.0A (11 bits)" Dimension="1" TimeOut="10"/>)x"
                     R"x(<row Cob_Id="2" Type="2.0A (11 bits)" Dimension="1" TimeOut="20"/>)x"
                     "</Receive_Frames></PROFINET_to_Receive_CAN>");
    writeProjectFile(
        "CAN_Send_Frames.xml",
        "<PROFINET_to_Send_CAN><Send_Frames>"
        R"x(<row Cob_Id="3" Type="2.0A (11 bits)" Dimension="2" Send_Type="ON DATA CHANGE" Timer_Send="9"/>)x"
        "</Send_Frames></PROFINET_to_Send_CAN>");
    // Map rows count within their own direction: this first row belongs to the first send frame,
    // although that frame is third in the table.
    writeProjectFile("CAN_Send_Info.xml",
                     R"(<Send_Frames_Info><row B1="7" B2="8"/></Send_Frames_Info>)");
    const QByteArray bank2 = compile().value("bank2.bin");
    // Receive frames come first, then send frames. Timer_Send 9 is dropped to 0 because the frame
    // is sent on data change, and the receive frames, having no map file, get eight unmapped
    // positions.
    EXPECT_EQ(bank2.toHex(' '),
              frameTable({{1, 0, 10, 0, 1, {}}, {2, 0, 20, 0, 1, {}}, {3, 0, 0, 1, 2, {7, 8}}})
                  .toHex(' '));
}

TEST_F(CompileCanTest, ParameterEdges)
{
    struct Case
    {
        const char *name;
        QByteArray elements;
        int offset; // in bank1.bin, the general block
        // Size of the field in bytes; the comparison leaves out whatever lies above it.
        int width;
        quint32 value;
    };
    // Ports are cut to 16 bits before they are compared: 100498 - 65536 = 34962, which is replaced
    // by 2000, while 70000 - 65536 = 4464 is kept. A bit rate index that is missing or negative
    // gives 1000000. A switched-on diagnostic address that is no number counts as 0 and is stored
    // as 1, but a missing one gives 0. Send back is bit 0 and reply bit 1, so both together give
    // the 3 of the fixture.
    const Case cases[] = {
        {"port 34962", "<PROFINET_PORT>34962</PROFINET_PORT>", 104, 2, 2000},
        {"port 34964", "<PROFINET_PORT>34964</PROFINET_PORT>", 104, 2, 2000},
        {"port 10000", "<PROFINET_PORT>10000</PROFINET_PORT>", 104, 2, 2000},
        {"port 34965 stays", "<PROFINET_PORT>34965</PROFINET_PORT>", 104, 2, 34965},
        {"port compared as 16 bits", "<PROFINET_PORT>100498</PROFINET_PORT>", 104, 2, 2000},
        {"port 70000 keeps its low 16 bits", "<PROFINET_PORT>70000</PROFINET_PORT>", 104, 2, 4464},
        {"no port", "", 104, 2, 2000},
        {"port no number", "<PROFINET_PORT>port</PROFINET_PORT>", 104, 2, 2000},
        {"bit rate 0", "<CAN_BAUDRATE>0</CAN_BAUDRATE>", 0, 4, 10000},
        {"bit rate 3", "<CAN_BAUDRATE>3</CAN_BAUDRATE>", 0, 4, 62500},
        {"bit rate 8", "<CAN_BAUDRATE>8</CAN_BAUDRATE>", 0, 4, 800000},
        {"bit rate 9", "<CAN_BAUDRATE>9</CAN_BAUDRATE>", 0, 4, 1000000},
        {"bit rate -1", "<CAN_BAUDRATE>-1</CAN_BAUDRATE>", 0, 4, 1000000},
        {"no bit rate", "", 0, 4, 1000000},
        {"diagnostics off", "<PROFINET_DIAGNOSTIC_ADDRESS>20</PROFINET_DIAGNOSTIC_ADDRESS>", 300, 4,
         0},
        {"diagnostics on without an address",
         "<PROFINET_ENABLE_DIAGNOSTIC>1</PROFINET_ENABLE_DIAGNOSTIC>", 300, 4, 0},
        {"diagnostics on, address no number",
         "<PROFINET_ENABLE_DIAGNOSTIC>1</PROFINET_ENABLE_DIAGNOSTIC>"
         "<PROFINET_DIAGNOSTIC_ADDRESS>x</PROFINET_DIAGNOSTIC_ADDRESS>",
         300, 4, 1},
        {"polls on with address 0",
         "<PROFINET_ENABLE_MODBUS_POLLS>1</PROFINET_ENABLE_MODBUS_POLLS>"
         "<PROFINET_MODBUS_POLLS_ADDRESS>0</PROFINET_MODBUS_POLLS_ADDRESS>",
         672, 4, 1},
        {"polls ticked other than 1",
         "<PROFINET_ENABLE_MODBUS_POLLS>Y</PROFINET_ENABLE_MODBUS_POLLS>"
         "<PROFINET_MODBUS_POLLS_ADDRESS>5</PROFINET_MODBUS_POLLS_ADDRESS>",
         672, 4, 0},
        {"send back only", "<PROFINET_SEND_BACK_CAN_MESS>1</PROFINET_SEND_BACK_CAN_MESS>", 99, 1,
         1},
        {"reply only", "<PROFINET_SEND_REPLAY_TUNNEL_PORT>1</PROFINET_SEND_REPLAY_TUNNEL_PORT>", 99,
         1, 2},
        {"no sizes", "", 116, 4, 1440},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openProject(0);
        writeProjectFile("ParGen.xml", "<Par_Gen>" + c.elements + "</Par_Gen>");
        const QByteArray bank1 = compile().value("bank1.bin");
        quint32 value = readU32(bank1, c.offset);
        // Keeps the low bytes, which come first in a little-endian field: width 2 gives the mask
        // 0xFFFF. Width 4 is left out because shifting a 32-bit value by 32 is undefined.
        if (c.width < 4)
            value &= (1u << (8 * c.width)) - 1;
        EXPECT_EQ(value, c.value);
    }
}

TEST_F(CompileCanTest, SnmpTypesTakeTheirFixedImageTheAgentGroupAndTheSnmpObjects)
{
    for (const int type : canSnmpGateways()) {
        SCOPED_TRACE(type);
        openProject(type);
        copyFixture("can_frames");
        copyFixture("snmp_objects");
        addParGenElements(agentParGenElements);
        // The CAN fixture made this type's own.
        keepOnlyParGenElementsOfProductType();
        // Must follow the agent elements, since it fills in only what the file lacks. Run earlier,
        // it would add default SNMP elements, and the agent's own would then stand in the file a
        // second time.
        addMissingParGenElementsOfProductType();
        // Starts from the bare initial block and not from canGeneralBase: these types keep port
        // 10000 at offset 52 and 0 at offset 96.
        QByteArray general = initialGeneralBlock();
        putU32(general, 0, 250000);
        putOctets(general, 40, 10, 1, 2, 3);
        putOctets(general, 44, 255, 255, 0, 0);
        putOctets(general, 48, 10, 1, 0, 254);
        putU8(general, 99, 3);
        putU16(general, 104, 2000);
        putU32(general, 112, 4);
        putU32(general, 116, 1024); // whatever PROFINET_NB_IN says
        putU32(general, 120, 1024);
        // The disabled read object of the fixture is not counted.
        putU32(general, 416, 2); // SNMP_Read_Count
        putU32(general, 420, 1); // SNMP_Write_Count
        // The two addresses lie 0x3000 = 12288 bytes apart, the size of 256 read records of 48
        // bytes, so the second points to the write records.
        putU32(general, 424, 0x68800);
        putU32(general, 428, 0x6B800);
        putText(general, 440, "can-gw"); // SNMP_Station_Name
        // The offsets are given in the order of the struct: flags, user, authentication, privacy,
        // contact, location. Contact and location come last here although they lie before the user
        // name in the block.
        putAgentGroup(general, {432, 488, 508, 524, 456, 472});
        putBlockSum(general);
        const auto files = compile();
        EXPECT_EQ(files.keys(), QStringList({"bank1.bin", "bank2.bin"}));
        const QByteArray bank1 = files.value("bank1.bin");
        // The general block is followed by the 24,576 bytes of the map tables. Its sum covers the
        // block only, so the tables are compared separately.
        ASSERT_EQ(bank1.size(), 2048 + 24576);
        EXPECT_EQ(bank1.left(2048).toHex(' '), general.toHex(' '));
        // These gateways convert no value.
        EXPECT_EQ(bank1.mid(2048).toHex(' '),
                  snmpObjectsFixtureMaps({.conversion = false}).toHex(' '));
        EXPECT_EQ(files.value("bank2.bin").toHex(' '), frameTable(fixtureFrames).toHex(' '));
    }
}

TEST_F(CompileCanTest, MapFilesPairByRowWithTheirFrames)
{
    struct Case
    {
        const char *name;
        QByteArray receiveMap; // empty: no file
        // One list for each of the two frames, whose lengths are 4 and 1.
        QList<QList<quint16>> positions;
    };
    // Holds more bytes than either frame, so the frame of 4 must take 1 to 4 and the frame of 1
    // only the first.
    const QByteArray fullRow = R"(<row B1="1" B2="2" B3="3" B4="4" B5="5" B6="6" B7="7" B8="8"/>)";
    // Positions are cut to 16 bits: -1 and hexadecimal $1FFFF become 0xFFFF, which is also the
    // mark for unmapped, and 65536 becomes 0. Rows are counted by element whatever the name, but
    // an XML comment is not a row; counting it would shift the pairing by one.
    const Case cases[] = {
        {"no map file", "", {{}, {}}},
        {"fewer map rows than frames",
         "<Receive_Frames_Info>" + fullRow + "</Receive_Frames_Info>",
         {{1, 2, 3, 4}, {}}},
        {"bytes beyond the frame need no attribute",
         R"(<Receive_Frames_Info><row B1="9" B2="8" B3="7" B4="6"/><row B1="1"/></Receive_Frames_Info>)",
         {{9, 8, 7, 6}, {1}}},
        {"a position keeps its low 16 bits",
         R"(<Receive_Frames_Info><row B1="-1" B2="65536" B3="$1FFFF" B4="0"/></Receive_Frames_Info>)",
         {{0xFFFF, 0, 0xFFFF, 0}, {}}},
        {"any element is a row",
         "<Receive_Frames_Info><!--first--><other B1=\"9\" B2=\"9\" B3=\"9\" B4=\"9\"/>" + fullRow +
             "</Receive_Frames_Info>",
         {{9, 9, 9, 9}, {1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openProject(0);
        writeProjectFile("CAN_Rec_Frames.xml",
                         "<PROFINET_to_Receive_CAN><Receive_Frames>"
                         R"x(<row Cob_Id="1" Type="2.0A (11 bits)" Dimension="4" TimeOut="0"/>)x"
                         R"x(<row Cob_Id="2" Type="2.0A (11 bits)" Dimension="1" TimeOut="0"/>)x"
                         "</Receive_Frames></PROFINET_to_Receive_CAN>");
        // The empty case leaves the file out, which is not the same as writing an empty one.
        if (!c.receiveMap.isEmpty())
            writeProjectFile("CAN_Rec_Info.xml", c.receiveMap);
        const QByteArray bank2 = compile().value("bank2.bin");
        EXPECT_EQ(bank2.toHex(' '),
                  frameTable({{1, 0, 0, 0, 4, c.positions[0]}, {2, 0, 0, 0, 1, c.positions[1]}})
                      .toHex(' '));
    }

    // A map file without its frame file is not read, whatever it holds.
    openProject(0);
    writeProjectFile("CAN_Rec_Info.xml", "<Receive_Frames_Info><row B1=");
    writeProjectFile("CAN_Send_Info.xml", R"(<Send_Frames_Info><row B1="x"/></Send_Frames_Info>)");
    // The check that matters is inside compile(), which fails the test if the compile stops. The
    // comparison alone would also accept a missing bank2.bin.
    EXPECT_EQ(compile().value("bank2.bin"), QByteArray());
}

TEST_F(CompileCanTest, ValueWithoutANumberStopsTheCompileAndWritesNothing)
{
    struct Case
    {
        const char *name;
        const char *file;
        // The text from is replaced by to in a copy of the fixture file; an empty to removes the
        // attribute.
        QByteArray from;
        QByteArray to;
        const char *row;
        const char *attribute;
    };
    // Covers frame files and map files of both directions. A blank after the digits or a letter O
    // among them is enough to make a value no number, and a map byte is required as soon as it
    // lies within the frame's length.
    const Case cases[] = {
        {"missing Cob_Id", "CAN_Rec_Frames.xml", R"(<row Cob_Id="291" Type="2.0B)",
         R"(<row Type="2.0B)", "row 1", "Cob_Id"},
        {"Dimension no number", "CAN_Rec_Frames.xml", R"(Dimension="8")", R"(Dimension="eight")",
         "row 2", "Dimension"},
        {"missing TimeOut", "CAN_Rec_Frames.xml", R"(TimeOut="500" )", "", "row 1", "TimeOut"},
        {"Timer_Send empty", "CAN_Send_Frames.xml", R"(Timer_Send="250")", R"(Timer_Send="")",
         "row 2", "Timer_Send"},
        {"Cob_Id with a trailing blank", "CAN_Send_Frames.xml", R"(Cob_Id="2047")",
         R"(Cob_Id="2047 ")", "row 1", "Cob_Id"},
        {"map byte within the length", "CAN_Rec_Info.xml", R"(B3="2")", "", "row 1", "B3"},
        {"send map byte no number", "CAN_Send_Info.xml", R"(B2="101")", R"(B2="1O1")", "row 1",
         "B2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openProject(0);
        copyFixture("can_frames");
        QByteArray bytes = readAll(projectFile(c.file));
        // indexOf would give -1 if the fixture no longer held the text, so this stops the test
        // before a meaningless replacement.
        ASSERT_TRUE(bytes.contains(c.from));
        // Replaces by position, so only the first occurrence changes and the row expected in the
        // message stays certain.
        bytes.replace(bytes.indexOf(c.from), c.from.size(), c.to);
        writeProjectFile(c.file, bytes);
        const QString error = compileError();
        EXPECT_TRUE(error.contains(projectFile(c.file))) << error.toStdString();
        EXPECT_TRUE(error.contains(c.row)) << error.toStdString();
        EXPECT_TRUE(error.contains(c.attribute)) << error.toStdString();
        // compileError keeps its images to itself, so the compile is repeated to have images to
        // pass on. Writing them must be refused too, before the bin folder is created.
        QString writeError;
        BankImages images;
        EXPECT_FALSE(Compile_Project(product(), configuration(), &images, &writeError));
        EXPECT_FALSE(Write_Bank_Files(images, configuration(), &writeError));
        EXPECT_FALSE(QFileInfo::exists(projectDir() + "/bin")) << "no bank file written";
    }
}

// Builds a frame file of count identical rows. They share Cob_Id 5, and the full table below
// compiles, so repeated identifiers are accepted.
QByteArray frameRows(const char *root, const char *section, int count, bool send)
{
    QByteArray xml = QByteArray("<") + root + "><" + section + ">";
    const QByteArray row = send ? R"x(<row Cob_Id="5" Type="2.0A (11 bits)" Dimension="8" )x"
                                  R"(Send_Type="On Timer" Timer_Send="10" Mnemonic=""/>)"
                                : R"x(<row Cob_Id="5" Type="2.0A (11 bits)" Dimension="8" )x"
                                  R"(TimeOut="10" Mnemonic=""/>)";
    for (int i = 0; i < count; ++i)
        xml += row;
    return xml + "</" + section + "></" + root + ">";
}

TEST_F(CompileCanTest, ReceiveAndSendFramesShareTheTable)
{
    openProject(0);
    writeProjectFile("CAN_Rec_Frames.xml",
                     frameRows("PROFINET_to_Receive_CAN", "Receive_Frames", 500, false));
    writeProjectFile("CAN_Send_Frames.xml",
                     frameRows("PROFINET_to_Send_CAN", "Send_Frames", 524, true));
    // 500 + 524 = 1024 frames fill the table exactly, and offset 112 of the general block must
    // hold the same count.
    const auto full = compile();
    EXPECT_EQ(full.value("bank2.bin").size(), 1024 * 32);
    EXPECT_EQ(readU32(full.value("bank1.bin"), 112), 1024u);

    writeProjectFile("CAN_Send_Frames.xml",
                     frameRows("PROFINET_to_Send_CAN", "Send_Frames", 525, true));
    // The 525th send frame would be the 1025th of the table. The message gives the row within its
    // own file, together with the limit.
    QString error = compileError();
    EXPECT_TRUE(error.contains(projectFile("CAN_Send_Frames.xml"))) << error.toStdString();
    EXPECT_TRUE(error.contains("row 525")) << error.toStdString();
    EXPECT_TRUE(error.contains("1024")) << error.toStdString();

    // With the send file gone, the receive frames alone pass the limit, and the message must name
    // their file instead.
    QFile::remove(projectFile("CAN_Send_Frames.xml"));
    writeProjectFile("CAN_Rec_Frames.xml",
                     frameRows("PROFINET_to_Receive_CAN", "Receive_Frames", 1025, false));
    error = compileError();
    EXPECT_TRUE(error.contains(projectFile("CAN_Rec_Frames.xml"))) << error.toStdString();
    EXPECT_TRUE(error.contains("row 1025")) << error.toStdString();
}

// The DeviceNet master image: node records, 1024 zero bytes, input map, output map.
struct Node
{
    quint8 id;
    // Input and output sizes in bytes, from NB_IN and NB_OUT.
    quint16 in;
    quint16 out;
    // The slave's two ticks as bits: 1 and 2 stand for one of them each, 3 for both.
    quint16 flags;
    // Sum of the input sizes of the slaves before this one, and outOffset likewise for the
    // outputs. Input sizes 4, 10 and 2 give the offsets 0, 4 and 14; output sizes 2, 0 and 3 give
    // 0, 2 and 2.
    quint16 inOffset;
    quint16 outOffset;
};

struct MapEntry
{
    // Slave ID times 1024 plus the byte number within the slave, counted from 0: byte 2 of slave 3
    // is 3074. This is why a slave's byte number may not go beyond 1023.
    quint16 key;
    quint16 position;
};

QByteArray deviceNetTables(const QList<Node> &nodes, const QList<MapEntry> &in,
                           const QList<MapEntry> &out)
{
    // 64 node records of 16 bytes fill the first 1024 bytes. The input map starts at 2048 and the
    // output map at 8192, with 6144 bytes each, room for 1536 entries of 4 bytes.
    QByteArray b(14336, '\0');
    for (int i = 0; i < nodes.size(); ++i) {
        const Node &n = nodes[i];
        putU8(b, i * 16, n.id);
        putU16(b, i * 16 + 4, n.in);
        putU16(b, i * 16 + 6, n.out);
        putU16(b, i * 16 + 10, n.flags);
        putU16(b, i * 16 + 12, n.inOffset);
        putU16(b, i * 16 + 14, n.outOffset);
    }
    // Unused map entries are 0xFF throughout, whereas unused node records stay 0. The fill must
    // come before the entries are written, or it would erase them.
    b.replace(2048, 12288, QByteArray(12288, char(0xFF)));
    for (int k = 0; k < in.size(); ++k) {
        putU16(b, 2048 + 4 * k, in[k].key);
        putU16(b, 2048 + 4 * k + 2, in[k].position);
    }
    for (int k = 0; k < out.size(); ++k) {
        putU16(b, 8192 + 4 * k, out[k].key);
        putU16(b, 8192 + 4 * k + 2, out[k].position);
    }
    return b;
}

// The addresses follow the layout of deviceNetTables: from the node table at 0x64800 the input map
// is 0x800 = 2048 bytes on and the output map 0x2000 = 8192 bytes on.
QByteArray deviceNetMasterBase()
{
    QByteArray b = initialGeneralBlock();
    putU16(b, 52, 5000);
    putU32(b, 212, 0x65000); // DNET_In_Map_Address
    putU32(b, 216, 0x66800); // DNET_Out_Map_Address
    putU32(b, 220, 0x64800); // DNET_Node_Table_Address
    return b;
}

TEST_F(CompileCanTest, DeviceNetMasterWithoutFiles)
{
    openProject(1);
    QByteArray general = deviceNetMasterBase();
    putBlockSum(general);
    const QByteArray bank = compile().value("bank.bin");
    // The single bank file holds 14336 bytes of tables and then the general block of 2048, so the
    // block's offsets are counted from 14336.
    ASSERT_EQ(bank.size(), 16384);
    EXPECT_EQ(bank.left(14336), deviceNetTables({}, {}, {}));
    EXPECT_EQ(bank.mid(14336).toHex(' '), general.toHex(' '));
}

TEST_F(CompileCanTest, DeviceNetMasterSlavesOffsetsAndParameters)
{
    openProject(1);
    copyFixture("dnet_master");
    const QList<Node> nodes = {
        {3, 4, 2, 1, 0, 0},
        {10, 10, 0, 3, 4, 2}, // " y " and "y" are ticked
        {63, 2, 3, 2, 14, 2},
    };
    // "None" and texts that are no number add nothing and shift nothing; rows beyond a
    // slave's size and slave elements beyond the list are ignored.
    const QList<MapEntry> in = {
        {3 * 1024, 0}, {3 * 1024 + 2, 5}, {3 * 1024 + 3, 6}, {10 * 1024 + 1, 20}};
    // Slave 10 has no outputs and so no entry here. Byte 1 of slave 63 is left out, yet byte 2
    // keeps its own number in the key.
    const QList<MapEntry> out = {
        {3 * 1024, 0}, {3 * 1024 + 1, 1}, {63 * 1024, 119}, {63 * 1024 + 2, 2}};
    QByteArray general = deviceNetMasterBase();
    putU32(general, 0, 250000); // DNETM_BAUDRATE 1
    putOctets(general, 40, 10, 1, 2, 3);
    putOctets(general, 44, 255, 255, 0, 0);
    putOctets(general, 48, 255, 255, 255, 255); // PROFINET_EN_GAT 0
    putU32(general, 116, 100);
    putU32(general, 120, 120);
    putU32(general, 124, 3); // DNET_Node_Count
    putU8(general, 128, 5);  // DNET_Master_Id
    putU32(general, 136, 4); // DNET_In_Map_Count
    putU32(general, 140, 4); // DNET_Out_Map_Count
    putU32(general, 300, 8); // Diagnostic_Address 7 + 1
    putText(general, 680, "dnet-master");
    putBlockSum(general);
    const QByteArray bank = compile().value("bank.bin");
    ASSERT_EQ(bank.size(), 16384);
    EXPECT_EQ(bank.left(14336).toHex(' '), deviceNetTables(nodes, in, out).toHex(' '));
    EXPECT_EQ(bank.mid(14336).toHex(' '), general.toHex(' '));

    // Without the slave list the offsets are not read.
    QFile::remove(projectFile("DNETM_Net.xml"));
    // DNETM_DefOff.xml is still in the folder, but without slaves both maps must come out empty.
    EXPECT_EQ(compile().value("bank.bin").left(14336), deviceNetTables({}, {}, {}));
}

TEST_F(CompileCanTest, DeviceNetLimits)
{
    // IDs wrap at 64, so the 65th slave has ID 0 again.
    const auto slaves = [](int count, int bytesIn) {
        QByteArray xml = "<DNET_Net>";
        for (int i = 0; i < count; ++i)
            xml += QByteArray(R"(<row ID=")") + QByteArray::number(i % 64) + R"(" NB_IN=")" +
                   QByteArray::number(bytesIn) +
                   R"(" NB_OUT="0" Reset_DeviceNet="N" Reset_PROFINET="N" Mnemonic=""/>)";
        return xml + "</DNET_Net>";
    };
    // Gives each slave the same number of input offsets and no output offsets, so only the input
    // map fills up.
    const auto offsets = [](int slaves, int mapped) {
        QByteArray node = "<Nodo_DNET><ByteIN>";
        for (int k = 0; k < mapped; ++k)
            node += R"(<row Offset="1" Mnemonic=""/>)";
        node += "</ByteIN><ByteOUT/></Nodo_DNET>";
        return "<Define_Offset>" + node.repeated(slaves) + "</Define_Offset>";
    };
    openProject(1);
    writeProjectFile("DNETM_Net.xml", slaves(64, 24));
    writeProjectFile("DNETM_DefOff.xml", offsets(64, 24));
    const QByteArray bank = compile().value("bank.bin");
    // 64 slaves of 24 bytes give 1536 entries, the exact capacity of the input map, which must
    // still compile.
    EXPECT_EQ(readU32(bank, 14336 + 124), 64u);
    EXPECT_EQ(readU32(bank, 14336 + 136), 1536u);

    struct Case
    {
        const char *name;
        QByteArray net;
        QByteArray offsets;
        const char *file;
        QStringList shown;
    };
    // With 25 bytes a slave, the first 61 slaves take 1525 entries and 11 more fill the map, so
    // entry 1537 is row 12 of slave 62. In the last case row 1025 is byte 1024, counted from 0;
    // its 1025 entries are well below 1536, so it is the byte limit that stops the compile.
    const Case cases[] = {
        {"65 slaves", slaves(65, 0), QByteArray(), "DNETM_Net.xml", {"row 65", "64"}},
        {"1537 map entries",
         slaves(64, 25),
         offsets(64, 25),
         "DNETM_DefOff.xml",
         {"slave 62, ByteIN row 12", "input map", "1536"}},
        {"byte 1024 of a slave",
         slaves(1, 1025),
         offsets(1, 1025),
         "DNETM_DefOff.xml",
         {"slave 1, ByteIN row 1025", "byte 1024", "0 to 1023"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openProject(1);
        writeProjectFile("DNETM_Net.xml", c.net);
        if (!c.offsets.isEmpty())
            writeProjectFile("DNETM_DefOff.xml", c.offsets);
        const QString error = compileError();
        EXPECT_TRUE(error.contains(projectFile(c.file))) << error.toStdString();
        for (const QString &text : c.shown)
            EXPECT_TRUE(error.contains(text)) << error.toStdString();
    }
}

TEST_F(CompileCanTest, DeviceNetSlaveListWithoutANumberStopsTheCompile)
{
    struct Case
    {
        const char *name;
        QByteArray from;
        QByteArray to;
        const char *attribute;
    };
    // The texts replaced belong to the slave with ID 10, the second of the fixture, hence row 2 in
    // the message.
    const Case cases[] = {
        {"missing NB_IN", R"(NB_IN="10" )", "", "NB_IN"},
        {"ID no number", R"(ID="10")", R"(ID="ten")", "ID"},
        {"NB_OUT empty", R"(NB_OUT="0")", R"(NB_OUT="")", "NB_OUT"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openProject(1);
        copyFixture("dnet_master");
        QByteArray bytes = readAll(projectFile("DNETM_Net.xml"));
        bytes.replace(bytes.indexOf(c.from), c.from.size(), c.to);
        writeProjectFile("DNETM_Net.xml", bytes);
        const QString error = compileError();
        EXPECT_TRUE(error.contains(projectFile("DNETM_Net.xml"))) << error.toStdString();
        EXPECT_TRUE(error.contains("row 2")) << error.toStdString();
        EXPECT_TRUE(error.contains(c.attribute)) << error.toStdString();
    }
}

TEST_F(CompileCanTest, DeviceNetSlave)
{
    openProject(2);
    QByteArray general = initialGeneralBlock();
    putU16(general, 52, 5000);
    putU8(general, 96, 0xC0);
    putU8(general, 99, 4);
    // The sum goes into a copy, so general stays without one and can serve as the base of the
    // cases below.
    QByteArray withoutFile = general;
    putBlockSum(withoutFile);
    // The slave has no tables: its bank file is the general block alone. Without a ParGen.xml the
    // bit rate and addresses keep their initial values.
    EXPECT_EQ(compile().value("bank.bin").toHex(' '), withoutFile.toHex(' '));

    struct Case
    {
        const char *name;
        QByteArray elements;
        quint32 nodeId;
        quint32 bitRate;
        quint32 in;
        quint32 out;
    };
    // Once the file exists, missing elements get defaults of their own, such as node 10 and sizes
    // of 455. Index 0 gives 125000 and 1 gives 250000; any other index, or none, gives 500000. $10
    // is hexadecimal and gives 16, and a size of 0 is kept rather than replaced by the default.
    const Case cases[] = {
        {"defaults of the elements", "", 10, 500000, 455, 455},
        {"125 kbit/s", "<DNETS_BAUDRATE>0</DNETS_BAUDRATE><DNETS_ID_DEV>63</DNETS_ID_DEV>", 63,
         125000, 455, 455},
        {"250 kbit/s", "<DNETS_BAUDRATE>1</DNETS_BAUDRATE><DNETS_NB_IN>$10</DNETS_NB_IN>", 10,
         250000, 16, 455},
        {"any other index", "<DNETS_BAUDRATE>7</DNETS_BAUDRATE><DNETS_NB_OUT>0</DNETS_NB_OUT>", 10,
         500000, 455, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openProject(2);
        writeProjectFile("ParGen.xml", "<Par_Gen><PROFINET_EN_GAT>1</PROFINET_EN_GAT>" +
                                           c.elements + "</Par_Gen>");
        QByteArray expected = general;
        putU32(expected, 0, c.bitRate);
        putU32(expected, 28, c.nodeId);
        putOctets(expected, 40, 192, 168, 0, 5);
        putOctets(expected, 44, 255, 255, 255, 0);
        putOctets(expected, 48, 192, 168, 0, 1);
        putU32(expected, 116, c.in);
        putU32(expected, 120, c.out);
        putText(expected, 680, "devicename1");
        putBlockSum(expected);
        EXPECT_EQ(compile().value("bank.bin").toHex(' '), expected.toHex(' '));
    }
}

} // namespace
