// "M_Bus.xml" as the network editor reads and writes it, and as the communication
// settings count it.

#include "tables_bus/MBusNetworkFile.h"

#include "shared/Errors.h"

#include "ProductTypes.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds the path of a read-only sample in the test data folder. Files that a test creates go
// through write() into the temporary folder instead.
QString fixture(const char *name)
{
    return testDataDir("tables_bus") + QLatin1Char('/') + QLatin1String(name);
}

// Each test gets a fresh object of this fixture, hence its own folder, so files written by one
// test cannot be seen by another.
class MBusFileTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test works with paths inside a
    // folder that was not created.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Returns the full path so that a call can be nested straight into a load. With the default
    // name, a second call in the same test replaces the file of the first.
    QString write(const QByteArray &bytes, const char *name = "M_Bus.xml")
    {
        const QString path = m_dir.filePath(QLatin1String(name));
        // EXPECT rather than ASSERT: the ASSERT macros return without a value, which does not
        // compile in a function returning a QString.
        EXPECT_TRUE(writeAll(path, bytes));
        return path;
    }

    // Removes the folder and its content when the fixture is destroyed, so it has to outlive every
    // path handed out by write().
    QTemporaryDir m_dir;
};

// The type-21 fixture as the editor holds it.
MBusNodes expectedType21()
{
    TNodo node;
    node.Description = "Water";
    node.Node_ID_Primary = 7;
    node.Node_State = 1;
    node.Ident_Num = 1;
    // The values are positional and follow the member order of MBusSnmpSettings. The three groups
    // NS, IN and Var differ in every text and mix their flags, so a loader that swapped groups or
    // fields would not compare equal.
    node.NS = {"Public", true, false, 0, "waterState", "192.168.1.10", "WS"};
    node.IN = {"", false, true, 60000, "waterIdent", "10.0.0.1", ""};
    TVariabile volume;
    volume.Description = "Volume";
    volume.Type_Of_Data = 2;
    volume.Dimension = 2;
    volume.Conv_Float = true;
    volume.Var = {"Private", false, true, 1000, "volume", "192.168.1.20", "VOL"};
    node.Var_List = {volume};
    return {node};
}

TEST_F(MBusFileTest, EditorFilesRoundTripByteForByte)
{
    // Each fixture is paired with the product type whose row selects its format; reading or
    // writing it with the other row drops or defaults the SNMP part.
    for (const auto &[type, name] :
         {std::pair{10, "network_type10.xml"}, std::pair{21, "network_type21.xml"}}) {
        SCOPED_TRACE(name);
        const MBusNetworkLoad load = loadMBusNetwork(fixture(name), productRow(type));
        ASSERT_TRUE(load.complete) << load.message.toStdString();
        QString error;
        // The comparison covers the whole file, so attribute order, line ends and the closing
        // comment count too. A refused write returns no bytes and fails here as well.
        EXPECT_EQ(mbusNetworkBytes(load.nodes, productRow(type), &error), readAll(fixture(name)));
    }

    // The round trip alone would miss an error made alike in reading and writing, so the loaded
    // values are also compared with a network built by hand.
    EXPECT_EQ(loadMBusNetwork(fixture("network_type21.xml"), productRow(21)).nodes,
              expectedType21());

    const MBusNodes nodes = loadMBusNetwork(fixture("network_type10.xml"), productRow(10)).nodes;
    ASSERT_EQ(nodes.size(), 2);
    const TVariabile &energy = nodes[0].Var_List[0];
    // 4294967295 is 2^32 - 1, the largest unsigned 32-bit value; a signed 32-bit conversion on the
    // way would lose it.
    EXPECT_EQ(energy.Storage_Number, 4294967295u);
    EXPECT_EQ(energy.Tariff, 1048575);
    EXPECT_TRUE(energy.Scale);
    EXPECT_EQ(energy.Post_Operation, 3);
    const TVariabile &flow = nodes[0].Var_List[1];
    EXPECT_FALSE(flow.Enable);
    // The ampersand and the quotes have to be escaped inside an XML attribute; the loaded text
    // holds the plain characters again.
    EXPECT_EQ(flow.Description, "Flow & \"return\"");
    // 2147483648 is 2^31, the first value that no longer fits a signed 32-bit integer.
    EXPECT_EQ(flow.Storage_Number, 2147483648u);
    EXPECT_EQ(flow.VIF_ASCII, "m3/h");
    EXPECT_EQ(flow.Length, 191);
    EXPECT_EQ(flow.Position, 100);
    EXPECT_FALSE(nodes[1].Enable);
    EXPECT_EQ(nodes[1].Node_ID_Type, 1);
    EXPECT_EQ(nodes[1].Node_ID_Secondary, 99999999);
    EXPECT_EQ(nodes[1].Cut_After, 249);
}

TEST_F(MBusFileTest, EmptyNetworkIsTheRootAndTheComment)
{
    QString error;
    // With no nodes the root closes itself, and the version comment still follows it. Both lines
    // end in CR LF.
    EXPECT_EQ(mbusNetworkBytes({}, productRow(10), &error),
              QByteArray("<M-Bus_Network/>\r\n<!--SW_VERSION = 1.310-->\r\n"));
}

TEST_F(MBusFileTest, SnmpSettingsBelongToType21Only)
{
    // A type-10 file read for type 21: no float conversion, empty SNMP settings.
    const MBusNodes as21 = loadMBusNetwork(fixture("network_type10.xml"), productRow(21)).nodes;
    EXPECT_FALSE(as21[0].Var_List[0].Conv_Float);
    // A default-constructed MBusSnmpSettings stands for "no settings", the same value a type-21
    // file without the attributes gives in ReadingRules.
    EXPECT_EQ(as21[0].NS, MBusSnmpSettings());
    // A type-21 file read for type 10 loses them on the next save.
    const MBusNodes as10 = loadMBusNetwork(fixture("network_type21.xml"), productRow(10)).nodes;
    // The fixture sets Conv_Float on this variable, so false shows that the type-10 load drops it
    // already; the save below then has nothing to write.
    EXPECT_FALSE(as10[0].Var_List[0].Conv_Float);
    QString error;
    const QByteArray saved = mbusNetworkBytes(as10, productRow(10), &error);
    EXPECT_FALSE(saved.contains("NS_")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("Conv_Float"));
}

struct ReadingCase
{
    // Shown by SCOPED_TRACE when a check fails, since the checks themselves do not tell which case
    // they belong to.
    const char *name;
    int productType;
    const char *node;     // the Nodo element's attributes besides Descrizione
    const char *variable; // the Variabile element's attributes besides the required ones
    // Receives the single node of the file. Reading Var_List[0] relies on the one variable that
    // ReadingRules puts into every file.
    std::function<void(const TNodo &)> check;
};

// In these cases an optional attribute that is absent or unreadable falls back to a default and
// the load still completes. Only the required attributes, tested further down, end a load.
const ReadingCase readingCases[] = {
    {"missing Enable_Node reads as enabled", 10, "", "",
     [](const TNodo &n) { EXPECT_TRUE(n.Enable); }},
    {"Enable_Node 0 reads as disabled", 10, "Enable_Node=\"0\"", "",
     [](const TNodo &n) { EXPECT_FALSE(n.Enable); }},
    {"any other Enable_Node reads as enabled", 10, "Enable_Node=\"no\"", "",
     [](const TNodo &n) { EXPECT_TRUE(n.Enable); }},
    {"legacy ID of a secondary node", 10, "ID=\"7\" Node_ID_Type=\"1\" ID_Primary=\"9\"", "",
     [](const TNodo &n) {
         // Node_ID_Type 1 sends the old ID to the secondary address, 7. ID_Primary="9" is then not
         // used and the primary address stays at its default 1.
         EXPECT_EQ(n.Node_ID_Secondary, 7);
         EXPECT_EQ(n.Node_ID_Primary, 1);
     }},
    {"legacy ID of a primary node", 10, "ID=\"$0C\"", "",
     [](const TNodo &n) {
         // A leading $ marks hexadecimal: $0C is 12. Without Node_ID_Type the node is primary, so
         // the old ID lands in the primary address.
         EXPECT_EQ(n.Node_ID_Primary, 12);
         EXPECT_EQ(n.Node_ID_Secondary, 1);
     }},
    {"an ID that is no number leaves the two addresses", 10,
     "ID=\"7a\" ID_Primary=\"3\" ID_Secondary=\"abc\"", "",
     [](const TNodo &n) {
         // "7a" is rejected whole, not read as 7, so the two separate attributes count: 3 is
         // taken, and "abc" gives the default 1.
         EXPECT_EQ(n.Node_ID_Primary, 3);
         EXPECT_EQ(n.Node_ID_Secondary, 1);
     }},
    {"8-bit fields keep the low 8 bits", 10, "Node_State=\"257\" Cut_After=\"300\"", "",
     [](const TNodo &n) {
         // Values are cut, not limited: 257 - 256 = 1 and 300 - 256 = 44.
         EXPECT_EQ(n.Node_State, 1);
         EXPECT_EQ(n.Cut_After, 44);
     }},
    {"storage number in hexadecimal", 10, "", "StoNumber=\"$FFFFFFFF\"",
     [](const TNodo &n) { EXPECT_EQ(n.Var_List[0].Storage_Number, 4294967295u); }},
    {"storage number beyond 32 bits is the default", 10, "", "StoNumber=\"4294967296\"",
     [](const TNodo &n) { EXPECT_EQ(n.Var_List[0].Storage_Number, 0u); }},
    {"variable Enable other than 1 is off", 10, "", "Enable=\"Y\"",
     [](const TNodo &n) { EXPECT_FALSE(n.Var_List[0].Enable); }},
    {"defaults of a bare variable", 10, "", "",
     [](const TNodo &n) {
         // A variable without Enable is off, while a node without Enable_Node is on. The two
         // defaults are opposite and must not be merged.
         const TVariabile &v = n.Var_List[0];
         EXPECT_FALSE(v.Enable);
         EXPECT_EQ(v.Position, 1);
         EXPECT_EQ(v.Unita, 0);
         EXPECT_EQ(v.VIF_ASCII, "");
     }},
    {"type 10 ignores Conv_Float", 10, "", "Conv_Float=\"1\"",
     [](const TNodo &n) { EXPECT_FALSE(n.Var_List[0].Conv_Float); }},
    {"type 21 without SNMP attributes", 21, "", "",
     [](const TNodo &n) {
         EXPECT_EQ(n.NS, MBusSnmpSettings());
         EXPECT_EQ(n.IN, MBusSnmpSettings());
         EXPECT_EQ(n.Var_List[0].Var, MBusSnmpSettings());
     }},
    {"type 21 SNMP flags are off only as 0", 21,
     "NS_OnChange=\"yes\" NS_OnTimer=\"0\" IN_OnTimer=\"\" IN_Timer=\"x\"", "Var_OnTimer=\"1\"",
     [](const TNodo &n) {
         // Here "yes" and even an empty text switch a flag on and just "0" switches it off, unlike
         // the variable's Enable, where "Y" is off. A timer that is no number reads as 0.
         EXPECT_TRUE(n.NS.OnChange);
         EXPECT_FALSE(n.NS.OnTimer);
         EXPECT_TRUE(n.IN.OnTimer);
         EXPECT_EQ(n.IN.Timer, 0);
         EXPECT_TRUE(n.Var_List[0].Var.OnTimer);
     }},
};

TEST_F(MBusFileTest, ReadingRules)
{
    for (const ReadingCase &c : readingCases) {
        SCOPED_TRACE(c.name);
        // The four required variable attributes are always present, so a case can only fail on the
        // attribute it adds. An empty c.node or c.variable leaves just a blank inside the tag.
        const QByteArray xml = QByteArray("<M-Bus_Network><Nodo Descrizione=\"M\" ") + c.node +
                               "><Variabile Desc=\"V\" Type=\"0\" Fun_Field=\"0\" Dim=\"0\" " +
                               c.variable + "/></Nodo></M-Bus_Network>";
        const MBusNetworkLoad load = loadMBusNetwork(write(xml), productRow(c.productType));
        ASSERT_TRUE(load.complete) << load.message.toStdString();
        // Fatal, because the check below indexes the first node.
        ASSERT_EQ(load.nodes.size(), 1);
        c.check(load.nodes[0]);
    }
}

TEST_F(MBusFileTest, RequiredAttributeEndsTheLoadKeepingWhatWasRead)
{
    const struct
    {
        const char *name;
        const char *secondNode;
        const char *message;
        int variablesOfSecondNode; // -1: the second node was not read
    } cases[] = {
        {"node without Descrizione", "<Nodo/>", "node 2: the attribute Descrizione is missing.",
         -1},
        {"variable without Desc",
         "<Nodo Descrizione=\"B\"><Variabile Type=\"0\" Fun_Field=\"0\" Dim=\"0\"/></Nodo>",
         "node 2, variable 1: the attribute Desc is missing.", 0},
        {"Type that is no number",
         "<Nodo Descrizione=\"B\"><Variabile Desc=\"a\" Type=\"0\" Fun_Field=\"0\" Dim=\"0\"/>"
         "<Variabile Desc=\"b\" Type=\"abc\" Fun_Field=\"0\" Dim=\"0\"/></Nodo>",
         "node 2, variable 2: the attribute Type holds 'abc', which is not a valid integer "
         "value.",
         1},
        {"missing Fun_Field",
         "<Nodo Descrizione=\"B\"><Variabile Desc=\"a\" Type=\"0\" Dim=\"0\"/></Nodo>",
         "node 2, variable 1: the attribute Fun_Field is missing.", 0},
        {"empty Dim",
         "<Nodo Descrizione=\"B\"><Variabile Desc=\"a\" Type=\"0\" Fun_Field=\"0\" Dim=\"\"/>"
         "</Nodo>",
         "node 2, variable 1: the attribute Dim holds '', which is not a valid integer value.", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The first node is valid in every case, so there is something to keep when the second one
        // fails.
        const QString path = write(QByteArray("<M-Bus_Network><Nodo Descrizione=\"A\"/>") +
                                   c.secondNode + "</M-Bus_Network>");
        const MBusNetworkLoad load = loadMBusNetwork(path, productRow(10));
        EXPECT_TRUE(load.fileFound);
        EXPECT_FALSE(load.complete);
        // Nodes and variables are numbered from 1 in the message, although the lists are indexed
        // from 0.
        EXPECT_EQ(load.message, "Error in " + path + ", " + c.message);
        // A node enters the list once its own attributes are read, before its variables. A bad
        // variable therefore leaves the node with the variables ahead of it: "abc" in variable 2
        // keeps 1 variable, while a node without Descrizione is not added at all.
        ASSERT_EQ(load.nodes.size(), c.variablesOfSecondNode < 0 ? 1 : 2);
        if (c.variablesOfSecondNode >= 0) {
            EXPECT_EQ(load.nodes[1].Var_List.size(), c.variablesOfSecondNode);
        }
    }
}

TEST_F(MBusFileTest, MissingAndBrokenFiles)
{
    // A missing file is a normal start with an empty network: the load counts as complete, and
    // fileFound alone tells it from an existing file.
    const MBusNetworkLoad missing = loadMBusNetwork(m_dir.filePath("none.xml"), productRow(10));
    EXPECT_FALSE(missing.fileFound);
    EXPECT_TRUE(missing.complete);
    EXPECT_TRUE(missing.nodes.isEmpty());

    // Neither element is closed, so the XML itself is malformed, rather than an attribute being
    // wrong.
    const QString path = write("<M-Bus_Network><Nodo Descrizione=\"A\">");
    const MBusNetworkLoad broken = loadMBusNetwork(path, productRow(10));
    EXPECT_FALSE(broken.complete);
    EXPECT_TRUE(broken.message.contains(path)) << broken.message.toStdString();

    // A declaration or a comment before the root does not hide the network.
    const MBusNetworkLoad declared = loadMBusNetwork(
        write("<?xml version=\"1.0\"?><!--x--><M-Bus_Network><Nodo Descrizione=\"A\"/>"
              "</M-Bus_Network>"),
        productRow(10));
    EXPECT_EQ(declared.nodes.size(), 1);
}

TEST_F(MBusFileTest, TextTheFileCannotKeepIsNotWritten)
{
    TNodo node;
    // XML 1.0 has no way to hold the control character 7, not even as a character reference. The
    // writer must refuse it, or the file could not be read back.
    node.Description = QStringLiteral("bell\x07");
    QString error;
    EXPECT_TRUE(mbusNetworkBytes({node}, productRow(10), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(MBusFileTest, SettingsCountFollowsItsOwnReadingRules)
{
    // No file counts the same 1 as an empty network does in the editor's count.
    EXPECT_EQ(mbusSettingsByteCount(m_dir.filePath("none.xml")), 1);
    EXPECT_EQ(mbusSettingsByteCount(fixture("network_type10.xml")), 10);

    const struct
    {
        const char *name;
        const char *variable;
        // The node's Var_List_Type: "0" lists variables by type and makes Type required, "1" lists
        // them by position and leaves Type unread.
        const char *listType;
        const char *message; // empty: counts 1 + the value's bytes
        int bytes;
    } cases[] = {
        {"Dim is required", "Type=\"0\"", "0", "the attribute Dim is missing.", 0},
        {"Type is required by type", "Dim=\"1\"", "0", "the attribute Type is missing.", 0},
        {"Type is not read by position", "Dim=\"1\"", "1", "", 2},
        {"Dim that is no number", "Dim=\"two\" Type=\"0\"", "0",
         "the attribute Dim holds 'two', which is not a valid integer value.", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Descrizione, Desc and Fun_Field are left out on purpose: loadMBusNetwork would stop on
        // them, but this count does not ask for them.
        const QString path =
            write(QByteArray("<M-Bus_Network><Nodo Var_List_Type=\"") + c.listType +
                  "\"><Variabile Enable=\"1\" " + c.variable + "/></Nodo></M-Bus_Network>");
        if (QByteArray(c.message).isEmpty()) {
            EXPECT_EQ(mbusSettingsByteCount(path), c.bytes);
            continue;
        }
        try {
            mbusSettingsByteCount(path);
            // Reached only if nothing was thrown. The failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << "counted";
        } catch (const TessalineError &e) {
            EXPECT_EQ(e.message(), "Error in " + path + ", node 1, variable 1: " + c.message);
        }
    }
    // Malformed XML throws here, whereas loadMBusNetwork reports it through complete and message.
    // Callers of the two need different error handling.
    EXPECT_THROW(mbusSettingsByteCount(write("<M-Bus_Network>")), TessalineError);
}

} // namespace
