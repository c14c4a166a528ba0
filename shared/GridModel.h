#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The grid of the table editors as a model: rows of cell texts, one column per field.
// Column 0 is the fixed column at the left: the row numbers, as the editors' grids
// always had, or texts the program puts there; the data columns are 1 to
// columnCount() - 1, so a column keeps the number by which the tables and the stored
// files know it. Model row r is the row numbered r + 1.
//
// Every cell is text and is kept exactly as loaded or typed: nothing is converted,
// trimmed or cut. A check-box cell holds "Y" when ticked, "N" when unticked and stays
// empty until the user touches it; only "Y" shows and counts as ticked.

enum class CellKind {
    RowNumber,        // column 0: numbers counted by the model, never edited
    Text,             // free text
    DropDown,         // one of fixed choices, the chosen text is stored
    EditableDropDown, // free text with the choices offered as suggestions
    Check,            // "Y" / "N"
    ReadOnly,         // text the program puts there (replies, descriptions); never typed
};

// How a row-number column counts.
enum class RowNumbering {
    FromOne,     // "1" to "R"
    FromZero,    // "0" to "R - 1": byte numbers
    EnabledRows, // each enabled row its place among the enabled rows, from "1"; others empty
};

// What the loader of a table file does when a row lacks the column's attribute.
enum class MissingAttribute {
    AsTable, // as the table's loader says (TableLoader)
    Default, // the cell takes loadDefault
    EndLoad, // the load ends there
};

// When a key cell counts as empty and so ends the table.
enum class KeyRule {
    EmptyText, // only the empty text; a blank is a key
    Trimmed,   // empty after stripping every character up to U+0020 at both ends
};

// keyColumn of a grid without a key: every row belongs to the table.
inline constexpr int noKeyColumn = -1;

struct GridColumn
{
    CellKind kind = CellKind::Text;
    int headerText = -1; // UI_Texts entry of the column header
    int hintText = -1;   // UI_Texts entry of the header hint; -1: none
    QString attribute;   // attribute of the column in the table file
    QString loadDefault; // cell text when the loader finds no attribute and may default
    MissingAttribute missing = MissingAttribute::AsTable;
    // What the cell holds after a load emptied the grid, before the file is read (and
    // so in rows the file lacks). A row emptied by Insert Row or Delete Row holds the
    // empty text whatever this says.
    QString startValue;
    int maxLength = 0;   // most characters the user may type; 0 = no limit
    QStringList choices; // DropDown and EditableDropDown
    int width = 64;      // initial width in pixels
    // Row-number column: how it counts; with EnabledRows, the check-box column whose
    // "Y" (either case) enables a row.
    RowNumbering numbering = RowNumbering::FromOne;
    int enableColumn = -1;
    // Product types whose file holds the attribute; empty: every type. For the other
    // types the column is neither read nor written and keeps its start value.
    QList<int> storedFor;
    // Whether the column is shown, asked when the editor is created and at every show;
    // empty: always shown. A hidden column keeps its cells, in the file as well.
    std::function<bool()> shownWhen;
};

class GridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    GridModel(QList<GridColumn> columns, int rows, int keyColumn, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    const GridColumn &column(int column) const { return m_columns.at(column); }
    const QList<GridColumn> &columns() const { return m_columns; }
    int keyColumn() const { return m_keyColumn; }
    bool hasKey() const { return m_keyColumn != noKeyColumn; }
    KeyRule keyRule() const { return m_keyRule; }
    void setKeyRule(KeyRule rule);

    // Grows or shrinks the grid to rows rows; new rows are empty. For grids whose size
    // follows a limit read at each show.
    void setRowCount(int rows);

    // Replaces the items of a drop-down column, for lists that follow a limit. Cells keep
    // their texts, items or not.
    void setChoices(int column, const QStringList &choices);

    // Headers and header hints by column, column 0 included; missing entries are empty.
    void setHeaderTexts(const QStringList &texts);
    void setHeaderHints(const QStringList &hints);
    // Both from the UI texts the columns name, in the language in use.
    void setHeadersFromColumns();
    QString headerText(int column) const;

    // Cell texts. A row-number column answers the number and ignores writes; a read-only
    // column 0 holds what the program writes there. Row operations never touch column 0.
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    bool isChecked(int row, int column) const;
    // How messages name a row (model row from 0). A grid that numbers its enabled rows
    // names one by that number, the one the user reads beside it and the index the
    // gateway and the MIB module give its object; a row without a number, and every row
    // of other grids, by its grid line from 1.
    QString rowName(int row) const;

    // The data cells of a row (columns 1 to columnCount() - 1) in column order.
    QStringList rowCells(int row) const;
    void setRowCells(int row, const QStringList &cells);
    void clearRow(int row);
    void clearAll();
    // Every data cell takes its column's start value: the grid as a load begins it.
    void resetToStart();

    // The table ends at the first row whose key cell is empty (keyRule says what is
    // empty): the rows before it are the ones checked and saved. Without a key every
    // row belongs to the table.
    bool isKeyEmpty(int row) const;
    int usedRowCount() const;

    // Between these, cell writes are reported as one change of the whole grid at the
    // end: a load or a row move of thousands of rows then costs the view one update.
    // They nest; GridUpdateBatch pairs them.
    void beginBatch();
    void endBatch();

private:
    QString rowNumber(int row) const;
    bool countsEnabledRows() const;
    void emitRowChanged(int first, int last);
    void emitChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void emitNumbersChanged();
    QStringList emptyRow() const;
    void fillKeepingFirstColumn(const QStringList &cells);

    QList<GridColumn> m_columns;
    int m_keyColumn;
    KeyRule m_keyRule = KeyRule::EmptyText;
    QList<QStringList> m_rows; // every column of each row; entry 0 unused by row numbers
    QStringList m_headers;
    QStringList m_hints;
    mutable QStringList m_enabledNumbers; // EnabledRows numbering; empty when stale
    int m_batchDepth = 0;
    bool m_batchChanged = false;
    bool m_batchNumbersChanged = false;
};

class GridUpdateBatch
{
public:
    explicit GridUpdateBatch(GridModel &grid)
        : m_grid(grid)
    {
        m_grid.beginBatch();
    }
    ~GridUpdateBatch() { m_grid.endBatch(); }
    GridUpdateBatch(const GridUpdateBatch &) = delete;
    GridUpdateBatch &operator=(const GridUpdateBatch &) = delete;

private:
    GridModel &m_grid;
};
