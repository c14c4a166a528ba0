/*
 * Checks the rules, the files and the versions of the CAN receive and send frame tables without
 * opening a window. Rows of cell texts built by rx and tx go into the grid of a TableEditorCore,
 * and checkCanFrameTable answers with a message that is empty when the table passes. The file
 * tests load and save through the same core, and the last one counts poll bytes from the files it
 * wrote. The fixture loads the default texts before each test, because the expected messages are
 * compared word for word.
 */
#include "tables_can/CanFrameTables.h"

#include "comm_settings/ParGenCounts.h"

#include "shared/Configuration.h"
#include "shared/ULanguage.h"

#include "FamilyRows.h"
#include "FormRows.h"
#include "GlobalsFixture.h"
#include "ProductTypes.h"
#include "ProgramStates.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives the five cells of a receive row, without the row number. The default length and timeout
// are valid, so a case can break one rule and leave the others satisfied.
QStringList rx(const QString &cobId, const QString &type, const QString &dimension = "8",
               const QString &timeOut = "0")
{
    return {cobId, type, dimension, timeOut, ""};
}

// The send row has six cells, as the send type comes before the timer. The defaults pass every
// rule here too.
QStringList tx(const QString &cobId, const QString &type, const QString &dimension = "8",
               const QString &sendType = "On Timer", const QString &timer = "100")
{
    return {cobId, type, dimension, sendType, timer, ""};
}

const QString a11 = "2.0A (11 bits)";
const QString b29 = "2.0B (29 bits)";

struct RuleCase
{
    const char *name;
    CanFrameTable table;
    // Placed in the grid from the top, so the first entry is the row that messages call row 1.
    QList<QStringList> rows;
    const char *message; // "" when the table passes
};

class CanFrameTablesTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        Load_Default_Texts();
        ASSERT_TRUE(dir.isValid());
        configuration = configurationAt(&row, QStringLiteral("Plant"), dir.path());
    }
    // Returns the check's message, empty for a table that passes. Each call builds a new core, so
    // no rows are left over from an earlier case, and the rows after those given stay empty and
    // end the table.
    QString check(CanFrameTable table, const QList<QStringList> &rows) const
    {
        TableEditorCore core(canFrameEditorSpec(table).file, row);
        for (int r = 0; r < rows.size(); ++r)
            core.grid().setRowCells(r, rows.at(r));
        const TableCheckResult result = checkCanFrameTable(table, core.grid());
        // The flag and the message must agree, which lets the callers compare the message alone.
        EXPECT_EQ(result.ok, result.message.isEmpty());
        return result.message;
    }

    QTemporaryDir dir;
    const ProductInfo &row = firstRowWith(ProductFamily::Can);
    Configuration configuration;
};

TEST_F(CanFrameTablesTest, IdentifierRules)
{
    const char *range11 = "Error row 1!! CAN Cob-Id must be between 0x000 and 0x7FF";
    const char *range29 = "Error row 1!! CAN Cob-Id must be between 0x000 and 0x1FFFFFFF";
    const char *noType = "Error row 1!! Cob-Id Type must be 2.0A (11 bits) or 2.0B (29 bits)";
    // The limits are tried on both sides and in both notations: 0x7FF is 2047 and passes, 0x800 is
    // 2048 and fails; 536870912 is 0x20000000, one too many for 29 bits. The type is compared
    // without regard to case or outer blanks, and other non-blank text counts as 29 bits.
    // Identifiers are not trimmed, so a 5 followed by a blank is refused.
    const RuleCase cases[] = {
        {"11 bits 0x7FF", CanFrameTable::Receive, {rx("0x7FF", a11)}, ""},
        {"11 bits 2047", CanFrameTable::Receive, {rx("2047", a11)}, ""},
        {"11 bits 0", CanFrameTable::Receive, {rx("0", a11)}, ""},
        {"11 bits 0x800", CanFrameTable::Receive, {rx("0x800", a11)}, range11},
        {"29 bits 0x1FFFFFFF", CanFrameTable::Receive, {rx("$1FFFFFFF", b29)}, ""},
        {"29 bits 0x20000000", CanFrameTable::Receive, {rx("0x20000000", b29)}, range29},
        {"11-bit item in other case and blanks",
         CanFrameTable::Receive,
         {rx("0x800", " 2.0a (11 BITS)\t")},
         range11},
        {"any other type text is 29 bits", CanFrameTable::Receive, {rx("0x800", "CAN")}, ""},
        {"letters with 29 bits", CanFrameTable::Receive, {rx("abc", b29)}, range29},
        {"-1 with 11 bits", CanFrameTable::Receive, {rx("-1", a11)}, range11},
        {"-1 with 29 bits", CanFrameTable::Receive, {rx("-1", b29)}, range29},
        {"trailing blank is no number", CanFrameTable::Receive, {rx("5 ", b29)}, range29},
        {"blank key is a key", CanFrameTable::Receive, {rx(" ", a11)}, range11},
        {"no type", CanFrameTable::Receive, {rx("1", "")}, noType},
        {"blank type", CanFrameTable::Receive, {rx("1", "  ")}, noType},
        {"send: no type", CanFrameTable::Send, {tx("1", "")}, noType},
        {"send: 11 bits 0x800", CanFrameTable::Send, {tx("2048", a11)}, range11},
        {"send: 29 bits 0x20000000", CanFrameTable::Send, {tx("536870912", b29)}, range29},
    };
    for (const RuleCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(check(c.table, c.rows), QString::fromUtf8(c.message));
    }
}

TEST_F(CanFrameTablesTest, LengthAndTimerRules)
{
    const char *rxDimension = "Error row 1!! CAN Dimension must be between 1 and 8";
    const char *txDimension = "Error row 1!! CAN Dimension must be between 0 and 8";
    const char *timer = "Error row 1!! TimeOut must be between 0 and 10000000 ms";
    // A receive frame needs at least 1 byte while a send frame may have 0. $989680 is hexadecimal
    // for 10000000, the highest time allowed. The timer is checked whatever the send type says.
    // The last case breaks the type, length and time rules together, and only the first of them is
    // reported.
    const RuleCase cases[] = {
        {"receive dimension 1", CanFrameTable::Receive, {rx("1", a11, "1")}, ""},
        {"receive dimension 0", CanFrameTable::Receive, {rx("1", a11, "0")}, rxDimension},
        {"receive dimension 9", CanFrameTable::Receive, {rx("1", a11, "9")}, rxDimension},
        {"receive dimension empty", CanFrameTable::Receive, {rx("1", a11, "")}, rxDimension},
        {"send dimension 0", CanFrameTable::Send, {tx("1", a11, "0")}, ""},
        {"send dimension 9", CanFrameTable::Send, {tx("1", a11, "9")}, txDimension},
        {"send dimension -1", CanFrameTable::Send, {tx("1", a11, "-1")}, txDimension},
        {"timeout 10000000", CanFrameTable::Receive, {rx("1", a11, "8", "10000000")}, ""},
        {"timeout 10000001", CanFrameTable::Receive, {rx("1", a11, "8", "10000001")}, timer},
        {"timeout empty", CanFrameTable::Receive, {rx("1", a11, "8", "")}, timer},
        {"timer on data change still needs a period",
         CanFrameTable::Send,
         {tx("1", a11, "8", "On Data Change", "")},
         timer},
        {"timer -1", CanFrameTable::Send, {tx("1", a11, "8", "On Timer", "-1")}, timer},
        {"timer in hex", CanFrameTable::Send, {tx("1", a11, "8", "On Timer", "$989680")}, ""},
        {"send type has no rule", CanFrameTable::Send, {tx("1", a11, "8", "", "0")}, ""},
        {"rules in order: type before length",
         CanFrameTable::Receive,
         {rx("1", "", "0", "-1")},
         "Error row 1!! Cob-Id Type must be 2.0A (11 bits) or 2.0B (29 bits)"},
    };
    for (const RuleCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(check(c.table, c.rows), QString::fromUtf8(c.message));
    }
}

TEST_F(CanFrameTablesTest, TableEndsAtTheFirstEmptyIdentifier)
{
    // Fills all the rows with the same frame. That this passes also shows that repeated
    // identifiers are not an error.
    QList<QStringList> full(canFrameTableRows, rx("1", a11));
    EXPECT_EQ(check(CanFrameTable::Receive, full), "");
    // Only the last row is bad, which proves that a full table is checked to its end although no
    // empty identifier closes it.
    full.last() = rx("1", a11, "0");
    EXPECT_EQ(check(CanFrameTable::Receive, full),
              "Error row 500!! CAN Dimension must be between 1 and 8");
    // A row typed after an empty identifier is neither checked nor saved.
    EXPECT_EQ(check(CanFrameTable::Receive, {rx("1", a11), rx("", a11), rx("x", "")}), "");
}

// Loads a saved table and expects the same bytes back, so that opening and saving a file unchanged
// does not alter it.
TEST_F(CanFrameTablesTest, FilesRoundTripByteForByte)
{
    struct Case
    {
        CanFrameTable table;
        const char *fixture;
    };
    const Case cases[] = {
        {CanFrameTable::Receive, "CAN_Rec_Frames.xml"},
        {CanFrameTable::Send, "CAN_Send_Frames.xml"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture);
        const TableEditorSpec spec = canFrameEditorSpec(c.table);
        const QString fixture = testDataDir("tables_can") + "/" + c.fixture;
        // The gateway that saved the fixture, whose version its comment names.
        const ProductInfo *saver = rowWritingVersionOf(ProductFamily::Can, readAll(fixture));
        ASSERT_NE(saver, nullptr);
        TableEditorCore core(spec.file, *saver);
        const TableLoadResult loaded = core.load(fixture);
        EXPECT_TRUE(loaded.complete) << loaded.message.toStdString();
        EXPECT_EQ(core.fileBytes(spec.version(*saver)), readAll(fixture));
        // Texts stay as typed: hexadecimal, blanks, empty cells.
        EXPECT_EQ(core.grid().cell(1, 1), "$1FFFFFFF");
        EXPECT_EQ(core.grid().cell(2, core.grid().columnCount() - 1), "");
        EXPECT_EQ(core.grid().usedRowCount(), 3);
    }
}

TEST_F(CanFrameTablesTest, VersionPerProductType)
{
    // Every CAN gateway's tables name its firmware, which the fixtures differ by.
    const QList<int> types =
        productTypesWhere([](const ProductInfo &row) { return row.has(ProductFamily::Can); });
    for (const int type : types) {
        SCOPED_TRACE(type);
        EXPECT_EQ(canTableVersion(productRow(type)), QLatin1String(productRow(type).version));
    }
}

TEST_F(CanFrameTablesTest, MissingAttributeEndsTheLoadAtItsRow)
{
    // Only the second row lacks TimeOut. The raw strings need the x delimiter because the type
    // text ends in a bracket followed by a quote, which would close a plain one.
    ASSERT_TRUE(writeAll(
        configuration.File_CAN_Rec_Frames,
        R"x(<PROFINET_to_Receive_CAN><Receive_Frames>)x"
        R"x(<row Cob_Id="1" Type="2.0A (11 bits)" Dimension="8" TimeOut="5" Mnemonic="a"/>)x"
        R"x(<row Cob_Id="2" Type="2.0A (11 bits)" Dimension="8" Mnemonic="b"/>)x"
        R"x(<row Cob_Id="3" Type="2.0A (11 bits)" Dimension="8" TimeOut="5" Mnemonic="c"/>)x"
        R"x(</Receive_Frames></PROFINET_to_Receive_CAN>)x"));
    TableEditorCore core(canFrameEditorSpec(CanFrameTable::Receive).file, row);
    const TableLoadResult result = core.load(configuration.File_CAN_Rec_Frames);
    // The load keeps the complete first row and the cells of the second that come before the gap.
    // The third row is valid but is not read. The core remembers that the load was incomplete.
    EXPECT_FALSE(result.complete);
    EXPECT_TRUE(result.message.contains("TimeOut")) << result.message.toStdString();
    EXPECT_TRUE(core.loadIncomplete());
    EXPECT_EQ(core.grid().cell(0, 1), "1");
    EXPECT_EQ(core.grid().cell(1, 1), "2"); // read up to the missing attribute
    EXPECT_EQ(core.grid().cell(2, 1), "");
}

TEST_F(CanFrameTablesTest, SettingsDialogCountsTheFramesTheEditorsWrite)
{
    // The count asks the run's gateway whether it polls CAN frames.
    QTemporaryDir exeDir;
    ASSERT_TRUE(exeDir.isValid());
    const ProgramState run = stateOn(row, exeDir.path());
    // Compares addresses: the run must point to the very row that the fixture and the saved tables
    // use.
    ASSERT_EQ(run.context.product, &row);
    // Writes a table with the given number of equal frames. Zero rows still writes a file, which
    // replaces the one saved before.
    const auto save = [this](CanFrameTable table, const QString &path, int rows) {
        const TableEditorSpec spec = canFrameEditorSpec(table);
        TableEditorCore core(spec.file, row);
        for (int r = 0; r < rows; ++r)
            core.grid().setRowCells(r,
                                    table == CanFrameTable::Receive ? rx("1", a11) : tx("1", a11));
        QString error;
        EXPECT_TRUE(core.save(path, spec.version(row), &error)) << error.toStdString();
    };
    const QString &receive = configuration.File_CAN_Rec_Frames;
    const QString &send = configuration.File_CAN_Send_Frames;
    save(CanFrameTable::Receive, receive, 16);
    save(CanFrameTable::Send, send, 1);
    // The 16 receive frames count for 2 bytes and the single send frame adds a third. With the
    // send table emptied, the 2 remain.
    EXPECT_EQ(canPollBytes(formOf(row.type), configuration), 3);
    save(CanFrameTable::Send, send, 0);
    EXPECT_EQ(canPollBytes(formOf(row.type), configuration), 2);
}

} // namespace
