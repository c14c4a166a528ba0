#pragma once

#include "mbus_scan/MBusScanResults.h"

#include <QAbstractItemModel>
#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QStringList>

// The item models behind the scan window's result views. None holds a widget per item:
// a scan may list thousands of records.

// The pictures of the result trees, by level: meter, record, detail. Made when first
// asked for, so that a window built at start pays nothing for them.
class ScanTreeIcons
{
public:
    QIcon icon(int level) const;

private:
    mutable QList<QIcon> m_icons;
};

// The result tree of a wired scan: meters, their records under them and twelve details
// under each record. It reads the wired result list in place, so it shows it only after
// the scan has ended (showMeters) and must be cleared before the list is emptied for
// the next scan. The check boxes of meters and records are the list's treeCheck states,
// which the writer saves as their enable flags: ticking or unticking a meter does the
// same to its records, and a meter shows partly checked when only some of its records
// are.
class WiredResultModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit WiredResultModel(TSlaveMBusList *list, QObject *parent = nullptr);

    // Shows the meters of the list, every one and every record ticked.
    void showMeters();
    void clear();
    int meterCount() const { return m_meterCount; }

    QModelIndex index(int row, int column,
                      const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Node
    {
        int level = -1; // 0 meter, 1 record, 2 detail; -1 no node
        int meter = -1;
        int variable = -1;
        int detail = -1;
    };
    Node node(const QModelIndex &index) const;
    void updateMeterCheck(int meter);

    TSlaveMBusList *m_list;
    int m_meterCount = 0;
    ScanTreeIcons m_icons;
};

// The tree of one wireless meter, chosen in the list of meters: the meter, its records
// (filler bytes named as such) and their details, as they stood when it was chosen.
// Its check boxes are the meter's and the records' enable flags in the wireless result
// list, written under the list's lock. A meter replaces its records with each telegram;
// the records the user unticked stay unticked: applyChoices puts them back.
class WirelessMeterTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit WirelessMeterTreeModel(TSlaveWMBusList *list, QObject *parent = nullptr);

    // Shows the meter at index of the list; nothing when there is none.
    void showMeter(int index);
    void clear();
    // Forgets the choices too: the list is emptied for a new scan.
    void clearAll();
    int meterIndex() const { return m_meterIndex; }

    // The user's choices into the meters' current records; the caller holds the lock.
    void applyChoices(QList<TSlave_wMBus> &slaves) const;

    QModelIndex index(int row, int column,
                      const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Record
    {
        QString caption;
        QStringList details;
        bool enabled = true;
    };
    // What the tree shows (the meter as chosen); -1: no meter shown.
    int m_meterIndex = -1;
    QString m_meterCaption;
    Qt::CheckState m_meterCheck = Qt::Checked;
    QList<Record> m_records;
    // Per meter index: the records (by position) the user set, and whether enabled.
    QHash<int, QHash<int, bool>> m_choices;

    void writeToList(bool meterChanged, int record);
    Qt::CheckState recordsState() const;

    TSlaveWMBusList *m_list;
    ScanTreeIcons m_icons;
};

// The list of wireless meters heard: one row per meter, in list order, coloured by
// whether the meter's data is encrypted, with a picture saying so in the last column.
// Rows are written by the window as meters report; an empty list shows one empty row.
class WirelessMeterGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit WirelessMeterGridModel(QObject *parent = nullptr);

    // Back to one empty row.
    void reset();
    // Row index (a meter's index in the list) with its cells; the list grows to it.
    void setMeterRow(int index, const QStringList &cells, bool crypted);
    // Rows that show a meter.
    int meterRowCount() const;
    bool isCrypted(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    static QColor cryptedColour();
    static QColor plainColour();

private:
    struct Row
    {
        QStringList cells;
        bool crypted = false;
        bool filled = false;
    };
    QList<Row> m_rows;
    mutable QIcon m_cryptedIcon;
    mutable QIcon m_plainIcon;
};
