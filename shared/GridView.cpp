#include "GridView.h"

#include "ProgramContext.h"

#include <QScrollBar>

#include "GridModel.h"
#include "GridRows.h"
#include "ULanguage.h"
#include "WindowLook.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyleOptionHeaderV2>

#include <utility>

namespace {

// Pixels beside a section border that count as the border.
constexpr int borderGrip = 4;

} // namespace

// ---- GridHeader ----------------------------------------------------------------------

// The column header of the grid. A caption is centred in the part of its column that is in
// view: a column wider than the grid would otherwise show it off the edge or not at all. A
// caption that does not fit is cut with "…" by the style and shown whole as the tooltip,
// before the column's hint.
class GridHeader : public QHeaderView
{
public:
    explicit GridHeader(QWidget *parent)
        : QHeaderView(Qt::Horizontal, parent)
    {
    }

    // How many pixels a column lacks to show its caption whole.
    int missingWidth(int column) const
    {
        const QStyleOptionHeaderV2 option =
            sectionOption(column, QRect(0, 0, sectionSize(column), height()));
        return option.fontMetrics.horizontalAdvance(option.text) - captionRoom(option);
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        const QStyleOptionHeaderV2 option = sectionOption(logicalIndex, rect & viewport()->rect());
        if (option.rect.isEmpty())
            return;
        // The section, then its label, as CE_Header draws them: Qt 6.4's CE_Header hands the
        // label an option without the elide mode, and the caption would run past its column.
        style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
        QStyleOptionHeaderV2 label = option;
        label.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
        style()->drawControl(QStyle::CE_HeaderLabel, &label, painter, this);
    }

    bool viewportEvent(QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip) {
            const auto *help = static_cast<QHelpEvent *>(event);
            const int column = logicalIndexAt(help->pos());
            if (column >= 0 && isCaptionCut(column)) {
                showWholeCaption(
                    *help, model()->headerData(column, Qt::Horizontal).toString(),
                    model()->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString(), this);
                return true;
            }
        }
        return QHeaderView::viewportEvent(event);
    }

private:
    QStyleOptionHeaderV2 sectionOption(int column, const QRect &rect) const
    {
        QStyleOptionHeaderV2 option;
        initStyleOption(&option);
        initStyleOptionForIndex(&option, column);
        option.rect = rect;
        option.textElideMode = Qt::ElideRight;
        return option;
    }

    int captionRoom(const QStyleOptionHeader &option) const
    {
        return style()->subElementRect(QStyle::SE_HeaderLabel, &option, this).width();
    }

    // As paintSection draws it.
    bool isCaptionCut(int column) const
    {
        const QRect inView =
            QRect(sectionViewportPosition(column), 0, sectionSize(column), height()) &
            viewport()->rect();
        const QStyleOptionHeaderV2 option = sectionOption(column, inView);
        return option.fontMetrics.horizontalAdvance(option.text) > captionRoom(option);
    }
};

// ---- TypingLimitValidator ------------------------------------------------------------

TypingLimitValidator::TypingLimitValidator(int maxLength, QObject *parent)
    : QValidator(parent)
    , m_maxLength(maxLength)
    , m_ceiling(maxLength)
{
}

void TypingLimitValidator::startEditing(qsizetype length)
{
    m_ceiling = qMax<qsizetype>(m_maxLength, length);
}

QValidator::State TypingLimitValidator::validate(QString &input, int &pos) const
{
    if (input.size() > m_ceiling) {
        // Cut what was just inserted before the cursor, as a length limit cuts a paste.
        const qsizetype excess = input.size() - m_ceiling;
        const qsizetype from = qMax<qsizetype>(0, pos - excess);
        input.remove(from, excess);
        pos = int(from);
        if (input.size() > m_ceiling)
            input.truncate(m_ceiling);
    }
    // What was deleted cannot be typed back beyond the limit.
    m_ceiling = qMax<qsizetype>(m_maxLength, input.size());
    return Acceptable;
}

// ---- GridDelegate --------------------------------------------------------------------

namespace {

const GridModel *gridModelOf(const QModelIndex &index)
{
    return qobject_cast<const GridModel *>(index.model());
}

CellKind kindOf(const QModelIndex &index)
{
    const GridModel *model = gridModelOf(index);
    return model ? model->column(index.column()).kind : CellKind::Text;
}

} // namespace

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const GridModel *model = gridModelOf(index);
    if (!model)
        return QStyledItemDelegate::createEditor(parent, option, index);
    const GridColumn &column = model->column(index.column());
    switch (column.kind) {
    case CellKind::RowNumber:
    case CellKind::Check:
    case CellKind::ReadOnly:
        return nullptr;
    case CellKind::Text: {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        if (column.maxLength > 0)
            edit->setValidator(new TypingLimitValidator(column.maxLength, edit));
        return edit;
    }
    case CellKind::DropDown: {
        auto *combo = new QComboBox(parent);
        combo->addItems(column.choices);
        return combo;
    }
    case CellKind::EditableDropDown: {
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(column.choices);
        if (column.maxLength > 0)
            combo->setValidator(new TypingLimitValidator(column.maxLength, combo));
        return combo;
    }
    }
    return nullptr;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        if (auto *limit = qobject_cast<const TypingLimitValidator *>(edit->validator()))
            const_cast<TypingLimitValidator *>(limit)->startEditing(text.size());
        edit->setText(text);
        return;
    }
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        if (combo->isEditable()) {
            combo->setCurrentIndex(-1);
            if (auto *limit = qobject_cast<const TypingLimitValidator *>(combo->validator()))
                const_cast<TypingLimitValidator *>(limit)->startEditing(text.size());
            combo->setEditText(text);
        } else {
            // A text that is none of the choices (a hand-edited file) shows no item.
            combo->setCurrentIndex(
                combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
        }
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        model->setData(index, edit->text(), Qt::EditRole);
        return;
    }
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        if (combo->isEditable())
            model->setData(index, combo->currentText(), Qt::EditRole);
        else if (combo->currentIndex() >= 0)
            // Without a choice made the cell keeps what it held.
            model->setData(index, combo->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

QRect GridDelegate::checkBoxRect(const QStyleOptionViewItem &option, const QWidget *widget)
{
    QStyleOptionViewItem opt = option;
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    const QSize size =
        style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget).size();
    QRect box(QPoint(0, 0), size);
    box.moveCenter(option.rect.center());
    return box;
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    if (index.column() == 0) {
        // The row numbers, or the texts naming the rows, look like a fixed column of
        // the header.
        QStyleOptionHeader header;
        header.initFrom(widget);
        header.rect = option.rect;
        header.text = index.data(Qt::DisplayRole).toString();
        header.textAlignment = Qt::AlignCenter;
        header.state = QStyle::State_Enabled | QStyle::State_Raised;
        header.position = QStyleOptionHeader::Middle;
        header.orientation = Qt::Vertical;
        // The style may leave a clip or pen behind; the next cells must not inherit it.
        painter->save();
        style->drawControl(QStyle::CE_Header, &header, painter, widget);
        painter->restore();
        return;
    }
    switch (kindOf(index)) {
    case CellKind::Check: {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const bool checked = cell.checkState == Qt::Checked;
        cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        cell.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        QStyleOptionViewItem box = cell;
        box.rect = checkBoxRect(option, widget);
        box.state = (option.state & QStyle::State_Enabled) |
                    (checked ? QStyle::State_On : QStyle::State_Off);
        painter->save();
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
        painter->restore();
        return;
    }
    case CellKind::RowNumber:
    case CellKind::Text:
    case CellKind::DropDown:
    case CellKind::EditableDropDown:
    case CellKind::ReadOnly:
        break;
    }
    QStyledItemDelegate::paint(painter, option, index);
}

bool GridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                               const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (kindOf(index) != CellKind::Check)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    if (!(model->flags(index) & Qt::ItemIsUserCheckable) || !(option.state & QStyle::State_Enabled))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton ||
            !checkBoxRect(option, option.widget).contains(mouse->position().toPoint()))
            return false;
        // A double click on the box is one more click, not an edit.
        if (event->type() == QEvent::MouseButtonDblClick)
            return true;
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        break;
    }
    default:
        return false;
    }
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

// ---- GridView ------------------------------------------------------------------------

GridView::GridView(QWidget *parent)
    : QTableView(parent)
    , m_delegate(new GridDelegate(this))
    , m_header(new GridHeader(this))
{
    setHorizontalHeader(m_header);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setResizeContentsPrecision(-1);

    // Auto-size is the user's option, also on a section border, where the header
    // would otherwise always do it: its double clicks are taken here.
    horizontalHeader()->viewport()->installEventFilter(this);
    // A width the user gives the stretched column is its own from then on.
    connect(m_header, &QHeaderView::sectionResized, this, [this](int column) {
        if (!m_placingColumns && column == m_stretchColumn) {
            m_stretchColumn = -1;
            m_stretchAdded = 0;
        }
    });
}

void GridView::setStretchesLastTextColumn(bool on)
{
    m_stretchesLastTextColumn = on;
    widenCutColumns();
}

void GridView::setGridModel(GridModel *model)
{
    m_model = model;
    setModel(model);
    if (!model)
        return;
    for (int column = 0; column < model->columnCount(); ++column)
        setColumnWidth(column, model->column(column).width);
}

void GridView::widenCutColumns()
{
    // Until it is shown, the grid's room is not known.
    if (!m_model || !isVisible())
        return;
    const QScopedValueRollback placing(m_placingColumns, true);
    // The room given last time is the grid's again, to be shared out anew.
    if (m_stretchColumn >= 0)
        setColumnWidth(m_stretchColumn, qMax(1, columnWidth(m_stretchColumn) - m_stretchAdded));
    m_stretchColumn = -1;
    m_stretchAdded = 0;
    int room = viewport()->width() - m_header->length();
    for (int column = 0; column < m_model->columnCount() && room > 0; ++column) {
        if (isColumnHidden(column))
            continue;
        const int missing = m_header->missingWidth(column);
        if (missing <= 0)
            continue;
        const int added = qMin(missing, room);
        setColumnWidth(column, columnWidth(column) + added);
        room -= added;
    }
    if (!m_stretchesLastTextColumn || room <= 0)
        return;
    for (int column = m_model->columnCount() - 1; column > 0; --column) {
        const CellKind kind = m_model->column(column).kind;
        if (isColumnHidden(column) ||
            (kind != CellKind::Text && kind != CellKind::EditableDropDown && kind != CellKind::ReadOnly))
            continue;
        setColumnWidth(column, columnWidth(column) + room);
        m_stretchColumn = column;
        m_stretchAdded = room;
        return;
    }
}

int GridView::currentRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void GridView::goToRow(int row)
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    for (int column = 1; column < m_model->columnCount(); ++column) {
        if (!isColumnHidden(column)) {
            setCurrentIndex(m_model->index(row, column));
            scrollTo(currentIndex());
            // The first shown column is at the left edge; a grid on a page not shown yet
            // has no width to go by, and scrollTo would leave it scrolled sideways with the
            // row numbers out of view.
            horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
            return;
        }
    }
}

bool GridView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool started = QTableView::edit(index, trigger, event);
    if (started && indexWidget(index))
        m_editIndex = index;
    return started;
}

QWidget *GridView::openEditor() const
{
    if (state() != QAbstractItemView::EditingState || !m_editIndex.isValid())
        return nullptr;
    return indexWidget(m_editIndex);
}

void GridView::commitEditing()
{
    if (QWidget *editor = openEditor()) {
        commitData(editor);
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void GridView::discardEditing()
{
    if (QWidget *editor = openEditor())
        QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

QRect GridView::cellRect(int row, int column) const
{
    return m_model ? visualRect(m_model->index(row, column)) : QRect();
}

void GridView::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    widenCutColumns();
}

void GridView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    widenCutColumns();
}

bool GridView::viewportEvent(QEvent *event)
{
    const bool handled = QTableView::viewportEvent(event);
    // A scroll bar that comes or goes changes the room without resizing the grid.
    if (event->type() == QEvent::Resize)
        widenCutColumns();
    return handled;
}

void GridView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // The header moves what it has drawn; a caption centred in the part of its column in
    // view must be drawn again where that part now is.
    if (dx != 0)
        m_header->viewport()->update();
}

bool GridView::eventFilter(QObject *watched, QEvent *event)
{
    QHeaderView *header = horizontalHeader();
    if (watched != header->viewport() || event->type() != QEvent::MouseButtonDblClick)
        return QTableView::eventFilter(watched, event);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return QTableView::eventFilter(watched, event);
    const int x = mouse->position().toPoint().x();
    int column = header->logicalIndexAt(x);
    // Just right of a border the double click is meant for the section to its left.
    if (column >= 0 && x - header->sectionViewportPosition(column) < borderGrip) {
        for (int visual = header->visualIndex(column) - 1; visual >= 0; --visual) {
            const int left = header->logicalIndex(visual);
            if (!header->isSectionHidden(left)) {
                column = left;
                break;
            }
        }
    }
    if (column >= 0)
        Grid_DblClick_AutoSize(*this, column);
    return true;
}

bool GridView::jumpsOnEnter() const
{
    return m_settings && m_settings->Enable_Jump_Field_Tables;
}

bool GridView::autoSizesOnDoubleClick() const
{
    return m_settings && m_settings->Enable_DblClick_AutoSize;
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    // Tab goes from cell to cell; Ctrl+Tab and Ctrl+Shift+Tab go on to the window's other
    // controls, as from any control that takes Tab.
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
        event->modifiers().testFlag(Qt::ControlModifier)) {
        leaveGrid(event->key() == Qt::Key_Tab && !event->modifiers().testFlag(Qt::ShiftModifier));
        event->accept();
        return;
    }
    // Enter in a cell editor comes here as well, before the edit ends; the move
    // follows when it has ended (closeEditor).
    if (isEditing() && jumpsOnEnter() &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        return;
    }
    if (Grid_Enter_Next_Cell(*this, event->key())) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
    // Enter belongs to the grid, moving or not: passed on, it would press the dialog's
    // default button, OK, and close the editor.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        event->accept();
}

void GridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Ctrl+Tab in a cell's editor, and Tab in the last cell's (Shift+Tab in the first's),
    // keep what it holds and leave the grid, as from the cell.
    const bool tabbed = hint == QAbstractItemDelegate::EditNextItem ||
                        hint == QAbstractItemDelegate::EditPreviousItem;
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    if (tabbed && (QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier) ||
                   atLastCell(next))) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        leaveGrid(next);
        return;
    }
    // The delegate ends an edit with SubmitModelCache exactly when Enter was pressed.
    QTableView::closeEditor(editor, hint);
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        Grid_Enter_Next_Cell(*this, Qt::Key_Return);
}

bool GridView::focusNextPrevChild(bool next)
{
    // Tab from the last cell goes on to the next control rather than round to the first
    // cell, which would leave the window's buttons beyond the keyboard's reach.
    if (hasFocus() && !isEditing() && atLastCell(next)) {
        leaveGrid(next);
        return true;
    }
    return QTableView::focusNextPrevChild(next);
}

bool GridView::atLastCell(bool next)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !tabKeyNavigation())
        return false;
    const QModelIndex to = moveCursor(next ? MoveNext : MovePrevious, Qt::NoModifier);
    if (!to.isValid() || to == current)
        return true;
    const auto place = [this](const QModelIndex &index) {
        return std::pair(verticalHeader()->visualIndex(index.row()),
                         horizontalHeader()->visualIndex(index.column()));
    };
    return next ? place(to) < place(current) : place(current) < place(to);
}

void GridView::leaveGrid(bool next)
{
    // The window's chain of controls, from this one; a parent that scrolls shows where the
    // focus went.
    QWidget::focusNextPrevChild(next);
}

bool Grid_Enter_Next_Cell(GridView &grid, int key)
{
    if (!grid.jumpsOnEnter() || (key != Qt::Key_Return && key != Qt::Key_Enter))
        return false;
    const GridModel *model = grid.gridModel();
    const QModelIndex current = grid.currentIndex();
    if (!model || !current.isValid())
        return true;
    const std::optional<GridCell> next = nextCellAfterEnter(
        {current.row(), current.column()}, model->rowCount(), model->columnCount(),
        [&grid](int column) { return grid.isColumnHidden(column); });
    if (next) {
        grid.setCurrentIndex(model->index(next->row, next->column));
        grid.scrollTo(grid.currentIndex());
    }
    return true;
}

void Grid_DblClick_AutoSize(GridView &grid, int column)
{
    if (!grid.autoSizesOnDoubleClick() || !grid.model() || column < 0 ||
        column >= grid.model()->columnCount())
        return;
    grid.resizeColumnToContents(column);
}
