// The PROFINET / PROFIBUS slave gateway (3) and the PROFINET / serial gateway (9).

#include "CompilerTestSupport.h"

namespace {

// Builds a "ParGen.xml" from name and text pairs in the given order. The texts are inserted as
// they are, without XML escaping, so they must not contain characters such as < or &. An empty
// list gives a present file without elements, which is not the same as no file.
QByteArray parGen(const QList<std::pair<const char *, const char *>> &elements)
{
    QByteArray xml = "<Par_Gen>";
    for (const auto &[name, text] : elements)
        xml += QByteArray("<") + name + ">" + text + "</" + name + ">";
    return xml + "</Par_Gen>\r\n<!--SW_VERSION = 1.000-->\r\n";
}

const QList<std::pair<const char *, const char *>> profinetGroup = {
    {"PROFINET_IP1", "10"},   {"PROFINET_IP2", "1"},
    {"PROFINET_IP3", "2"},    {"PROFINET_IP4", "3"},
    {"PROFINET_SM1", "255"},  {"PROFINET_SM2", "255"},
    {"PROFINET_SM3", "0"},    {"PROFINET_SM4", "0"},
    {"PROFINET_GAT1", "10"},  {"PROFINET_GAT2", "1"},
    {"PROFINET_GAT3", "0"},   {"PROFINET_GAT4", "1"},
    {"PROFINET_EN_GAT", "1"}, {"PROFINET_NAME_STA", "plant-gw"},
};

class ProfibusSerialTest : public CompilerProjectTest
{
};

// The values a block of type 3 holds whatever the elements say. The sum is left out on purpose:
// callers add their own fields first and call putBlockSum last.
QByteArray profibusBlock(quint32 flags)
{
    QByteArray b(2048, '\0');
    putU32(b, 0, 125000);
    putU32(b, 4, 125000);
    putU32(b, 8, 9600);
    putU16(b, 52, 10000);
    putU16(b, 54, 10001);
    putU16(b, 56, 10001);
    putU8(b, 59, 192);
    putU32(b, 60, 9600);
    putU32(b, 64, 2);
    // The tests pass 0x60 when PROFIBUS_SLAVE_RESET_DATA is 1 and 0x20 when it is 0, so 0x40 is
    // the bit that follows the element.
    putU32(b, 80, flags);
    return b;
}

// Compares the whole block, so a byte written to a place not listed here fails the test as well.
TEST_F(ProfibusSerialTest, ProfibusSlaveBlockFromParGen)
{
    openProject(3);
    // A copy, so the elements appended here do not reach the shared list that the serial test also
    // uses.
    auto elements = profinetGroup;
    elements.append({{"PROFIBUS_SLAVE_ID_DEV", "0x1FE"},
                     {"PROFIBUS_SLAVE_NB_IN", "100"},
                     {"PROFIBUS_SLAVE_NB_OUT", "20"},
                     {"PROFIBUS_SLAVE_RESET_DATA", "1"}});
    writeProjectFile("ParGen.xml", parGen(elements));
    QByteArray expected = profibusBlock(0x60);
    putOctets(expected, 40, 10, 1, 2, 3);
    putOctets(expected, 44, 255, 255, 0, 0);
    putOctets(expected, 48, 10, 1, 0, 1);
    // The identifier is read as hexadecimal and cut to one byte: 0x1FE becomes 0xFE.
    putU8(expected, 58, 0xFE);
    putU32(expected, 368, 100);
    putU32(expected, 372, 20);
    putText(expected, 976, "plant-gw");
    putBlockSum(expected);
    const auto files = compile();
    EXPECT_EQ(files.keys(), QStringList({"bank.bin"}));
    EXPECT_EQ(files.value("bank.bin").toHex(' '), expected.toHex(' '));
    // A second compile in the same run yields the same block.
    EXPECT_EQ(compile().value("bank.bin"), files.value("bank.bin"));

    // Elements missing from a present file take the reader's defaults.
    writeProjectFile("ParGen.xml", parGen({{"PROFIBUS_SLAVE_RESET_DATA", "0"}}));
    QByteArray defaults = profibusBlock(0x20);
    putOctets(defaults, 40, 192, 168, 0, 5);
    putOctets(defaults, 44, 255, 255, 255, 0);
    putOctets(defaults, 48, 255, 255, 255, 255);
    putText(defaults, 976, "devicename1");
    putBlockSum(defaults);
    EXPECT_EQ(compile().value("bank.bin").toHex(' '), defaults.toHex(' '));
}

// A name of 33 characters is not shortened to fit. The compile stops, and the error names the
// element.
TEST_F(ProfibusSerialTest, ProfibusStationNameLongerThanItsFieldStops)
{
    openProject(3);
    writeProjectFile("ParGen.xml",
                     parGen({{"PROFINET_NAME_STA", "a-station-name-of-thirty-three-xx"}}));
    const QString error = compileError();
    EXPECT_TRUE(error.contains("PROFINET_NAME_STA")) << error.toStdString();
}

// The serial gateway's blocks with the constants it sets whether or not "ParGen.xml" is
// there.
QByteArray serialGeneralBase()
{
    QByteArray g = initialGeneralBlock();
    putU8(g, 96, 2);
    // The value without the first serial port. Choosing that port adds 1, and the tests then
    // expect 9.
    putU8(g, 97, 8);
    return g;
}

QByteArray serialExtendedBase()
{
    QByteArray e = initialExtendedBlock();
    putU8(e, 96, 2);
    putU8(e, 97, 8);
    return e;
}

// Without the file both blocks hold their initial values and the two mode bytes, nothing else.
TEST_F(ProfibusSerialTest, SerialWithoutParGenKeepsTheConstants)
{
    openProject(9);
    const auto files = compile();
    EXPECT_EQ(files.keys(), QStringList({"bank.bin", "bank_K64.bin"}));
    QByteArray general = serialGeneralBase();
    // Comes after the last change to the block, because the sum depends on the other bytes.
    putBlockSum(general);
    QByteArray extended = serialExtendedBase();
    putBlockSum(extended);
    EXPECT_EQ(files.value("bank.bin").toHex(' '), general.toHex(' '));
    EXPECT_EQ(files.value("bank_K64.bin").toHex(' '), extended.toHex(' '));
}

// The same settings in both layouts. The texts are converted on the way: rate index 4 becomes
// 19200, data bit index 1 becomes 7, and the parity 0x10002 keeps only its low 16 bits, 2.
TEST_F(ProfibusSerialTest, SerialBlocksFromParGen)
{
    openProject(9);
    auto elements = profinetGroup;
    elements.append({{"PROFINET_NB_IN", "64"},
                     {"PROFINET_NB_OUT", "32"},
                     {"SERIAL_SERIAL", "0"},
                     {"SERIAL_BAUDRATE", "4"},
                     {"SERIAL_PARITY", "0x10002"},
                     {"SERIAL_DATABITS", "1"},
                     // Not read by this gateway.
                     {"PROFINET_PORT", "4000"}});
    writeProjectFile("ParGen.xml", parGen(elements));

    QByteArray general = serialGeneralBase();
    putOctets(general, 40, 10, 1, 2, 3);
    putOctets(general, 44, 255, 255, 0, 0);
    putOctets(general, 48, 10, 1, 0, 1);
    putU8(general, 97, 9);
    // The general block holds each serial setting twice, the second copy 48 bytes behind the
    // first: 12 and 60, 18 and 66, 16 and 64.
    putU32(general, 12, 19200);
    putU32(general, 60, 19200);
    putU16(general, 18, 2);
    putU16(general, 66, 2);
    putU16(general, 16, 7);
    putU16(general, 64, 7);
    putU32(general, 116, 64);
    putU32(general, 120, 32);
    putText(general, 680, "plant-gw");
    putBlockSum(general);

    QByteArray extended = serialExtendedBase();
    putOctets(extended, 40, 10, 1, 2, 3);
    putOctets(extended, 44, 255, 255, 0, 0);
    putOctets(extended, 48, 10, 1, 0, 1);
    putU8(extended, 97, 9);
    // The extended block holds three copies of each serial setting, at uneven distances, so the
    // offsets are listed one by one.
    for (const int offset : {400, 412, 416})
        putU32(extended, offset, 19200);
    for (const int offset : {424, 427, 428})
        putU8(extended, offset, 2);
    // No element above asks for this value. The Modbus tests know these three offsets as the
    // serial stop bits.
    for (const int offset : {430, 433, 434})
        putU8(extended, offset, 1);
    for (const int offset : {436, 439, 440})
        putU8(extended, offset, 7);
    putU32(extended, 116, 64);
    putU32(extended, 120, 32);
    putText(extended, 1012, "plant-gw");
    putBlockSum(extended);

    const auto files = compile();
    EXPECT_EQ(files.value("bank.bin").toHex(' '), general.toHex(' '));
    EXPECT_EQ(files.value("bank_K64.bin").toHex(' '), extended.toHex(' '));
}

// Varies one or two elements at a time and checks the three values that depend on them in both
// blocks.
TEST_F(ProfibusSerialTest, SerialPortRateAndDataBits)
{
    struct Case
    {
        const char *name;
        QList<std::pair<const char *, const char *>> elements;
        // 9 only for the exact port text "0". " 0" with a blank is not trimmed and gives 8, like
        // any other port here.
        quint8 mode1;
        // A rate that is no number gives the default 115200, as if the element were absent, but a
        // number beyond the list gives 9600.
        quint32 rate;
        // Only index 1 gives 7. The indexes 0 and 2 both give 8.
        quint16 dataBits;
    };
    const Case cases[] = {
        {"defaults of a present file", {}, 8, 115200, 8},
        {"first port, lowest rate", {{"SERIAL_SERIAL", "0"}, {"SERIAL_BAUDRATE", "0"}}, 9, 1200, 8},
        {"another port", {{"SERIAL_SERIAL", "1"}, {"SERIAL_BAUDRATE", "7"}}, 8, 115200, 8},
        {"port text with a blank", {{"SERIAL_SERIAL", " 0"}}, 8, 115200, 8},
        {"rate outside the list", {{"SERIAL_BAUDRATE", "8"}}, 8, 9600, 8},
        {"rate no number", {{"SERIAL_BAUDRATE", "fast"}}, 8, 115200, 8},
        {"seven data bits", {{"SERIAL_DATABITS", "1"}}, 8, 115200, 7},
        {"eight data bits", {{"SERIAL_DATABITS", "0"}}, 8, 115200, 8},
        {"other data bit index", {{"SERIAL_DATABITS", "2"}}, 8, 115200, 8},
    };
    // One project serves all cases, because each pass replaces "ParGen.xml" completely and leaves
    // no element of the case before.
    openProject(9);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeProjectFile("ParGen.xml", parGen(c.elements));
        const auto files = compile();
        const QByteArray general = files.value("bank.bin");
        const QByteArray extended = files.value("bank_K64.bin");
        EXPECT_EQ(quint8(general[97]), c.mode1);
        EXPECT_EQ(quint8(extended[97]), c.mode1);
        EXPECT_EQ(readU32(general, 12), c.rate);
        // Reads one of the three copies. SerialBlocksFromParGen compares the others.
        EXPECT_EQ(readU32(extended, 416), c.rate);
        // Reads only the low byte of the 16-bit field, which is enough for 7 and 8.
        EXPECT_EQ(quint8(general[16]), c.dataBits);
        EXPECT_EQ(quint8(extended[440]), c.dataBits);
    }
}

} // namespace
