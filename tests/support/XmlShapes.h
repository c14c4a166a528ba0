#pragma once

#include <QByteArray>

// Files of the shapes that XmlFileLimits bounds, built in memory: the tests read them at
// the limits and see them refused beyond, and the XML benchmark times them.

// Elements nested depth deep, the innermost empty.
inline QByteArray nested(int depth)
{
    return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
}

// An attribute with the blank before it, named "a" and number in digits digits, with the
// value "10".
inline QByteArray numberedAttribute(qint64 number, int digits = 5)
{
    return " a" + QByteArray::number(number).rightJustified(digits, '0') + "=\"10\"";
}

// An empty element named element with count numbered attributes, counted from first.
inline QByteArray withAttributes(int count, int first = 0, int digits = 5,
                                 const QByteArray &element = "row")
{
    QByteArray bytes = "<" + element;
    bytes.reserve(bytes.size() + qsizetype(count) * (digits + 7) + 2);
    for (int i = 0; i < count; ++i)
        bytes += numberedAttribute(first + i, digits);
    return bytes + "/>";
}

// A table of rows with perRow attributes each, a row a line. With distinct names every
// attribute of the file has a name of its own; else every row has the same names.
inline QByteArray tableOfAttributes(int rows, int perRow, bool distinctNames, int digits = 5)
{
    QByteArray bytes = "<Table>\r\n";
    for (int r = 0; r < rows; ++r)
        bytes += withAttributes(perRow, distinctNames ? r * perRow : 0, digits) + "\r\n";
    return bytes + "</Table>\r\n";
}
