#pragma once

#include <QDate>
#include <QString>

// The GSDML file name: a fixed prefix per product type, an optional part the user
// types, and the date.

// "-", the year, the month and the day as two digits each, ".xml": "-20270305.xml".
QString gsdmlDateSuffix(const QDate &date);

// prefix + suffix when the user part is blank; otherwise the user part, untrimmed,
// goes between them after an "_" unless it begins with one.
QString composeGsdmlFileName(const QString &prefix, const QString &userPart, const QString &suffix);

// A blank user part is left out of the name; any other must be usable as part of one
// file name: no "/" or "\", not "." or "..", no control characters.
bool isValidGsdmlUserPart(const QString &userPart);

// Shown when the user part cannot be part of a file name.
QString profinetUserPartError();

// The file the export writes: the folder of the path chosen in the save dialog and the
// composed name. A name typed in the save dialog only chooses the folder.
QString gsdmlExportPath(const QString &chosenPath, const QString &name);
