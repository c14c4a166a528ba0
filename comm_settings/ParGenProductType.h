#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Which product type wrote a "ParGen.xml". Each type writes its own fixed set of elements,
// so a file holding exactly one type's set was written by that type (or by a type with the
// same set, which nothing can tell apart). A file that holds another set, one edited by hand
// or written by an older program, tells nothing.

// The product types, in table order, whose "ParGen.xml" holds exactly these elements (the
// order and repeats do not count).
QList<int> productTypesWritingElements(const QStringList &elementNames);

// Refuses the configuration whose "ParGen.xml" (at parGenPath) another product type wrote
// than programType: its bank files would be laid out for the wrong gateway. False with
// "CONFIG was made for product type N (MODEL); this program is product type M (MODEL)".
// A missing file, one that cannot be read (its reader says why later) and one that holds
// no type's set pass.
bool checkParGenProductType(const QString &parGenPath, const QString &configName,
                            int programType, QString *error);

// The same for the open configuration: File_ParGen, Project_Name and Product_Type.
bool checkOpenConfigurationProductType(QString *error);
