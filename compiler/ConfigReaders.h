#pragma once

#include "ByteRecord.h"

#include "shared/XmlFile.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// Reading the configuration files the way every compile driver reads them. A file that
// does not exist (or whose path is empty because the product type does not use it) is
// missing and the caller keeps its defaults; a file that exists but cannot be read or is
// not well-formed XML stops the compile with a message naming it. The root is the
// document element. Numbers are read by parseIntText, so the compiler accepts every
// form the editors accept.

// True when text, with a to z folded to upper case, equals upper.
bool equalsUpperAscii(QStringView text, QLatin1StringView upper);

// "ParGen.xml": one child element of the root per parameter.
class ParameterFile
{
public:
    // The file at path, or nullopt when it is missing. Raises CompileError when it
    // exists but cannot be loaded.
    static std::optional<ParameterFile> load(const QString &path);

    const QString &path() const { return m_path; }

    // Text of the first child element of that name; nullopt when there is none or it
    // holds elements instead of a text.
    std::optional<QString> text(const char *element) const;
    // The element's text, fallback when there is none (an empty text is kept).
    QString textOr(const char *element, const QString &fallback) const;
    // The element's number, fallback when it is missing or not a number.
    qint32 number(const char *element, qint32 fallback) const;
    // The element's number; a missing element or one that holds no number stops the
    // compile with a message naming the file and the element.
    qint32 requiredNumber(const char *element) const;
    // A check box: set only when the text is exactly "1".
    bool flag(const char *element) const;
    // Where a value came from, for messages.
    QString source(const char *element) const;

private:
    ParameterFile(const QString &path, XmlElementTexts texts);

    QString m_path;
    XmlElementTexts m_texts;
};

// An address, mask and gateway read as four octet elements each.
struct AddressOctets
{
    Octets ip;
    Octets mask;
    Octets gateway;
};

// Reads prefix + "_IP1".."_IP4", "_SM1".."_SM4" and "_GAT1".."_GAT4" (each number's low
// 8 bits, its default when missing or no number) and prefix + "_EN_GAT": unless that is
// "1", the gateway becomes 255.255.255.255.
AddressOctets readAddressGroup(const ParameterFile &file, const char *prefix, const Octets &ip,
                              const Octets &mask, const Octets &gateway);

// The PROFINET group with the defaults every reader gives it: 192.168.0.5,
// 255.255.255.0, 192.168.0.1.
AddressOctets readProfinetAddress(const ParameterFile &file);

// Stores a group into the three octet fields of a record.
void setAddressGroup(ByteRecord &record, const AddressOctets &group, const RecordField &ip,
                     const RecordField &mask, const RecordField &gateway);

// "PROFINET_NAME_STA" as typed, "devicename1" only when the element is missing or holds
// elements instead of a text.
QString readStationName(const ParameterFile &file);

// Stores the station name into a text field; a name longer than the field stops the
// compile with a message naming the file, the element and the field's width.
void setStationName(ByteRecord &record, const RecordField &field, const ParameterFile &file);

// One row of a table file: an element whose attributes hold the cells as typed. A view
// into its file's rows: valid while the file it came from is.
class TableRow
{
public:
    TableRow(const QString &path, const XmlRow &row, int index);

    // Position in its list, from 0.
    int index() const { return m_index; }

    std::optional<QString> attribute(const char *name) const;
    // The attribute's text; empty when it is missing.
    QString text(const char *name) const;
    // A check-box cell that counts only as exactly "Y".
    bool isY(const char *name) const;
    // A cell compared after folding a to z to upper case ("y" counts as "Y").
    bool isUpper(const char *name, QLatin1StringView upper) const;

    // The attribute's number, fallback when it is missing or not a number.
    qint32 intOr(const char *name, qint32 fallback) const;
    // The attribute's number; a missing attribute or one that is no number stops the
    // compile with a message naming the file, the row and the attribute.
    qint32 requiredInt(const char *name) const;

private:
    const QString *m_path;
    const XmlRow *m_row;
    int m_index;
};

// A table file: rows directly under the root, or under section elements of the root.
class TableFile
{
public:
    // The file at path, or nullopt when it is missing. Raises CompileError when it
    // exists but cannot be loaded.
    static std::optional<TableFile> load(const QString &path);

    const QString &path() const { return m_path; }

    // Every child element of the root, in document order. More than limit rows stop the
    // compile with a message naming the file, the first row that does not fit, the
    // table and its limit.
    QList<TableRow> rows(int limit, const QString &table) const;
    // The same for the children of the root's first element named section; a missing
    // section reads as an empty list.
    QList<TableRow> sectionRows(const char *section, int limit, const QString &table) const;
    // The first count child elements of the root, or all when there are fewer: for
    // tables that pair their rows with another table's and leave the rest unread.
    QList<TableRow> firstRows(qsizetype count) const;

private:
    TableFile(const QString &path, XmlTable table);
    QList<TableRow> rowsOf(const QList<XmlRow> &rows, qsizetype count) const;
    QList<TableRow> limitedRows(const QList<XmlRow> &rows, int limit, const QString &table) const;

    QString m_path;
    XmlTable m_table;
};
