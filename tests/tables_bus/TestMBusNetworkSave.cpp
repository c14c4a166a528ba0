// The M-Bus network's byte count, the budget on OK, the settings taken from "ParGen.xml"
// and the save of "M_Bus.xml" with the automatic output size.

#include "tables_bus/MBusNetworkFile.h"
#include "tables_bus/MBusNetworkSave.h"

#include "shared/ULanguage.h"

#include "ProductTypes.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class MBusSaveTest : public ::testing::Test
{
protected:
    // Runs before each test body, so the default texts are loaded by the time Budget compares
    // whole messages.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Load_Default_Texts();
    }

    // Only joins the name to the folder and creates nothing, so it also serves for files that must
    // be absent.
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

    QTemporaryDir m_dir;
};

TVariabile value(qint32 dimension)
{
    // Everything but the dimension keeps its default. That includes Enable, which is on here,
    // although a variable read from a file without the attribute is off.
    TVariabile v;
    v.Dimension = dimension;
    return v;
}

TNodo nodeWith(QList<TVariabile> variables, quint8 listType = 0)
{
    // List type 0 lists the variables by type, 1 by position; the byte count treats six-byte
    // values differently in the two.
    TNodo node;
    node.Var_List = std::move(variables);
    node.Var_List_Type = listType;
    return node;
}

TEST_F(MBusSaveTest, ByteCount)
{
    // These two settings cost 5 bytes together, with nothing added on top: the 1 of an empty
    // network is a minimum, not an offset.
    TNodo stateAndIdent;
    stateAndIdent.Node_State = 1;
    stateAndIdent.Ident_Num = 1;
    // Dimension 1 alone would count 2 bytes, so a result of 6 can only come from the time point
    // rule.
    TVariabile timePoint = value(1);
    timePoint.Type_Of_Data = mbusTimePointType;
    timePoint.TP_Mod_Regs = true;
    // The data type stays at its default, so the flag works only in a list by position, giving 6.
    // By type it is ignored and dimension 0 gives 1.
    TVariabile sixBytesAnyType = value(0);
    sixBytesAnyType.TP_Mod_Regs = true;
    // Dimension 3 would count 8 bytes; the forced 32-bit integer brings it down to 4. The float
    // below goes the other way, from 1 to 4.
    TVariabile forced = value(3);
    forced.ForceInteger32 = true;
    TVariabile floated = value(0);
    floated.Conv_Float = true;
    TVariabile scaled = value(1);
    scaled.Scale = true;
    // Dimension 7 takes its size from Length, so 191 bytes here, and 192 for the copy with the
    // scale byte.
    TVariabile longest = value(7);
    longest.Length = 191;
    TVariabile longestScaled = longest;
    longestScaled.Scale = true;
    // Its 8 bytes, like the 5 of the disabled node, would show in the total if they were counted.
    // The case expects just the 2 of value(1).
    TVariabile disabled = value(3);
    disabled.Enable = false;
    TNodo disabledNode = stateAndIdent;
    disabledNode.Enable = false;

    const struct
    {
        const char *name;
        MBusNodes nodes;
        qint32 bytes;
    } cases[] = {
        {"empty network counts 1", {}, 1},
        {"node without any byte counts 1", {TNodo()}, 1},
        {"state and identification bytes", {stateAndIdent}, 5},
        {"time point of six bytes by type", {nodeWith({timePoint})}, 6},
        {"six bytes for any type by position", {nodeWith({sixBytesAnyType}, 1)}, 6},
        {"six bytes by type only for a time point", {nodeWith({sixBytesAnyType})}, 1},
        {"forced integer whatever its dimension", {nodeWith({forced})}, 4},
        {"float", {nodeWith({floated})}, 4},
        {"scale adds a byte", {nodeWith({scaled})}, 3},
        {"variable length", {nodeWith({longest})}, 191},
        {"variable length with scale", {nodeWith({longestScaled})}, 192},
        {"dimensions 0 to 6",
         {nodeWith({value(0), value(1), value(2), value(3), value(4), value(5), value(6)})},
         1 + 2 + 4 + 8 + 3 + 6 + 4},
        {"dimension outside the list", {nodeWith({value(9)})}, 2},
        {"disabled nodes and variables", {disabledNode, nodeWith({disabled, value(1)})}, 2},
    };
    // EXPECT lets the other cases run after a failure, and the name tells which one failed.
    for (const auto &c : cases)
        EXPECT_EQ(Calcola_Byte_Usati(c.nodes), c.bytes) << c.name;
}

TEST_F(MBusSaveTest, Budget)
{
    // The order is automatic count, working mode, output size set by hand, SNMP map type. The size
    // of 100 is far below the fixed limits, so a case that used the wrong limit would get another
    // verdict.
    const MBusEditorSettings normal{false, 0, 100, 1};
    const MBusEditorSettings automatic{true, 0, 100, 1};
    const MBusEditorSettings singleSlave{false, 1, 100, 1};
    const MBusEditorSettings singleSlaveAutomatic{true, 1, 100, 1};
    using V = MBusBudgetVerdict;
    // Limits are tested in pairs, the last count that passes and the first that does not. Type 21
    // has its own limit whatever the size by hand. For type 10 the automatic count refuses, a size
    // by hand only warns, and working mode 1 lifts the limit unless the count is automatic.
    const struct
    {
        const char *name;
        int type;
        MBusEditorSettings settings;
        qint32 count;
        V verdict;
        QString message;
    } cases[] = {
        {"SNMP gateway at its limit", 21, normal, 1024, V::Pass, ""},
        {"SNMP gateway beyond it", 21, normal, 1025, V::Refused,
         "Error!! Bytes Used for the configuration are more of 1024"},
        {"automatic count at its limit", 10, automatic, 1439, V::Pass, ""},
        {"automatic count beyond it", 10, automatic, 1440, V::Refused,
         "Error!! Bytes Used for the configuration are more of 1440"},
        {"size by hand reached", 10, normal, 100, V::Pass, ""},
        {"size by hand exceeded", 10, normal, 101, V::Warned,
         "Warning!! Bytes Used for the configuration are major of the Bytes set in the Set "
         "Communication Section (100)"},
        {"single slave without limit", 10, singleSlave, 5000, V::Pass, ""},
        {"single slave with the automatic count", 10, singleSlaveAutomatic, 1440, V::Refused,
         "Error!! Bytes Used for the configuration are more of 1440"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const MBusBudget budget = checkMBusBudget(productRow(c.type), c.settings, c.count);
        EXPECT_EQ(budget.verdict, c.verdict);
        EXPECT_EQ(budget.message, c.message);
    }
}

TEST_F(MBusSaveTest, SettingsFromParGen)
{
    const struct
    {
        const char *name;
        int type;
        const char *parGen; // nullptr: no file
        // Same order as in Budget: {true, 1, 200, 1} means automatic count, working mode 1, size
        // $C8 = 200, map type 1. The size falls back to 1439 for type 10 and is 1024 for type 21,
        // which also ignores the automatic flag in its file.
        MBusEditorSettings expected;
    } cases[] = {
        {"type 10 without file", 10, nullptr, {false, 0, 1439, 1}},
        {"type 10 with its three elements",
         10,
         "<Par_Gen><PROFINET_AUTO_CALC_BYTE>1</PROFINET_AUTO_CALC_BYTE>"
         "<Working_mode>1</Working_mode><PROFINET_NB_OUT>$C8</PROFINET_NB_OUT></Par_Gen>",
         {true, 1, 200, 1}},
        {"type 10 elements that are no value",
         10,
         "<Par_Gen><PROFINET_AUTO_CALC_BYTE>yes</PROFINET_AUTO_CALC_BYTE>"
         "<Working_mode>single</Working_mode><PROFINET_NB_OUT></PROFINET_NB_OUT></Par_Gen>",
         {false, 0, 1439, 1}},
        {"type 21 variable map",
         21,
         "<Par_Gen><SNMP_MAP> variable </SNMP_MAP>"
         "<PROFINET_AUTO_CALC_BYTE>1</PROFINET_AUTO_CALC_BYTE></Par_Gen>",
         {false, 0, 1024, 1}},
        {"type 21 fixed map",
         21,
         "<Par_Gen><SNMP_MAP>FIXED</SNMP_MAP></Par_Gen>",
         {false, 0, 1024, 0}},
        {"type 21 without file", 21, nullptr, {false, 0, 1024, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path("ParGen.xml");
        // The cases share one path, so without this a case with no file would read the file of the
        // case before it.
        QFile::remove(file);
        if (c.parGen) {
            ASSERT_TRUE(writeAll(file, c.parGen));
        }
        QString error;
        const MBusEditorSettings s = readMBusEditorSettings(productRow(c.type), file, &error);
        // A missing file and elements without a usable value lead to defaults, not to an error.
        EXPECT_TRUE(error.isEmpty());
        EXPECT_EQ(s.Auto_Calc_Byte_Used, c.expected.Auto_Calc_Byte_Used);
        EXPECT_EQ(s.Working_Mode, c.expected.Working_Mode);
        EXPECT_EQ(s.Num_Byte_Par_Gen, c.expected.Num_Byte_Par_Gen);
        EXPECT_EQ(s.Map_Type_MbusSnmp, c.expected.Map_Type_MbusSnmp);
    }

    // The elements are never closed. The 5 was readable before the break, yet the result must be
    // the default 1439 along with an error, not a half-read setting.
    ASSERT_TRUE(writeAll(path("ParGen.xml"), "<Par_Gen><PROFINET_NB_OUT>5"));
    QString error;
    const MBusEditorSettings broken =
        readMBusEditorSettings(productRow(10), path("ParGen.xml"), &error);
    EXPECT_EQ(broken.Num_Byte_Par_Gen, 1439);
    EXPECT_FALSE(error.isEmpty());
}

// "ParGen.xml" as the settings dialog writes it, and the same with another output size.
const QByteArray parGen = "<Par_Gen><PROFINET_NAME_STA>meter</PROFINET_NAME_STA>"
                          "<PROFINET_NB_OUT>1439</PROFINET_NB_OUT>"
                          "<PROFINET_AUTO_CALC_BYTE>1</PROFINET_AUTO_CALC_BYTE></Par_Gen>\r\n"
                          "<!--SW_VERSION = 2.0-->\r\n";

QByteArray parGenWithSize(const char *size)
{
    // A copy, since replace() changes the array it is called on and parGen is the reference for
    // later comparisons.
    QByteArray bytes = parGen;
    // The pattern takes in the opening tag and the next "<", so only the whole value of this
    // element is exchanged.
    return bytes.replace("<PROFINET_NB_OUT>1439<", QByteArray("<PROFINET_NB_OUT>") + size + '<');
}

TEST_F(MBusSaveTest, AutomaticCountUpdatesOnlyTheOutputSize)
{
    ASSERT_TRUE(writeAll(path("ParGen.xml"), parGen));
    // Two values of dimension 2 take 4 bytes each, which gives the 8 passed to the save below.
    const MBusNodes nodes = {nodeWith({value(2), value(2)})};
    const MBusEditorSettings automatic{true, 0, 1439, 1};
    QString error;
    ASSERT_TRUE(saveMBusNetwork(nodes, productRow(10), automatic, 8, path("M_Bus.xml"),
                                path("ParGen.xml"), &error))
        << error.toStdString();
    // Comparing the full file shows that the station name, the flag and the comment after the root
    // survive; only 1439 has become 8.
    EXPECT_EQ(readAll(path("ParGen.xml")), parGenWithSize("8"));
    EXPECT_EQ(readAll(path("M_Bus.xml")), mbusNetworkBytes(nodes, productRow(10), &error));

    // By hand, and for the SNMP gateway, "ParGen.xml" is never written.
    for (const auto &[type, settings] :
         {std::pair{10, MBusEditorSettings{false, 0, 1439, 1}}, std::pair{21, automatic}}) {
        // 99 differs from the 8 already stored, so an unwanted write would be visible in the
        // comparison that follows.
        ASSERT_TRUE(saveMBusNetwork(nodes, productRow(type), settings, 99, path("M_Bus.xml"),
                                    path("ParGen.xml"), &error));
        EXPECT_EQ(readAll(path("ParGen.xml")), parGenWithSize("8"));
    }
    // Without "ParGen.xml" none is made.
    ASSERT_TRUE(saveMBusNetwork(nodes, productRow(10), automatic, 8, path("M_Bus.xml"),
                                path("Missing.xml"), &error));
    EXPECT_FALSE(QFile::exists(path("Missing.xml")));
}

TEST_F(MBusSaveTest, FailedSaveWritesNeither)
{
    ASSERT_TRUE(writeAll(path("ParGen.xml"), parGen));
    const MBusEditorSettings automatic{true, 0, 1439, 1};
    // Shared by both failures below, hence the clear() in between: a text left from the first
    // would satisfy the check of the second.
    QString error;
    // A folder where the network file should be.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("M_Bus.xml"));
    // The folder makes writing the network fail. With the automatic count on, a save that updated
    // "ParGen.xml" regardless would leave 2 there instead of 1439, and the two files would
    // disagree.
    EXPECT_FALSE(saveMBusNetwork({nodeWith({value(1)})}, productRow(10), automatic, 2,
                                 path("M_Bus.xml"), path("ParGen.xml"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(path("ParGen.xml")), parGen);

    // A description the file cannot hold.
    ASSERT_TRUE(QDir(m_dir.path()).rmdir("M_Bus.xml"));
    TNodo bell;
    bell.Description = QStringLiteral("\x07");
    error.clear();
    // This time the path is free and the content is at fault, so the save must stop before it
    // creates a file.
    EXPECT_FALSE(saveMBusNetwork({bell}, productRow(10), automatic, 1, path("M_Bus.xml"),
                                 path("ParGen.xml"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(path("M_Bus.xml")));
    EXPECT_EQ(readAll(path("ParGen.xml")), parGen);
}

} // namespace
