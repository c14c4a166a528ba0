/*
 * Tests the rules, layout, map type, file format and versions of the SNMP trap tables without
 * opening a window. A test builds a table core from the editor specification of a product type,
 * fills its read grid (0) and write grid (1) or loads them from a file, and then checks or saves
 * them. The layout, map type and version functions are called directly with a product row. The
 * fixture supplies the default texts, which the expected messages rely on, and file paths in a
 * temporary directory.
 */
#include "tables_bus/SnmpTrapTables.h"

#include "shared/ULanguage.h"

#include "GlobalsFixture.h"
#include "ProductTypes.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Path of a sample file kept with the tests; the tests read these files and save only to the
// temporary directory.
QString fixture(const char *name)
{
    return testDataDir("tables_bus") + "/" + name;
}

// Holds the configuration that the specifications are built from. The two paths name files that do
// not exist until a test writes them, so a missing file is the starting condition.
class SnmpTrapTablesTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        // Loaded first, since the checks take their messages from these texts and the tests
        // compare them word for word.
        Load_Default_Texts();
        ASSERT_TRUE(m_dir.isValid());
        configuration.Project_Dir = m_dir.path();
        configuration.File_ParGen = m_dir.filePath("ParGen.xml");
        configuration.File_SNMP_Trap = m_dir.filePath("SNMP_Trap.xml");
    }

    // The editor of a product type over the test's configuration.
    TableEditorSpec spec(int type, const std::shared_ptr<int> &mapType) const
    {
        // The shared pointer lets a test choose the map type by value, without writing a parameter
        // file.
        return snmpTrapEditorSpec(productRow(type), configuration, mapType);
    }

    QTemporaryDir m_dir;
    Configuration configuration;
};

// A read row and a write row that pass every rule.
const QStringList validRead = {"Y", "public", "Int",          "N",    "N", "N", "", "0", "0",
                               "8", "temp",   "192.168.1.10", "None", ""};
// The lists start at Enable because the N column is left out, so a column's value is at its number
// minus one. Description is column 7 of the write table and is found here at index 6.
const QStringList validWrite = {"Y", "private", "Int", "4", "0", "16", "setp", "None", ""};

// One change, or a few, to a valid row and the message that must follow. As the rest of the row
// stays valid, the message can be traced to the changed cells.
struct RuleCase
{
    const char *name;
    bool read;  // the row under test is in the read table
    int column; // the cell changed from the valid row
    const char *text;
    QString message; // empty: passes
    // Further cells to change, for rules that join two columns, such as String with a start bit.
    QList<std::pair<int, const char *>> more = {};
};

// Changes one rule's cells at a time in the second row of a table and compares the whole message.
// Unqualified column names belong to the read table, those with W to the write table; the numbers
// differ, so they cannot be swapped.
TEST_F(SnmpTrapTablesTest, RulesOfBothTables)
{
    using namespace SnmpReadColumn;
    namespace W = SnmpWriteColumn;
    // Shared by two cases: a blank and a sign inside the name break the same rule.
    const QString readCommunity = "Error row 2!! [SNMP Read] Community Name is not correct "
                                  "(allowed characters are \"a\"..\"z\", \"A\"..\"Z\" and "
                                  "\"0\"..\"9\")";
    // Limits are tried on both sides: a time of 1000000000 passes and 1000000001 fails, 16 bytes
    // pass and 17 fail. "$40" is hexadecimal for 64 and is accepted as the largest integer size. A
    // lower-case "y" switches the timer on as "Y" does, and a type of one blank counts as not
    // selected.
    const RuleCase cases[] = {
        {"valid rows", true, Mnemonic, "anything", ""},
        {"blank inside a community", true, Community_Name, "my public", readCommunity},
        {"sign in a community", true, Community_Name, "pub-1", readCommunity},
        {"no type", true, Type, " ", "Error row 2!! [SNMP Read] Type must be selected"},
        {"timer without time", true, On_Timer, "Y",
         "Error row 2!! [SNMP Read] Time must be between 1 and 1000000000 ms"},
        {"lower-case timer with time 0",
         true,
         On_Timer,
         "y",
         "Error row 2!! [SNMP Read] Time must be between 1 and 1000000000 ms",
         {{Time, "0"}}},
        {"timer time too long",
         true,
         Time,
         "1000000001",
         "Error row 2!! [SNMP Read] Time must be between 1 and 1000000000 ms",
         {{On_Timer, "Y"}}},
        {"timer time at its bound", true, Time, "1000000000", "", {{On_Timer, "Y"}}},
        {"no timer, no time", true, Time, "", ""},
        {"no position", true, Position, "", "Error row 2!! [SNMP Read] Position must be selected"},
        {"no start bit", true, Bit, "", "Error row 2!! [SNMP Read] Start Bit must be selected"},
        {"string from bit 3",
         true,
         Type,
         "String",
         "Error row 2!! [SNMP Read] Start Bit must be 0 if Type is String",
         {{Bit, "3"}}},
        {"string of 17 bytes",
         true,
         Type,
         "String",
         "Error row 2!! [SNMP Read] Num Bits/Bytes must be between 1 and 16 bytes",
         {{NumBits, "17"}}},
        {"string of 16 bytes", true, Type, "String", "", {{NumBits, "16"}}},
        {"integer of 65 bits", true, NumBits, "65",
         "Error row 2!! [SNMP Read] Num Bits/Bytes must be between 1 and 64 bits"},
        {"integer of 64 bits in hexadecimal", true, NumBits, "$40", ""},
        {"integer of no size", true, NumBits, "",
         "Error row 2!! [SNMP Read] Num Bits/Bytes must be between 1 and 64 bits"},
        {"description with an upper-case start", true, Description, "Temp",
         "Error row 2!! [SNMP Read] Description is not correct (allowed characters are "
         "\"a\"..\"z\", \"A\"..\"Z\" and \"0\"..\"9\"). First character must be a letter and "
         "must be lowercase"},
        {"description with a digit first", true, Description, "1temp",
         "Error row 2!! [SNMP Read] Description is not correct (allowed characters are "
         "\"a\"..\"z\", \"A\"..\"Z\" and \"0\"..\"9\"). First character must be a letter and "
         "must be lowercase"},
        {"description of letters and digits", true, Description, "tempA1", ""},
        {"no IP address", true, IP_Address, "",
         "Error row 2!! [SNMP Read] IP Address must be a valid TCP IP Address (Ex. 192.168.1.125)"},
        {"IP octet out of range", true, IP_Address, "192.168.1.256",
         "Error row 2!! [SNMP Read] IP Address must be a valid TCP IP Address (Ex. 192.168.1.125)"},
        {"no conversion", true, Conversion, " ",
         "Error row 2!! [SNMP Read] Conversion must be selected"},
        {"disabled rows are not checked", true, Enable, "N", "", {{Type, ""}, {IP_Address, ""}}},
        {"inserted rows are not checked", true, Enable, "", "", {{Type, ""}}},
        {"write: community", false, W::Community_Name, "a b",
         "Error row 2!! [SNMP Write] Community Name is not correct (allowed characters are "
         "\"a\"..\"z\", \"A\"..\"Z\" and \"0\"..\"9\")"},
        {"write: no type", false, W::Type, "", "Error row 2!! [SNMP Write] Type must be selected"},
        {"write: no position", false, W::Position, "",
         "Error row 2!! [SNMP Write] Position must be selected"},
        {"write: no start bit", false, W::Bit, "",
         "Error row 2!! [SNMP Write] Start Bit must be selected"},
        {"write: string from bit 1",
         false,
         W::Type,
         "String",
         "Error row 2!! [SNMP Write] Start Bit must be 0 if Type is String",
         {{W::Bit, "1"}}},
        {"write: integer of 0 bits", false, W::NumBits, "0",
         "Error row 2!! [SNMP Write] Num Bits/Bytes must be between 1 and 64 bits"},
        {"write: string of 0 bytes",
         false,
         W::Type,
         "String",
         "Error row 2!! [SNMP Write] Num Bits/Bytes must be between 1 and 16 bytes",
         {{W::NumBits, "0"}}},
        {"write: description", false, W::Description, "Setp",
         "Error row 2!! [SNMP Write] Descrtiption is not correct (allowed characters are "
         "\"a\"..\"z\", \"A\"..\"Z\" and \"0\"..\"9\"). First character must be a letter and "
         "must be lowercase"},
        {"write: no conversion", false, W::Conversion, "",
         "Error row 2!! [SNMP Write] Conversion must be selected"},
    };
    const int type = 18;
    // Map type 1 shows the Conversion column for type 18, which matches the flag given to the
    // check below.
    auto mapType = std::make_shared<int>(1);
    for (const RuleCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so no cell is left over from the case before.
        TableEditorCore core(spec(type, mapType).file, productRow(type));
        GridModel &read = core.grid(0);
        GridModel &write = core.grid(1);
        // Row 1 of each table is valid; row 2 carries the case.
        QStringList firstRead = validRead;
        // The valid rows need descriptions of their own: "first", "setp" and "second" all differ,
        // otherwise the check for repeated descriptions could fail a case meant for another rule.
        firstRead[Description - 1] = "first";
        read.setRowCells(0, firstRead);
        write.setRowCells(0, validWrite);
        GridModel &grid = c.read ? read : write;
        QStringList row = c.read ? validRead : validWrite;
        // Description has a different column number in each table, so the index depends on the
        // table under test.
        row[(c.read ? Description : W::Description) - 1] = "second";
        // The complete row goes in before the single cells, as it would overwrite them if it came
        // later.
        grid.setRowCells(1, row);
        grid.setCell(1, c.column, c.text);
        // Applied after the main change; the rules are run only when the row is complete, so these
        // cells may come in any order.
        for (const auto &[column, text] : c.more)
            grid.setCell(1, column, text);
        // The last argument turns on the check of Conversion, which the two conversion cases need.
        const TableCheckResult result = checkSnmpTables(read, write, true);
        EXPECT_EQ(result.ok, c.message.isEmpty());
        // A check that passes must also leave the message empty.
        EXPECT_EQ(result.message, c.message);
    }
}

// The same grids are checked twice with only the flag changed, so the different results come from
// the flag and not from the cells.
TEST_F(SnmpTrapTablesTest, ConversionIsCheckedOnlyWhereItIsShown)
{
    const int type = 18;
    TableEditorCore core(spec(type, std::make_shared<int>(0)).file, productRow(type));
    QStringList row = validRead;
    // The one fault in the row. The write table stays empty and adds no error of its own.
    row[SnmpReadColumn::Conversion - 1] = "";
    core.grid(0).setRowCells(0, row);
    EXPECT_TRUE(checkSnmpTables(core.grid(0), core.grid(1), false).ok);
    EXPECT_FALSE(checkSnmpTables(core.grid(0), core.grid(1), true).ok);
}

// The descriptions of the enabled rows of both tables form one set in which no text may occur
// twice.
TEST_F(SnmpTrapTablesTest, DescriptionsDifferOverBothTablesAmongEnabledRows)
{
    struct Case
    {
        const char *name;
        const char *readDescriptions[2];
        const char *writeDescription;
        const char *readEnable2;
        bool ok;
    };
    // In the disabled case "setp" stands in both tables, but the read row with it has Enable "N"
    // and is left out. Two empty descriptions count as equal and give the message for repeated
    // texts, not the one for a badly formed description.
    const Case cases[] = {
        {"all different", {"temp", "level"}, "setp", "Y", true},
        {"same in read and write", {"temp", "level"}, "temp", "Y", false},
        {"same in one table", {"temp", "temp"}, "setp", "Y", false},
        {"letter case counts", {"temp", "tEmp"}, "setp", "Y", true},
        {"a disabled row does not count", {"temp", "setp"}, "setp", "N", true},
        {"two empty descriptions", {"", "level"}, "", "Y", false},
    };
    const int type = 15;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TableEditorCore core(spec(type, std::make_shared<int>(1)).file, productRow(type));
        for (int r = 0; r < 2; ++r) {
            QStringList row = validRead;
            row[SnmpReadColumn::Description - 1] = c.readDescriptions[r];
            core.grid(0).setRowCells(r, row);
        }
        // Set after the row, whose valid template has "Y" in this cell.
        core.grid(0).setCell(1, SnmpReadColumn::Enable, c.readEnable2);
        QStringList write = validWrite;
        write[SnmpWriteColumn::Description - 1] = c.writeDescription;
        core.grid(1).setRowCells(0, write);
        // Type 15 does not show Conversion, so its check is switched off.
        const TableCheckResult result = checkSnmpTables(core.grid(0), core.grid(1), false);
        EXPECT_EQ(result.ok, c.ok);
        if (!c.ok)
            EXPECT_EQ(result.message, "Error!! The Descriptions must be all differents");
    }
}

// Row 0 is valid, row 1 has a community of two blanks, and row 2 has no type. The check passes
// because it stops at row 1 and never reaches the fault in row 2.
TEST_F(SnmpTrapTablesTest, TableEndsAtTheFirstCommunityThatIsBlank)
{
    const int type = 15;
    TableEditorCore core(spec(type, std::make_shared<int>(1)).file, productRow(type));
    core.grid(0).setRowCells(0, validRead);
    QStringList blank = validRead;
    blank[SnmpReadColumn::Community_Name - 1] = "  ";
    core.grid(0).setRowCells(1, blank);
    QStringList broken = validRead;
    broken[SnmpReadColumn::Type - 1] = "";
    core.grid(0).setRowCells(2, broken);
    EXPECT_TRUE(checkSnmpTables(core.grid(0), core.grid(1), false).ok);
    // Counts the rows before the first blank community, here row 0 alone.
    EXPECT_EQ(core.grid(0).usedRowCount(), 1);
}

// Covers the layout as a plain function of product row and map type; the window test checks that
// the views follow it.
TEST_F(SnmpTrapTablesTest, LayoutByProductTypeAndMapType)
{
    struct Case
    {
        int type;
        int mapType;
        bool onCommand, conversion, writePage;
        int readWidth, writeWidth;
    };
    // In these cases a shown Conversion column goes with the narrow Mnemonic widths, 180 and 500.
    // Without it the write width is 600 and the read width 230 or 280; type 17 with map type 0 has
    // 280 even though On_Command is shown. Type 21 is the one without a write page, and 1018
    // matches type 18 with map type 1.
    const Case cases[] = {
        {15, 1, true, false, true, 230, 600},   {16, 1, true, false, true, 230, 600},
        {17, 1, true, true, true, 180, 500},    {17, 0, true, false, true, 280, 600},
        {18, 1, false, true, true, 180, 500},   {18, 0, false, false, true, 280, 600},
        {19, 2, false, false, true, 280, 600},  {20, 1, false, false, true, 280, 600},
        {21, 1, false, true, false, 180, 500},  {30, 1, false, true, true, 180, 500},
        {32, 1, true, false, true, 230, 600},   {33, 1, false, true, true, 180, 500},
        {34, 1, true, false, true, 230, 600},   {35, 1, false, true, true, 180, 500},
        {1018, 1, false, true, true, 180, 500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        const SnmpTableLayout layout = snmpTableLayout(productRow(c.type), c.mapType);
        EXPECT_EQ(layout.onCommandShown, c.onCommand);
        EXPECT_EQ(layout.conversionShown, c.conversion);
        EXPECT_EQ(layout.writePageShown, c.writePage);
        EXPECT_EQ(layout.readMnemonicWidth, c.readWidth);
        EXPECT_EQ(layout.writeMnemonicWidth, c.writeWidth);
    }
}

// Reads the map type from the parameter file for the types that have one and covers what is
// returned when the file or the value is missing.
TEST_F(SnmpTrapTablesTest, MapTypeOfTheConfiguration)
{
    struct Case
    {
        const char *name;
        int type;
        const char *parGen; // nullptr: no file
        int mapType;
    };
    // The two kinds of failure give different results. A missing file, or one cut off so that it
    // is not well-formed XML, gives 1; a readable file without the element or without a number in
    // it gives 0. Type 16 gives 1 even though its file says 0.
    const Case cases[] = {
        {"no file", 18, nullptr, 1},
        {"fixed map", 18, "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>", 0},
        {"dynamic map", 19, "<Par_Gen><SNMP_MapType>1</SNMP_MapType></Par_Gen>", 1},
        {"element missing", 17, "<Par_Gen/>", 0},
        {"no number", 17, "<Par_Gen><SNMP_MapType>x</SNMP_MapType></Par_Gen>", 0},
        {"file that cannot be read", 17, "<Par_Gen><SNMP_MapType>0", 1},
        {"other types always 1", 16, "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path, so the file of the case before must go, or a case without a
        // file would read it.
        QFile::remove(configuration.File_ParGen);
        if (c.parGen)
            ASSERT_TRUE(writeAll(configuration.File_ParGen, c.parGen));
        EXPECT_EQ(snmpMapTypeOfConfiguration(productRow(c.type), configuration), c.mapType);
    }
}

// Loads a sample file, saves it and compares the bytes, so any value tidied up on the way, or any
// change in attribute order or line ends, is noticed.
TEST_F(SnmpTrapTablesTest, FileRoundTripIsByteForByte)
{
    const int type = 18;
    // Kept as a variable because both its file description and its version function are needed.
    const TableEditorSpec editor = spec(type, std::make_shared<int>(1));
    TableEditorCore core(editor.file, productRow(type));
    const TableLoadResult loaded = core.load(fixture("snmp_trap.xml"));
    ASSERT_TRUE(loaded.complete) << loaded.message.toStdString();
    // The outer blanks stay as they were read; trimming them would change the saved bytes.
    EXPECT_EQ(core.grid(0).cell(2, SnmpReadColumn::Community_Name), " public ");
    // An Enable that is present but empty stays empty. It is neither the "N" of a missing
    // attribute nor the "Y" of a row beyond the file.
    EXPECT_EQ(core.grid(0).cell(2, SnmpReadColumn::Enable), "");
    // Rows beyond the file start enabled and empty.
    EXPECT_EQ(core.grid(0).rowCells(3),
              QStringList({"Y", "", "", "", "", "", "", "", "", "", "", "", "", ""}));
    QString error;
    // The version written is that of type 18, so the sample file has to end with the same one for
    // the comparison to hold.
    ASSERT_TRUE(core.save(configuration.File_SNMP_Trap, editor.version(productRow(type)), &error))
        << error.toStdString();
    EXPECT_EQ(readAll(configuration.File_SNMP_Trap), readAll(fixture("snmp_trap.xml")));
}

// Loads a file that lacks attributes and the whole write section. The rows are still filled in,
// although the load as a whole is reported as incomplete.
TEST_F(SnmpTrapTablesTest, MissingAttributesTakeTheirDefaultsAndAMissingSectionIsReported)
{
    const int type = 18;
    TableEditorCore core(spec(type, std::make_shared<int>(0)).file, productRow(type));
    const TableLoadResult loaded = core.load(fixture("snmp_trap_missing_attributes.xml"));
    // The cells are compared after the load without testing its result first, since an incomplete
    // load must still deliver the read rows.
    EXPECT_EQ(core.grid(0).rowCells(0),
              QStringList({"Y", "public", "Int", "N", "N", "N", "", "10", "0", "16", "temp1",
                           "192.168.1.10", "None", "old file"}));
    // Without Enable the compile leaves the row out: it loads unticked.
    EXPECT_EQ(core.grid(0).rowCells(1),
              QStringList({"N", "private", "", "N", "N", "N", "", "", "", "", "", "", "None", ""}));
    // The write section is missing: the load says so, and OK will ask before saving.
    EXPECT_FALSE(loaded.complete);
    // The message has to name the section, so that the user learns which table was not found.
    EXPECT_TRUE(loaded.message.contains("SNMP_Trap_Write")) << loaded.message.toStdString();
    EXPECT_TRUE(core.loadIncomplete());
}

// For type 21, which has no write page, the write table is neither loaded nor missed, and it is
// saved as an empty element.
TEST_F(SnmpTrapTablesTest, MBusGatewayKeepsNoWriteObjects)
{
    const int type = 21;
    TableEditorCore core(spec(type, std::make_shared<int>(1)).file, productRow(type));
    // Neither a missing write section nor write rows in the file concern it.
    EXPECT_TRUE(core.load(fixture("snmp_trap_missing_attributes.xml")).complete);
    // This second load into the same core brings a file whose read and write sections are both
    // present; the count below shows that no write row was taken over.
    EXPECT_TRUE(core.load(fixture("snmp_trap.xml")).complete);
    EXPECT_EQ(core.grid(1).usedRowCount(), 0);
    // The bytes are built in memory, so the format can be checked without saving a file.
    const QByteArray bytes = core.fileBytes(snmpTrapVersion(productRow(21)));
    EXPECT_TRUE(bytes.contains("</SNMP_Trap_Read><SNMP_Trap_Write/></SNMP_Trap>\r\n"
                               "<!--SW_VERSION = 1.202-->\r\n"))
        << bytes.toStdString();
}

// The version depends on the product type alone. Several types share a number, and 1018 has the
// same one as 18.
TEST_F(SnmpTrapTablesTest, VersionsOfTheFile)
{
    const std::pair<int, const char *> versions[] = {
        {15, "1.202"}, {16, "1.103"}, {17, "1.200"},   {18, "1.700"}, {19, "1.505"},
        {20, "1.200"}, {21, "1.202"}, {30, "1.002"},   {32, "1.000"}, {33, "1.001"},
        {34, "1.000"}, {35, "1.000"}, {1018, "1.700"}, {7, "1.202"},
    };
    // The type is added to the failure text because the versions alone would not tell which entry
    // failed.
    for (const auto &[type, version] : versions)
        EXPECT_EQ(snmpTrapVersion(productRow(type)), version) << type;
}

} // namespace
