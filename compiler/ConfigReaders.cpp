/*
 * Gives the compile drivers typed access to the XML files of a configuration: ParameterFile looks
 * up single elements, TableFile hands out rows as TableRow objects. Both come from a static load,
 * which returns nothing for an absent file and throws a CompileError for one that cannot be read.
 * After that, the lenient readers fall back to a given value, while the required ones throw with
 * the file and the element or row in the message. A TableRow only points into its TableFile, so
 * the file must outlive the rows and stay where it is.
 */
#include "ConfigReaders.h"

#include "CompileError.h"

#include "shared/IntText.h"
#include "shared/RegularFile.h"
#include "shared/XmlFile.h"

#include <QFileInfo>

namespace {

// An empty path, a file that was never configured, counts as absent rather than as an error.
bool fileIsThere(const QString &path)
{
    return !path.isEmpty() && pathExists(path);
}

// Reads the file at path into what T holds; a file that cannot be read stops the compile.
template <typename T> T readOrThrow(const QString &path)
{
    // T must be default-constructible and offer read(path, &error), returning false with the
    // message filled in on failure; here it is XmlElementTexts or XmlTable.
    T content;
    QString error;
    if (!content.read(path, &error))
        throw CompileError(error);
    return content;
}

// Rows are counted from 0 in the code and from 1 in messages, so index 0 reads as row 1.
QString rowPlace(const QString &path, int index)
{
    return QStringLiteral("Error in %1, row %2").arg(path).arg(index + 1);
}

} // namespace

// Only text is folded, so upper must already be in capitals: "Int" matches "INT", but nothing
// matches a lower-case "int" passed as upper. Letters outside a to z are compared unchanged.
bool equalsUpperAscii(QStringView text, QLatin1StringView upper)
{
    if (text.size() != upper.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - (u'a' - u'A'));
        if (c != upper[i].unicode())
            return false;
    }
    return true;
}

ParameterFile::ParameterFile(const QString &path, XmlElementTexts texts)
    : m_path(path)
    , m_texts(std::move(texts))
{
}

std::optional<ParameterFile> ParameterFile::load(const QString &path)
{
    if (!fileIsThere(path))
        return std::nullopt;
    return ParameterFile(path, readOrThrow<XmlElementTexts>(path));
}

std::optional<QString> ParameterFile::text(const char *element) const
{
    return m_texts.text(QLatin1StringView(element));
}

QString ParameterFile::textOr(const char *element, const QString &fallback) const
{
    return text(element).value_or(fallback);
}

// The fallback covers both a missing element and a text that is no integer; the caller cannot tell
// which it was. Use requiredNumber where that matters.
qint32 ParameterFile::number(const char *element, qint32 fallback) const
{
    const std::optional<QString> t = text(element);
    return t ? intTextOr(*t, fallback) : fallback;
}

qint32 ParameterFile::requiredNumber(const char *element) const
{
    const QLatin1StringView name(element);
    // Tested separately so that a missing element gets its own message. An element can be present
    // and still give no text, in which case the message below quotes allText instead.
    if (!m_texts.contains(name))
        throw CompileError(QStringLiteral("%1: the element is missing.").arg(source(element)));
    const std::optional<QString> t = text(element);
    const std::optional<qint32> value = t ? parseIntText(*t) : std::nullopt;
    if (!value)
        throw CompileError(QStringLiteral("%1: the element holds '%2', which is not a valid "
                                          "integer value.")
                               .arg(source(element), t.value_or(m_texts.allText(name))));
    return *value;
}

bool ParameterFile::flag(const char *element) const
{
    // Only the exact text 1 switches a flag on. A missing element is an empty optional, which
    // compares unequal and so reads as off.
    return text(element) == QStringLiteral("1");
}

QString ParameterFile::source(const char *element) const
{
    // Ends without punctuation because callers append a colon and the reason.
    return QStringLiteral("Error in %1, element %2").arg(m_path, QLatin1String(element));
}

// Element names are built from the prefix: PROFINET gives PROFINET_IP1 to PROFINET_IP4, then the
// same with SM and GAT, and the switch PROFINET_EN_GAT. Each octet has its own default, so one
// missing element does not discard the other three.
AddressOctets readAddressGroup(const ParameterFile &file, const char *prefix, const Octets &ip,
                              const Octets &mask, const Octets &gateway)
{
    const auto octets = [&](const char *part, const Octets &defaults) {
        Octets out;
        for (int i = 0; i < 4; ++i) {
            const QByteArray name = QByteArray(prefix) + '_' + part + QByteArray::number(i + 1);
            out[i] = quint8(file.number(name.constData(), defaults[i]));
        }
        return out;
    };
    AddressOctets group{octets("IP", ip), octets("SM", mask), octets("GAT", gateway)};
    if (!file.flag((QByteArray(prefix) + "_EN_GAT").constData()))
        group.gateway = {255, 255, 255, 255};
    return group;
}

AddressOctets readProfinetAddress(const ParameterFile &file)
{
    return readAddressGroup(file, "PROFINET", {192, 168, 0, 5}, {255, 255, 255, 0},
                            {192, 168, 0, 1});
}

void setAddressGroup(ByteRecord &record, const AddressOctets &group, const RecordField &ip,
                     const RecordField &mask, const RecordField &gateway)
{
    record.setOctets(ip, group.ip);
    record.setOctets(mask, group.mask);
    record.setOctets(gateway, group.gateway);
}

QString readStationName(const ParameterFile &file)
{
    // The default applies only when the element gives no text at all.
    return file.textOr("PROFINET_NAME_STA", QStringLiteral("devicename1"));
}

void setStationName(ByteRecord &record, const RecordField &field, const ParameterFile &file)
{
    record.setText(field, readStationName(file), file.source("PROFINET_NAME_STA"));
}

// Keeps the addresses of the path and the row, not copies. Moving or destroying the TableFile
// leaves its rows dangling.
TableRow::TableRow(const QString &path, const XmlRow &row, int index)
    : m_path(&path)
    , m_row(&row)
    , m_index(index)
{
}

std::optional<QString> TableRow::attribute(const char *name) const
{
    const QString *value = m_row->attribute(QLatin1StringView(name));
    if (!value)
        return std::nullopt;
    return *value;
}

QString TableRow::text(const char *name) const
{
    return attribute(name).value_or(QString());
}

bool TableRow::isY(const char *name) const
{
    // Unlike isUpper with "Y", this is case-sensitive: a lower-case y counts as no.
    return attribute(name) == QStringLiteral("Y");
}

bool TableRow::isUpper(const char *name, QLatin1StringView upper) const
{
    const std::optional<QString> value = attribute(name);
    return value && equalsUpperAscii(*value, upper);
}

qint32 TableRow::intOr(const char *name, qint32 fallback) const
{
    const std::optional<QString> value = attribute(name);
    return value ? intTextOr(*value, fallback) : fallback;
}

qint32 TableRow::requiredInt(const char *name) const
{
    // Taken as a pointer rather than through attribute(), whose result is a copy: the view passed
    // on must refer to the string held by the row itself.
    const QString *value = m_row->attribute(QLatin1StringView(name));
    return requiredIntAttribute(value ? std::optional<QStringView>(*value) : std::nullopt,
                                QLatin1String(name), [this] { return rowPlace(*m_path, m_index); });
}

TableFile::TableFile(const QString &path, XmlTable table)
    : m_path(path)
    , m_table(std::move(table))
{
}

std::optional<TableFile> TableFile::load(const QString &path)
{
    if (!fileIsThere(path))
        return std::nullopt;
    return TableFile(path, readOrThrow<XmlTable>(path));
}

QList<TableRow> TableFile::rowsOf(const QList<XmlRow> &rows, qsizetype count) const
{
    QList<TableRow> out;
    out.reserve(qMin(count, rows.size()));
    // The index is the position within the list given, so the row numbers of a section start again
    // at 1 in messages.
    for (qsizetype i = 0; i < rows.size() && i < count; ++i)
        out.append(TableRow(m_path, rows.at(i), int(i)));
    return out;
}

QList<TableRow> TableFile::limitedRows(const QList<XmlRow> &rows, int limit,
                                       const QString &table) const
{
    // All rows count here, disabled ones included. The message names the first row too many: with
    // a limit of 256 and 300 rows it says row 257.
    if (rows.size() > limit)
        throw CompileError(QStringLiteral("%1: the %2 holds at most %3 rows.")
                               .arg(rowPlace(m_path, limit), table)
                               .arg(limit));
    return rowsOf(rows, limit);
}

QList<TableRow> TableFile::rows(int limit, const QString &table) const
{
    return limitedRows(m_table.rows(), limit, table);
}

QList<TableRow> TableFile::sectionRows(const char *section, int limit, const QString &table) const
{
    const QList<XmlRow> *rows = m_table.sectionRows(QLatin1StringView(section));
    // A missing section reads as an empty one, not as an error.
    return rows ? limitedRows(*rows, limit, table) : QList<TableRow>();
}

QList<TableRow> TableFile::firstRows(qsizetype count) const
{
    // Rows beyond count are left out silently, where rows() would stop the compile.
    return rowsOf(m_table.rows(), count);
}
