// Scan results into "M_Bus.xml" and the scan exports: byte for byte against fixtures, and
// read back by the M-Bus network model as the editor and the compiler read the file.

#include "mbus_scan/MBusScanWriters.h"

#include "mbus_scan/MBusRecordDecoder.h"
#include "shared/Errors.h"
#include "shared/XmlFile.h"
#include "tables_bus/MBusNetworkFile.h"

#include "MBusTestFrames.h"
#include "ProductTypes.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString fixture(const char *name)
{
    return testDataDir("mbus_scan") + QLatin1Char('/') + QLatin1String(name);
}

// An element of a file the scan wrote, with everything in it, to look into.
struct Element : XmlRow
{
    QList<Element> children;
};

// Builds the tree from start tags alone. Elements arrive in document order, so the parent of a new
// one is the element most recently added one level up, and no end tag has to be tracked.
class ElementTree : public XmlFileHandler
{
public:
    void startElement(int depth, QStringView name, const QXmlStreamAttributes &attributes) override
    {
        Element element;
        element.element = name.toString();
        // Names and values reach the handler as views that belong to the XML reader, so toString()
        // copies them; the tree is used long after the reader has moved on.
        for (const QXmlStreamAttribute &attribute : attributes)
            element.attributes.append(
                {attribute.qualifiedName().toString(), attribute.value().toString()});
        if (depth == 0) {
            root = element;
            return;
        }
        Element *parent = &root;
        // Goes down along the last child of each level. At depth 1 the loop does not run and the
        // parent is the root; at depth 3 it takes two steps. last() needs a child at each step,
        // which holds because an ancestor's start tag comes before those of its descendants.
        for (int d = 1; d < depth; ++d)
            parent = &parent->children.last();
        parent->children.append(element);
    }

    Element root;
};

// On failure *root is left as it was and the reason is in *error.
bool loadElements(const QString &path, Element *root, QString *error)
{
    ElementTree tree;
    if (!readXmlFile(path, tree, error))
        return false;
    *root = tree.root;
    return true;
}

// Builds one meter from several answers by the same route a scan takes. The index returned for one
// answer is passed in with the next, so that their records gather in a single list entry; -1
// stands for no entry yet.
TSlave_MBus meterOf(const TestMeter &identity, const QList<QByteArray> &answers)
{
    TSlaveMBusList slaves;
    int index = -1;
    for (const QByteArray &answer : answers) {
        quint8 done = 0;
        index = Add_Wired_Slave(slaves, rspUd(identity, answer), index, &done);
    }
    // value(0) gives a default meter if nothing was added, so a frame that fails to decode shows
    // up as failed expectations and not as a crash.
    return slaves.value(0);
}

// Two meters of a primary scan: a water meter with a volume, a BCD flow temperature (its
// entry unticked), a model version as two characters and a maximum in storage 2; and an
// electricity meter, partly ticked, with a digital input, a 12-digit BCD energy, a 64-bit
// energy and a value in a unit of its own.
TSlaveMBusList twoMeters()
{
    // The 1F that ends the first answer announces more records in a further telegram and is no
    // value itself. In 94 01 the first byte sets the extension bit, the function bits 01 for a
    // maximum and a 32-bit value; the extension byte 01 contributes storage 1 x 2 = 2.
    TSlave_MBus water = meterOf({1, 0x12345678, 0x0421, 1, 7}, {hexBytes("0413"
                                                                         "10270000"
                                                                         "0A5B"
                                                                         "2301"
                                                                         "1F"),
                                                                hexBytes("0DFD0C"
                                                                         "02"
                                                                         "4241"
                                                                         "9401"
                                                                         "13"
                                                                         "E8030000")});
    water.treeCheck = Qt::Checked;
    water.List_Var[1].treeCheck = Qt::Unchecked;
    // VIF 7C is followed by a unit in plain text: length 03, then 68 2F 33, which are the
    // characters h, / and 3. They are sent last character first, so the unit reads 3/h.
    TSlave_MBus electricity = meterOf({2, 0x00000042, 0x2C2D, 2, 2}, {hexBytes("01FD1B"
                                                                               "05"
                                                                               "0E03"
                                                                               "010203040506"
                                                                               "0703"
                                                                               "0100000000000000"
                                                                               "017C"
                                                                               "03682F33"
                                                                               "05")});
    electricity.treeCheck = Qt::PartiallyChecked;
    return {water, electricity};
}

// The framework creates a new fixture object for each test, so each one starts with an empty
// directory of its own, which goes away with the object.
class ScanWritersTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const char *name = "M_Bus.xml") const
    {
        return m_dir.filePath(QLatin1String(name));
    }

    // Options the tests share, with register numbers starting at 1. Append is not set here; tests
    // that add to an existing file set it to 1 themselves. The device code decides the layout: 4
    // groups the meters, and 13 can give each meter its own start register.
    TSaveConfXML options(int code = 11) const
    {
        TSaveConfXML o;
        o.XML_Code_Dev = code;
        o.Mod_Start = 1;
        o.Index_Baud = 3;
        o.Index_Par = 1;
        o.Cut_After = 3;
        o.SND_NKE = 1;
        o.File_Name = path();
        return o;
    }

    // The value of attribute name of every Variabile of the file, in order.
    QStringList variableAttribute(const QString &file, const char *name) const
    {
        Element root;
        QString error;
        // A file that cannot be read is recorded as a failure but does not stop here, since a
        // function that returns a value cannot use ASSERT. The result is then an empty list.
        EXPECT_TRUE(loadElements(file, &root, &error)) << error.toStdString();
        QStringList values;
        // The lambda calls itself, which it can do through the named std::function it captures by
        // reference. It visits a parent before its children, so values come in file order, and it
        // finds variables at whatever depth, below a group as well.
        const std::function<void(const Element &)> walk = [&](const Element &e) {
            if (e.element == QLatin1String("Variabile")) {
                const QString *value = e.attribute(QLatin1String(name));
                // A missing attribute still takes its place in the list, so the later values stay
                // lined up with their variables and the gap is visible in a failed comparison.
                values.append(value ? *value : QStringLiteral("(none)"));
            }
            for (const Element &child : e.children)
                walk(child);
        };
        walk(root);
        return values;
    }

    QTemporaryDir m_dir;
};

TEST_F(ScanWritersTest, newFileOfAPrimaryScan)
{
    ASSERT_TRUE(Save_XML_Conf_Wired(twoMeters(), options(), true));
    // Comparing bytes also fixes what a parser would not notice, such as the order of attributes,
    // the indentation and the line ends.
    EXPECT_EQ(readAll(path()), readAll(fixture("scan_new.xml")));
}

TEST_F(ScanWritersTest, networkModelReadsWhatTheScanWrote)
{
    ASSERT_TRUE(Save_XML_Conf_Wired(twoMeters(), options(), false));
    const MBusNetworkLoad load = loadMBusNetwork(path(), productRow(10));
    ASSERT_TRUE(load.complete) << load.message.toStdString();
    ASSERT_EQ(load.nodes.size(), 2);
    const TNodo &water = load.nodes[0];
    EXPECT_TRUE(water.Enable);
    EXPECT_EQ(water.Description, "AAA");
    EXPECT_EQ(water.Node_ID_Primary, 1);
    // The identification number holds one decimal digit in each four bits, so 0x12345678 is read
    // back as decimal 12345678 and not as the number's binary value. In the same way 0x00000042
    // becomes 42 for the second meter.
    EXPECT_EQ(water.Node_ID_Secondary, 12345678);
    EXPECT_EQ(water.Send_SNK, 1);
    EXPECT_EQ(water.Cut_After, 3);
    ASSERT_EQ(water.Var_List.size(), 4);
    EXPECT_EQ(water.Var_List[0].Description, "Volume m3 (U0S0T0)");
    EXPECT_EQ(water.Var_List[0].Type_Of_Data, 2);
    EXPECT_EQ(water.Var_List[0].Dimension, 2);
    EXPECT_FALSE(water.Var_List[1].Enable);
    EXPECT_EQ(water.Var_List[1].Dimension, 1);
    // The last argument of the save call is false here. In registersRunOnAcrossMetersBySize it is
    // true, and the same BCD value is written with BCDtoINT 1, while its Dim of 1 is the same in
    // both.
    EXPECT_FALSE(water.Var_List[1].BCDtoINT);
    EXPECT_EQ(water.Var_List[2].Dimension, 7);
    EXPECT_EQ(water.Var_List[2].Length, 2);
    EXPECT_EQ(water.Var_List[2].VIFE, 7);
    EXPECT_EQ(water.Var_List[3].Function_Field, 2);
    EXPECT_EQ(water.Var_List[3].Storage_Number, 2u);
    // Positions count from 1 and run on over both answers: the maximum is the second record of the
    // second answer but the fourth of the meter. The 1F between them is not counted.
    EXPECT_EQ(water.Var_List[3].Position, 4);
    // Partly ticked still counts as enabled.
    const TNodo &electricity = load.nodes[1];
    EXPECT_TRUE(electricity.Enable);
    EXPECT_EQ(electricity.Node_ID_Secondary, 42);
    ASSERT_EQ(electricity.Var_List.size(), 4);
    EXPECT_EQ(electricity.Var_List[1].Dimension, 5);
    EXPECT_EQ(electricity.Var_List[3].Type_Of_Data, 21);
    EXPECT_EQ(electricity.Var_List[3].VIF_ASCII, "3/h");
}

TEST_F(ScanWritersTest, uncheckedMeterIsReadBackDisabled)
{
    TSlaveMBusList meters = twoMeters();
    meters[1].treeCheck = Qt::Unchecked;
    // A meter without any tick state must be told apart from an unticked one: it is read back as
    // enabled.
    meters[0].treeCheck.reset();
    ASSERT_TRUE(Save_XML_Conf_Wired(meters, options(), false));
    const MBusNodes nodes = loadMBusNetwork(path(), productRow(10)).nodes;
    ASSERT_EQ(nodes.size(), 2);
    EXPECT_TRUE(nodes[0].Enable);
    EXPECT_FALSE(nodes[1].Enable);
}

TEST_F(ScanWritersTest, registersRunOnAcrossMetersBySize)
{
    // A register holds two bytes or four BCD digits. From 1 the volume takes two registers, the
    // temperature one (3), the text one (4) and the maximum two (5 and 6); the second meter goes
    // on at 7 with one, then three for 12 digits (8 to 10), four for 8 bytes (11 to 14), and 15.
    // The unticked temperature does use up its register here.
    ASSERT_TRUE(Save_XML_Conf_Wired(twoMeters(), options(), true));
    // 4 bytes, 4 BCD digits, 2 characters, 4 bytes; 1 byte, 12 BCD digits, 8 bytes, 1 byte.
    EXPECT_EQ(variableAttribute(path(), "ModReg"),
              QStringList({"1", "3", "4", "5", "7", "8", "11", "15"}));
    EXPECT_EQ(variableAttribute(path(), "Dim"),
              QStringList({"2", "1", "7", "2", "0", "5", "3", "0"}));
    EXPECT_EQ(variableAttribute(path(), "BCDtoINT"),
              QStringList({"0", "1", "0", "0", "0", "1", "0", "0"}));
}

TEST_F(ScanWritersTest, eachMeterFromItsOwnStartRegister)
{
    TSaveConfXML o = options(13);
    o.StartModnode = 1;
    // Start registers are matched to meters by position in the list. With the state and the
    // identification number switched on, a meter begins with one register for the state and two
    // for the number, so the first meter has 100, then 101 and 102, and its values start at 103.
    o.SMN_Array = {100, 200};
    o.En_NodeState = true;
    o.En_IdeNum = true;
    TSlaveMBusList meters = twoMeters();
    meters.append(meters[0]); // no entry in SMN_Array: starts at 1
    ASSERT_TRUE(Save_XML_Conf_Wired(meters, o, false));
    Element root;
    QString error;
    ASSERT_TRUE(loadElements(path(), &root, &error));
    ASSERT_EQ(root.children.size(), 3);
    const auto node = [&root](int n, const char *name) {
        const QString *value = root.children[n].attribute(QLatin1String(name));
        // A missing attribute becomes an empty string, which matches none of the expected numbers,
        // so the test fails without following a null pointer.
        return value ? *value : QString();
    };
    EXPECT_EQ(node(0, "Node_State"), "100");
    EXPECT_EQ(node(0, "Ident_Num"), "101");
    EXPECT_EQ(node(1, "Node_State"), "200");
    EXPECT_EQ(node(2, "Node_State"), "1");
    EXPECT_EQ(node(0, "MBus_Type"), "1");
    // The unticked value keeps its register for the next one.
    EXPECT_EQ(variableAttribute(path(), "ModReg").mid(0, 8),
              QStringList({"103", "105", "105", "106", "203", "204", "207", "211"}));
}

TEST_F(ScanWritersTest, variableLengthValuesTakeHalfTheirBytesRoundedUp)
{
    const TSlave_MBus meter = meterOf({1, 0x1}, {hexBytes("0DFD0C"
                                                          "02"
                                                          "4241"
                                                          "0DFD0C"
                                                          "06"
                                                          "414243444546"
                                                          "0113"
                                                          "05")});
    ASSERT_TRUE(Save_XML_Conf_Wired({meter}, options(), false));
    // Length is the number of characters for a text and 0 for a value of fixed size. The first
    // text fills one register and the second, with 6 characters, three, so the values stand at 1,
    // 2 and 5.
    EXPECT_EQ(variableAttribute(path(), "Length"), QStringList({"2", "6", "0"}));
    EXPECT_EQ(variableAttribute(path(), "ModReg"), QStringList({"1", "2", "5"}));
}

TEST_F(ScanWritersTest, groupedDevicesGetAGroupPerRun)
{
    TSaveConfXML o = options(4);
    ASSERT_TRUE(Save_XML_Conf_Wired(twoMeters(), o, false));
    // The second run changes the baud rate index as well, so the new group can be told from the
    // first by its own settings.
    o.Append = 1;
    o.Index_Baud = 5;
    ASSERT_TRUE(Save_XML_Conf_Wired({twoMeters()[0]}, o, false));
    Element root;
    QString error;
    ASSERT_TRUE(loadElements(path(), &root, &error));
    ASSERT_EQ(root.children.size(), 2);
    EXPECT_EQ(root.children[0].element, "Group");
    EXPECT_EQ(root.children[0].children.size(), 2);
    EXPECT_EQ(*root.children[1].attribute(u"Baudrate"), "5");
    EXPECT_EQ(*root.children[1].attribute(u"Parity"), "1");
    ASSERT_EQ(root.children[1].children.size(), 1);
    const Element &node = root.children[1].children[0];
    EXPECT_EQ(*node.attribute(u"ID"), "1");
    EXPECT_EQ(*node.attribute(u"Secondary_address"), "12345678");
}

TEST_F(ScanWritersTest, appendingKeepsTheFileAndAddsAfterIt)
{
    const QByteArray editorFile = readAll(fixture("editor_network.xml"));
    // Stops on an empty fixture, because the save below would then have no network to add to and
    // its failure would point at the wrong place.
    ASSERT_FALSE(editorFile.isEmpty());
    ASSERT_TRUE(writeAll(path(), editorFile));
    TSaveConfXML o = options();
    o.Append = 1;
    ASSERT_TRUE(Save_XML_Conf_Wired({twoMeters()[1]}, o, false));
    EXPECT_EQ(readAll(path()), readAll(fixture("scan_appended.xml")));
    const MBusNetworkLoad load = loadMBusNetwork(path(), productRow(10));
    ASSERT_TRUE(load.complete);
    ASSERT_EQ(load.nodes.size(), 2);
    EXPECT_EQ(load.nodes[0].Description, "Heat");
    EXPECT_EQ(load.nodes[1].Description, "KAM");
}

TEST_F(ScanWritersTest, nothingToSaveLeavesTheFileAlone)
{
    // The content is deliberately no XML. Append is not set, so a save that went ahead would
    // replace it; finding it unchanged shows that an empty list returns false before the file is
    // touched.
    ASSERT_TRUE(writeAll(path(), "old"));
    EXPECT_FALSE(Save_XML_Conf_Wired({}, options(), false));
    EXPECT_FALSE(Save_XML_Conf_Wireless({}, options(), false));
    EXPECT_EQ(readAll(path()), "old");
}

TEST_F(ScanWritersTest, failuresRaiseAndKeepTheFile)
{
    {
        SCOPED_TRACE("file to add to is broken");
        ASSERT_TRUE(writeAll(path(), "<M-Bus_Network><Nodo"));
        TSaveConfXML o = options();
        o.Append = 1;
        EXPECT_THROW(Save_XML_Conf_Wired(twoMeters(), o, false), TessalineError);
        // The exception alone is not enough: the damaged file must also keep its bytes, so the
        // writer may not replace it before it has read it in full.
        EXPECT_EQ(readAll(path()), "<M-Bus_Network><Nodo");
    }
    {
        SCOPED_TRACE("file to add to is gone");
        TSaveConfXML o = options();
        o.Append = 1;
        o.File_Name = path("missing.xml");
        // Adding to a file that does not exist is an error and not a reason to start a new one.
        EXPECT_THROW(Save_XML_Conf_Wired(twoMeters(), o, false), TessalineError);
    }
    {
        SCOPED_TRACE("a folder where the file should be");
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.xml")));
        TSaveConfXML o = options();
        o.File_Name = path("folder.xml");
        EXPECT_THROW(Save_XML_Conf_Wired(twoMeters(), o, false), TessalineError);
        EXPECT_THROW(Save_XML_File_DLL(twoMeters(), path("folder.xml")), TessalineError);
        // The folder must still be a folder afterwards: replacing the target may not remove what
        // stands in its way.
        EXPECT_TRUE(QFileInfo(path("folder.xml")).isDir());
    }
}

TSlave_wMBus wirelessMeter()
{
    TSlave_wMBus meter;
    meter.ALA_Manufacturer = 0x2C2D;
    meter.ALA_Manu_str = QStringLiteral("KAM");
    meter.ALA_Address = 0x12345678;
    meter.ALA_Version = 0x1B;
    meter.ALA_DeviceType = 0x16;
    meter.Cripted = true;
    meter.Enable_Key = true;
    // The key bytes run from C0 to CF, a pattern that does not occur in the meter's other data, so
    // that a search of the output can tell whether the key got into it.
    for (int i = 0; i < 16; ++i)
        meter.Key[i] = quint8(0xC0 + i);
    Decode_Records(meter.List_Var,
                   hexBytes("2F2F"
                            "0413"
                            "10270000"
                            "2F"
                            "026C"
                            "013C"
                            "2F"),
                   TMBusType::mtWireless);
    // Decode_Records keeps fillers as entries of the list: two fillers, the volume at index 2, a
    // filler, then the date at index 4, which is unticked here.
    meter.List_Var[4].Enable = false;
    return meter;
}

TEST_F(ScanWritersTest, wirelessMetersWithoutTheirKeys)
{
    TSaveConfXML o = options();
    ASSERT_TRUE(Save_XML_Conf_Wireless({wirelessMeter()}, o, true));
    const QByteArray bytes = readAll(path());
    EXPECT_EQ(bytes, readAll(fixture("scan_wireless.xml")));
    EXPECT_FALSE(bytes.contains("Key_"));
    // Looks for the key in both forms it could take: as hex digits, in capitals after toUpper() so
    // that the case does not matter, and as decimal numbers, where the first byte 0xC0 is 192.
    EXPECT_FALSE(bytes.toUpper().contains("C0C1C2"));
    EXPECT_FALSE(bytes.contains("192"));
    // Fillers are counted in the positions but not written.
    EXPECT_EQ(variableAttribute(path(), "Position"), QStringList({"3", "5"}));
    EXPECT_EQ(variableAttribute(path(), "Enable"), QStringList({"1", "0"}));
    const MBusNodes nodes = loadMBusNetwork(path(), productRow(10)).nodes;
    ASSERT_EQ(nodes.size(), 1);
    EXPECT_EQ(nodes[0].Description, "KAM");
    EXPECT_EQ(nodes[0].Var_List.size(), 2);
}

TEST_F(ScanWritersTest, scanExports)
{
    // The result needs no check, because a failed wired export raises an error, as the folder case
    // in failuresRaiseAndKeepTheFile shows.
    Save_XML_File_DLL(twoMeters(), path("wired_export.xml"));
    EXPECT_EQ(readAll(path("wired_export.xml")), readAll(fixture("export_wired.xml")));
    Save_Wireless_XML_File_DLL({wirelessMeter()}, path("wireless_export.xml"));
    EXPECT_EQ(readAll(path("wireless_export.xml")), readAll(fixture("export_wireless.xml")));
}

} // namespace
