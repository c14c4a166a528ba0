/*
 * Checks the files that compiling an NMEA 2000 or J1939 project yields against images built by
 * hand. A test opens a project of some product type, fills it by copying a fixture or writing XML
 * text, compiles it and looks the results up by name: bank1.bin starts with the general block,
 * bank2.bin holds the two PGN tables, and bank3.bin is the extended block expected for product
 * type 6. Expected blocks start from initial values, take fields at fixed offsets and get their
 * block sum last. The byte totals in bank1.bin must agree with the running positions in bank2.bin.
 * Tests of bad input use compileError() instead and look for the file, row or element in its
 * message.
 */
#include "CompilerTestSupport.h"
#include "ProductTypes.h"

namespace {

// One PGN record as the gateway reads it (32 bytes).
struct Pgn
{
    // PGN times 256 plus the source address; transmit rows add the priority above the PGN.
    quint32 canId;
    quint32 sendTimer;
    // Milliseconds; 0 keeps the data for ever. Transmit records hold 0xFFFFFFFF here, used or not.
    quint32 dataTimeout;
    // Where the row's bytes begin in the data area of its direction: the sum of the lengths of the
    // rows before it.
    quint16 position;
    // First byte taken from the frame. It does not move the position, which advances by length
    // alone.
    quint16 start;
    quint16 length;
    quint32 requestTime;
    // 1 when the message needs more than one frame, by fast packet or transport protocol. J1939
    // sets it as well, although it sets no protocol bit in the flags.
    quint16 multiPacket;
    // In transmit rows 0x01 is set throughout, with 0x10 for timer, 0x20 for data change and 0x40
    // for request. 0x02 marks the transport protocol and 0x04 fast packet, both on NMEA 2000 only.
    // A J1939 receive row that answers on request has 0x80.
    quint8 flags;
};

// An empty slot is not all zero: its id and both times are all ones, and the transmit kind still
// carries flag 0x01.
constexpr Pgn unusedReceive{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0, 0, 0, 0};
constexpr Pgn unusedTransmit{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0, 0, 0, 1};

// Writes only the fields, so bytes 18-19, 24-27 and 31 of the record keep what the array held
// before. The struct cannot be copied over as a whole, because its own layout has other gaps.
void putPgn(QByteArray &b, int offset, const Pgn &p)
{
    putU32(b, offset + 0, p.canId);
    putU32(b, offset + 4, p.sendTimer);
    putU32(b, offset + 8, p.dataTimeout);
    putU16(b, offset + 12, p.position);
    putU16(b, offset + 14, p.start);
    putU16(b, offset + 16, p.length);
    putU32(b, offset + 20, p.requestTime);
    putU16(b, offset + 28, p.multiPacket);
    putU8(b, offset + 30, p.flags);
}

// "bank2.bin": 512 receive records, then 512 transmit records.
QByteArray pgnTables(const QList<Pgn> &receive, const QList<Pgn> &transmit)
{
    // 2 tables x 512 records x 32 bytes = 32768. The zero fill also supplies the record bytes that
    // putPgn leaves alone.
    QByteArray b(32768, '\0');
    for (int k = 0; k < 512; ++k) {
        putPgn(b, k * 32, k < receive.size() ? receive[k] : unusedReceive);
        // The transmit table starts at 512 x 32 = 16384. Rows past the 512th in either list would
        // be dropped here without notice.
        putPgn(b, 16384 + k * 32, k < transmit.size() ? transmit[k] : unusedTransmit);
    }
    return b;
}

// The constants every NMEA 2000 compile sets, on top of the initial values.
QByteArray nmeaGeneralBase()
{
    // Returned without its block sum: callers put their own fields first and then call
    // putBlockSum.
    QByteArray b = initialGeneralBlock();
    putU16(b, 52, 5000); // Application_Port
    putU8(b, 96, 2);     // Mode_0
    putU8(b, 99, 0x30);  // Mode_3
    return b;
}

// The receive and transmit rows of the nmea2000_rows fixture.
const QList<Pgn> nmeaReceiveRows = {
    // single frame, whole frame, Delete "Y": the time-out of 3 s
    {127250 * 256 + 35, 0, 3000, 0, 0, 8, 0, 0, 0},
    // single frame, start 2, 3 bytes
    {127251 * 256 + 1, 0, 0, 8, 2, 3, 0, 0, 0},
    // fast packet; Delete "y" is not "Y"
    {129029 * 256 + 0, 0, 0, 11, 4, 20, 0, 1, 0x04},
    // transport protocol
    {126996 * 256 + 255, 0, 0, 31, 0, 100, 0, 1, 0x02},
    // both TP and FP
    {130306 * 256 + 35, 0, 0, 131, 1, 2, 0, 1, 0x06},
    {128275 * 256 + 16, 0, 0, 133, 1, 4, 0, 0, 0},
    // single frame with only a start: the whole frame
    {127488 * 256 + 2, 0, 0, 137, 0, 8, 0, 0, 0},
    // fast packet whose start and count are no numbers: 0 and 0, no advance
    {129540 * 256 + 3, 0, 0, 145, 0, 0, 0, 1, 0x04},
};

// The priority sits 18 bits above the PGN, as 262144 = 2^18: the first id is (2 x 262144 + 127250)
// x 256 = 166793728. Positions run 0, 7, 17, 37, 271, 504 and end at 504 + 8 = 512, the transmit
// size expected in bank1.bin. 233 bytes still fit fast packet alone, while 234 set 0x02 too.
const QList<Pgn> nmeaTransmitRows = {
    // data change
    {(2 * 262144 + 127250) * 256 + 0, 0, 0xFFFFFFFF, 0, 0, 7, 0, 0, 0x21},
    // fast packet, request and timer ("y" counts)
    {(3 * 262144 + 129029) * 256 + 5, 1000, 0xFFFFFFFF, 7, 0, 10, 0, 1, 0x55},
    // 20 bytes without fast packet: transport protocol; a period that is no number: 0
    {(6 * 262144 + 126996) * 256 + 10, 0, 0xFFFFFFFF, 17, 0, 20, 0, 1, 0x13},
    // fast packet longer than 233 bytes also needs the transport protocol
    {(7 * 262144 + 130000) * 256 + 1, 0, 0xFFFFFFFF, 37, 0, 234, 0, 1, 0x07},
    {(0 * 262144 + 59904) * 256 + 0, 0, 0xFFFFFFFF, 271, 0, 233, 0, 1, 0x05},
    // no TP_NByte: 8 bytes; a period without the timer flag is not used
    {(1 * 262144 + 65280) * 256 + 7, 0, 0xFFFFFFFF, 504, 0, 8, 0, 0, 0x61},
};

using CompilePgnTest = CompilerProjectTest;

// With no ParGen.xml, bit rate, addresses and station name stay at the initial block's values; the
// reader's defaults come in only once the file exists. An empty table counts as size 1, not 0.
TEST_F(CompilePgnTest, Nmea2000WithoutFiles)
{
    for (const int type :
         productTypesWhere([](const ProductInfo &p) { return p.has(ProductFamily::Nmea2000); })) {
        SCOPED_TRACE(type);
        openProject(type);
        QByteArray bank1 = nmeaGeneralBase();
        putU32(bank1, 116, 1); // PROFINET_Input_Size of an empty table
        putU32(bank1, 120, 1); // PROFINET_Output_Size
        putBlockSum(bank1);
        const auto files = compile();
        EXPECT_EQ(files.keys(), QStringList({"bank1.bin", "bank2.bin"}));
        EXPECT_EQ(files.value("bank1.bin").toHex(' '), bank1.toHex(' '));
        EXPECT_EQ(files.value("bank2.bin"), pgnTables({}, {}));
    }
}

TEST_F(CompilePgnTest, Nmea2000WithDefaultParGen)
{
    copyFixture("nmea2000_default");
    QByteArray bank1 = nmeaGeneralBase();
    putU32(bank1, 0, 250000); // NMEA2000_BAUDRATE 5
    putOctets(bank1, 40, 192, 168, 0, 5);
    putOctets(bank1, 44, 255, 255, 255, 0);
    putOctets(bank1, 48, 255, 255, 255, 255); // PROFINET_EN_GAT 0
    putU32(bank1, 116, 1);
    putU32(bank1, 120, 1);
    putText(bank1, 680, "devicename1");
    putBlockSum(bank1);
    const auto files = compile();
    EXPECT_EQ(files.value("bank1.bin").toHex(' '), bank1.toHex(' '));
    EXPECT_EQ(files.value("bank2.bin"), pgnTables({}, {}));
}

TEST_F(CompilePgnTest, ParGenWithoutItsElementsTakesTheReaderDefaults)
{
    // The reader's own defaults, not those of the initial block: 192.168.0.5 and so on.
    // A ticked gateway flag shows the gateway default.
    writeProjectFile("ParGen.xml", "<Par_Gen><PROFINET_EN_GAT>1</PROFINET_EN_GAT></Par_Gen>");
    // One row with no start or length cell takes the whole frame, hence the 8 receive bytes at
    // offset 116. The transmit side has no file and stays at size 1.
    writeProjectFile("NMEA_Rec_Frames.xml",
                     R"(<Receive_NMEA_2000><row PGN="1" SA="2" Delete="Y"/></Receive_NMEA_2000>)");
    QByteArray bank1 = nmeaGeneralBase();
    putU32(bank1, 0, 250000);
    putOctets(bank1, 40, 192, 168, 0, 5);
    putOctets(bank1, 44, 255, 255, 255, 0);
    putOctets(bank1, 48, 192, 168, 0, 1);
    putU32(bank1, 116, 8);
    putU32(bank1, 120, 1);
    putU32(bank1, 144, 1);
    putText(bank1, 680, "devicename1");
    putBlockSum(bank1);
    const auto files = compile();
    EXPECT_EQ(files.value("bank1.bin").toHex(' '), bank1.toHex(' '));
    // No time-out element: a deleted row keeps its data for ever.
    EXPECT_EQ(files.value("bank2.bin"), pgnTables({{1 * 256 + 2, 0, 0, 0, 0, 8, 0, 0, 0}}, {}));

    // The J1939 reader: the same address defaults in both blocks, and the standard
    // cancel value when the non-standard one is ticked but missing.
    openProject(6);
    // No J1939_BAUDRATE element either. The general block gets 250000 put at offset 0; the
    // extended block needs no put, so its initial values must already hold the rate that
    // BitRateIndexes expects there.
    writeProjectFile("ParGen.xml", "<Par_Gen><PROFINET_EN_GAT>1</PROFINET_EN_GAT>"
                                   "<J1939_EN_NOT_STANDARD_CANCEL_DATA>1"
                                   "</J1939_EN_NOT_STANDARD_CANCEL_DATA></Par_Gen>");
    QByteArray general = initialGeneralBlock();
    putU32(general, 0, 250000);
    putOctets(general, 40, 192, 168, 0, 5);
    putOctets(general, 44, 255, 255, 255, 0);
    putOctets(general, 48, 192, 168, 0, 1);
    putU16(general, 52, 5000);
    putU8(general, 96, 2);
    putU8(general, 99, 0x10);
    putU32(general, 116, 1);
    putU32(general, 120, 1);
    putText(general, 680, "devicename1");
    putBlockSum(general);
    QByteArray extended = initialExtendedBlock();
    putOctets(extended, 40, 192, 168, 0, 5);
    putOctets(extended, 44, 255, 255, 255, 0);
    putOctets(extended, 48, 192, 168, 0, 1);
    putU16(extended, 52, 5000);
    putU8(extended, 96, 2);
    putU8(extended, 99, 0x10);
    putU32(extended, 116, 1);
    putU32(extended, 120, 1);
    // The two table addresses lie 0x4000 = 16384 bytes apart, exactly one table of 512 records.
    putU32(extended, 204, 0x80000);
    putU32(extended, 208, 0x84000);
    putText(extended, 1012, "devicename1");
    // The cancel value lies at 1789 in the extended block and at 131 in the general one. Here only
    // the extended block needs a put to show the standard 255.
    putU8(extended, 1789, 255);
    putBlockSum(extended);
    const auto j1939 = compile();
    EXPECT_EQ(j1939.value("bank1.bin").toHex(' '), general.toHex(' '));
    EXPECT_EQ(j1939.value("bank3.bin").toHex(' '), extended.toHex(' '));
}

// Indexes 0 to 8 select a rate. Anything else, be it out of range, negative, empty, not a number
// or absent, gives 250000. A leading $ marks hexadecimal, so "$7" is index 7 and gives 800000.
TEST_F(CompilePgnTest, BitRateIndexes)
{
    struct Case
    {
        const char *text; // nullptr: no element
        quint32 bitRate;
    };
    const Case cases[] = {
        {"0", 10000},   {"1", 20000},    {"2", 50000},  {"3", 100000},  {"4", 125000},
        {"5", 250000},  {"6", 500000},   {"7", 800000}, {"8", 1000000}, {"9", 250000},
        {"-1", 250000}, {"abc", 250000}, {"", 250000},  {"$7", 800000}, {nullptr, 250000},
    };
    for (const int type : {7, 6}) {
        // Each family reads its own element name. With the wrong one the rate would fall back to
        // 250000, and only the cases expecting another rate would notice.
        const char *element = type == 7 ? "NMEA2000_BAUDRATE" : "J1939_BAUDRATE";
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("type %1, %2")
                             .arg(type)
                             .arg(c.text ? c.text : "none")
                             .toStdString());
            openProject(type);
            QByteArray xml = "<Par_Gen>";
            // A null text leaves the element out altogether, which is a different input from the
            // empty element of the "" case.
            if (c.text)
                xml += QByteArray("<") + element + ">" + c.text + "</" + element + ">";
            writeProjectFile("ParGen.xml", xml + "</Par_Gen>");
            const auto files = compile();
            EXPECT_EQ(readU32(files.value("bank1.bin"), 0), c.bitRate);
            if (type == 6) {
                EXPECT_EQ(readU32(files.value("bank3.bin"), 0), c.bitRate);
                // The extended block holds the bit rate twice, at 0 and at 4, and both must follow
                // the element.
                EXPECT_EQ(readU32(files.value("bank3.bin"), 4), c.bitRate);
            }
        }
    }
}

// A -1 in either cell discards both and selects start 0, length 8, and so do missing cells.
// "$FFFFFFFF" counts as -1, being the same 32 bits. An explicit 0 and 0 is no such request and
// stays an empty row.
TEST_F(CompilePgnTest, SingleFrameReceiveRowWithMinusOneTakesTheWholeFrame)
{
    struct Case
    {
        const char *cells;
        quint16 start;
        quint16 length;
    };
    const Case cases[] = {
        {R"(TP_Start="-1" TP_NByte="3")", 0, 8},        {R"(TP_Start="2" TP_NByte="-1")", 0, 8},
        {R"(TP_Start="$FFFFFFFF" TP_NByte="3")", 0, 8}, {"", 0, 8},
        {R"(TP_Start="0" TP_NByte="0")", 0, 0},         {R"(TP_Start="7" TP_NByte="1")", 7, 1},
    };
    QByteArray xml = "<Receive_NMEA_2000>";
    for (const Case &c : cases)
        xml += QByteArray(R"(<row PGN="127250" SA="1" TP="N" FP="N" )") + c.cells + "/>";
    writeProjectFile("NMEA_Rec_Frames.xml", xml + "</Receive_NMEA_2000>");
    const auto files = compile();
    const QByteArray bank2 = files.value("bank2.bin");
    // An ASSERT, since the records are indexed below and a short file would be read past its end.
    ASSERT_EQ(bank2.size(), 32768) << "bank2.bin: the receive and transmit PGN tables";
    // Recomputes the position from the expected lengths 8, 8, 8, 8, 0, 1: the rows start at 0, 8,
    // 16, 24, 32 and 32. The empty fifth row leaves the sixth at the same place, and the total is
    // 33.
    quint16 position = 0;
    for (int k = 0; k < int(std::size(cases)); ++k) {
        SCOPED_TRACE(cases[k].cells);
        const QByteArray record = bank2.mid(k * 32, 32);
        // The 16-bit fields are stored low byte first, so they are put together by hand from two
        // bytes.
        EXPECT_EQ(quint8(record[12]) | quint8(record[13]) << 8, position);
        EXPECT_EQ(quint8(record[14]) | quint8(record[15]) << 8, cases[k].start);
        EXPECT_EQ(quint8(record[16]) | quint8(record[17]) << 8, cases[k].length);
        EXPECT_EQ(record[28], 0) << "single frame";
        position += cases[k].length;
    }
    // The position after the last row is the receive size in the general block, here 33.
    EXPECT_EQ(readU32(files.value("bank1.bin"), 116), position);
}

// With a numeric period, "on data change" gives 0x21 and drops the 20, while the unknown word
// "Cyclic" counts as a timer and keeps $10 = 16. With "abc" or no period the check boxes decide:
// On_Request gives 0x40 + 0x01 = 0x41, On_Timer gives 0x11 with period 0. With nothing ticked only
// 0x01 remains.
TEST_F(CompilePgnTest, J1939TransmitTypeOfOlderFiles)
{
    // T_Type decides first; only a period that is no number sends the row down the
    // route of the three check boxes.
    struct Case
    {
        const char *cells;
        quint32 sendTimer;
        quint8 flags;
    };
    const Case cases[] = {
        {R"(T_Type="on data change" SendTimer="20")", 0, 0x21},
        {R"(T_Type="ON TIMER" SendTimer="20")", 20, 0x11},
        {R"(T_Type="Cyclic" SendTimer="$10")", 16, 0x11},
        {R"(T_Type="ON TIMER" SendTimer="abc" On_Request="Y")", 0, 0x41},
        {R"(T_Type="ON TIMER" On_Timer="y")", 0, 0x11},
        {R"(T_Type="" SendTimer="")", 0, 0x01},
    };
    openProject(14);
    QByteArray xml = "<Receive_J1939>";
    for (const Case &c : cases)
        xml += QByteArray(R"(<row Priority="6" DP="0" PGN="65226" SA="0" TP_NByte="8" )") +
               c.cells + "/>";
    writeProjectFile("J1939_Send_Frames.xml", xml + "</Receive_J1939>");
    const QByteArray bank2 = compile().value("bank2.bin");
    ASSERT_EQ(bank2.size(), 32768) << "bank2.bin: the receive and transmit PGN tables";
    for (int k = 0; k < int(std::size(cases)); ++k) {
        SCOPED_TRACE(cases[k].cells);
        // Byte 4 of a transmit record is the send timer and byte 30 its flags. For the "Cyclic"
        // case, k = 2, the timer is read at 16384 + 64 + 4 = 16452.
        EXPECT_EQ(readU32(bank2, 16384 + k * 32 + 4), cases[k].sendTimer);
        EXPECT_EQ(quint8(bank2[16384 + k * 32 + 30]), cases[k].flags);
    }
}

// Each product type of the family must give the same bytes from the same fixture, so the expected
// image depends on no type number.
TEST_F(CompilePgnTest, Nmea2000ReceiveRowsOfEveryKindAndTransmitRows)
{
    for (const int type :
         productTypesWhere([](const ProductInfo &p) { return p.has(ProductFamily::Nmea2000); })) {
        SCOPED_TRACE(type);
        openProject(type);
        copyFixture("nmea2000_rows");
        QByteArray bank1 = nmeaGeneralBase();
        putU32(bank1, 0, 500000); // NMEA2000_BAUDRATE 6
        putOctets(bank1, 40, 10, 1, 2, 3);
        putOctets(bank1, 44, 255, 255, 0, 0);
        putOctets(bank1, 48, 10, 1, 0, 254); // PROFINET_EN_GAT 1
        // 145 and 512 are the positions reached after the last receive and transmit row. Changing
        // a length in the row lists shifts the later positions and one of these totals.
        putU32(bank1, 116, 145);             // receive bytes
        putU32(bank1, 120, 512);             // transmit bytes
        putU32(bank1, 144, 8);               // Rx_PGN_Count
        putU32(bank1, 148, 6);               // Tx_PGN_Count
        putText(bank1, 680, "nmea-gw");
        putBlockSum(bank1);
        const auto files = compile();
        EXPECT_EQ(files.value("bank1.bin").toHex(' '), bank1.toHex(' '));
        const QByteArray expected = pgnTables(nmeaReceiveRows, nmeaTransmitRows);
        const QByteArray bank2 = files.value("bank2.bin");
        ASSERT_EQ(bank2.size(), 32768);
        // Compared record by record so that a failure names the slot: 0 to 511 are receive
        // records, 512 onwards transmit, and the third transmit row is 514. The ASSERT ends the
        // whole test at the first difference, which leaves the remaining types unchecked.
        for (int record = 0; record < 1024; ++record) {
            SCOPED_TRACE(record);
            ASSERT_EQ(bank2.mid(record * 32, 32).toHex(' '),
                      expected.mid(record * 32, 32).toHex(' '));
        }
    }
}

// The second fixture goes into a newly opened project, so no file of the decimal one can take
// part. The whole result is compared, which covers the parameters in bank1.bin as well as the
// rows.
TEST_F(CompilePgnTest, HexadecimalValuesCompileLikeDecimal)
{
    copyFixture("nmea2000_rows");
    const auto decimal = compile();
    openProject(7);
    copyFixture("nmea2000_rows_hex");
    EXPECT_EQ(compile(), decimal);
}

// State kept between compiles would show here in two ways: as positions or counts that run on in
// the second compile, or as old records in slots that must return to the unused pattern.
TEST_F(CompilePgnTest, CompilingAgainGivesIdenticalBytesAndKeepsNothingOfEarlierRows)
{
    copyFixture("nmea2000_rows");
    const auto first = compile();
    EXPECT_EQ(compile(), first);

    // The same configuration without its tables: no row of the earlier compile remains.
    QFile::remove(projectFile("NMEA_Rec_Frames.xml"));
    QFile::remove(projectFile("NMEA_Send_Frames.xml"));
    const QByteArray bank2 = compile().value("bank2.bin");
    EXPECT_EQ(bank2, pgnTables({}, {}));
}

TEST_F(CompilePgnTest, Nmea2000PeerToPeerLeavesTheSourceAddressOutOfReceiveIds)
{
    copyFixture("nmea2000_rows");
    QByteArray parGen = readAll(projectFile("ParGen.xml"));
    // The replacement changes nothing if the fixture's text does not match exactly. The check of
    // Bus_Flags below would then fail, so the test cannot pass on an unedited file.
    parGen.replace("<NMEA2000_PEER_TO_PEER>0<", "<NMEA2000_PEER_TO_PEER>1<");
    writeProjectFile("ParGen.xml", parGen);
    const auto files = compile();
    EXPECT_EQ(readU32(files.value("bank1.bin"), 152), 1u); // Bus_Flags
    const QByteArray bank2 = files.value("bank2.bin");
    // Record 4 is the fifth receive row. With peer to peer off its id would be 33358336 + 35 =
    // 33358371.
    EXPECT_EQ(readU32(bank2, 4 * 32), 130306u * 256);               // 33358336, SA 35 left out
    EXPECT_EQ(readU32(bank2, 16384), (2u * 262144 + 127250) * 256); // transmit ids keep theirs
}

// Priority, PGN and SA of a transmit row have no fallback, unlike its period, where text that is
// no number becomes 0. Trailing text is refused too: "5h" is not read as 5.
TEST_F(CompilePgnTest, TransmitRowWithoutANumberStopsTheCompile)
{
    struct Case
    {
        const char *name;
        QByteArray from;
        QByteArray to;
        const char *attribute;
        // What the message must say of the value: its text in single quotes, or that it is
        // missing. An empty value counts as present and shows as ''.
        const char *shown;
    };
    const Case cases[] = {
        {"missing Priority", R"(<row Priority="3" )", "<row ", "Priority", "is missing"},
        {"Priority no number", R"(Priority="3")", R"(Priority="high")", "Priority", "'high'"},
        {"empty PGN", R"(PGN="129029")", R"(PGN="")", "PGN", "''"},
        {"SA with a trailing letter", R"(SA="5")", R"(SA="5h")", "SA", "'5h'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openProject(7);
        copyFixture("nmea2000_rows");
        QByteArray rows = readAll(projectFile("NMEA_Send_Frames.xml"));
        // Without a match indexOf would give -1, and the replace below needs a real position.
        ASSERT_TRUE(rows.contains(c.from));
        // Changes the first match only, so each search text must first occur in the second row,
        // the one the message has to name. Rows are counted from 1.
        rows.replace(rows.indexOf(c.from), c.from.size(), c.to);
        writeProjectFile("NMEA_Send_Frames.xml", rows);
        const QString error = compileError();
        EXPECT_TRUE(error.contains(projectFile("NMEA_Send_Frames.xml"))) << error.toStdString();
        EXPECT_TRUE(error.contains("row 2")) << error.toStdString();
        EXPECT_TRUE(error.contains(c.attribute)) << error.toStdString();
        EXPECT_TRUE(error.contains(c.shown)) << error.toStdString();
    }
}

// Tests both sides of the limit: 512 rows fill the table and compile, and one more stops the
// compile instead of being cut off. At one byte a row, count and receive size are both 512.
TEST_F(CompilePgnTest, RowsBeyondTheTableStopTheCompile)
{
    const auto rowsFile = [](int count) {
        QByteArray xml = "<Receive_NMEA_2000>";
        for (int i = 0; i < count; ++i)
            xml +=
                R"(<row PGN="127250" SA="1" TP="N" FP="N" TP_Start="0" TP_NByte="1" Delete="N"/>)";
        return xml + "</Receive_NMEA_2000>";
    };
    writeProjectFile("NMEA_Rec_Frames.xml", rowsFile(512));
    const auto full = compile();
    EXPECT_EQ(readU32(full.value("bank1.bin"), 144), 512u);
    EXPECT_EQ(readU32(full.value("bank1.bin"), 116), 512u);

    writeProjectFile("NMEA_Rec_Frames.xml", rowsFile(513));
    const QString error = compileError();
    EXPECT_TRUE(error.contains(projectFile("NMEA_Rec_Frames.xml"))) << error.toStdString();
    EXPECT_TRUE(error.contains("row 513")) << error.toStdString();
    EXPECT_TRUE(error.contains("receive PGN table")) << error.toStdString();
    EXPECT_TRUE(error.contains("512")) << error.toStdString();
}

// 32 characters fill the field from 680 to 711 with no closing zero, so a reader must not rely on
// one. The 33rd character is an error rather than a silent cut.
TEST_F(CompilePgnTest, StationNameLongerThanItsFieldStopsTheCompile)
{
    copyFixture("nmea2000_default");
    QByteArray parGen = readAll(projectFile("ParGen.xml"));
    parGen.replace("devicename1", QByteArray(32, 'n'));
    writeProjectFile("ParGen.xml", parGen);
    EXPECT_EQ(compile().value("bank1.bin").mid(680, 32), QByteArray(32, 'n'));

    // Works on the text already changed above, so it searches for the 32 letters and not for the
    // fixture's name.
    parGen.replace(QByteArray(32, 'n'), QByteArray(33, 'n'));
    writeProjectFile("ParGen.xml", parGen);
    const QString error = compileError();
    EXPECT_TRUE(error.contains(projectFile("ParGen.xml"))) << error.toStdString();
    EXPECT_TRUE(error.contains("PROFINET_NAME_STA")) << error.toStdString();
    EXPECT_TRUE(error.contains("32")) << error.toStdString();
}

TEST_F(CompilePgnTest, MalformedFileStopsTheCompileNamingIt)
{
    for (const char *name : {"ParGen.xml", "NMEA_Rec_Frames.xml", "NMEA_Send_Frames.xml"}) {
        SCOPED_TRACE(name);
        openProject(7);
        copyFixture("nmea2000_rows");
        // The row element is never closed, so the text is not well-formed XML. The same text
        // serves for all three files because parsing fails before any name in it matters.
        writeProjectFile(name, "<Receive_NMEA_2000><row PGN=\"1\"></Receive_NMEA_2000>");
        const QString error = compileError();
        EXPECT_TRUE(error.contains(projectFile(name))) << error.toStdString();
    }
}

TEST_F(CompilePgnTest, ParametersAreReadByNameFromTheDocumentElement)
{
    // Hand-edited: a declaration and a comment before the root, elements in another
    // order, one element holding elements instead of a text (its default applies).
    writeProjectFile("ParGen.xml", "<?xml version=\"1.0\"?>\n<!-- edited -->\n<Other>"
                                   "<NMEA2000_BAUDRATE>2</NMEA2000_BAUDRATE>"
                                   "<PROFINET_NAME_STA><b>x</b></PROFINET_NAME_STA>"
                                   "<PROFINET_IP4>77</PROFINET_IP4>"
                                   "<NMEA2000_BAUDRATE>8</NMEA2000_BAUDRATE></Other>");
    const QByteArray bank1 = compile().value("bank1.bin");
    // The first of two equal elements wins: index 2 gives 50000, where the later 8 would give
    // 1000000.
    EXPECT_EQ(readU32(bank1, 0), 50000u);
    EXPECT_EQ(bank1.mid(40, 4), QByteArray("\xC0\xA8\x00\x4D", 4));
    // The length is passed because the text holds a zero byte. The 12th byte shows that the
    // 11-letter default name ends there.
    EXPECT_EQ(bank1.mid(680, 12), QByteArray("devicename1\0", 12));
}

TEST_F(CompilePgnTest, RowsAreEveryChildElementOfTheRoot)
{
    // Rows are taken whatever their element name; a file without rows is an empty table.
    writeProjectFile(
        "NMEA_Rec_Frames.xml",
        R"(<Receive_NMEA_2000><row PGN="1" SA="2"/><Row PGN="3" SA="4"/></Receive_NMEA_2000>)");
    writeProjectFile("NMEA_Send_Frames.xml", "<Receive_NMEA_2000/>");
    const auto files = compile();
    const QByteArray bank1 = files.value("bank1.bin");
    EXPECT_EQ(readU32(bank1, 144), 2u);
    // Two rows without start and length cells take 8 bytes each. The transmit file is present but
    // has no rows, and it gives size 1 just as a missing file does.
    EXPECT_EQ(readU32(bank1, 116), 16u);
    EXPECT_EQ(readU32(bank1, 148), 0u);
    EXPECT_EQ(readU32(bank1, 120), 1u);
    // The second record, at offset 32, comes from the element spelled "Row": 3 x 256 + 4 = 772.
    EXPECT_EQ(readU32(files.value("bank2.bin"), 32), 3u * 256 + 4);
}

// The J1939 general block of the j1939_rows fixture, for product types 6 and 14.
QByteArray j1939GeneralBlock()
{
    // Finished with its block sum, unlike nmeaGeneralBase, so a caller must not put more fields
    // into it. Product type 32 cannot use it: its block lacks the constants at 52, 96 and 99 and
    // holds the name elsewhere.
    QByteArray b = initialGeneralBlock();
    putU32(b, 0, 1000000); // J1939_BAUDRATE 8
    putU32(b, 28, 128);    // J1939_ID
    putOctets(b, 40, 192, 168, 10, 20);
    putOctets(b, 44, 255, 255, 255, 0);
    putOctets(b, 48, 255, 255, 255, 255);
    putU16(b, 52, 5000);
    putU8(b, 96, 2);
    putU8(b, 99, 0x10);
    // The sums of the lengths in the row lists below: 8 + 30 + 2 = 40 and 8 + 20 + 8 + 8 = 44.
    putU32(b, 116, 40);  // receive bytes
    putU32(b, 120, 44);  // transmit bytes
    // 510 is 0x1FE, and a single byte keeps only 0xFE.
    putU8(b, 131, 0xFE); // low byte of 510
    putU32(b, 144, 3);
    putU32(b, 148, 4);
    putText(b, 680, "j1939-gw");
    putBlockSum(b);
    return b;
}

// The data page is the bit just above a 16-bit PGN: the second id is (65536 + 65265) x 256 + 23 =
// 33485079. Its 30 bytes make it a multi-packet row, and the start of 5 is kept.
const QList<Pgn> j1939ReceiveRows = {
    {(0 * 65536 + 61444) * 256 + 0, 0, 2000, 0, 0, 8, 1000, 0, 0},
    // transport protocol sets no flag on J1939; "y" answers on request
    {(1 * 65536 + 65265) * 256 + 23, 0, 0, 8, 5, 30, 500, 1, 0x80},
    {(0 * 65536 + 65262) * 256 + 0, 0, 0, 38, 2, 2, 0, 0, 0},
};

// Priority x 4 + data page stands above the 16-bit PGN, which is the NMEA 2000 layout written
// differently, since 4 x 65536 = 262144. The second id is (29 x 65536 + 65280) x 256 + 128 =
// 503251072. None of these rows has 0x02, not even the one of 20 bytes.
const QList<Pgn> j1939TransmitRows = {
    {((6 * 4 + 0) * 65536 + 61443) * 256 + 3, 100, 0xFFFFFFFF, 0, 0, 8, 0, 0, 0x11},
    // request and data change as ticked; the period of an unticked timer is not used
    {((7 * 4 + 1) * 65536 + 65280) * 256 + 128, 0, 0xFFFFFFFF, 8, 0, 20, 0, 1, 0x61},
    // older files: T_Type decides
    {((3 * 4 + 0) * 65536 + 65226) * 256 + 0, 0, 0xFFFFFFFF, 28, 0, 8, 0, 0, 0x21},
    {((6 * 4 + 0) * 65536 + 65132) * 256 + 0, 50, 0xFFFFFFFF, 36, 0, 8, 0, 0, 0x11},
};

TEST_F(CompilePgnTest, J1939TypesSixAndFourteen)
{
    for (const int type : {6, 14}) {
        SCOPED_TRACE(type);
        openProject(type);
        copyFixture("j1939_rows");
        // Without the agent's elements, which the fixture holds for the J1939 / SNMP gateway.
        keepOnlyParGenElementsOfProductType();
        const auto files = compile();
        EXPECT_EQ(files.value("bank1.bin").toHex(' '), j1939GeneralBlock().toHex(' '));
        EXPECT_EQ(files.value("bank2.bin").toHex(' '),
                  pgnTables(j1939ReceiveRows, j1939TransmitRows).toHex(' '));
        if (type == 14) {
            EXPECT_EQ(files.keys(), QStringList({"bank1.bin", "bank2.bin"}));
            continue;
        }
        EXPECT_EQ(files.keys(), QStringList({"bank1.bin", "bank2.bin", "bank3.bin"}));
        // Repeats the general values at the same offsets up to 148. What differs is the second bit
        // rate at 4, the table addresses at 204 and 208, the name at 1012 instead of 680 and the
        // cancel byte at 1789 instead of 131.
        QByteArray extended = initialExtendedBlock();
        putU32(extended, 0, 1000000);
        putU32(extended, 4, 1000000);
        putU32(extended, 28, 128);
        putOctets(extended, 40, 192, 168, 10, 20);
        putOctets(extended, 44, 255, 255, 255, 0);
        putOctets(extended, 48, 255, 255, 255, 255);
        putU16(extended, 52, 5000);
        putU8(extended, 96, 2);
        putU8(extended, 99, 0x10);
        putU32(extended, 116, 40);
        putU32(extended, 120, 44);
        putU32(extended, 144, 3);
        putU32(extended, 148, 4);
        putU32(extended, 204, 0x80000); // Rx_Table_Address
        putU32(extended, 208, 0x84000); // Tx_Table_Address
        putText(extended, 1012, "j1939-gw");
        putU8(extended, 1789, 0xFE);
        putBlockSum(extended);
        EXPECT_EQ(files.value("bank3.bin").toHex(' '), extended.toHex(' '));
    }
}

TEST_F(CompilePgnTest, J1939WithSnmpAgent)
{
    openProject(32);
    // The J1939 fixture made this type's own: a new configuration's agent settings, with no
    // SNMP version ticked as in a file without them.
    copyFixture("j1939_rows");
    // Order matters: elements foreign to the type go first, then the missing ones are added, and
    // only then is the version flag edited, since the text to replace must be in the file by that
    // time.
    keepOnlyParGenElementsOfProductType();
    addMissingParGenElementsOfProductType();
    writeProjectFile("ParGen.xml", readAll(projectFile("ParGen.xml"))
                                       .replace("<SNMP_VERSION3>1</SNMP_VERSION3>",
                                                "<SNMP_VERSION3>0</SNMP_VERSION3>"));
    QByteArray general = initialGeneralBlock();
    putU32(general, 0, 1000000);
    putU32(general, 28, 128);
    putOctets(general, 40, 192, 168, 10, 20);
    putOctets(general, 44, 255, 255, 255, 0);
    putOctets(general, 48, 255, 255, 255, 255);
    putU32(general, 116, 40);
    putU32(general, 120, 44);
    putU8(general, 131, 0xFE);
    putU32(general, 144, 3);
    putU32(general, 148, 4);
    // This type has no bank3.bin, so the table addresses go into the general block, again 0x4000 =
    // 16384 apart.
    putU32(general, 204, 0x58000);
    putU32(general, 208, 0x5C000);
    putU32(general, 356, 2); // SNMP_Mode
    putU32(general, 424, 0x68800); // SNMP_Read_Table_Address
    putU32(general, 428, 0x6B800); // SNMP_Write_Table_Address
    // The station name goes to 440 here, and nothing is put at 680.
    putText(general, 440, "j1939-gw");
    putText(general, 456, "ops@plant");
    putText(general, 472, "hall 3");
    putBlockSum(general);
    const auto files = compile();
    EXPECT_EQ(files.keys(), QStringList({"bank1.bin", "bank2.bin"}));
    const QByteArray bank1 = files.value("bank1.bin");
    // 24576 bytes follow the 2048-byte block. That is twice 12288, the distance 0x6B800 - 0x68800
    // between the read and write table addresses, and the bytes are all zero for this
    // configuration.
    ASSERT_EQ(bank1.size(), 2048 + 24576);
    EXPECT_EQ(bank1.left(2048).toHex(' '), general.toHex(' '));
    EXPECT_EQ(bank1.mid(2048), QByteArray(24576, '\0'));
    EXPECT_EQ(files.value("bank2.bin"), pgnTables(j1939ReceiveRows, j1939TransmitRows));

    // Without tables the J1939 / SNMP gateway keeps PROFINET sizes of 0.
    QFile::remove(projectFile("J1939_Rec_Frames.xml"));
    QFile::remove(projectFile("J1939_Send_Frames.xml"));
    const QByteArray empty = compile().value("bank1.bin");
    EXPECT_EQ(readU32(empty, 116), 0u);
    EXPECT_EQ(readU32(empty, 120), 0u);
}

// The counterpart of the test with a nearly empty ParGen.xml: without the file no bit rate,
// address, name or cancel byte is put, while the type's constants, the empty-table size of 1 and
// the table addresses still are.
TEST_F(CompilePgnTest, J1939WithoutParGenKeepsTheConstantsOfTheType)
{
    openProject(6);
    const auto files = compile();
    QByteArray general = initialGeneralBlock();
    putU16(general, 52, 5000);
    putU8(general, 96, 2);
    putU8(general, 99, 0x10);
    putU32(general, 116, 1);
    putU32(general, 120, 1);
    putBlockSum(general);
    EXPECT_EQ(files.value("bank1.bin").toHex(' '), general.toHex(' '));
    QByteArray extended = initialExtendedBlock();
    putU16(extended, 52, 5000);
    putU8(extended, 96, 2);
    putU8(extended, 99, 0x10);
    putU32(extended, 116, 1);
    putU32(extended, 120, 1);
    putU32(extended, 204, 0x80000);
    putU32(extended, 208, 0x84000);
    putBlockSum(extended);
    EXPECT_EQ(files.value("bank3.bin").toHex(' '), extended.toHex(' '));
}

TEST_F(CompilePgnTest, J1939PeerToPeerAndMissingDataPage)
{
    openProject(6);
    copyFixture("j1939_rows");
    QByteArray parGen = readAll(projectFile("ParGen.xml"));
    parGen.replace("<J1939_PEER_TO_PEER>0<", "<J1939_PEER_TO_PEER>1<");
    writeProjectFile("ParGen.xml", parGen);
    const auto files = compile();
    EXPECT_EQ(readU32(files.value("bank1.bin"), 152), 1u);
    // The flag must reach both blocks, at the same offset 152.
    EXPECT_EQ(readU32(files.value("bank3.bin"), 152), 1u);
    EXPECT_EQ(readU32(files.value("bank2.bin"), 32), (1u * 65536 + 65265) * 256); // SA 23 left out

    // The peer-to-peer edit stays in place; only the transmit file changes now. A missing data
    // page is not taken as 0 but stops the compile at that row.
    QByteArray rows = readAll(projectFile("J1939_Send_Frames.xml"));
    rows.replace(R"(Priority="7" DP="1" )", R"(Priority="7" )");
    writeProjectFile("J1939_Send_Frames.xml", rows);
    const QString error = compileError();
    EXPECT_TRUE(error.contains(projectFile("J1939_Send_Frames.xml"))) << error.toStdString();
    EXPECT_TRUE(error.contains("row 2")) << error.toStdString();
    EXPECT_TRUE(error.contains("DP")) << error.toStdString();
}

} // namespace
