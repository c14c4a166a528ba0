#pragma once

#include <QStyledItemDelegate>
#include <QTableView>
#include <QValidator>

class GridHeader;
struct ProgramSettings;
class GridModel;
class QLineEdit;

// The grid of the table editors: a table view over a GridModel whose column 0 looks
// like a fixed header column, with one shared delegate that reads the model's column
// table. No widget lives in a cell; an editor exists only while a cell is edited.

// Limits what the user types to maxLength characters without cutting a longer text
// that was already there: a value loaded from a file survives until it is edited. As
// in a length-limited edit box, nothing can be added while the text is at or beyond
// the limit; deleting is always possible. A paste is cut to fit.
class TypingLimitValidator : public QValidator
{
    Q_OBJECT

public:
    TypingLimitValidator(int maxLength, QObject *parent = nullptr);

    // Editing begins on a text of this length, which may be kept however long it is.
    void startEditing(qsizetype length);

    State validate(QString &input, int &pos) const override;

private:
    int m_maxLength;
    mutable qsizetype m_ceiling;
};

class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // Where the box of a check-box cell stands: centred in the cell.
    static QRect checkBoxRect(const QStyleOptionViewItem &option, const QWidget *widget);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};

class GridView : public QTableView
{
    Q_OBJECT

public:
    explicit GridView(QWidget *parent = nullptr);

    using QTableView::edit;

    // Shows model with the widths of its column table.
    void setGridModel(GridModel *model);

    // The settings whose table options (Enable_Jump_Field_Tables, Enable_DblClick_AutoSize)
    // the grid follows, read as they are at each key and click; they outlive the grid. A grid
    // without them has both options off.
    void setSettings(const ProgramSettings *settings) { m_settings = settings; }
    bool jumpsOnEnter() const;
    bool autoSizesOnDoubleClick() const;

    // Widens the shown columns whose caption does not fit, as far as the room right of the
    // last column goes; the grid does so whenever it is shown or resized. A window that
    // shows or hides columns while the grid is shown calls it afterwards.
    void widenCutColumns();
    GridModel *gridModel() const { return m_model; }

    // Whether the last shown text column takes the room right of the last column, so that
    // a grid that grows has no empty band at its right; off unless set. The room is given
    // again whenever the grid's width changes, the width the column had before kept.
    void setStretchesLastTextColumn(bool on);
    int stretchedColumn() const { return m_stretchColumn; }
    int stretchAdded() const { return m_stretchAdded; } // what that column was given

    // The current model row, or -1.
    int currentRow() const;

    // Moves the current cell to row, on its first shown data column.
    void goToRow(int row);

    // Whether a cell editor is open.
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }

    // Stores what an open editor holds (OK, row buttons) or drops it (a new load).
    void commitEditing();
    void discardEditing();

    // The rectangle of a cell, for tests that click it.
    QRect cellRect(int row, int column) const;

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool focusNextPrevChild(bool next) override;

private:
    QWidget *openEditor() const;
    // Whether Tab (next) or Shift+Tab from the current cell would go round to the other end.
    bool atLastCell(bool next);
    // Gives the focus to the control after (next) or before the grid.
    void leaveGrid(bool next);

    GridModel *m_model = nullptr;
    const ProgramSettings *m_settings = nullptr;
    GridDelegate *m_delegate;
    GridHeader *m_header;
    QPersistentModelIndex m_editIndex; // the cell of the last editor opened
    bool m_stretchesLastTextColumn = false;
    int m_stretchColumn = -1; // the column holding the room, and how much it was given
    int m_stretchAdded = 0;
    bool m_placingColumns = false; // while widths are set here, not by the user
};

// Enter with the jump option (jumpsOnEnter) on moves the current cell to
// the next cell (nextCellAfterEnter) and is consumed: returns true. With the option
// off, or another key, nothing happens and the key passes on (false).
bool Grid_Enter_Next_Cell(GridView &grid, int key);

// A double click on the header of column, with autoSizesOnDoubleClick, fits the
// column to its widest text, header and every row included. A double click on a data
// cell edits it and never comes here.
void Grid_DblClick_AutoSize(GridView &grid, int column);
