#include "shared/TableEditorCore.h"
#include "shared/ULanguage.h"

#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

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
    TableFileSpec spec;
    spec.rootElement = "Test_Table";
    spec.loader = loader;
    TableGridSpec read;
    read.section = "Read";
    read.columns = {column(CellKind::RowNumber, ""), column(CellKind::Text, "Key"),
                    column(CellKind::DropDown, "Kind", "A"), column(CellKind::Check, "Flag", "N"),
                    column(CellKind::Text, "Note")};
    read.rows = 4;
    TableGridSpec write;
    write.section = "Write";
    write.columns = {column(CellKind::RowNumber, ""), column(CellKind::Text, "Id"),
                     column(CellKind::Check, "On", "N")};
    write.rows = 3;
    spec.grids = {read, write};
    return spec;
}

QString fixture(const char *name)
{
    return testDataDir("shared") + "/" + name;
}

QStringList column1(const GridModel &grid)
{
    QStringList keys;
    for (int r = 0; r < grid.rowCount(); ++r)
        keys.append(grid.cell(r, 1));
    return keys;
}

TEST(TableEditorCore, RoundTripIsByteForByte)
{
    for (TableLoader loader : {TableLoader::Guarded, TableLoader::Unguarded}) {
        TableEditorCore core(sampleSpec(loader));
        const TableLoadResult loaded = core.load(fixture("two_sections.xml"));
        EXPECT_TRUE(loaded.fileFound);
        EXPECT_TRUE(loaded.complete);
        EXPECT_EQ(loaded.message, "");
        // Cells as written, blanks, hex and empty texts included.
        EXPECT_EQ(core.grid(0).rowCells(0), QStringList({"1", "A", "Y", "a & b <c> \"d\""}));
        EXPECT_EQ(core.grid(0).rowCells(1), QStringList({"$1F", "", "", ""}));
        EXPECT_EQ(core.grid(0).cell(2, 4), QString::fromUtf8("N° café"));
        EXPECT_EQ(core.grid(1).rowCells(0), QStringList({" 7", "N"}));

        QTemporaryDir dir;
        const QString path = dir.filePath("Test.xml");
        QString error;
        ASSERT_TRUE(core.save(path, "1.004", &error)) << error.toStdString();
        EXPECT_EQ(readAll(path), readAll(fixture("two_sections.xml")));
    }
}

TEST(TableEditorCore, EmptyGridsSaveRootSectionsAndComment)
{
    TableEditorCore core(sampleSpec(TableLoader::Guarded));
    EXPECT_EQ(core.fileBytes("1.207"), QByteArray("<Test_Table><Read/><Write/></Test_Table>\r\n"
                                                  "<!--SW_VERSION = 1.207-->\r\n"));

    // Without sections the rows sit under the root.
    TableFileSpec flat = sampleSpec(TableLoader::Guarded);
    flat.grids.removeLast();
    flat.grids[0].section.clear();
    TableEditorCore flatCore(flat);
    flatCore.grid().setRowCells(0, {"1", "A", "", ""});
    EXPECT_EQ(flatCore.fileBytes("1.000"),
              QByteArray("<Test_Table><row Key=\"1\" Kind=\"A\" Flag=\"\" Note=\"\"/></Test_Table>"
                         "\r\n<!--SW_VERSION = 1.000-->\r\n"));
}

TEST(TableEditorCore, RowsAfterFirstEmptyKeyAreDropped)
{
    TableEditorCore core(sampleSpec(TableLoader::Guarded));
    GridModel &read = core.grid(0);
    read.setRowCells(0, {"1", "A", "Y", "kept"});
    read.setRowCells(1, {"", "B", "Y", "no key ends the table"});
    read.setRowCells(2, {"3", "A", "N", "typed after the gap"});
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
    core.load(path);
    EXPECT_EQ(column1(core.grid(0)), QStringList({"1", "", "", ""}));
    EXPECT_EQ(column1(core.grid(1)), QStringList({"", "", ""}));
}

TEST(TableEditorCore, GuardedLoaderTakesDefaultsAndLosesNoRow)
{
    TableEditorCore core(sampleSpec(TableLoader::Guarded));
    const TableLoadResult loaded = core.load(fixture("missing_attribute.xml"));
    EXPECT_TRUE(loaded.complete);
    EXPECT_FALSE(core.loadIncomplete());
    EXPECT_EQ(loaded.message, "");
    EXPECT_EQ(core.grid(0).rowCells(1), QStringList({"2", "B", "N", "two"}));
    EXPECT_EQ(column1(core.grid(0)), QStringList({"1", "2", "3", ""}));
    // A file without the second section gives an empty second grid.
    EXPECT_EQ(column1(core.grid(1)), QStringList({"", "", ""}));
}

TEST(TableEditorCore, UnguardedLoaderStopsAndRemembersIt)
{
    TableEditorCore core(sampleSpec(TableLoader::Unguarded));
    const TableLoadResult loaded = core.load(fixture("missing_attribute.xml"));
    EXPECT_FALSE(loaded.complete);
    EXPECT_TRUE(core.loadIncomplete());
    EXPECT_TRUE(loaded.message.contains("Row 2")) << loaded.message.toStdString();
    EXPECT_TRUE(loaded.message.contains("\"Flag\"")) << loaded.message.toStdString();
    EXPECT_TRUE(loaded.message.contains("missing_attribute.xml"));
    // What was read before the stop stays.
    EXPECT_EQ(core.grid(0).rowCells(0), QStringList({"1", "A", "Y", "one"}));
    EXPECT_EQ(core.grid(0).rowCells(1), QStringList({"2", "B", "", ""}));
    EXPECT_EQ(core.grid(0).cell(2, 1), "");

    // The next complete load clears the mark; so does a save.
    core.load(fixture("two_sections.xml"));
    EXPECT_FALSE(core.loadIncomplete());
    core.load(fixture("missing_attribute.xml"));
    QTemporaryDir dir;
    QString error;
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
    const Case cases[] = {
        {"too_many_rows.xml", {"1", "2", "3", "4"}, {"9", "", ""}, "more than 4 rows"},
        {"not_well_formed.xml", {"", "", "", ""}, {"", "", ""}, "line"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture);
        TableEditorCore core(sampleSpec(TableLoader::Guarded));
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

TEST(TableEditorCore, ReadsTheDocumentElement)
{
    TableEditorCore core(sampleSpec(TableLoader::Unguarded));
    const TableLoadResult loaded = core.load(fixture("declaration_and_comment.xml"));
    EXPECT_TRUE(loaded.complete);
    EXPECT_EQ(core.grid(0).rowCells(0), QStringList({"5", "B", "Y", "kept"}));
}

TEST(TableEditorCore, MissingFileLeavesEmptyGrids)
{
    TableEditorCore core(sampleSpec(TableLoader::Unguarded));
    core.load(fixture("two_sections.xml"));
    QTemporaryDir dir;
    const TableLoadResult loaded = core.load(dir.filePath("none.xml"));
    EXPECT_FALSE(loaded.fileFound);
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
    TableEditorCore core(sampleSpec(TableLoader::Guarded));
    core.grid(0).setRowCells(0, {"1", "A", "Y", ""});
    core.grid(0).setRowCells(1, {"2", "A", "N", QString("pasted") + QChar(0x01)});
    QString error;
    EXPECT_FALSE(core.save(path, "1.004", &error));
    EXPECT_TRUE(error.startsWith("Row 2, column ")) << error.toStdString();
    EXPECT_TRUE(error.contains("U+0001")) << error.toStdString();
    EXPECT_EQ(readAll(path), QByteArray("old"));
}

TEST(TableEditorCore, FailedSaveKeepsOldFileAndSaysWhy)
{
    QTemporaryDir dir;
    TableEditorCore core(sampleSpec(TableLoader::Guarded));
    core.grid(0).setRowCells(0, {"1", "A", "Y", ""});
    QString error;

    // A file where the folder should be: no one, root included, can write there.
    ASSERT_TRUE(writeAll(dir.filePath("blocker"), "old"));
    EXPECT_FALSE(core.save(dir.filePath("blocker/Test.xml"), "1.004", &error));
    EXPECT_TRUE(error.contains("Test.xml")) << error.toStdString();
    EXPECT_EQ(readAll(dir.filePath("blocker")), QByteArray("old"));

    // A folder where the file should be.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Test.xml"));
    error.clear();
    EXPECT_FALSE(core.save(dir.filePath("Test.xml"), "1.004", &error));
    EXPECT_FALSE(error.isEmpty());

    // No configuration open: no path.
    error.clear();
    EXPECT_FALSE(core.save(QString(), "1.004", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(TableEditorCore, CheckLoopMessages)
{
    GridModel grid({column(CellKind::RowNumber, ""), column(CellKind::Text, "Key")}, 5, 1);
    for (int r = 0; r < 4; ++r)
        grid.setCell(r, 1, QString::number(r * 10));
    grid.setCell(2, 1, "");
    QList<int> visited;
    const RowRule everyRowFine = [&](int row) -> std::optional<RowRuleFailure> {
        visited.append(row);
        return std::nullopt;
    };
    EXPECT_TRUE(checkTableRows(grid, "Error in row ", everyRowFine).ok);
    // Rows after the first empty key are not looked at.
    EXPECT_EQ(visited, QList<int>({0, 1}));

    grid.setCell(2, 1, "20");
    const RowRule failsAtThirty = [&](int row) -> std::optional<RowRuleFailure> {
        if (grid.cell(row, 1) == "20")
            return RowRuleFailure{"!! Key must be small", true};
        return std::nullopt;
    };
    TableCheckResult result = checkTableRows(grid, "Error row ", failsAtThirty);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "Error row 3!! Key must be small");
    EXPECT_EQ(result.row, 2);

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
    blank.setCell(0, 1, " ");
    visited.clear();
    checkTableRows(blank, "", everyRowFine);
    EXPECT_EQ(visited, QList<int>({0}));
}

} // namespace
