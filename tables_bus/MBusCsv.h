#pragma once

#include "tables_bus/MBusNetwork.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The CSV map of the data area that the M-Bus network editor exports: where each value of
// the enabled nodes and variables lies and how many bytes it takes.

// The lines, header first, without line ends. Unlike the byte count, a time point takes
// six bytes only when its type of data is "Time Point", whatever the node's listing.
QStringList mbusCsvLines(const MBusNodes &nodes);

// The file: every line ended by CR LF, in the Windows-1252 code page that the
// spreadsheets reading these maps expect ("?" for a character it lacks).
QByteArray mbusCsvBytes(const QStringList &lines);

// The name to write: the chosen one when it holds ".CSV" in any letter case, else with
// ".csv" appended.
QString mbusCsvFileName(const QString &chosen);
