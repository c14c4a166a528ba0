#include "GridModel.h"

namespace {

const QString checkedText = QStringLiteral("Y");
const QString uncheckedText = QStringLiteral("N");

} // namespace

GridModel::GridModel(QList<GridColumn> columns, int rows, int keyColumn, QObject *parent)
    : QAbstractTableModel(parent)
    , m_columns(std::move(columns))
    , m_keyColumn(keyColumn)
{
    Q_ASSERT(!m_columns.isEmpty() && m_columns.first().kind == CellKind::RowNumber);
    Q_ASSERT(keyColumn >= 1 && keyColumn < m_columns.size());
    m_rows.fill(QStringList(), qMax(rows, 0));
    for (QStringList &row : m_rows)
        row.fill(QString(), m_columns.size() - 1);
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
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
        if (kind == CellKind::RowNumber)
            return int(Qt::AlignCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    const CellKind kind = m_columns.at(index.column()).kind;
    if (kind == CellKind::RowNumber)
        return false;
    QString text;
    if (role == Qt::CheckStateRole) {
        if (kind != CellKind::Check)
            return false;
        text = value.toInt() == Qt::Checked ? checkedText : uncheckedText;
    } else if (role == Qt::EditRole) {
        text = value.toString();
    } else {
        return false;
    }
    setCell(index.row(), index.column(), text);
    return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    switch (m_columns.at(index.column()).kind) {
    case CellKind::RowNumber:
        return Qt::ItemIsEnabled;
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

QString GridModel::headerText(int column) const
{
    return column >= 0 && column < m_headers.size() ? m_headers.at(column) : QString();
}

QString GridModel::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return QString();
    if (column == 0)
        return QString::number(row + 1);
    return m_rows.at(row).at(column - 1);
}

void GridModel::setCell(int row, int column, const QString &text)
{
    if (row < 0 || row >= m_rows.size() || column < 1 || column >= m_columns.size())
        return;
    QString &target = m_rows[row][column - 1];
    if (target == text)
        return;
    target = text;
    const QModelIndex changed = index(row, column);
    emitChanged(changed, changed);
}

bool GridModel::isChecked(int row, int column) const
{
    return cell(row, column) == checkedText;
}

QStringList GridModel::rowCells(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : QStringList();
}

void GridModel::setRowCells(int row, const QStringList &cells)
{
    if (row < 0 || row >= m_rows.size())
        return;
    QStringList &target = m_rows[row];
    for (qsizetype k = 0; k < target.size(); ++k)
        target[k] = k < cells.size() ? cells.at(k) : QString();
    emitRowChanged(row, row);
}

void GridModel::clearRow(int row)
{
    setRowCells(row, QStringList());
}

void GridModel::clearAll()
{
    if (m_rows.isEmpty())
        return;
    for (QStringList &row : m_rows)
        row.fill(QString());
    emitRowChanged(0, int(m_rows.size()) - 1);
}

bool GridModel::isKeyEmpty(int row) const
{
    return cell(row, m_keyColumn).isEmpty();
}

int GridModel::usedRowCount() const
{
    int row = 0;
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
    if (--m_batchDepth > 0 || !m_batchChanged)
        return;
    m_batchChanged = false;
    emitRowChanged(0, int(m_rows.size()) - 1);
}

void GridModel::emitRowChanged(int first, int last)
{
    if (m_columns.size() < 2 || m_rows.isEmpty())
        return;
    emitChanged(index(first, 1), index(last, int(m_columns.size()) - 1));
}

void GridModel::emitChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (m_batchDepth > 0) {
        m_batchChanged = true;
        return;
    }
    emit dataChanged(topLeft, bottomRight);
}
