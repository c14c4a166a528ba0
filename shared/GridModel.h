#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

// The grid of the table editors as a model: a fixed number of rows of cell texts, one
// column per field. Column 0 holds the row numbers, as the editors' grids always had;
// the data columns are 1 to columnCount() - 1, so a column keeps the number by which
// the tables and the stored files know it. Model row r is the row numbered r + 1.
//
// Every cell is text and is kept exactly as loaded or typed: nothing is converted,
// trimmed or cut. A check-box cell holds "Y" when ticked, "N" when unticked and stays
// empty until the user touches it; only "Y" shows and counts as ticked.

enum class CellKind {
    RowNumber,        // column 0: the row numbers, never edited
    Text,             // free text
    DropDown,         // one of fixed choices, the chosen text is stored
    EditableDropDown, // free text with the choices offered as suggestions
    Check,            // "Y" / "N"
};

struct GridColumn
{
    CellKind kind = CellKind::Text;
    int headerText = -1; // UI_Texts entry of the column header
    QString attribute;   // attribute of the column in the table file
    QString loadDefault; // cell text when a guarded loader finds no attribute
    int maxLength = 0;   // most characters the user may type; 0 = no limit
    QStringList choices; // DropDown and EditableDropDown
    int width = 64;      // initial width in pixels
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

    // Headers and header hints by column, column 0 included; missing entries are empty.
    void setHeaderTexts(const QStringList &texts);
    void setHeaderHints(const QStringList &hints);
    QString headerText(int column) const;

    // Cell texts. Column 0 answers the row number; writing it is ignored.
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    bool isChecked(int row, int column) const;

    // The data cells of a row (columns 1 to columnCount() - 1) in column order.
    QStringList rowCells(int row) const;
    void setRowCells(int row, const QStringList &cells);
    void clearRow(int row);
    void clearAll();

    // The table ends at the first row whose key cell is the empty text (a blank is
    // not empty): the rows before it are the ones checked and saved.
    bool isKeyEmpty(int row) const;
    int usedRowCount() const;

    // Between these, cell writes are reported as one change of the whole grid at the
    // end: a load or a row move of thousands of rows then costs the view one update.
    // They nest; GridUpdateBatch pairs them.
    void beginBatch();
    void endBatch();

private:
    void emitRowChanged(int first, int last);
    void emitChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);

    QList<GridColumn> m_columns;
    int m_keyColumn;
    QList<QStringList> m_rows; // data cells of each row, column 1 first
    QStringList m_headers;
    QStringList m_hints;
    int m_batchDepth = 0;
    bool m_batchChanged = false;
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
