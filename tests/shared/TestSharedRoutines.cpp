/*
 * Checks routines that turn texts and product rows into numeric codes, split an IP address into
 * bytes, judge the characters of identifiers, and find and sort serial ports. Most checks run over
 * a table of inputs with expected results, and a failure names its input. The search for serial
 * ports runs on folders made in a temporary directory, so its result does not depend on the ports
 * of the machine.
 */
#include "shared/ProductTable.h"
#include "shared/SharedRoutines.h"
#include "shared/ULanguage.h"

#include "GlobalsFixture.h"
#include "ProductTypes.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SharedRoutines, DataTypeCode)
{
    // Upper and lower case are the same, but blanks count: "Int 2 bytes " with a blank at its end
    // gives 0. As 0 is also the code of "Byte", the result alone does not tell an unknown text
    // from that type.
    const std::pair<const char *, int> cases[] = {
        {"Byte", 0},
        {"Int 1 byte", 1},
        {"Int 2 bytes", 2},
        {"INT 2 BYTES", 2},
        {"iNt 2 ByTeS", 2},
        {"Int 4 bytes", 3},
        {"Int 8 bytes", 4},
        {"Octet String", 5},
        {"Float to Int 1 byte", 6},
        {"Float to Int 2 bytes", 7},
        {"Float to Int 4 bytes", 8},
        {"float to int 8 bytes", 9},
        {"Int 2 bytes ", 0},
        {" Octet String", 0},
        {"", 0},
        {"Float", 0},
    };
    for (const auto &[name, code] : cases)
        EXPECT_EQ(Data_Type_Code(name), code) << name;
}

struct IpCase
{
    const char *text;
    bool error;
    uint8_t b[4];
};

TEST(SharedRoutines, ParseIpAddress)
{
    // A wrong text still fills the bytes, with 0 for a part that is missing or no number up to
    // 255. The last byte takes what is left after the points found before it: "1.2.3" gives 1, 2,
    // 0, 3 and "7" gives 0, 0, 0, 7, while "1.2.3.4.5" leaves "4.5", which is no number, so 0.
    const IpCase cases[] = {
        {"10.0.0.1", false, {10, 0, 0, 1}},
        {"192.168.2.205", false, {192, 168, 2, 205}},
        {"255.255.255.255", false, {255, 255, 255, 255}},
        {"256.1.1.1", true, {0, 1, 1, 1}},
        {"1.2.3", true, {1, 2, 0, 3}},
        {"1.2.3.4.5", true, {1, 2, 3, 0}},
        {"1.2.3.4 ", true, {1, 2, 3, 0}},
        {"1 .2.3.4", true, {0, 2, 3, 4}},
        {"a.b.c.d", true, {0, 0, 0, 0}},
        {"1..3.4", true, {1, 0, 3, 4}},
        {"-1.2.3.4", true, {0, 2, 3, 4}},
        {"$A.2.3.4", true, {0, 2, 3, 4}},
        {"1.2.3.", true, {1, 2, 3, 0}},
        {"7", true, {0, 0, 0, 7}},
    };
    for (const IpCase &c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects 99, so a byte the routine fails to set shows up.
        uint8_t b1 = 99, b2 = 99, b3 = 99, b4 = 99;
        EXPECT_EQ(Parse_IP_Address(c.text, b1, b2, b3, b4), c.error);
        EXPECT_EQ(b1, c.b[0]);
        EXPECT_EQ(b2, c.b[1]);
        EXPECT_EQ(b3, c.b[2]);
        EXPECT_EQ(b4, c.b[3]);
    }
    // An empty text is the exception among the errors: the caller's bytes stay as they were. Four
    // different values also show a mix-up.
    uint8_t b1 = 9, b2 = 8, b3 = 7, b4 = 6;
    EXPECT_TRUE(Parse_IP_Address("", b1, b2, b3, b4));
    EXPECT_EQ(std::vector<int>({b1, b2, b3, b4}), std::vector<int>({9, 8, 7, 6}));
}

TEST(SharedRoutines, SnmpCodes)
{
    // Blanks, tabs and line ends around the text are ignored, and so is case, but the inside must
    // match: two blanks in "Auth  Priv" give 0, the code for unknown texts too.
    EXPECT_EQ(SNMP_Security_Level_Code("NoAuth NoPriv"), 0);
    EXPECT_EQ(SNMP_Security_Level_Code("Auth NoPriv"), 1);
    EXPECT_EQ(SNMP_Security_Level_Code("Auth Priv"), 2);
    EXPECT_EQ(SNMP_Security_Level_Code("  auth priv \t"), 2);
    EXPECT_EQ(SNMP_Security_Level_Code("Auth  Priv"), 0);
    EXPECT_EQ(SNMP_Security_Level_Code(""), 0);

    EXPECT_EQ(SNMP_Auth_Protocol_Code("MD5"), 0);
    EXPECT_EQ(SNMP_Auth_Protocol_Code(" sha "), 1);
    EXPECT_EQ(SNMP_Auth_Protocol_Code("SHA1"), 0);

    EXPECT_EQ(SNMP_Priv_Protocol_Code("DES"), 0);
    EXPECT_EQ(SNMP_Priv_Protocol_Code("aes\r\n"), 1);

    EXPECT_EQ(SNMP_Map_Type_Code("Fixed"), 0);
    EXPECT_EQ(SNMP_Map_Type_Code("Variable"), 1);
    EXPECT_EQ(SNMP_Map_Type_Code(" VARIABLE "), 1);
    EXPECT_EQ(SNMP_Map_Type_Code("Variables"), 0);
}

TEST(SharedRoutines, IdentifierChars)
{
    struct Case
    {
        const char16_t *text;
        int mode;
        bool invalid;
    };
    // Mode 1 also judges the first character: "Temp1" and "1temp" are invalid there, while
    // "Public" and "1abc" pass in mode 0. An empty text is valid in both.
    const Case cases[] = {
        {u"temp1", 1, false},
        {u"tempOut2", 1, false},
        {u"Temp1", 1, true},
        {u"1temp", 1, true},
        {u"my_var", 1, true},
        {u"my var", 1, true},
        {u"Public", 0, false},
        {u"1abc", 0, false},
        {u"my_var", 0, true},
        {u"my var", 0, true},
        {u"\u00E9t\u00E9", 0, true},
        {u"", 1, false},
        {u"", 0, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Check_Identifier_Chars(QString::fromUtf16(c.text), c.mode), c.invalid)
            << QString::fromUtf16(c.text).toStdString() << " mode " << c.mode;
}

TEST(SharedRoutines, ScanWindowCodes)
{
    // The scan window's device codes of the two M-Bus gateways; every other gateway has none.
    const std::pair<int, int> codes[] = {{10, 11}, {21, 20}};
    for (const auto &[type, code] : codes)
        EXPECT_EQ(ScanDecode_Device_Code(productRow(type)), code) << type;
    // The form type is 0 for M-Bus rows as well; only the device code sets them apart, so they are
    // skipped for that check.
    for (const ProductInfo &row : productRows()) {
        if (!row.has(ProductFamily::MBus)) {
            EXPECT_EQ(ScanDecode_Device_Code(row), 0) << row.type;
        }
        EXPECT_EQ(ScanDecode_Form_Type(row), 0) << row.type;
    }
    EXPECT_EQ(Get_BACnet_EngUnits(0x1234, 0x13), 0);
}

TEST(SharedRoutines, PortNamesInAscendingOrder)
{
    // Numbers in the names compare by value: ttyS2 comes before ttyS10, which plain text order
    // would turn round.
    EXPECT_EQ(sortPortNames({"ttyUSB0", "ttyS10", "ttyS2", "ttyACM0", "ttyS0"}),
              (QStringList{"ttyACM0", "ttyS0", "ttyS2", "ttyS10", "ttyUSB0"}));
    // Whatever the machine has, the list is sorted and holds device names only.
    const QStringList ports = List_COM_Ports();
    // Sorting a sorted list changes nothing, so this proves the order without knowing the ports. A
    // machine without ports passes too.
    EXPECT_EQ(sortPortNames(ports), ports);
    for (const QString &port : ports)
        EXPECT_FALSE(port.contains('/'));
}

TEST(SharedRoutines, SerialPortsAreTerminalsWithADeviceThatOpen)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString ttyClass = root.filePath("class/tty");
    const QString dev = root.filePath("dev");
    const QString devices = root.filePath("devices");
    ASSERT_TRUE(QDir().mkpath(ttyClass) && QDir().mkpath(dev) && QDir().mkpath(devices));
    enum Node { File, Missing, Folder, Forbidden };
    struct Case
    {
        const char *name;
        bool hasDevice; // a "device" entry in the terminal's class folder
        Node node;      // what the device folder holds under its name
        bool listed;
    };
    const Case cases[] = {
        {"ttyUSB0", true, File, true},
        {"ttyS10", true, File, true},
        {"ttyS2", true, File, true},
        {"tty0", false, File, false},      // a console
        {"ttyACM3", true, Missing, false}, // gone since the class folder was read
        {"ttyS4", true, Folder, false},    // cannot be opened at all
        // A port the user may not open is there all the same.
        {"ttyAMA0", true, Forbidden, true},
    };
    for (const Case &c : cases) {
        // As in sysfs, the class folder holds links to the device tree.
        const QString real = devices + "/" + c.name;
        ASSERT_TRUE(QDir().mkpath(c.hasDevice ? real + "/device" : real));
        ASSERT_TRUE(QFile::link(real, ttyClass + "/" + c.name));
        const QString node = dev + "/" + c.name;
        // Missing has no branch: nothing is made for it, so the class folder names a terminal that
        // the device folder lacks.
        if (c.node == File || c.node == Forbidden) {
            QFile file(node);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            if (c.node == Forbidden) {
                // Root can open the file even without permissions. The expected result holds for
                // both users, since the port is listed either way.
                ASSERT_TRUE(file.setPermissions({}));
            }
        } else if (c.node == Folder) {
            ASSERT_TRUE(QDir().mkpath(node));
        }
    }
    QStringList expected;
    for (const Case &c : cases) {
        if (c.listed)
            expected.append(c.name);
    }
    // The cases stand unsorted, with ttyUSB0 first, so this checks the order of the list as well
    // as its content.
    EXPECT_EQ(listSerialPorts(ttyClass, dev), sortPortNames(expected));
    // A class folder that does not exist gives an empty list.
    EXPECT_EQ(listSerialPorts(root.filePath("none"), dev), QStringList());
}

} // namespace
