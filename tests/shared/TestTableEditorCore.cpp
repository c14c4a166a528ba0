/*
 * Checks the core behind the table editors, which loads an XML table into grids, checks the rows
 * and writes them back. A specification describes the file: its sections, columns, number of rows,
 * and what to do when an attribute or a section is missing. Most tests build such a specification,
 * load a sample or a file written on the spot, and compare the cells, the message and the bytes
 * that a save would give. A load that leaves something out sets a mark in the core, which lasts
 * until a complete load, a successful save or a load that finds no file. Sample files are only
 * read; saves go to temporary folders.
 */
#include "shared/GridColumns.h"
#include "shared/ParGenLimit.h"
#include "shared/ProductTable.h"
#include "shared/TableEditorCore.h"
#include "shared/ULanguage.h"

#include "GlobalsFixture.h"
#include "ProductTypes.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Any product type: the sample tables keep every column for each.
const ProductInfo &anyProduct = productRows().first();

// Builds a column from the three members the tests vary; the others keep the defaults of
// GridColumn. The load default is the text a cell takes when its attribute is missing and the load
// goes on.
GridColumn column(CellKind kind, const char *attribute, const QString &loadDefault = {})
{
    GridColumn c;
    c.kind = kind;
    c.attribute = attribute;
    c.loadDefault = loadDefault;
    return c;
}

// Two grids in two sections: Read (N°, Key, Kind, Flag, Note; 4 rows) and Write
// (N°, Id, On; 3 rows).
TableFileSpec sampleSpec(TableLoader loader)
{
    // Tests address columns by their index here, counting the row number as 0: in Read, Key is 1,
    // Kind 2, Flag 3 and Note 4. A change of order here moves the columns those tests alter.
    TableFileSpec spec;
    spec.rootElement = "Test_Table";
    spec.loader = loader;
    TableGridSpec read;
    read.section = "Read";
    // The row number has no attribute name because it is not kept in the file. Kind and Flag have
    // load defaults, which tests of missing attributes rely on.
    read.columns = {column(CellKind::RowNumber, ""), column(CellKind::Text, "Key"),
                    column(CellKind::DropDown, "Kind", "A"), column(CellKind::Check, "Flag", "N"),
                    column(CellKind::Text, "Note")};
    // The sample with too many rows is judged against this number, and its expected message names
    // it.
    read.rows = 4;
    TableGridSpec write;
    write.section = "Write";
    write.columns = {column(CellKind::RowNumber, ""), column(CellKind::Text, "Id"),
                     column(CellKind::Check, "On", "N")};
    write.rows = 3;
    // The position in this list is the index given to grid(), and also the order of the sections
    // in the saved file.
    spec.grids = {read, write};
    return spec;
}

QString fixture(const char *name)
{
    return testDataDir("shared") + "/" + name;
}

// Gives the key of every row, Key in Read and Id in Write. Empty rows are included, so comparing
// the list also checks the number of rows in the grid.
QStringList column1(const GridModel &grid)
{
    QStringList keys;
    for (int r = 0; r < grid.rowCount(); ++r)
        keys.append(grid.cell(r, 1));
    return keys;
}

TEST(TableEditorCore, RoundTripIsByteForByte)
{
    // The loaders differ in what they do about something missing. This sample is complete, so both
    // must give the same cells and bytes.
    for (TableLoader loader : {TableLoader::Guarded, TableLoader::Unguarded}) {
        TableEditorCore core(sampleSpec(loader), anyProduct);
        const TableLoadResult loaded = core.load(fixture("two_sections.xml"));
        EXPECT_TRUE(loaded.fileFound);
        EXPECT_TRUE(loaded.complete);
        EXPECT_EQ(loaded.message, "");
        // Cells as written, blanks, hex and empty texts included.
        EXPECT_EQ(core.grid(0).rowCells(0), QStringList({"1", "A", "Y", "a & b <c> \"d\""}));
        // A hexadecimal text stays as it was typed. Turning it into a number would change the file
        // on the next save.
        EXPECT_EQ(core.grid(0).rowCells(1), QStringList({"$1F", "", "", ""}));
        // The two ways to read cells count differently: cell() counts the row number as column 0,
        // so 4 is Note, while the list from rowCells() leaves it out and starts with the key.
        EXPECT_EQ(core.grid(0).cell(2, 4), QString::fromUtf8("N° café"));
        // The blank before the 7 belongs to the text and is not trimmed.
        EXPECT_EQ(core.grid(1).rowCells(0), QStringList({" 7", "N"}));

        QTemporaryDir dir;
        const QString path = dir.filePath("Test.xml");
        QString error;
        ASSERT_TRUE(core.save(path, "1.004", &error)) << error.toStdString();
        // The version handed to save ends up in the file's closing comment, so it must be the one
        // the sample carries for the bytes to match.
        EXPECT_EQ(readAll(path), readAll(fixture("two_sections.xml")));
    }
}

TEST(TableEditorCore, EmptyGridsSaveRootSectionsAndComment)
{
    TableEditorCore core(sampleSpec(TableLoader::Guarded), anyProduct);
    // Nothing has been loaded or typed, so no row has a key. The sections are written all the
    // same, as empty elements, and each of the two lines ends in CR and LF.
    EXPECT_EQ(core.fileBytes("1.207"), QByteArray("<Test_Table><Read/><Write/></Test_Table>\r\n"
                                                  "<!--SW_VERSION = 1.207-->\r\n"));

    // Without sections the rows sit under the root.
    TableFileSpec flat = sampleSpec(TableLoader::Guarded);
    // One grid remains, and clearing its section name puts its rows directly under the root.
    flat.grids.removeLast();
    flat.grids[0].section.clear();
    TableEditorCore flatCore(flat, anyProduct);
    flatCore.grid().setRowCells(0, {"1", "A", "", ""});
    // Empty cells are written as empty attributes, not left out. A missing attribute means
    // something else on loading: a default, or the end of the load.
    EXPECT_EQ(flatCore.fileBytes("1.000"),
              QByteArray("<Test_Table><row Key=\"1\" Kind=\"A\" Flag=\"\" Note=\"\"/></Test_Table>"
                         "\r\n<!--SW_VERSION = 1.000-->\r\n"));
}

TEST(TableEditorCore, RowsAfterFirstEmptyKeyAreDropped)
{
    TableEditorCore core(sampleSpec(TableLoader::Guarded), anyProduct);
    // A reference to the core's own grid, so what is typed through it is what gets saved.
    GridModel &read = core.grid(0);
    read.setRowCells(0, {"1", "A", "Y", "kept"});
    read.setRowCells(1, {"", "B", "Y", "no key ends the table"});
    read.setRowCells(2, {"3", "A", "N", "typed after the gap"});
    // The first key of Write is empty, so the table ends before it starts: the row with key 8 is
    // not saved and the section comes out empty.
    core.grid(1).setRowCells(0, {"", "Y"});
    core.grid(1).setRowCells(1, {"8", "Y"});
    EXPECT_EQ(core.fileBytes("1.004"),
              QByteArray("<Test_Table><Read><row Key=\"1\" Kind=\"A\" Flag=\"Y\" Note=\"kept\"/>"
                         "</Read><Write/></Test_Table>\r\n<!--SW_VERSION = 1.004-->\r\n"));

    // Saved and loaded again, the row after the gap is gone.
    QTemporaryDir dir;
    const QString path = dir.filePath("Test.xml");
    QString error;
    ASSERT_TRUE(core.save(path, "1.004", &error));
    // The same core is used again, and its grid still holds the typed row with key 3. That row
    // disappears only because a load empties the grids before filling them.
    core.load(path);
    EXPECT_EQ(column1(core.grid(0)), QStringList({"1", "", "", ""}));
    EXPECT_EQ(column1(core.grid(1)), QStringList({"", "", ""}));
}

TEST(TableEditorCore, GuardedLoaderTakesDefaultsAndLosesNoRow)
{
    TableEditorCore core(sampleSpec(TableLoader::Guarded), anyProduct);
    const TableLoadResult loaded = core.load(fixture("missing_attribute.xml"));
    EXPECT_TRUE(loaded.complete);
    EXPECT_FALSE(core.loadIncomplete());
    EXPECT_EQ(loaded.message, "");
    // Row 2 has no Flag in the sample. The cell takes the column's load default "N", and reading
    // goes on with Note and the next row.
    EXPECT_EQ(core.grid(0).rowCells(1), QStringList({"2", "B", "N", "two"}));
    EXPECT_EQ(column1(core.grid(0)), QStringList({"1", "2", "3", ""}));
    // A file without the second section gives an empty second grid.
    EXPECT_EQ(column1(core.grid(1)), QStringList({"", "", ""}));
}

// The counterpart of the test before, on the same sample: without the guard, the missing Flag ends
// the load.
TEST(TableEditorCore, UnguardedLoaderStopsAndRemembersIt)
{
    TableEditorCore core(sampleSpec(TableLoader::Unguarded), anyProduct);
    const TableLoadResult loaded = core.load(fixture("missing_attribute.xml"));
    EXPECT_FALSE(loaded.complete);
    // The core keeps this mark beyond the result of the load, so that a later save can still be
    // questioned.
    EXPECT_TRUE(core.loadIncomplete());
    // Messages count rows from 1, while the grid counts from 0: "Row 2" is row 1 below.
    EXPECT_TRUE(loaded.message.contains("Row 2")) << loaded.message.toStdString();
    EXPECT_TRUE(loaded.message.contains("\"Flag\"")) << loaded.message.toStdString();
    EXPECT_TRUE(loaded.message.contains("missing_attribute.xml"));
    // What was read before the stop stays.
    EXPECT_EQ(core.grid(0).rowCells(0), QStringList({"1", "A", "Y", "one"}));
    // Cells are filled from left to right. Key and Kind were read before the missing Flag; Note
    // stays empty although the file has "two" there.
    EXPECT_EQ(core.grid(0).rowCells(1), QStringList({"2", "B", "", ""}));
    EXPECT_EQ(core.grid(0).cell(2, 1), "");

    // The next complete load clears the mark; so does a save.
    core.load(fixture("two_sections.xml"));
    EXPECT_FALSE(core.loadIncomplete());
    core.load(fixture("missing_attribute.xml"));
    QTemporaryDir dir;
    QString error;
    // After a save the file holds just what the grids hold, so nothing more can be lost and the
    // mark goes.
    ASSERT_TRUE(core.save(dir.filePath("Test.xml"), "1.000", &error));
    EXPECT_FALSE(core.loadIncomplete());
}

TEST(TableEditorCore, LoadFailuresKeepTheFileSafe)
{
    struct Case
    {
        const char *fixture;
        QStringList readKeys;
        QStringList writeKeys;
        const char *messagePart;
    };
    // Even the guarded loader reports these as incomplete. With too many rows, the first four stay
    // and the next section is still read, hence the key "9". A file that is not well-formed gives
    // no rows at all, not even those before the error.
    const Case cases[] = {
        {"too_many_rows.xml", {"1", "2", "3", "4"}, {"9", "", ""}, "more than 4 rows"},
        {"not_well_formed.xml", {"", "", "", ""}, {"", "", ""}, "line"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture);
        TableEditorCore core(sampleSpec(TableLoader::Guarded), anyProduct);
        const TableLoadResult loaded = core.load(fixture(c.fixture));
        EXPECT_TRUE(loaded.fileFound);
        EXPECT_FALSE(loaded.complete);
        EXPECT_TRUE(core.loadIncomplete());
        EXPECT_TRUE(loaded.message.contains(c.fixture)) << loaded.message.toStdString();
        EXPECT_TRUE(loaded.message.contains(c.messagePart)) << loaded.message.toStdString();
        EXPECT_EQ(column1(core.grid(0)), c.readKeys);
        EXPECT_EQ(column1(core.grid(1)), c.writeKeys);
    }
}

TEST(TableEditorCore, GridSizedByTheConfigurationSaysWhyRowsAreLeftOut)
{
    TableFileSpec spec = sampleSpec(TableLoader::Guarded);
    // The specification can supply its own text for surplus rows, which replaces the usual message
    // entirely. It receives the path and the number of rows the grid has, not the number in the
    // file: 4 here, though the file holds more.
    spec.grids[0].rowsBeyondGridMessage = [](const QString &path, int rows) {
        return QStringLiteral("%1: %2 channels").arg(QFileInfo(path).fileName()).arg(rows);
    };
    TableEditorCore core(spec, anyProduct);
    const TableLoadResult loaded = core.load(fixture("too_many_rows.xml"));
    EXPECT_EQ(loaded.message, "too_many_rows.xml: 4 channels");
    // Still a load that OK must ask about before the rows are lost.
    EXPECT_FALSE(loaded.complete);
    EXPECT_TRUE(core.loadIncomplete());
    EXPECT_EQ(column1(core.grid(0)), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(column1(core.grid(1)), QStringList({"9", "", ""}));
}

TEST(TableEditorCore, ReadsTheDocumentElement)
{
    TableEditorCore core(sampleSpec(TableLoader::Unguarded), anyProduct);
    const TableLoadResult loaded = core.load(fixture("declaration_and_comment.xml"));
    EXPECT_TRUE(loaded.complete);
    // Under the unguarded loader, a complete load also means that no attribute was missing from
    // the rows read.
    EXPECT_EQ(core.grid(0).rowCells(0), QStringList({"5", "B", "Y", "kept"}));
}

TEST(TableEditorCore, MissingFileLeavesEmptyGrids)
{
    TableEditorCore core(sampleSpec(TableLoader::Unguarded), anyProduct);
    // Fills the grids first, so that the load below has something to clear.
    core.load(fixture("two_sections.xml"));
    QTemporaryDir dir;
    const TableLoadResult loaded = core.load(dir.filePath("none.xml"));
    EXPECT_FALSE(loaded.fileFound);
    // A missing file counts as a complete load: there is nothing in it that a save could destroy,
    // so no mark is set.
    EXPECT_TRUE(loaded.complete);
    EXPECT_FALSE(core.loadIncomplete());
    EXPECT_EQ(column1(core.grid(0)), QStringList({"", "", "", ""}));
    EXPECT_EQ(core.grid(0).rowCells(0), QStringList({"", "", "", ""}));
}

TEST(TableEditorCore, CharacterXmlCannotHoldIsNamedAndNothingIsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Test.xml");
    ASSERT_TRUE(writeAll(path, "old"));
    Load_Default_Texts();
    TableEditorCore core(sampleSpec(TableLoader::Guarded), anyProduct);
    core.grid(0).setRowCells(0, {"1", "A", "Y", ""});
    // XML 1.0 has no way to write this control character, not even as a character reference. The
    // row before it is fine, which shows that one bad cell stops the whole save.
    core.grid(0).setRowCells(1, {"2", "A", "N", QString("pasted") + QChar(0x01)});
    QString error;
    EXPECT_FALSE(core.save(path, "1.004", &error));
    // The bad cell is in grid row 1; the message counts from 1 and says 2.
    EXPECT_TRUE(error.startsWith("Row 2, column ")) << error.toStdString();
    EXPECT_TRUE(error.contains("U+0001")) << error.toStdString();
    // The old content survives because the bad character is found before the file is replaced.
    EXPECT_EQ(readAll(path), QByteArray("old"));
}

TEST(TableEditorCore, FailedSaveKeepsOldFileAndSaysWhy)
{
    QTemporaryDir dir;
    TableEditorCore core(sampleSpec(TableLoader::Guarded), anyProduct);
    core.grid(0).setRowCells(0, {"1", "A", "Y", ""});
    QString error;

    // A file where the folder should be: no one, root included, can write there.
    ASSERT_TRUE(writeAll(dir.filePath("blocker"), "old"));
    // The path leads through a plain file as if it were a folder, so the failure does not depend
    // on permissions.
    EXPECT_FALSE(core.save(dir.filePath("blocker/Test.xml"), "1.004", &error));
    EXPECT_TRUE(error.contains("Test.xml")) << error.toStdString();
    EXPECT_EQ(readAll(dir.filePath("blocker")), QByteArray("old"));

    // A folder where the file should be.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Test.xml"));
    // Cleared so that the text checked below comes from this save and not from the one before.
    error.clear();
    EXPECT_FALSE(core.save(dir.filePath("Test.xml"), "1.004", &error));
    EXPECT_FALSE(error.isEmpty());

    // No configuration open: no path.
    error.clear();
    // An empty path has to fail with a message, as there is no file to write to.
    EXPECT_FALSE(core.save(QString(), "1.004", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(TableEditorCore, CheckLoopMessages)
{
    GridModel grid({column(CellKind::RowNumber, ""), column(CellKind::Text, "Key")}, 5, 1);
    // Rows 0 to 3 get the keys 0, 10, 20 and 30; the last of the five rows stays empty.
    for (int r = 0; r < 4; ++r)
        grid.setCell(r, 1, QString::number(r * 10));
    // Makes a gap with a keyed row after it, so the check has something to leave out.
    grid.setCell(2, 1, "");
    QList<int> visited;
    // A rule returns nothing for a good row. This one also records the rows it is asked about,
    // which shows where the check ends.
    const RowRule everyRowFine = [&](int row) -> std::optional<RowRuleFailure> {
        visited.append(row);
        return std::nullopt;
    };
    EXPECT_TRUE(checkTableRows(grid, "Error in row ", everyRowFine).ok);
    // Rows after the first empty key are not looked at.
    EXPECT_EQ(visited, QList<int>({0, 1}));

    grid.setCell(2, 1, "20");
    // Fails on the key 20, which stands in row 2.
    const RowRule failsAtThirty = [&](int row) -> std::optional<RowRuleFailure> {
        if (grid.cell(row, 1) == "20")
            return RowRuleFailure{"!! Key must be small", true};
        return std::nullopt;
    };
    TableCheckResult result = checkTableRows(grid, "Error row ", failsAtThirty);
    EXPECT_FALSE(result.ok);
    // The message is the given start, the row counted from 1 and the rule's text, joined without
    // blanks: "Error row ", 3 and "!! Key must be small". The rule's text must bring its own
    // separator.
    EXPECT_EQ(result.message, "Error row 3!! Key must be small");
    // The row in the result counts from 0, ready for use with the grid, unlike the 3 in the
    // message.
    EXPECT_EQ(result.row, 2);

    // The second member of the failure says whether it belongs to the row. With false, the rule's
    // text stands alone, without the start and the number, and the result gives -1 for the row.
    const RowRule tableLimit = [&](int row) -> std::optional<RowRuleFailure> {
        if (row == 1)
            return RowRuleFailure{"Error!! Too many bytes of data, the max number is 512", false};
        return std::nullopt;
    };
    result = checkTableRows(grid, "Error row ", tableLimit);
    EXPECT_EQ(result.message, "Error!! Too many bytes of data, the max number is 512");
    EXPECT_EQ(result.row, -1);

    // A key of one blank is not empty: the row is checked.
    GridModel blank({column(CellKind::RowNumber, ""), column(CellKind::Text, "Key")}, 2, 1);
    // Under the default key rule nothing is trimmed before the test for empty. Row 1 has no key
    // and ends the check.
    blank.setCell(0, 1, " ");
    visited.clear();
    checkTableRows(blank, "", everyRowFine);
    EXPECT_EQ(visited, QList<int>({0}));
}

TEST(TableEditorCore, MissingAttributeFollowsItsColumnBeforeTheTable)
{
    // Row 2 of the fixture has no Flag.
    struct Case
    {
        const char *name;
        TableLoader loader;
        MissingAttribute flag;
        bool complete;
        QStringList row2;
    };
    // The column's own rule wins over the loader in both directions. With AsTable the loader
    // decides: unguarded ends the load, guarded takes the default "N".
    const Case cases[] = {
        {"unguarded table, defaulted column",
         TableLoader::Unguarded,
         MissingAttribute::Default,
         true,
         {"2", "B", "N", "two"}},
        {"guarded table, required column",
         TableLoader::Guarded,
         MissingAttribute::EndLoad,
         false,
         {"2", "B", "", ""}},
        {"unguarded table, column as the table",
         TableLoader::Unguarded,
         MissingAttribute::AsTable,
         false,
         {"2", "B", "", ""}},
        {"guarded table, column as the table",
         TableLoader::Guarded,
         MissingAttribute::AsTable,
         true,
         {"2", "B", "N", "two"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TableFileSpec spec = sampleSpec(c.loader);
        // Column 3 is Flag, the attribute that row 2 of the sample lacks.
        spec.grids[0].columns[3].missing = c.flag;
        // Every other column of the unguarded cases still ends the load when missing.
        TableEditorCore core(spec, anyProduct);
        const TableLoadResult loaded = core.load(fixture("missing_attribute.xml"));
        EXPECT_EQ(loaded.complete, c.complete);
        EXPECT_EQ(core.loadIncomplete(), !c.complete);
        EXPECT_EQ(core.grid(0).rowCells(1), c.row2);
        // Row 3 tells whether the load went on: its key is read after a default was taken, and
        // stays empty when row 2 ended the load.
        EXPECT_EQ(core.grid(0).cell(2, 1), c.complete ? "3" : "");
    }

    // A required column in a guarded table: the required column is named.
    TableFileSpec spec = sampleSpec(TableLoader::Guarded);
    // The helper marks the column as one whose absence ends the load, even under the guarded
    // loader.
    spec.grids[0].columns[3] = required(spec.grids[0].columns[3]);
    TableEditorCore core(spec, anyProduct);
    EXPECT_TRUE(core.load(fixture("missing_attribute.xml")).message.contains("\"Flag\""));
}

TEST(TableEditorCore, StartValuesFillWhatTheFileDoesNotSay)
{
    TableFileSpec spec = sampleSpec(TableLoader::Guarded);
    // The start value "Y" differs from the load default "N" of this column, so the cells show
    // which of the two was used.
    spec.grids[0].columns[3] = startingWith(spec.grids[0].columns[3], "Y");
    spec.grids[0].columns[4] = startingWith(spec.grids[0].columns[4], "-");
    spec.grids[1].columns[2] = startingWith(spec.grids[1].columns[2], "Y");
    TableEditorCore core(spec, anyProduct);

    // Without a file every row is at its start.
    QTemporaryDir dir;
    core.load(dir.filePath("none.xml"));
    // Kind has the load default "A" but no start value, so it is empty here: load defaults play no
    // part in rows that do not come from the file.
    EXPECT_EQ(core.grid(0).rowCells(3), QStringList({"", "", "Y", "-"}));
    EXPECT_EQ(core.grid(1).rowCells(2), QStringList({"", "Y"}));

    // A missing attribute takes the load default, not the start value; rows the file
    // lacks, and the grid of a section it lacks, keep their start.
    core.load(fixture("missing_attribute.xml"));
    EXPECT_EQ(core.grid(0).rowCells(1), QStringList({"2", "B", "N", "two"}));
    // The file has three rows. The fourth keeps its start values but has no key, so a save still
    // ends before it.
    EXPECT_EQ(core.grid(0).rowCells(3), QStringList({"", "", "Y", "-"}));
    EXPECT_EQ(core.grid(1).rowCells(0), QStringList({"", "Y"}));
    // Rows at their start lie beyond the end of the table and are not saved.
    EXPECT_EQ(core.fileBytes("1.0").count("<row "), 3);
}

TEST(TableEditorCore, ColumnStoredForSomeProductTypesOnly)
{
    const ScopedGlobals globals;
    TableFileSpec spec;
    spec.rootElement = "Poll";
    spec.loader = TableLoader::Unguarded;
    TableGridSpec grid;
    // The third column is kept in the file for types 18 and 30 alone, but every type has it in the
    // grid, starting at "Byte".
    grid.columns = {
        rowNumberColumn(-1), textColumn(-1, "Key", 40),
        storedFor(startingWith(dropDownColumn(-1, "Format_SNMP", 60, {"Byte", "Int"}), "Byte"),
                  {18, 30}),
        textColumn(-1, "Note", 40)};
    grid.rows = 2;
    spec.grids = {grid};
    QTemporaryDir dir;
    const QString path = dir.filePath("Poll.xml");
    // The second row has no format, which matters only to the types that store it.
    ASSERT_TRUE(writeAll(path, "<Poll><row Key=\"1\" Format_SNMP=\"Int\" Note=\"n\"/>"
                               "<row Key=\"2\" Note=\"no format\"/></Poll>"));
    struct Case
    {
        int productType;
        bool complete;
        QStringList row1;
        QByteArray file;
    };
    // For type 18, row 2 ends with its key read, the format at its start "Byte" and Note empty,
    // and a save would write just that. For type 4 the "Int" in the file is ignored, so the grid
    // shows "Byte".
    const Case cases[] = {
        // The format is read and required where the type stores it: the load stops in
        // row 2, whose key was read before.
        {18,
         false,
         {"1", "Int", "n"},
         "<Poll><row Key=\"1\" Format_SNMP=\"Int\" Note=\"n\"/><row Key=\"2\" "
         "Format_SNMP=\"Byte\" Note=\"\"/></Poll>\r\n"},
        // ...and neither read nor written for the others.
        {4,
         true,
         {"1", "Byte", "n"},
         "<Poll><row Key=\"1\" Note=\"n\"/><row Key=\"2\" Note=\"no format\"/></Poll>\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.productType);
        TableEditorCore core(spec, productRow(c.productType));
        EXPECT_EQ(core.load(path).complete, c.complete);
        EXPECT_EQ(core.grid().rowCells(0), c.row1);
        // Without a version, no closing comment is written.
        EXPECT_EQ(core.fileBytes(QString()), c.file);
    }

    // A character XML cannot hold in a column the file does not keep stops nothing.
    TableEditorCore core(spec, productRow(4));
    // The character goes into the format column, which type 4 does not store. Only cells that
    // would be written are tested for it.
    core.grid().setRowCells(0, {"1", QString("x") + QChar(0x01), ""});
    QString error;
    EXPECT_TRUE(core.save(path, "1.815", &error)) << error.toStdString();
}

TEST(TableEditorCore, RequiredSectionMissingEndsTheLoad)
{
    TableFileSpec spec = sampleSpec(TableLoader::Guarded);
    // The guarded loader normally accepts a missing section as an empty grid. This member makes
    // its absence end the load, with a message that names the section.
    spec.grids[1].sectionRequired = true;
    TableEditorCore core(spec, anyProduct);
    TableLoadResult loaded = core.load(fixture("missing_attribute.xml"));
    EXPECT_FALSE(loaded.complete);
    EXPECT_TRUE(core.loadIncomplete());
    EXPECT_TRUE(loaded.message.contains("\"Write\"")) << loaded.message.toStdString();
    EXPECT_TRUE(loaded.message.contains("missing_attribute.xml"));
    // The sections before it were read.
    EXPECT_EQ(column1(core.grid(0)), QStringList({"1", "2", "3", ""}));

    loaded = core.load(fixture("two_sections.xml"));
    EXPECT_TRUE(loaded.complete);
    EXPECT_EQ(column1(core.grid(1)), QStringList({" 7", "", ""}));

    // A section the product type does not keep is neither required nor read, and is
    // written without rows.
    spec.grids[1].storedFor = {15, 16};
    // Type 21 is not among the types that keep Write, so the requirement set above does not apply
    // to it.
    TableEditorCore notKept(spec, productRow(21));
    EXPECT_TRUE(notKept.load(fixture("missing_attribute.xml")).complete);
    EXPECT_TRUE(notKept.load(fixture("two_sections.xml")).complete);
    // The sample does have a row in Write, with key " 7", but it is not read for this type.
    EXPECT_EQ(column1(notKept.grid(1)), QStringList({"", "", ""}));
    // A row typed into the grid is not written either, although it has a key.
    notKept.grid(1).setRowCells(0, {"8", "Y"});
    EXPECT_TRUE(notKept.fileBytes("1.202").contains("<Write/>"));
}

TEST(TableEditorCore, KeylessTableChecksAndSavesEveryRow)
{
    TableFileSpec spec;
    spec.rootElement = "DMX_Default_Values";
    spec.rowElement = "Row";
    TableGridSpec grid;
    grid.columns = {rowNumberColumn(-1),
                    startingWith(textColumn(-1, "Default_Value", 60, "0"), "0"),
                    textColumn(-1, "Mnemonic", 60)};
    grid.rows = 3;
    // Without a key column no empty cell ends the table: all three rows are checked and saved,
    // blank ones included.
    grid.keyColumn = noKeyColumn;
    spec.grids = {grid};
    TableEditorCore core(spec, anyProduct);
    QTemporaryDir dir;
    const QString path = dir.filePath("DMX.xml");
    // The first row lacks the value, the second has it empty, and the third is not in the file.
    // The three lines after the load show how each is treated.
    ASSERT_TRUE(writeAll(path, "<DMX_Default_Values><Row Mnemonic=\"dimmer\"/>"
                               "<Row Default_Value=\"\" Mnemonic=\"\"/></DMX_Default_Values>"));
    EXPECT_TRUE(core.load(path).complete);
    // A missing attribute takes the load default "0".
    EXPECT_EQ(core.grid().rowCells(0), QStringList({"0", "dimmer"}));
    // An empty attribute is a value like another and stays empty; no default replaces it.
    EXPECT_EQ(core.grid().rowCells(1), QStringList({"", ""}));
    // A row that the file lacks stands at its start value, also "0" here.
    EXPECT_EQ(core.grid().rowCells(2), QStringList({"0", ""}));

    QList<int> visited;
    checkTableRows(core.grid(), "Error row ", [&](int row) -> std::optional<RowRuleFailure> {
        visited.append(row);
        return std::nullopt;
    });
    EXPECT_EQ(visited, QList<int>({0, 1, 2}));
    EXPECT_EQ(core.fileBytes("1.002"),
              QByteArray("<DMX_Default_Values><Row Default_Value=\"0\" Mnemonic=\"dimmer\"/>"
                         "<Row Default_Value=\"\" Mnemonic=\"\"/><Row Default_Value=\"0\" "
                         "Mnemonic=\"\"/></DMX_Default_Values>\r\n<!--SW_VERSION = 1.002-->\r\n"));
}

TEST(TableEditorCore, TrimmedKeyEndsTheTableInCheckAndSave)
{
    TableFileSpec spec = sampleSpec(TableLoader::Guarded);
    // With this rule a key of blanks and tabs counts as empty, where the default rule would accept
    // it.
    spec.grids[0].keyRule = KeyRule::Trimmed;
    spec.grids.removeLast();
    spec.grids[0].section.clear();
    TableEditorCore core(spec, anyProduct);
    core.grid().setRowCells(0, {" 1", "A", "", ""});
    core.grid().setRowCells(1, {" \t", "A", "", "after a blank key"});
    core.grid().setRowCells(2, {"3", "A", "", ""});
    QList<int> visited;
    checkTableRows(core.grid(), "", [&](int row) -> std::optional<RowRuleFailure> {
        visited.append(row);
        return std::nullopt;
    });
    // The check and the save must end at the same row. If the check ended earlier, rows would be
    // saved that no rule had looked at.
    EXPECT_EQ(visited, QList<int>({0}));
    // Trimming serves only the test for empty: the key " 1" is written with its blank.
    EXPECT_EQ(core.fileBytes(QString()),
              QByteArray("<Test_Table><row Key=\" 1\" Kind=\"A\" Flag=\"\" Note=\"\"/>"
                         "</Test_Table>\r\n"));
}

TEST(TableEditorCore, BeforeLoadSetsRowsAndItemsOrStopsTheLoad)
{
    QTemporaryDir dir;
    const QString parGen = dir.filePath("ParGen.xml");
    TableFileSpec spec = sampleSpec(TableLoader::Guarded);
    spec.grids.removeLast();
    spec.grids[0].section.clear();
    spec.grids[0].columns[2] = startingWith(spec.grids[0].columns[2], "0");
    // Runs at the start of each load, before the table is read, and may change the grids through
    // the core. A text returned from it stops the load and becomes part of its message.
    spec.beforeLoad = [parGen](TableEditorCore &core) {
        QString error;
        // Gives the limit from the file, or 4 when there is none or it cannot be read. Only the
        // last of these sets the error.
        const int rows = readParGenLimit(parGen, "PROFINET_NB_IN", 4, &error);
        core.grid().setRowCount(rows);
        // The choices count from 0, so 4 rows give "0" to "3" and never a number beyond the last
        // row.
        core.grid().setChoices(2, numberChoices(rows));
        return error;
    };
    TableEditorCore core(spec, anyProduct);
    const QString table = dir.filePath("Table.xml");

    // No "ParGen.xml": the default.
    EXPECT_TRUE(core.load(table).complete);
    EXPECT_EQ(core.grid().rowCount(), 4);
    EXPECT_EQ(core.grid().column(2).choices, QStringList({"0", "1", "2", "3"}));

    ASSERT_TRUE(writeAll(parGen, "<ParGen><PROFINET_NB_IN>2</PROFINET_NB_IN></ParGen>"));
    ASSERT_TRUE(writeAll(table, "<Test_Table><row Key=\"1\" Kind=\"1\" Flag=\"Y\" Note=\"\"/>"
                                "</Test_Table>"));
    EXPECT_TRUE(core.load(table).complete);
    // The limit of 2 replaces the 4 rows left by the load before.
    EXPECT_EQ(core.grid().rowCount(), 2);
    EXPECT_EQ(core.grid().column(2).choices, QStringList({"0", "1"}));
    // The rows added later take their start values too.
    EXPECT_EQ(core.grid().rowCells(1), QStringList({"", "0", "", ""}));

    // A "ParGen.xml" that cannot be read: its error, and the table is not read, so
    // saving over it would have to be confirmed.
    ASSERT_TRUE(writeAll(parGen, "<ParGen><PROFINET_NB_IN>2</ParGen>"));
    TableLoadResult loaded = core.load(table);
    EXPECT_FALSE(loaded.complete);
    EXPECT_TRUE(loaded.message.contains("ParGen.xml")) << loaded.message.toStdString();
    EXPECT_TRUE(core.loadIncomplete());
    // The rows are set before the error is returned, so the grid is back at the default of 4
    // although the load stops.
    EXPECT_EQ(core.grid().rowCount(), 4);
    // The table file has a row with key 1, but it is not read: the grid shows start values only.
    EXPECT_EQ(core.grid().rowCells(0), QStringList({"", "0", "", ""}));
    // Without a table file there is nothing to lose.
    loaded = core.load(dir.filePath("none.xml"));
    // The error is still reported, as the limit could not be read. Only the mark is missing,
    // because no table exists to be overwritten.
    EXPECT_FALSE(loaded.message.isEmpty());
    EXPECT_FALSE(core.loadIncomplete());
}

TEST(TableEditorCore, ParGenLimitReadsItsElementOrFallsBack)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *name;
        const char *file; // nullptr: no file
        qint32 expected;
        bool error;
    };
    // The default is 1440, so that number means the file gave no usable value. A missing file,
    // element or number is no error; only a file that is not well-formed is.
    const Case cases[] = {
        {"no file", nullptr, 1440, false},
        {"element missing", "<ParGen><PROFINET_NB_OUT>10</PROFINET_NB_OUT></ParGen>", 1440, false},
        {"decimal", "<ParGen><PROFINET_NB_IN>10</PROFINET_NB_IN></ParGen>", 10, false},
        {"hexadecimal", "<ParGen><PROFINET_NB_IN>$20</PROFINET_NB_IN></ParGen>", 32, false},
        {"leading blanks", "<ParGen><PROFINET_NB_IN>  7</PROFINET_NB_IN></ParGen>", 7, false},
        {"trailing blank is no number", "<ParGen><PROFINET_NB_IN>7 </PROFINET_NB_IN></ParGen>",
         1440, false},
        {"empty element", "<ParGen><PROFINET_NB_IN/></ParGen>", 1440, false},
        {"declaration and comment first",
         "<?xml version=\"1.0\"?><!-- x --><ParGen><PROFINET_NB_IN>9</PROFINET_NB_IN></ParGen>", 9,
         false},
        {"not well-formed", "<ParGen><PROFINET_NB_IN>10</ParGen>", 1440, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a file of its own, named by its index, so the case without a file does not
        // find one left by another.
        const QString parGen = dir.filePath(QString("%1.xml").arg(&c - cases));
        if (c.file)
            ASSERT_TRUE(writeAll(parGen, c.file));
        // Shows that the error is written only on failure: in the other cases the text must still
        // be there afterwards.
        QString error = "untouched";
        EXPECT_EQ(readParGenLimit(parGen, "PROFINET_NB_IN", 1440, &error), c.expected);
        if (c.error)
            EXPECT_TRUE(error.contains(QFileInfo(parGen).fileName())) << error.toStdString();
        else
            EXPECT_EQ(error, "untouched");
    }
    // No configuration open.
    EXPECT_EQ(readParGenLimit(QString(), "PROFINET_NB_IN", 512), 512);
    // A configuration that is not open behaves like an empty path and gives the default. The error
    // argument may be left out.
    EXPECT_EQ(readParGenLimit(Configuration(), "PROFINET_NB_IN", 512), 512);
}

} // namespace
