#pragma once

#include <QByteArray>
#include <QStringList>

// The text files the engineering tools of the masters and SNMP managers read (GSD, MIB)
// are plain Windows-1252 text without a byte-order mark, every line followed by CR LF,
// the last one too. A character the code page lacks becomes "?".
QByteArray ansiTextLines(const QStringList &lines);
