/*
 * Feeds the scan window's two result trees and its table of wireless meters. The trees build no
 * node objects: each index packs its level and its parents' numbers into the internal id, from
 * which parent, data and setData find their way back. The wired tree reads and writes the result
 * list directly, so the list must not shrink while its meters are shown. The wireless tree works
 * on a copy taken under the list's lock, writes ticks back under that lock and remembers them by
 * position so that they can be applied again to replaced records. The table keeps its own rows,
 * filled from outside.
 */
#include "ScanResultModels.h"

#include "ScanDecodeTexts.h"

#include <QApplication>
#include <QMutexLocker>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace {

static_assert(sizeof(quintptr) >= 8, "tree indexes carry a meter and a record number");

// A tree index carries its level and the numbers of its parents.
quintptr treeId(int level, int meter, int variable)
{
    // Bits 62 and 63 hold the level, bits 31 to 61 the meter and bits 0 to 30 the record, so
    // treeId(2, 3, 5) is a detail of record 5 of meter 3. The numbers must not be negative: the
    // sign bits of -1 would spill over the other fields.
    return quintptr(level) << 62 | quintptr(meter) << 31 | quintptr(variable);
}
int idLevel(quintptr id)
{
    return int(id >> 62);
}
int idMeter(quintptr id)
{
    // The shift leaves the two level bits above the 31 meter bits; the mask removes them.
    return int((id >> 31) & 0x7FFFFFFF);
}
int idVariable(quintptr id)
{
    return int(id & 0x7FFFFFFF);
}

// A ticked state from what a view sets: partly checked only ever shows.
Qt::CheckState tickedOrNot(const QVariant &value)
{
    // Checked and partly checked both count as a tick, so a state set by a view is never stored as
    // partly checked.
    return Qt::CheckState(value.toInt()) == Qt::Unchecked ? Qt::Unchecked : Qt::Checked;
}

Qt::CheckState stateOf(int ticked, int total)
{
    // Testing for the full count first makes zero of zero come out as checked. With three records,
    // 3 ticked gives checked, 2 partly checked and 0 unchecked.
    if (ticked == total)
        return Qt::Checked;
    return ticked == 0 ? Qt::Unchecked : Qt::PartiallyChecked;
}

QIcon padlockIcon(bool closed, const QColor &colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour.darker(160), 2));
    painter.setBrush(Qt::NoBrush);
    // The shackle: closed into the body, or lifted and swung open.
    const QRectF shackle = closed ? QRectF(4.5, 1.5, 7, 9) : QRectF(8.5, 0.5, 7, 9);
    // Qt measures arc angles in sixteenths of a degree, so this draws the upper half of the
    // ellipse, starting at its right end. The lines below extend it downwards as the legs.
    painter.drawArc(shackle, 0, 180 * 16);
    painter.drawLine(QPointF(shackle.right(), shackle.center().y()), QPointF(shackle.right(), 8));
    if (closed)
        painter.drawLine(QPointF(shackle.left(), shackle.center().y()), QPointF(shackle.left(), 8));
    painter.setPen(QPen(colour.darker(160), 1));
    painter.setBrush(colour);
    // Drawn after the shackle so that the body covers the lower ends of the closed legs, which
    // reach y = 8 while the body starts at 7.5.
    painter.drawRoundedRect(QRectF(2.5, 7.5, 11, 8), 1.5, 1.5);
    // Painting has to finish before the pixmap is handed to the icon.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

QIcon ScanTreeIcons::icon(int level) const
{
    // The style belongs to the application object, so the first call needs a running QApplication.
    // The list is filled in level order and then kept; a later change of style does not refresh
    // it.
    if (m_icons.isEmpty()) {
        QStyle *style = QApplication::style();
        m_icons = {style->standardIcon(QStyle::SP_DriveNetIcon),
                   style->standardIcon(QStyle::SP_FileIcon),
                   style->standardIcon(QStyle::SP_FileDialogInfoView)};
    }
    // A level outside 0 to 2 gives a null icon instead of an invalid access.
    return m_icons.value(level);
}

// ---------------------------------------------------------------------------------------

WiredResultModel::WiredResultModel(TSlaveMBusList *list, QObject *parent)
    : QAbstractItemModel(parent)
    , m_list(list)
{
}

// Fixes the number of meters shown until the next reset, and sets every tick anew, so earlier
// unticking in the list is lost. The ticks are written between the two reset calls, which spares a
// dataChanged for each item.
void WiredResultModel::showMeters()
{
    beginResetModel();
    m_meterCount = int(m_list->size());
    for (TSlave_MBus &meter : *m_list) {
        meter.treeCheck = Qt::Checked;
        for (TVariable_MBus &variable : meter.List_Var)
            variable.treeCheck = Qt::Checked;
    }
    endResetModel();
}

void WiredResultModel::clear()
{
    beginResetModel();
    // Only the count goes to zero; the list and its ticks stay as they are. With no top-level rows
    // the views no longer reach into the list, which may then be emptied.
    m_meterCount = 0;
    endResetModel();
}

// Combines the parents' numbers from the id with the index's own row. An index with id treeId(2,
// 3, 5) and row 4 becomes meter 3, record 5, detail 4; for a meter the row alone is enough.
WiredResultModel::Node WiredResultModel::node(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    const quintptr id = index.internalId();
    switch (idLevel(id)) {
    case 0:
        return {0, index.row(), -1, -1};
    case 1:
        return {1, idMeter(id), index.row(), -1};
    default:
        return {2, idMeter(id), idVariable(id), index.row()};
    }
}

QModelIndex WiredResultModel::index(int row, int column, const QModelIndex &parent) const
{
    // hasIndex checks against rowCount and columnCount, so details, which have no rows, cannot
    // become parents; the default case below is therefore reached with a record as parent.
    if (!hasIndex(row, column, parent))
        return {};
    const Node p = node(parent);
    switch (p.level) {
    case -1:
        return createIndex(row, column, treeId(0, 0, 0));
    case 0:
        return createIndex(row, column, treeId(1, p.meter, 0));
    default:
        return createIndex(row, column, treeId(2, p.meter, p.variable));
    }
}

// The row of the parent is one of the numbers in the child's id, so no search is needed. The ids
// built here must equal those from index() for the same item, or views would treat them as
// different items.
QModelIndex WiredResultModel::parent(const QModelIndex &child) const
{
    const Node n = node(child);
    switch (n.level) {
    case 1:
        return createIndex(n.meter, 0, treeId(0, 0, 0));
    case 2:
        return createIndex(n.variable, 0, treeId(1, n.meter, 0));
    default:
        return {};
    }
}

int WiredResultModel::rowCount(const QModelIndex &parent) const
{
    // By the Qt convention only column 0 has children.
    if (parent.column() > 0)
        return 0;
    const Node p = node(parent);
    switch (p.level) {
    case -1:
        // The count taken by showMeters, not the list's present size: rows may change only between
        // the model's reset signals.
        return m_meterCount;
    case 0:
        return int(m_list->at(p.meter).List_Var.size());
    case 1:
        return detailCount;
    default:
        return 0;
    }
}

int WiredResultModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant WiredResultModel::data(const QModelIndex &index, int role) const
{
    const Node n = node(index);
    if (n.level < 0)
        return {};
    const TSlave_MBus &meter = m_list->at(n.meter);
    switch (role) {
    case Qt::DisplayRole:
        if (n.level == 0)
            return wiredMeterCaption(meter);
        if (n.level == 1)
            return variableCaption(meter.List_Var.at(n.variable));
        return detailCaption(meter.List_Var.at(n.variable), n.detail);
    case Qt::CheckStateRole:
        // A meter or record without a stored tick counts as ticked, the same default
        // updateMeterCheck uses.
        if (n.level == 0)
            return int(meter.treeCheck.value_or(Qt::Checked));
        if (n.level == 1)
            return int(meter.List_Var.at(n.variable).treeCheck.value_or(Qt::Checked));
        // An empty answer for the check state means that the view draws no box beside a detail.
        return {};
    case Qt::DecorationRole:
        return m_icons.icon(n.level);
    default:
        return {};
    }
}

bool WiredResultModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const Node n = node(index);
    // Only the ticks of meters and records can be set; captions and details are refused.
    if (role != Qt::CheckStateRole || n.level < 0 || n.level > 1)
        return false;
    TSlave_MBus &meter = (*m_list)[n.meter];
    const Qt::CheckState state = tickedOrNot(value);
    if (n.level == 0) {
        meter.treeCheck = state;
        for (TVariable_MBus &variable : meter.List_Var)
            variable.treeCheck = state;
        emit dataChanged(index, index, {Qt::CheckStateRole});
        // Without records the last row would be -1 and give an invalid index for the signal.
        if (!meter.List_Var.isEmpty()) {
            emit dataChanged(this->index(0, 0, index),
                             this->index(int(meter.List_Var.size()) - 1, 0, index),
                             {Qt::CheckStateRole});
        }
        return true;
    }
    meter.List_Var[n.variable].treeCheck = state;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    // Must follow the change above, since it recounts the stored ticks of all the meter's records.
    updateMeterCheck(n.meter);
    return true;
}

// Derives the meter's state from its records: after one of four is unticked, three remain and the
// meter turns partly checked. It writes the state directly, as going through setData would pass it
// down and overwrite the records.
void WiredResultModel::updateMeterCheck(int meterRow)
{
    TSlave_MBus &meter = (*m_list)[meterRow];
    int ticked = 0;
    for (const TVariable_MBus &variable : meter.List_Var)
        ticked += variable.treeCheck.value_or(Qt::Checked) == Qt::Checked ? 1 : 0;
    meter.treeCheck = stateOf(ticked, int(meter.List_Var.size()));
    const QModelIndex meterIndex = index(meterRow, 0);
    emit dataChanged(meterIndex, meterIndex, {Qt::CheckStateRole});
}

Qt::ItemFlags WiredResultModel::flags(const QModelIndex &index) const
{
    const Node n = node(index);
    if (n.level < 0)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (n.level < 2)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

// ---------------------------------------------------------------------------------------

WirelessMeterTreeModel::WirelessMeterTreeModel(TSlaveWMBusList *list, QObject *parent)
    : QAbstractItemModel(parent)
    , m_list(list)
{
}

// Copies captions, details and enable flags while holding the lock, so that later painting needs
// neither the lock nor the list. An index outside the list leaves m_meterIndex at -1 and the tree
// empty.
void WirelessMeterTreeModel::showMeter(int meterIndex)
{
    beginResetModel();
    m_meterIndex = -1;
    m_records.clear();
    {
        // The block ends the lock before endResetModel, so views that react to the reset do not
        // run while it is held.
        QMutexLocker locker(&m_list->mutex);
        if (meterIndex >= 0 && meterIndex < m_list->slaves.size()) {
            const TSlave_wMBus &meter = m_list->slaves.at(meterIndex);
            m_meterIndex = meterIndex;
            m_meterCaption = wirelessMeterCaption(meter);
            for (const TVariable_MBus &variable : meter.List_Var) {
                Record record{wirelessVariableCaption(variable), {}, variable.Enable};
                for (int detail = 0; detail < detailCount; ++detail)
                    record.details.append(detailCaption(variable, detail));
                m_records.append(record);
            }
            const Qt::CheckState records = recordsState();
            // The meter's own flag decides first: a disabled meter shows unchecked even when its
            // records are enabled. An enabled one with none or some of its records enabled shows
            // partly checked.
            m_meterCheck = !meter.Enable            ? Qt::Unchecked
                           : records == Qt::Checked ? Qt::Checked
                                                    : Qt::PartiallyChecked;
            if (m_records.isEmpty())
                m_meterCheck = meter.Enable ? Qt::Checked : Qt::Unchecked;
        }
    }
    endResetModel();
}

// Takes the meter off the tree but keeps the choices, so they still apply when it is shown again.
void WirelessMeterTreeModel::clear()
{
    beginResetModel();
    m_meterIndex = -1;
    m_records.clear();
    endResetModel();
}

void WirelessMeterTreeModel::clearAll()
{
    clear();
    // Choices are keyed by position in the list; kept over a new scan, they would land on
    // whichever meters take those positions.
    m_choices.clear();
}

// Writes just the enable flags of records the user has set; others keep what they hold. It takes
// no lock itself, which lets writeToList call it with the lock already held.
void WirelessMeterTreeModel::applyChoices(QList<TSlave_wMBus> &slaves) const
{
    for (auto meter = m_choices.cbegin(); meter != m_choices.cend(); ++meter) {
        if (meter.key() >= slaves.size())
            continue;
        QList<TVariable_MBus> &variables = slaves[meter.key()].List_Var;
        for (auto choice = meter->cbegin(); choice != meter->cend(); ++choice) {
            // A telegram may bring fewer records than before. A choice for record 5 is passed over
            // while the meter has four, but stays stored and applies again once there are enough.
            if (choice.key() < variables.size())
                variables[choice.key()].Enable = choice.value();
        }
    }
}

Qt::CheckState WirelessMeterTreeModel::recordsState() const
{
    int ticked = 0;
    for (const Record &record : m_records)
        ticked += record.enabled ? 1 : 0;
    return stateOf(ticked, int(m_records.size()));
}

// Stores the ticks as choices, then brings the list up to date. A negative record number stores
// all records of the meter, otherwise just the one given. Callers must have updated m_records and
// m_meterCheck beforehand, as both are read here.
void WirelessMeterTreeModel::writeToList(bool meterChanged, int record)
{
    QHash<int, bool> &choices = m_choices[m_meterIndex];
    for (int r = 0; r < m_records.size(); ++r) {
        if (record < 0 || r == record)
            choices.insert(r, m_records.at(r).enabled);
    }
    QMutexLocker locker(&m_list->mutex);
    // The list may have become shorter since the meter was chosen; the choice is stored already,
    // and only the write is skipped.
    if (m_meterIndex >= m_list->slaves.size())
        return;
    if (meterChanged)
        m_list->slaves[m_meterIndex].Enable = m_meterCheck == Qt::Checked;
    // Applies the choices of all meters, not just the shown one, so records replaced in the
    // meantime get their ticks back as well.
    applyChoices(m_list->slaves);
}

// There is a single top-level row, so the meter field of the id stays 0 and says nothing about the
// meter's place in the list; m_meterIndex holds that. Details carry their record's row in the
// variable field.
QModelIndex WirelessMeterTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, treeId(0, 0, 0));
    if (idLevel(parent.internalId()) == 0)
        return createIndex(row, column, treeId(1, 0, 0));
    return createIndex(row, column, treeId(2, 0, parent.row()));
}

QModelIndex WirelessMeterTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    const quintptr id = child.internalId();
    switch (idLevel(id)) {
    case 1:
        return createIndex(0, 0, treeId(0, 0, 0));
    case 2:
        return createIndex(idVariable(id), 0, treeId(1, 0, 0));
    default:
        return {};
    }
}

int WirelessMeterTreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    // One root row when a meter is shown, whatever its index in the list.
    if (!parent.isValid())
        return m_meterIndex < 0 ? 0 : 1;
    switch (idLevel(parent.internalId())) {
    case 0:
        return int(m_records.size());
    case 1:
        return detailCount;
    default:
        return 0;
    }
}

int WirelessMeterTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

// Answers from the copies made by showMeter, so it takes no lock, and the texts stay as they were
// even when the meter reports again.
QVariant WirelessMeterTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const quintptr id = index.internalId();
    const int level = idLevel(id);
    switch (role) {
    case Qt::DisplayRole:
        if (level == 0)
            return m_meterCaption;
        if (level == 1)
            return m_records.at(index.row()).caption;
        return m_records.at(idVariable(id)).details.value(index.row());
    case Qt::CheckStateRole:
        if (level == 0)
            return int(m_meterCheck);
        if (level == 1)
            return int(m_records.at(index.row()).enabled ? Qt::Checked : Qt::Unchecked);
        return {};
    case Qt::DecorationRole:
        return m_icons.icon(level);
    default:
        return {};
    }
}

bool WirelessMeterTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid())
        return false;
    const int level = idLevel(index.internalId());
    const Qt::CheckState state = tickedOrNot(value);
    const QModelIndex meterIndex = this->index(0, 0);
    if (level == 0) {
        m_meterCheck = state;
        // Passes the meter's tick down to the copied records before writeToList reads them.
        for (Record &record : m_records)
            record.enabled = state == Qt::Checked;
        writeToList(true, -1);
        emit dataChanged(meterIndex, meterIndex, {Qt::CheckStateRole});
        if (!m_records.isEmpty()) {
            emit dataChanged(this->index(0, 0, meterIndex),
                             this->index(int(m_records.size()) - 1, 0, meterIndex),
                             {Qt::CheckStateRole});
        }
        return true;
    }
    if (level != 1)
        return false;
    m_records[index.row()].enabled = state == Qt::Checked;
    // Only a meter whose records are all ticked or all unticked changes its own flag.
    m_meterCheck = recordsState();
    // With three records ticked, unticking one writes that record and leaves the meter's enable
    // flag alone; unticking the last of them also clears the flag.
    writeToList(m_meterCheck != Qt::PartiallyChecked, index.row());
    emit dataChanged(index, index, {Qt::CheckStateRole});
    // The meter's box depends on its records, so its row needs repainting along with the record's.
    emit dataChanged(meterIndex, meterIndex, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags WirelessMeterTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (idLevel(index.internalId()) < 2)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

// ---------------------------------------------------------------------------------------

WirelessMeterGridModel::WirelessMeterGridModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_rows(1)
{
}

QColor WirelessMeterGridModel::cryptedColour()
{
    return QColor(255, 187, 185);
}

QColor WirelessMeterGridModel::plainColour()
{
    return QColor(168, 255, 168);
}

// Replaces the rows with one unfilled row, which data() shows as blank and white.
void WirelessMeterGridModel::reset()
{
    beginResetModel();
    m_rows = QList<Row>(1);
    endResetModel();
}

void WirelessMeterGridModel::setMeterRow(int index, const QStringList &cells, bool crypted)
{
    if (index < 0)
        return;
    // Meters may be reported out of order: index 3 with one row present inserts rows 1 to 3, and
    // rows 1 and 2 stay unfilled until their own meters are written. Index 0 fills the placeholder
    // row without inserting anything.
    if (index >= m_rows.size()) {
        // The bounds are inclusive, and the call must come before the resize so that views learn
        // of the new rows first.
        beginInsertRows({}, int(m_rows.size()), index);
        m_rows.resize(index + 1);
        endInsertRows();
    }
    m_rows[index] = {cells, crypted, true};
    emit dataChanged(this->index(index, 0), this->index(index, wirelessColumnCount - 1));
}

// Counts filled rows only, so the placeholder and any gaps left by setMeterRow are excluded.
int WirelessMeterGridModel::meterRowCount() const
{
    int count = 0;
    for (const Row &row : m_rows)
        count += row.filled ? 1 : 0;
    return count;
}

// Out-of-range and unfilled rows answer false, so false alone does not prove that a meter is
// there.
bool WirelessMeterGridModel::isCrypted(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows.at(row).filled && m_rows.at(row).crypted;
}

int WirelessMeterGridModel::rowCount(const QModelIndex &parent) const
{
    // A table has no children, hence no rows below a valid index.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int WirelessMeterGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : wirelessColumnCount;
}

QVariant WirelessMeterGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Row &row = m_rows.at(index.row());
    const int column = index.column();
    const bool pictureColumn = column == wirelessColumnCount - 1;
    switch (role) {
    case Qt::DisplayRole:
        // value() gives an empty text when a row was set with fewer cells than there are columns.
        return row.filled && !pictureColumn ? row.cells.value(column) : QString();
    case Qt::BackgroundRole:
        // "N" keeps the look of a header column.
        if (column == 0)
            return {};
        if (!row.filled)
            return QColor(Qt::white);
        return row.crypted ? cryptedColour() : plainColour();
    case Qt::DecorationRole:
        if (!row.filled || !pictureColumn)
            return {};
        // Both pictures are made together on first use, so testing one of them is enough.
        if (m_cryptedIcon.isNull()) {
            m_cryptedIcon = padlockIcon(true, QColor(200, 40, 40));
            m_plainIcon = padlockIcon(false, QColor(40, 150, 40));
        }
        return row.crypted ? m_cryptedIcon : m_plainIcon;
    default:
        return {};
    }
}

QVariant WirelessMeterGridModel::headerData(int section, Qt::Orientation orientation,
                                            int role) const
{
    // Row headers and other roles keep Qt's default behaviour; only the column titles come from
    // the shared header list.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return wirelessColumnHeaders().value(section);
}
