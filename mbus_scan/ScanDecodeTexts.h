#pragma once

#include "mbus_scan/MBusScanResults.h"

#include <QString>
#include <QStringList>

// The texts the scan window shows of a scan: the lines of its progress list, the entries
// of its result trees and the cells of its list of wireless meters.

// The line a progress report adds to the list, or the empty text when it adds none.
// kind, value, found and scanKind as TMBusScanDecode::Update_Slave_List reports them.
QString scanProgressLine(int kind, qint64 value, int found, int scanKind);
// Where a wired scan is while it runs: the address it asks (as TMBusScanDecode::addressAsked
// reports it) and how many meters it has found so far.
QString scanAddressLine(qint64 address, int scanKind, int found);
// The mark of an address where no meter answered; such lines are drawn in red.
inline constexpr char notFoundMark[] = "[NOT FOUND]";

QString wiredMeterCaption(const TSlave_MBus &meter);
QString wirelessMeterCaption(const TSlave_wMBus &meter);
// A record as its tree entry names it.
QString variableCaption(const TVariable_MBus &variable);
// A wireless record: filler bytes are named as such.
QString wirelessVariableCaption(const TVariable_MBus &variable);

// The details listed under each record, in order.
inline constexpr int detailCount = 12;
QString detailCaption(const TVariable_MBus &variable, int detail);

// The cells of a wireless meter's row, one per column of the list: "N" (row + 1) and
// the meter's identities; the last column, whether the meter is encrypted, is a picture
// and holds the empty text.
inline constexpr int wirelessColumnCount = 13;
QStringList wirelessRowCells(int index, const TSlave_wMBus &meter);
// Headers and widths of the columns (the headers are not translated).
QStringList wirelessColumnHeaders();
QList<int> wirelessColumnWidths();

// A UI text as a label shows it: the texts are written for controls where "&&" stands
// for one ampersand and a single "&" marks the shortcut letter, which labels do not show.
QString labelCaption(const QString &text);
