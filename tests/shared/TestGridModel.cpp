#include "shared/GridColumns.h"
#include "shared/GridModel.h"
#include "shared/GridRows.h"
#include "shared/ULanguage.h"

#include "TestSupport.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A grid of every kind of cell: N° | Key (text) | Kind (drop-down) | Flag (check) |
// Hidden (text, hidden by the editors that use it) | Note (check).
QList<GridColumn> sampleColumns()
{
    QList<GridColumn> columns(6);
    columns[0].kind = CellKind::RowNumber;
    columns[1].attribute = "Key";
    columns[2].kind = CellKind::DropDown;
    columns[2].attribute = "Kind";
    columns[2].choices = {"A", "B"};
    columns[3].kind = CellKind::Check;
    columns[3].attribute = "Flag";
    columns[4].attribute = "Hidden";
    columns[4].maxLength = 4;
    columns[5].kind = CellKind::Check;
    columns[5].attribute = "Note";
    return columns;
}

class GridModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Load_Default_Texts();
    }

    // Fills row r with "k<r>", "A", "Y", "h<r>", "N".
    void fill(GridModel &grid, int rows)
    {
        for (int r = 0; r < rows; ++r)
            grid.setRowCells(r,
                             {QString("k%1").arg(r + 1), "A", "Y", QString("h%1").arg(r + 1), "N"});
    }

    QStringList keys(const GridModel &grid)
    {
        QStringList result;
        for (int r = 0; r < grid.rowCount(); ++r)
            result.append(grid.cell(r, 1));
        return result;
    }
};

TEST_F(GridModelTest, PassesModelTesterThroughEveryOperation)
{
    GridModel grid(sampleColumns(), 5, 1);
    QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::Fatal);
    fill(grid, 5);
    grid.setData(grid.index(2, 3), Qt::Unchecked, Qt::CheckStateRole);
    grid.setData(grid.index(2, 1), "x", Qt::EditRole);
    Grid_Insert_Row(1, grid);
    Grid_Delete_Row(0, grid);
    Grid_Copy_Row(grid, 1);
    grid.setHeaderTexts({"N", "Key"});
    grid.clearAll();
    EXPECT_EQ(grid.rowCount(), 5);
    EXPECT_EQ(grid.columnCount(), 6);
}

TEST_F(GridModelTest, RowMovesReportOneChange)
{
    // Tables reach thousands of rows: a move must not cost the view one update per row.
    GridModel grid(sampleColumns(), 2000, 1);
    fill(grid, 2000);
    QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy changes(&grid, &QAbstractItemModel::dataChanged);
    Grid_Delete_Row(0, grid);
    Grid_Insert_Row(5, grid);
    {
        GridUpdateBatch outer(grid);
        GridUpdateBatch inner(grid);
        grid.setCell(3, 1, "x");
    }
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes.at(2).at(0).toModelIndex(), grid.index(0, 1));
    EXPECT_EQ(changes.at(2).at(1).toModelIndex(), grid.index(1999, 5));
    // A batch without a write reports nothing.
    {
        GridUpdateBatch idle(grid);
    }
    EXPECT_EQ(changes.size(), 3);
}

TEST_F(GridModelTest, CellsByKind)
{
    GridModel grid(sampleColumns(), 3, 1);
    // Column 0 answers the row numbers and cannot be written.
    EXPECT_EQ(grid.data(grid.index(2, 0)).toString(), "3");
    EXPECT_FALSE(grid.setData(grid.index(2, 0), "9"));
    EXPECT_FALSE(grid.flags(grid.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid.flags(grid.index(0, 0)) & Qt::ItemIsSelectable);

    // A check cell never touched is empty and shows unticked; only "Y" is ticked.
    const QModelIndex flag = grid.index(0, 3);
    EXPECT_EQ(grid.cell(0, 3), "");
    EXPECT_EQ(grid.data(flag, Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(grid.flags(flag) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(grid.flags(flag) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid.data(flag, Qt::DisplayRole).isValid());
    ASSERT_TRUE(grid.setData(flag, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(grid.cell(0, 3), "Y");
    ASSERT_TRUE(grid.setData(flag, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(grid.cell(0, 3), "N");
    for (const char *notTicked : {"y", "N", "1", " Y"}) {
        grid.setCell(0, 3, notTicked);
        EXPECT_EQ(grid.data(flag, Qt::CheckStateRole).toInt(), Qt::Unchecked) << notTicked;
        EXPECT_FALSE(grid.isChecked(0, 3));
    }
    // Only check cells take a check state.
    EXPECT_FALSE(grid.setData(grid.index(0, 1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(grid.data(grid.index(0, 1), Qt::CheckStateRole).isValid());

    // Text is stored as given: no trimming, no cut at the typing limit.
    ASSERT_TRUE(grid.setData(grid.index(1, 4), " 0x1F longer than four "));
    EXPECT_EQ(grid.cell(1, 4), " 0x1F longer than four ");
    EXPECT_TRUE(grid.flags(grid.index(1, 2)) & Qt::ItemIsEditable);
}

TEST_F(GridModelTest, HeadersAndHints)
{
    GridModel grid(sampleColumns(), 2, 1);
    grid.setHeaderTexts({"N°", "Key", "Kind"});
    grid.setHeaderHints({"", "The key"});
    EXPECT_EQ(grid.headerData(0, Qt::Horizontal).toString(), "N°");
    EXPECT_EQ(grid.headerData(2, Qt::Horizontal).toString(), "Kind");
    EXPECT_EQ(grid.headerData(4, Qt::Horizontal).toString(), "");
    EXPECT_EQ(grid.headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(), "The key");
    EXPECT_FALSE(grid.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
}

TEST_F(GridModelTest, TableEndsAtFirstEmptyKey)
{
    GridModel grid(sampleColumns(), 5, 1);
    fill(grid, 5);
    grid.setCell(2, 1, "");
    EXPECT_EQ(grid.usedRowCount(), 2);
    // A blank is not empty.
    grid.setCell(2, 1, " ");
    EXPECT_EQ(grid.usedRowCount(), 5);
    grid.setCell(0, 1, "");
    EXPECT_EQ(grid.usedRowCount(), 0);
}

TEST_F(GridModelTest, InsertAndDeleteMoveWholeRows)
{
    struct Case
    {
        const char *name;
        bool insert;
        int row;
        QStringList keys;
    };
    const Case cases[] = {
        {"insert in the middle loses the last row", true, 1, {"k1", "", "k2", "k3"}},
        {"insert at the first row", true, 0, {"", "k1", "k2", "k3"}},
        {"insert at the last row empties it", true, 3, {"k1", "k2", "k3", ""}},
        {"delete in the middle empties the last row", false, 1, {"k1", "k3", "k4", ""}},
        {"delete the last row only empties it", false, 3, {"k1", "k2", "k3", ""}},
        {"a row outside the grid changes nothing", false, 4, {"k1", "k2", "k3", "k4"}},
        {"a negative row changes nothing", true, -1, {"k1", "k2", "k3", "k4"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GridModel grid(sampleColumns(), 4, 1);
        fill(grid, 4);
        if (c.insert)
            Grid_Insert_Row(c.row, grid);
        else
            Grid_Delete_Row(c.row, grid);
        EXPECT_EQ(keys(grid), c.keys);
        // Every column moves with its row, the hidden one and check boxes included,
        // and the row numbers stay.
        for (int r = 0; r < 4; ++r) {
            const QString key = grid.cell(r, 1);
            EXPECT_EQ(grid.cell(r, 0), QString::number(r + 1));
            if (key.isEmpty()) {
                EXPECT_EQ(grid.rowCells(r), QStringList({"", "", "", "", ""}));
            } else {
                EXPECT_EQ(grid.cell(r, 4), "h" + key.mid(1));
                EXPECT_EQ(grid.cell(r, 3), "Y");
            }
        }
    }
}

TEST_F(GridModelTest, CopyAndPaste)
{
    GridModel grid(sampleColumns(), 4, 1);
    fill(grid, 2);
    QStringList errors;
    QStringList questions;
    bool answer = false;
    const GridPrompts prompts{[&](const QString &text) { errors.append(text); },
                              [&](const QString &text) {
                                  questions.append(text);
                                  return answer;
                              }};

    // Nothing copied since the editor was shown.
    EXPECT_FALSE(Grid_Paste_Row(grid, 2, std::nullopt, prompts));
    EXPECT_EQ(errors, QStringList{"Error!!! Copy a valid row before Paste it"});
    errors.clear();

    // A row copied from a grid of another shape.
    EXPECT_FALSE(Grid_Paste_Row(grid, 2, QStringList{"a", "b"}, prompts));
    EXPECT_EQ(errors, QStringList{"Error in the Copy values!!! Copy a valid row before Paste it"});
    EXPECT_EQ(grid.rowCells(2), QStringList({"", "", "", "", ""}));
    errors.clear();

    // Into an empty row: no question; the hidden column comes along.
    std::optional<QStringList> copied = Grid_Copy_Row(grid, 1);
    EXPECT_EQ(copied, QStringList({"k2", "A", "Y", "h2", "N"}));
    EXPECT_TRUE(Grid_Paste_Row(grid, 2, copied, prompts));
    EXPECT_EQ(grid.rowCells(2), QStringList({"k2", "A", "Y", "h2", "N"}));
    EXPECT_TRUE(questions.isEmpty());

    // A row whose only non-empty cells are check boxes, or blanks, is not in use.
    grid.setRowCells(3, {" ", "", "Y", "\t", "N"});
    EXPECT_TRUE(Grid_Paste_Row(grid, 3, copied, prompts));
    EXPECT_TRUE(questions.isEmpty());

    // A row in use: No keeps it, Yes overwrites it.
    copied = Grid_Copy_Row(grid, 0);
    EXPECT_FALSE(Grid_Paste_Row(grid, 1, copied, prompts));
    EXPECT_EQ(questions, QStringList{"Row Already used. Do you want to overwrite the values?"});
    EXPECT_EQ(grid.cell(1, 1), "k2");
    answer = true;
    EXPECT_TRUE(Grid_Paste_Row(grid, 1, copied, prompts));
    EXPECT_EQ(grid.rowCells(1), grid.rowCells(0));
    EXPECT_TRUE(errors.isEmpty());

    // A hidden column alone puts a row in use.
    questions.clear();
    grid.setRowCells(3, {"", "", "", "h", ""});
    Grid_Paste_Row(grid, 3, copied, prompts);
    EXPECT_EQ(questions.size(), 1);
}

TEST_F(GridModelTest, EnterMovesToNextShownCell)
{
    const auto hiddenFour = [](int column) { return column == 4; };
    const auto noneHidden = [](int) { return false; };
    const auto firstHidden = [](int column) { return column == 1; };
    struct Case
    {
        const char *name;
        GridCell from;
        std::function<bool(int)> hidden;
        std::optional<GridCell> to;
    };
    const Case cases[] = {
        {"next column", {0, 1}, noneHidden, GridCell{0, 2}},
        {"skips a hidden column", {0, 3}, hiddenFour, GridCell{0, 5}},
        {"last column goes to the next row", {1, 5}, noneHidden, GridCell{2, 1}},
        {"hidden last column", {1, 3}, [](int c) { return c >= 4; }, GridCell{2, 1}},
        {"last cell goes to the first row", {3, 5}, noneHidden, GridCell{0, 1}},
        {"first column hidden", {3, 5}, firstHidden, GridCell{0, 2}},
        {"row-number column does not move", {2, 0}, noneHidden, std::nullopt},
        {"no current row", {-1, 2}, noneHidden, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nextCellAfterEnter(c.from, 4, 6, c.hidden), c.to);
    }
}

TEST_F(GridModelTest, ReadOnlyCellsTakeOnlyWhatTheProgramWrites)
{
    // A poll list: the program names each row in the fixed column and writes the
    // device's replies; the user only picks the Write Status.
    GridModel grid({fixedTextColumn(-1, 60), readOnlyColumn(-1, "", 80),
                    dropDownColumn(-1, "", 80, {"Enable", "Disable"})},
                   3, noKeyColumn);
    QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid.setCell(1, 0, "12 - 0x4A");
    grid.setCell(1, 1, "Disable");
    EXPECT_EQ(grid.data(grid.index(1, 0)).toString(), "12 - 0x4A");
    EXPECT_EQ(grid.data(grid.index(1, 1)).toString(), "Disable");

    for (int column : {0, 1}) {
        SCOPED_TRACE(column);
        EXPECT_FALSE(grid.flags(grid.index(1, column)) & Qt::ItemIsEditable);
        EXPECT_FALSE(grid.setData(grid.index(1, column), "typed"));
    }
    EXPECT_EQ(grid.cell(1, 0), "12 - 0x4A");
    EXPECT_EQ(grid.cell(1, 1), "Disable");
    EXPECT_TRUE(grid.flags(grid.index(1, 1)) & Qt::ItemIsSelectable);

    // Row moves and the clipboard carry the data columns only; the fixed column names
    // the row where it stands.
    EXPECT_EQ(grid.rowCells(1), QStringList({"Disable", ""}));
    Grid_Insert_Row(0, grid);
    EXPECT_EQ(grid.cell(1, 0), "12 - 0x4A");
    EXPECT_EQ(grid.cell(2, 1), "Disable");
    // A reply in a read-only cell is data.
    EXPECT_TRUE(rowHoldsData(grid, 2));

    // Clearing for a load empties the rows, not the names the program gave them, and a
    // row written afterwards changes that row alone.
    grid.clearAll();
    EXPECT_EQ(grid.cell(1, 0), "12 - 0x4A");
    EXPECT_EQ(grid.rowCells(2), QStringList({"", ""}));
    grid.setCell(0, 1, "Enable");
    for (int row : {1, 2})
        EXPECT_EQ(grid.rowCells(row), QStringList({"", ""})) << row;
}

TEST_F(GridModelTest, RowNumbersByTheirColumnsCounting)
{
    // FromZero: byte numbers.
    GridModel bytes({rowNumberColumn(-1, 32, RowNumbering::FromZero), textColumn(-1, "", 60)}, 3,
                    noKeyColumn);
    EXPECT_EQ(bytes.cell(0, 0), "0");
    EXPECT_EQ(bytes.data(bytes.index(2, 0)).toString(), "2");

    // EnabledRows: N | Enable | Name; the numbers go on below the end of the table.
    GridModel grid(
        {enabledRowNumberColumn(-1, 1), checkColumn(-1, "Enable", 40), textColumn(-1, "Name", 60)},
        5, 2);
    QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto numbers = [&grid] {
        QStringList result;
        for (int r = 0; r < grid.rowCount(); ++r)
            result.append(grid.cell(r, 0));
        return result;
    };
    for (int r = 0; r < 3; ++r)
        grid.setRowCells(r, {"Y", QString("n%1").arg(r + 1)});
    grid.setCell(4, 1, "y");
    EXPECT_EQ(numbers(), QStringList({"1", "2", "3", "", "4"}));

    // Unticking row 2 renumbers what follows, and tells the view so.
    QSignalSpy changes(&grid, &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(grid.setData(grid.index(1, 1), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(numbers(), QStringList({"1", "", "2", "", "3"}));
    const bool columnZeroReported = std::any_of(changes.begin(), changes.end(), [](auto &args) {
        return args.at(0).toModelIndex().column() == 0 && args.at(1).toModelIndex().row() == 4;
    });
    EXPECT_TRUE(columnZeroReported);

    // An inserted row is not enabled and gets no number; its neighbours keep counting.
    Grid_Insert_Row(0, grid);
    EXPECT_EQ(numbers(), QStringList({"", "1", "", "2", ""}));
    // The number column cannot be written.
    grid.setCell(0, 0, "9");
    EXPECT_FALSE(grid.setData(grid.index(0, 0), "9"));
    EXPECT_EQ(grid.cell(0, 0), "");
}

TEST_F(GridModelTest, StartValuesAreForLoadsInsertedRowsAreEmpty)
{
    QList<GridColumn> columns = {
        rowNumberColumn(-1), startingWith(checkColumn(-1, "Enable", 40), "Y"),
        textColumn(-1, "Id", 40), startingWith(textColumn(-1, "Value", 40), "0")};
    GridModel grid(columns, 3, 2);
    grid.resetToStart();
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(grid.rowCells(r), QStringList({"Y", "", "0"})) << r;
    grid.setRowCells(0, {"N", "7", "12"});
    Grid_Insert_Row(0, grid);
    EXPECT_EQ(grid.rowCells(0), QStringList({"", "", ""}));
    EXPECT_EQ(grid.rowCells(1), QStringList({"N", "7", "12"}));
    Grid_Delete_Row(0, grid);
    EXPECT_EQ(grid.rowCells(2), QStringList({"", "", ""}));
    // Clearing for a load is not the same as emptying.
    grid.clearAll();
    EXPECT_EQ(grid.rowCells(1), QStringList({"", "", ""}));
}

TEST_F(GridModelTest, RowCountAndChoicesChangeWhileShown)
{
    GridModel grid(sampleColumns(), 4, 1);
    QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::Fatal);
    fill(grid, 4);
    grid.setRowCount(2);
    EXPECT_EQ(keys(grid), QStringList({"k1", "k2"}));
    grid.setRowCount(5);
    EXPECT_EQ(keys(grid), QStringList({"k1", "k2", "", "", ""}));
    EXPECT_EQ(grid.rowCells(4), QStringList({"", "", "", "", ""}));
    EXPECT_EQ(grid.cell(4, 0), "5");
    grid.setRowCount(-1);
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_EQ(grid.usedRowCount(), 0);

    grid.setRowCount(1);
    grid.setCell(0, 2, "7");
    grid.setChoices(2, numberChoices(3));
    EXPECT_EQ(grid.column(2).choices, QStringList({"0", "1", "2"}));
    // The cell keeps a text that is no longer offered.
    EXPECT_EQ(grid.cell(0, 2), "7");
    EXPECT_EQ(numberChoices(0), QStringList());
}

TEST_F(GridModelTest, WhereTheTableEnds)
{
    struct Case
    {
        const char *name;
        int keyColumn;
        KeyRule rule;
        QStringList keys;
        int used;
    };
    const Case cases[] = {
        {"empty text ends it", 1, KeyRule::EmptyText, {"a", "", "c"}, 1},
        {"a blank is a key", 1, KeyRule::EmptyText, {"a", " ", "c"}, 3},
        {"trimmed: a blank ends it", 1, KeyRule::Trimmed, {"a", " \t", "c"}, 1},
        {"trimmed: control characters too",
         1,
         KeyRule::Trimmed,
         {"a", "b", QString(QChar(0x1F))},
         2},
        {"trimmed: text inside blanks is a key", 1, KeyRule::Trimmed, {" a ", "\tb", "c"}, 3},
        {"no key: every row", noKeyColumn, KeyRule::EmptyText, {"", "", ""}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GridModel grid(sampleColumns(), 3, c.keyColumn);
        grid.setKeyRule(c.rule);
        for (int r = 0; r < 3; ++r)
            grid.setCell(r, 1, c.keys.at(r));
        EXPECT_EQ(grid.usedRowCount(), c.used);
    }
}

TEST_F(GridModelTest, RowsLeftOutBehindTheEndOfTheTable)
{
    struct Case
    {
        const char *name;
        QList<QStringList> rows; // Key, Kind, Flag, Hidden, Note
        KeyRule rule;
        int expected;
    };
    const QStringList empty = {"", "", "", "", ""};
    const Case cases[] = {
        {"rows after an inserted empty row",
         {{"", "", "", "", ""}, {"k1", "A", "Y", "", ""}, empty, empty},
         KeyRule::EmptyText,
         0},
        {"the ending row itself holds data",
         {{"k1", "", "", "", ""}, {"", "B", "", "", ""}, empty, empty},
         KeyRule::EmptyText,
         1},
        {"a hidden column is data",
         {{"k1", "", "", "", ""}, empty, empty, {"", "", "", "h", ""}},
         KeyRule::EmptyText,
         1},
        {"ticks and blanks are not data",
         {{"k1", "", "", "", ""}, {"", "", "Y", " \t", "N"}, empty, empty},
         KeyRule::EmptyText,
         -1},
        {"a full table loses nothing",
         {{"k1", "", "", "", ""},
          {"k2", "", "", "", ""},
          {"k3", "", "", "", ""},
          {"k4", "", "", "", ""}},
         KeyRule::EmptyText,
         -1},
        {"a blank key ends a trimmed table",
         {{"k1", "", "", "", ""}, {" ", "", "", "", ""}, {"k3", "", "", "", ""}, empty},
         KeyRule::Trimmed,
         1},
        {"nothing typed at all", {empty, empty, empty, empty}, KeyRule::EmptyText, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GridModel grid(sampleColumns(), 4, 1);
        grid.setKeyRule(c.rule);
        for (int r = 0; r < 4; ++r)
            grid.setRowCells(r, c.rows.at(r));
        EXPECT_EQ(rowEndingTableBeforeData(grid), c.expected);
    }
    // A grid without a key saves every row.
    GridModel keyless(sampleColumns(), 2, noKeyColumn);
    keyless.setRowCells(1, {"", "A", "", "", "text"});
    EXPECT_EQ(rowEndingTableBeforeData(keyless), -1);
}

} // namespace
