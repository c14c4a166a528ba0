// What the scan window decides and shows without its widgets: the target devices, the
// address it proposes, its checks, the options of its save and the texts of its views.

#include "mbus_scan/ScanDecodeChoices.h"
#include "mbus_scan/ScanDecodeTexts.h"

#include "shared/ULanguage.h"

#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The expected captions and messages below are compared letter by letter, so the default texts are
// loaded before each test.
class ScanDecodeChoicesTest : public ::testing::Test
{
protected:
    void SetUp() override { Load_Default_Texts(); }
};

TEST_F(ScanDecodeChoicesTest, DeviceCodesChooseAddressButtonsDialogsAndPort)
{
    using PortBox = ScanDeviceTraits::PortBox;
    struct Case
    {
        int code;
        const char *firstIp;
        bool wiredButton;
        bool wirelessButton;
        bool dialogs;
        PortBox port;
    };
    // Some rows differ in a single trait: 99 has the first element and the buttons of 0 but no
    // dialogs, and 12 differs from 99 only in its port box. A change to one trait therefore shows
    // up in its own row.
    const Case cases[] = {
        {0, "IP_1", true, true, true, PortBox::Unchanged},
        {14, "IP_1", true, true, true, PortBox::Unchanged},
        {6, "BACnet_IP1", false, true, false, PortBox::Unchanged},
        {10, "Eth_IP1", true, true, false, PortBox::Unchanged},
        {11, "PROFINET_IP1", false, true, false, PortBox::Unchanged},
        {20, "PROFINET_IP1", false, true, false, PortBox::Unchanged},
        {12, "IP_1", true, true, false, PortBox::FixedReadOnly},
        {15, "Modbus_TCP_Slave_IP1", false, false, false, PortBox::FixedReadOnly},
        {17, "PROFINET_IP1", true, true, false, PortBox::Unchanged},
        {18, "Ethernet_IP1", true, true, false, PortBox::FixedEditable},
        {99, "IP_1", true, true, false, PortBox::Unchanged},
    };
    for (const Case &c : cases) {
        // Puts the device code into a failure message; the checks below are EXPECT, so the
        // remaining rows still run.
        SCOPED_TRACE(c.code);
        const ScanDeviceTraits traits = scanDeviceTraits(c.code);
        // Compares the characters; EXPECT_EQ on two char pointers would compare their addresses.
        EXPECT_STREQ(traits.ipElements[0], c.firstIp);
        EXPECT_EQ(traits.saveNodeAddressWired, c.wiredButton);
        EXPECT_EQ(traits.saveNodeAddressWireless, c.wirelessButton);
        EXPECT_EQ(traits.startAddressDialogs, c.dialogs);
        EXPECT_EQ(traits.portBox, c.port);
    }
}

// Each octet has its own element, whose name depends on the device code, and a missing element
// leaves only its own octet without a value.
TEST_F(ScanDecodeChoicesTest, AddressIsProposedOctetByOctetFromTheDevicesElements)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    using Octets = std::array<std::optional<QString>, 4>;
    // The file has not been written yet, so all four octets stay without a value.
    EXPECT_EQ(readScanAddress(path, 11), Octets{}) << "no file";

    // A declaration and a comment first: the root is the document element.
    ASSERT_TRUE(writeAll(path, "<?xml version=\"1.0\"?><!-- x --><Par_Gen><IP_1>1</IP_1>"
                               "<PROFINET_IP1>10</PROFINET_IP1><PROFINET_IP2>0</PROFINET_IP2>"
                               "<PROFINET_IP4>7</PROFINET_IP4></Par_Gen>"));
    // PROFINET_IP3 is missing and gives nullopt in third place, while the text "0" of PROFINET_IP2
    // is a value and must not be mistaken for a missing one.
    EXPECT_EQ(readScanAddress(path, 11), (Octets{"10", "0", std::nullopt, "7"}));
    // The same file read for code 0 uses the IP_ elements, of which only the first is there.
    EXPECT_EQ(readScanAddress(path, 0), (Octets{"1", std::nullopt, std::nullopt, std::nullopt}));

    // The end tag of the root is missing. PROFINET_IP1 is complete before the break, yet its 10
    // must not be proposed.
    ASSERT_TRUE(writeAll(path, "<Par_Gen><PROFINET_IP1>10</PROFINET_IP1>"));
    EXPECT_EQ(readScanAddress(path, 11), Octets{}) << "a broken file proposes nothing";
}

TEST_F(ScanDecodeChoicesTest, NumbersOfTheSettingsAndDialogs)
{
    // Text that is no number falls back to a default: 2400 for the baud rate, 3 for the cut. A
    // leading $ marks hexadecimal, so "$10" is 16.
    EXPECT_EQ(scanBaudRate("9600"), 9600);
    EXPECT_EQ(scanBaudRate("fast"), 2400);
    EXPECT_EQ(scanCutAfter(""), 3);
    EXPECT_EQ(scanCutAfter("$10"), 16);

    struct PortCase
    {
        const char *text;
        std::optional<quint16> port;
    };
    // Both ends of the 16-bit range are valid ports, 0 included. A number outside it gives no port
    // instead of being cut to 16 bits, which would turn 70000 into 4464.
    for (const PortCase &c :
         {PortCase{"10001", 10001}, PortCase{"0", 0}, PortCase{"65535", 65535},
          PortCase{"70000", {}}, PortCase{"-1", {}}, PortCase{"port", {}}, PortCase{"", {}}}) {
        EXPECT_EQ(parseWirelessPort(c.text), c.port) << c.text;
    }

    // Registers count from 1, so 0 is refused here although it is accepted as a port.
    EXPECT_EQ(parseStartRegister("1"), 1);
    EXPECT_EQ(parseStartRegister("65535"), 65535);
    EXPECT_EQ(parseStartRegister("0"), std::nullopt);
    EXPECT_EQ(parseStartRegister("65536"), std::nullopt);
    EXPECT_EQ(parseStartRegister("x"), std::nullopt);

    // The codes have gaps and the last one is lower than the two before it, so the list position
    // cannot be used as the code.
    const int modes[] = {1, 5, 15, 17, 11};
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(wirelessModeCode(index), modes[index]);
}

TEST_F(ScanDecodeChoicesTest, StartAddressesNameTheFirstFailingRow)
{
    struct Case
    {
        QStringList cells;
        // Without a value when all cells pass.
        std::optional<QString> message;
    };
    // "$10" passes as 16. In the second case both the empty cell and the 0 would fail, but only
    // row 2 is named, because checking ends at the first failure; rows are counted from 1.
    const Case cases[] = {
        {{"1", "59999", "$10"}, std::nullopt},
        {{"1", "", "0"}, "Error row 2!! Modbus Start Address cannot be empty"},
        {{"1", "5", "0"}, "Error row 3!! Modbus Start Address must be between 1 and 59999"},
        {{"60000"}, "Error row 1!! Modbus Start Address must be between 1 and 59999"},
        {{"ten"}, "Error row 1!! Modbus Start Address must be between 1 and 59999"},
    };
    for (const Case &c : cases) {
        const std::optional<StartAddressFailure> failure = checkStartAddresses(c.cells);
        // Has to be an ASSERT: the message is dereferenced below whenever there is a failure.
        ASSERT_EQ(failure.has_value(), c.message.has_value()) << c.cells.join(',').toStdString();
        if (failure) {
            EXPECT_EQ(startAddressMessage(*failure), *c.message);
        }
    }
}

TEST_F(ScanDecodeChoicesTest, SaveOptionsOfTheWiredAndTheWirelessForm)
{
    ScanSaveForm form;
    form.append = true;
    form.XML_Code_Dev = 11;
    form.startRegister = 40;
    form.baudIndex = 5;
    form.parityIndex = 2;
    form.scanByIndex = 1;
    form.sndNke = true;
    form.appReset = true;
    // No number, so the wired form has to save the default cut of 3.
    form.cutAfterText = "none";
    form.Type_SaveXML = 1;
    // An empty cell and one that is not wholly a number are both saved as 1, which gives 100, 1,
    // 1.
    form.startAddressCells = {"100", "", "2y"};
    form.enNodeState = true;
    form.fileName = "M_Bus.xml";

    const TSaveConfXML wired = scanSaveOptions(form);
    EXPECT_EQ(wired.Append, 1);
    EXPECT_EQ(wired.XML_Code_Dev, 11);
    EXPECT_EQ(wired.Mod_Start, 40);
    EXPECT_EQ(wired.Index_Baud, 5);
    EXPECT_EQ(wired.Index_Par, 2);
    EXPECT_EQ(wired.Node_ID_Type, 1);
    EXPECT_EQ(wired.SND_NKE, 1);
    EXPECT_EQ(wired.Reset_App, 1);
    EXPECT_EQ(wired.Cut_After, 3);
    EXPECT_EQ(wired.StartModnode, 1);
    EXPECT_EQ(wired.SMN_Array, (QList<int>{100, 1, 1}));
    EXPECT_TRUE(wired.En_NodeState);
    // Nothing in the form above asks for this one, so switching on the node state must not switch
    // it on too.
    EXPECT_FALSE(wired.En_IdeNum);
    EXPECT_EQ(wired.File_Name, "M_Bus.xml");

    // The same form saved as wireless: baud rate, parity, SND_NKE and reset become 0 although the
    // form still holds them, while the identification type and the start addresses are kept.
    form.wireless = true;
    // A valid number, unlike "none" above, so the 3 expected below shows that the wireless form
    // ignores the text and does not merely fall back.
    form.cutAfterText = "7";
    const TSaveConfXML wireless = scanSaveOptions(form);
    EXPECT_EQ(wireless.Index_Baud, 0);
    EXPECT_EQ(wireless.Index_Par, 0);
    EXPECT_EQ(wireless.SND_NKE, 0);
    EXPECT_EQ(wireless.Reset_App, 0);
    EXPECT_EQ(wireless.Cut_After, 3);
    EXPECT_EQ(wireless.Node_ID_Type, 1);
    EXPECT_EQ(wireless.SMN_Array, wired.SMN_Array);
}

TEST_F(ScanDecodeChoicesTest, ProgressLines)
{
    struct Case
    {
        int kind;
        // Wide enough for an unsigned 32-bit address: 0xFFFFFFFF stays positive and prints as
        // FFFFFFFF.
        qint64 value;
        int found;
        int scanKind;
        const char *line;
    };
    // Kind 1 is the start, 2 an address and 3 the end. Scan kind 1, by primary address, has no
    // text for start and end, prints decimal and puts a tab before the mark for an address not
    // found; scan kind 2 prints the address in hexadecimal.
    const Case cases[] = {
        {1, 0, 0, 1, ""},
        {2, 5, 1, 1, "ID = 5\t"},
        {2, 250, 0, 1, "ID = 250\t[NOT FOUND]"},
        {3, 0, 0, 1, ""},
        {1, 0, 0, 2, "Start Scan By Secondary Address"},
        {2, 0x1234ABCD, 1, 2, "ID = 1234ABCD"},
        {2, 0xFFFFFFFF, 1, 2, "ID = FFFFFFFF"},
        {3, 0, 0, 2, "Finish Scan By Secondary Address"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(scanProgressLine(c.kind, c.value, c.found, c.scanKind), c.line);
}

TEST_F(ScanDecodeChoicesTest, TreeAndGridTexts)
{
    TSlave_MBus meter;
    meter.Primary_Addresss = 5;
    meter.Secondary_Addresss = "12345678";
    meter.descManufacture = "KAM";
    meter.Manufacture = 11661;
    meter.Version = 2;
    meter.Medium = 7;
    EXPECT_EQ(wiredMeterCaption(meter), "Primary Address = 5 - Secondary Address = 12345678 - "
                                        "Manufacturer = KAM(11661) - Version = 2 - Type = 7");
    EXPECT_EQ(wiredMeterId(meter), "5 - 12345678");

    TVariable_MBus v;
    v.ValueStr = "10000";
    v.Desc_Type_Data = "Volume";
    v.device = 1;
    v.storage_number = 2;
    v.tarif = 3;
    // VIF is a number and is formatted with $ for its caption, whereas DIF already holds its text
    // with the $.
    v.VIF = 0x13;
    v.totdati = "10270000";
    v.DIF = "$04";
    EXPECT_EQ(variableCaption(v), "Value = 10000 - Type = Volume (U1S2T3)");
    // Real_Wireless_Var has not been set yet; until it is, the variable's own value and type are
    // not shown.
    EXPECT_EQ(wirelessVariableCaption(v), "Idle Filler");
    v.Real_Wireless_Var = true;
    EXPECT_EQ(wirelessVariableCaption(v), variableCaption(v));
    EXPECT_EQ(detailCaption(v, 0), "Storage Number = 2");
    EXPECT_EQ(detailCaption(v, 7), "DIF = $04");
    EXPECT_EQ(detailCaption(v, 8), "VIF = $13");
    EXPECT_EQ(detailCaption(v, 11), "DATA = $10270000");

    TSlave_wMBus w;
    w.Message_Type = 0x44;
    w.LLA_Manu_str = "ABC";
    w.LLA_Manufacturer = 0x0443;
    // Negative as a qint32; the cell must still show the eight digits 87654321 without a sign.
    w.LLA_Address = qint32(0x87654321);
    w.LLA_Version = 27;
    w.LLA_DeviceType = 7;
    w.ALA_Manu_str = "DEF";
    w.ALA_Manufacturer = 0x10A6;
    w.ALA_Address = 0x00000042;
    w.ALA_Version = 1;
    w.ALA_DeviceType = 255;
    w.RSSI = -82;
    w.Cripted = true;
    const QStringList cells = wirelessRowCells(2, w);
    // Has to be an ASSERT, as the cells are read by index up to 11 below.
    ASSERT_EQ(cells.size(), wirelessColumnCount);
    // The row index counts from 0 and the number shown from 1, so index 2 gives 3.
    EXPECT_EQ(cells[0], "3");
    EXPECT_EQ(cells[2], "0x44");
    // The manufacturer code keeps its leading zero, four hexadecimal digits in all.
    EXPECT_EQ(cells[3], "ABC(0443)");
    EXPECT_EQ(cells[4], "87654321");
    EXPECT_EQ(cells[5], "27 (1B)");
    EXPECT_EQ(cells[10], "255 (FF)");
    EXPECT_EQ(cells[11], "-82");
    // The caption is built from the ALA fields, not from the LLA ones, which hold other values
    // here so that a mix-up would show.
    EXPECT_EQ(wirelessMeterCaption(w), "Manufacturer = DEF - Address = 00000042 - Version = 1 - "
                                       "Device Type = 255 - CRIPTED!!");
    // The identifier is the ALA address in decimal: 0x42 is 66, shown as 00000042 in the caption.
    EXPECT_EQ(wirelessMeterId(w), "66");
    // Headers, widths and cells are separate lists matched by position, so a new column has to be
    // added to each of them.
    EXPECT_EQ(wirelessColumnHeaders().size(), wirelessColumnCount);
    EXPECT_EQ(wirelessColumnWidths().size(), wirelessColumnCount);
}

TEST_F(ScanDecodeChoicesTest, LabelCaptionsShowDoubledAmpersandsOnce)
{
    EXPECT_EQ(labelCaption("SCAN && DECODE"), "SCAN & DECODE");
    EXPECT_EQ(labelCaption("&Save"), "Save");
    // Read from the left, the first two ampersands make one, the third is single and disappears,
    // and so does the one at the end.
    EXPECT_EQ(labelCaption("A &&& B&"), "A & B");
}

} // namespace
