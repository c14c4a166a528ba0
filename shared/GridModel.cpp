/*
 * Keeps the grid's cell texts as one string list per row and serves them to Qt views. User edits
 * arrive through setData, which filters by cell kind and passes on to setCell; program code calls
 * setCell and the row functions directly and may also write read-only cells. Changes leave through
 * emitChanged and emitNumbersChanged, which either signal at once or, inside a batch, only set
 * flags that the outermost endBatch turns into one signal. Numbers of enabled rows are counted on
 * demand and cached, so code that changes enable cells or the number of rows has to clear that
 * cache.
 */
#include "GridModel.h"

#include "IntText.h"
#include "ULanguage.h"

namespace {

const QString checkedText = QStringLiteral("Y");
const QString uncheckedText = QStringLiteral("N");

// The enabled rows are counted as the compiler and the exports take them: "Y" in
// either case.
bool isEnabledText(const QString &text)
{
    // The size test comes first because at(0) needs a character; "Yes" or "Y " does not enable a
    // row.
    return text.size() == 1 && (text.at(0) == u'Y' || text.at(0) == u'y');
}

} // namespace

GridModel::GridModel(QList<GridColumn> columns, int rows, int keyColumn, QObject *parent)
    : QAbstractTableModel(parent)
    , m_columns(std::move(columns))
    , m_keyColumn(keyColumn)
{
    Q_ASSERT(!m_columns.isEmpty() && (m_columns.first().kind == CellKind::RowNumber ||
                                      m_columns.first().kind == CellKind::ReadOnly));
    Q_ASSERT(keyColumn == noKeyColumn || (keyColumn >= 1 && keyColumn < m_columns.size()));
    // rowNumber reads the enable column of each row without a range check, so a bad column number
    // has to be caught here.
    Q_ASSERT(!countsEnabledRows() || (m_columns.first().enableColumn >= 1 &&
                                      m_columns.first().enableColumn < m_columns.size()));
    // Every row starts as the one shared empty row; a row gets cells of its own when
    // one of them is written. Windows with grids of a thousand rows are made at start.
    m_rows.fill(emptyRow(), qMax(rows, 0));
}

void GridModel::fillKeepingFirstColumn(const QStringList &cells)
{
    // Row numbers hold nothing; a read-only first column keeps what it shows.
    const bool firstHoldsText = m_columns.first().kind != CellKind::RowNumber;
    // Assigning the list shares its data between the rows until one is written. Only a row that
    // keeps a first text gets a copy of its own.
    for (QStringList &row : m_rows) {
        if (firstHoldsText && !row.first().isEmpty()) {
            // Copied before the assignment below, which replaces the whole row including this
            // text.
            const QString first = row.first();
            row = cells;
            row.first() = first;
        } else {
            row = cells;
        }
    }
}

QStringList GridModel::emptyRow() const
{
    QStringList empty;
    empty.fill(QString(), m_columns.size());
    return empty;
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent answers 0; columnCount does the same.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

void GridModel::setKeyRule(KeyRule rule)
{
    m_keyRule = rule;
}

void GridModel::setRowCount(int rows)
{
    rows = qMax(rows, 0);
    const int old = int(m_rows.size());
    if (rows == old)
        return;
    if (rows < old) {
        // Qt takes first and last row inclusive: going from 8 rows to 5 removes 5 to 7, and
        // growing back inserts 5 to 7.
        beginRemoveRows(QModelIndex(), rows, old - 1);
        m_rows.resize(rows);
        // Cleared before the end call, whose signal may make views ask for numbers at once. The
        // rows above keep their numbers, since counting runs from the top, so column 0 needs no
        // change signal.
        m_enabledNumbers.clear();
        endRemoveRows();
        return;
    }
    beginInsertRows(QModelIndex(), old, rows - 1);
    m_rows.resize(rows, emptyRow());
    m_enabledNumbers.clear();
    endInsertRows();
}

void GridModel::setChoices(int column, const QStringList &choices)
{
    if (column < 1 || column >= m_columns.size())
        return;
    // No signal is sent, because no cell text changes; whoever shows the choices has to read them
    // from the column again.
    m_columns[column].choices = choices;
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const CellKind kind = m_columns.at(index.column()).kind;
    switch (role) {
    case Qt::DisplayRole:
        // A check-box cell shows its box only, never "Y" or "N".
        if (kind == CellKind::Check)
            return QVariant();
        return cell(index.row(), index.column());
    case Qt::EditRole:
        return cell(index.row(), index.column());
    case Qt::CheckStateRole:
        if (kind == CellKind::Check)
            return isChecked(index.row(), index.column()) ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::TextAlignmentRole:
        if (index.column() == 0)
            return int(Qt::AlignCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Rejects invalid indexes and those of another model before the row and column are used.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    const CellKind kind = m_columns.at(index.column()).kind;
    // What the user may change: never the fixed column or a read-only cell.
    if (index.column() == 0 || kind == CellKind::RowNumber || kind == CellKind::ReadOnly)
        return false;
    QString text;
    if (role == Qt::CheckStateRole) {
        if (kind != CellKind::Check)
            return false;
        // A partially checked state is stored as unticked, since only Qt::Checked gives "Y".
        text = value.toInt() == Qt::Checked ? checkedText : uncheckedText;
    } else if (role == Qt::EditRole) {
        text = value.toString();
    } else {
        return false;
    }
    // setCell sends the change signals. The result is true even when the cell already held this
    // text.
    setCell(index.row(), index.column(), text);
    return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    // The fixed column is enabled but neither selectable nor editable, whatever its kind.
    if (index.column() == 0)
        return Qt::ItemIsEnabled;
    switch (m_columns.at(index.column()).kind) {
    case CellKind::RowNumber:
        return Qt::ItemIsEnabled;
    case CellKind::ReadOnly:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    case CellKind::Check:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    case CellKind::Text:
    case CellKind::DropDown:
    case CellKind::EditableDropDown:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }
    return Qt::NoItemFlags;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole && section >= 0 && section < m_rows.size())
            return QString::number(section + 1);
        return QVariant();
    }
    if (section < 0 || section >= m_columns.size())
        return QVariant();
    if (role == Qt::DisplayRole)
        return headerText(section);
    // The hint list may be shorter than the columns or hold empty entries; both give no tooltip.
    if (role == Qt::ToolTipRole && section < m_hints.size() && !m_hints.at(section).isEmpty())
        return m_hints.at(section);
    return QVariant();
}

void GridModel::setHeaderTexts(const QStringList &texts)
{
    m_headers = texts;
    emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

void GridModel::setHeaderHints(const QStringList &hints)
{
    m_hints = hints;
    emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

void GridModel::setHeadersFromColumns()
{
    QStringList headers;
    QStringList hints;
    for (const GridColumn &column : m_columns) {
        // A column without a text still adds an empty entry, so that list positions stay equal to
        // column numbers.
        headers.append(column.headerText >= 0 ? uiText(column.headerText) : QString());
        hints.append(column.hintText >= 0 ? uiText(column.hintText) : QString());
    }
    setHeaderTexts(headers);
    setHeaderHints(hints);
}

QString GridModel::headerText(int column) const
{
    return column >= 0 && column < m_headers.size() ? m_headers.at(column) : QString();
}

bool GridModel::countsEnabledRows() const
{
    const GridColumn &first = m_columns.first();
    return first.kind == CellKind::RowNumber && first.numbering == RowNumbering::EnabledRows;
}

// Expects a row inside the grid, which cell and rowName check first.
QString GridModel::rowNumber(int row) const
{
    const GridColumn &first = m_columns.first();
    switch (first.numbering) {
    case RowNumbering::FromOne:
        return QString::number(row + 1);
    case RowNumbering::FromZero:
        return QString::number(row);
    case RowNumbering::EnabledRows:
        // A cleared cache differs in size from the rows and is rebuilt here. Enable cells "Y",
        // "N", "y" give "1", an empty text and "2".
        if (m_enabledNumbers.size() != m_rows.size()) {
            // Counted over every row, not only up to the end of the table: the numbers
            // go on below it, as the gateway tools count them.
            m_enabledNumbers.clear();
            int next = 1;
            for (const QStringList &cells : m_rows)
                m_enabledNumbers.append(isEnabledText(cells.at(first.enableColumn))
                                            ? QString::number(next++)
                                            : QString());
        }
        return m_enabledNumbers.at(row);
    }
    return QString();
}

QString GridModel::rowName(int row) const
{
    if (countsEnabledRows() && row >= 0 && row < m_rows.size()) {
        // A row that is not enabled has an empty number and falls through to its grid line: model
        // row 4 is then named "5".
        if (const QString number = rowNumber(row); !number.isEmpty())
            return number;
    }
    return QString::number(row + 1);
}

QString GridModel::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return QString();
    if (column == 0 && m_columns.first().kind == CellKind::RowNumber)
        return rowNumber(row);
    return m_rows.at(row).at(column);
}

void GridModel::setCell(int row, int column, const QString &text)
{
    // Positions outside the grid are ignored, as cell answers them with an empty text.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return;
    if (column == 0 && m_columns.first().kind == CellKind::RowNumber)
        return;
    QString &target = m_rows[row][column];
    // An unchanged text sends no signal and leaves the cached numbers valid.
    if (target == text)
        return;
    target = text;
    const QModelIndex changed = index(row, column);
    emitChanged(changed, changed);
    // A change in the enable column can move the numbers of other rows, so column 0 is reported as
    // well.
    if (countsEnabledRows() && column == m_columns.first().enableColumn)
        emitNumbersChanged();
}

bool GridModel::isChecked(int row, int column) const
{
    const QString text = cell(row, column);
    // The box shows what the row numbers count.
    if (countsEnabledRows() && column == m_columns.first().enableColumn)
        return isEnabledText(text);
    return text == checkedText;
}

QStringList GridModel::rowCells(int row) const
{
    // Column 0 is dropped, so entry k - 1 of the result is column k; setRowCells undoes the same
    // shift.
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).mid(1) : QStringList();
}

void GridModel::setRowCells(int row, const QStringList &cells)
{
    if (row < 0 || row >= m_rows.size())
        return;
    QStringList &target = m_rows[row];
    // The row always keeps its width. With four columns and two cells given, columns 1 and 2 take
    // the texts and column 3 becomes empty; surplus cells are ignored.
    for (qsizetype k = 1; k < target.size(); ++k)
        target[k] = k - 1 < cells.size() ? cells.at(k - 1) : QString();
    emitRowChanged(row, row);
    if (countsEnabledRows())
        emitNumbersChanged();
}

void GridModel::clearRow(int row)
{
    // An empty list makes setRowCells blank every data cell; start values play no part.
    setRowCells(row, QStringList());
}

void GridModel::clearAll()
{
    if (m_rows.isEmpty())
        return;
    fillKeepingFirstColumn(emptyRow());
    emitRowChanged(0, int(m_rows.size()) - 1);
    if (countsEnabledRows())
        emitNumbersChanged();
}

void GridModel::resetToStart()
{
    if (m_rows.isEmpty())
        return;
    QStringList start = emptyRow();
    // Starts at 1 because column 0 has no start value to take; its texts are kept by
    // fillKeepingFirstColumn.
    for (qsizetype k = 1; k < start.size(); ++k)
        start[k] = m_columns.at(k).startValue;
    fillKeepingFirstColumn(start);
    emitRowChanged(0, int(m_rows.size()) - 1);
    if (countsEnabledRows())
        emitNumbersChanged();
}

bool GridModel::isKeyEmpty(int row) const
{
    // Without a key no row ends the table, so usedRowCount runs through to the full row count.
    if (!hasKey())
        return false;
    const QString key = cell(row, m_keyColumn);
    switch (m_keyRule) {
    case KeyRule::EmptyText:
        return key.isEmpty();
    case KeyRule::Trimmed:
        return trimBlanks(key).isEmpty();
    }
    return key.isEmpty();
}

int GridModel::usedRowCount() const
{
    int row = 0;
    // Stops at the first empty key even if later rows have one: keys "1", "2", "", "4" give 2.
    while (row < m_rows.size() && !isKeyEmpty(row))
        ++row;
    return row;
}

void GridModel::beginBatch()
{
    ++m_batchDepth;
}

void GridModel::endBatch()
{
    Q_ASSERT(m_batchDepth > 0);
    // The depth drops first, so an inner batch returns here and leaves its flags for the outermost
    // one. A batch that changed nothing stays silent.
    if (--m_batchDepth > 0 || !m_batchChanged)
        return;
    // Both flags are reset before the signal, so a receiver that opens a batch of its own starts
    // with clear ones.
    m_batchChanged = false;
    const bool numbers = m_batchNumbersChanged;
    m_batchNumbersChanged = false;
    if (m_rows.isEmpty())
        return;
    // Column 0 joins the range only when the enabled rows were renumbered.
    emit dataChanged(index(0, numbers ? 0 : 1),
                     index(int(m_rows.size()) - 1, int(m_columns.size()) - 1));
}

void GridModel::emitRowChanged(int first, int last)
{
    // Without a data column or a row there is no valid index to report.
    if (m_columns.size() < 2 || m_rows.isEmpty())
        return;
    emitChanged(index(first, 1), index(last, int(m_columns.size()) - 1));
}

void GridModel::emitChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (m_batchDepth > 0) {
        // The exact range is not kept, because endBatch reports all rows and data columns
        // together.
        m_batchChanged = true;
        return;
    }
    emit dataChanged(topLeft, bottomRight);
}

void GridModel::emitNumbersChanged()
{
    // One enable cell renumbers every enabled row below it.
    m_enabledNumbers.clear();
    if (m_rows.isEmpty())
        return;
    if (m_batchDepth > 0) {
        m_batchChanged = true;
        m_batchNumbersChanged = true;
        return;
    }
    emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, 0));
}
