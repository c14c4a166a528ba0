/*
 * Moves, copies, pastes and checks whole rows through GridModel's public functions. Rows travel as
 * the lists of rowCells and setRowCells, which leave out column 0, so row numbers and fixed texts
 * stay where they are. Functions that write many cells hold a GridUpdateBatch, whose destructor
 * reports them as one change.
 */
#include "GridRows.h"

#include "GridModel.h"
#include "IntText.h"
#include "ULanguage.h"


void Grid_Delete_Row(int row, GridModel &grid)
{
    const int rows = grid.rowCount();
    if (row < 0 || row >= rows)
        return;
    GridUpdateBatch batch(grid);
    // Runs downwards so that each row is read before it is overwritten: deleting row 1 of A, B, C,
    // D leaves A, C, D and an empty row.
    for (int r = row; r < rows - 1; ++r)
        grid.setRowCells(r, grid.rowCells(r + 1));
    grid.clearRow(rows - 1);
}

void Grid_Insert_Row(int row, GridModel &grid)
{
    const int rows = grid.rowCount();
    if (row < 0 || row >= rows)
        return;
    GridUpdateBatch batch(grid);
    // Runs upwards from the last row but one, for the same reason; the other direction would copy
    // one row into all below it.
    for (int r = rows - 2; r >= row; --r)
        grid.setRowCells(r + 1, grid.rowCells(r));
    grid.clearRow(row);
}

std::optional<QStringList> Grid_Copy_Row(const GridModel &grid, int row)
{
    if (row < 0 || row >= grid.rowCount())
        return std::nullopt;
    return grid.rowCells(row);
}

bool rowHoldsData(const GridModel &grid, int row)
{
    for (int column = 1; column < grid.columnCount(); ++column) {
        // Read-only data columns count too; only check boxes are passed over.
        if (grid.column(column).kind != CellKind::Check &&
            !trimBlanks(grid.cell(row, column)).isEmpty())
            return true;
    }
    return false;
}

int rowEndingTableBeforeData(const GridModel &grid)
{
    if (!grid.hasKey())
        return -1;
    const int end = grid.usedRowCount();
    // Starts at the ending row itself, which may hold texts beside its empty key.
    for (int row = end; row < grid.rowCount(); ++row) {
        if (rowHoldsData(grid, row))
            return end;
    }
    return -1;
}

void fillColumn(GridModel &grid, int column, const QString &text)
{
    GridUpdateBatch batch(grid);
    for (int row = 0; row < grid.rowCount(); ++row)
        grid.setCell(row, column, text);
}

bool Grid_Paste_Row(GridModel &grid, int row, const std::optional<QStringList> &copied,
                    const GridPrompts &prompts)
{
    if (row < 0 || row >= grid.rowCount())
        return false;
    if (!copied) {
        prompts.showError(uiText(1102));
        return false;
    }
    const int dataColumns = grid.columnCount() - 1;
    if (copied->size() != dataColumns) {
        prompts.showError(uiText(1101));
        return false;
    }
    // Asked last, so the user confirms only a paste that can go ahead.
    if (rowHoldsData(grid, row) && !prompts.confirm(uiText(1100)))
        return false;
    grid.setRowCells(row, *copied);
    return true;
}

std::optional<GridCell> nextCellAfterEnter(const GridCell &current, int rowCount, int columnCount,
                                           const std::function<bool(int column)> &isColumnHidden)
{
    if (current.row < 0 || current.row >= rowCount || current.column < 1 ||
        current.column >= columnCount)
        return std::nullopt;
    for (int column = current.column + 1; column < columnCount; ++column) {
        if (!isColumnHidden(column))
            return GridCell{current.row, column};
    }
    for (int column = 1; column < columnCount; ++column) {
        // In a grid of 3 rows, Enter in the last shown column of row 2 goes to row 0.
        if (!isColumnHidden(column))
            return GridCell{current.row + 1 < rowCount ? current.row + 1 : 0, column};
    }
    return std::nullopt;
}
