#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class GridModel;

// Row operations shared by the table editors. Rows are model rows (the row numbered
// n is row n - 1); a row outside the grid leaves it unchanged. Every operation covers
// all data columns, hidden ones included, and never touches the row numbers.

// The cells of the last row copied, column 1 first. One clipboard serves every grid of
// every editor for the whole run, so a row copied in one grid can be offered to
// another; a grid of another shape refuses it on paste.

// Moves the rows below row up by one; the last row becomes empty.
void Grid_Delete_Row(int row, GridModel &grid);

// Moves row and the rows below it down by one and empties row; the last row's
// content is lost.
void Grid_Insert_Row(int row, GridModel &grid);

// The data cells of row, which Grid_Paste_Row writes into another; nothing for a row outside
// the grid.
std::optional<QStringList> Grid_Copy_Row(const GridModel &grid, int row);

// What a paste needs from the window: an error box and a Yes/No question.
struct GridPrompts
{
    std::function<void(const QString &text)> showError;
    std::function<bool(const QString &text)> confirm; // true on Yes
};

// Whether a row holds data: a text other than blanks (rule of trimBlanks) in any data
// column but the check boxes, hidden columns included. A row holding none is one the
// user has not filled in; ticks alone do not count, since new rows may start ticked.
bool rowHoldsData(const GridModel &grid, int row);

// The row that ends the table (the first with an empty key) when it or any row below it
// holds data, which the save would then leave out; -1 when nothing would be lost and in
// grids without a key.
int rowEndingTableBeforeData(const GridModel &grid);

// Writes text into column of every row (select all / clear all of a check-box column).
void fillColumn(GridModel &grid, int column, const QString &text);

// Writes copied, the cells of a row of this grid copied since the editor was shown, into
// row. Without one, or with one of another shape, the paste is refused with its error
// (texts 1102, 1101). A row that holds data (rowHoldsData) is overwritten only after Yes to
// text 1100. Returns true when the row was written.
bool Grid_Paste_Row(GridModel &grid, int row, const std::optional<QStringList> &copied,
                    const GridPrompts &prompts);

// Where Enter moves the current cell when the jump option is on: to the next shown
// column to the right, else to the first shown data column of the next row, or of the
// first row after the last. Nothing for a cell outside the data columns.
struct GridCell
{
    int row;
    int column;
    bool operator==(const GridCell &) const = default;
};
std::optional<GridCell> nextCellAfterEnter(const GridCell &current, int rowCount, int columnCount,
                                           const std::function<bool(int column)> &isColumnHidden);
