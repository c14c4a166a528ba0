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
        Row_Clipboard.clear();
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
    EXPECT_FALSE(Grid_Paste_Row(grid, 2, false, prompts));
    EXPECT_EQ(errors, QStringList{"Error!!! Copy a valid row before Paste it"});
    errors.clear();

    // A row copied from a grid of another shape.
    Row_Clipboard = {"a", "b"};
    EXPECT_FALSE(Grid_Paste_Row(grid, 2, true, prompts));
    EXPECT_EQ(errors, QStringList{"Error in the Copy values!!! Copy a valid row before Paste it"});
    EXPECT_EQ(grid.rowCells(2), QStringList({"", "", "", "", ""}));
    errors.clear();

    // Into an empty row: no question; the hidden column comes along.
    Grid_Copy_Row(grid, 1);
    EXPECT_EQ(Row_Clipboard, QStringList({"k2", "A", "Y", "h2", "N"}));
    EXPECT_TRUE(Grid_Paste_Row(grid, 2, true, prompts));
    EXPECT_EQ(grid.rowCells(2), QStringList({"k2", "A", "Y", "h2", "N"}));
    EXPECT_TRUE(questions.isEmpty());

    // A row whose only non-empty cells are check boxes, or blanks, is not in use.
    grid.setRowCells(3, {" ", "", "Y", "\t", "N"});
    EXPECT_TRUE(Grid_Paste_Row(grid, 3, true, prompts));
    EXPECT_TRUE(questions.isEmpty());

    // A row in use: No keeps it, Yes overwrites it.
    Grid_Copy_Row(grid, 0);
    EXPECT_FALSE(Grid_Paste_Row(grid, 1, true, prompts));
    EXPECT_EQ(questions, QStringList{"Row Already used. Do you want to overwrite the values?"});
    EXPECT_EQ(grid.cell(1, 1), "k2");
    answer = true;
    EXPECT_TRUE(Grid_Paste_Row(grid, 1, true, prompts));
    EXPECT_EQ(grid.rowCells(1), grid.rowCells(0));
    EXPECT_TRUE(errors.isEmpty());

    // A hidden column alone puts a row in use.
    questions.clear();
    grid.setRowCells(3, {"", "", "", "h", ""});
    Grid_Paste_Row(grid, 3, true, prompts);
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

} // namespace
