#include "ConfigReaders.h"

#include "CompileError.h"

#include "shared/IntText.h"
#include "shared/XmlFile.h"

#include <QFileInfo>

namespace {

bool fileIsThere(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

QDomDocument loadOrThrow(const QString &path)
{
    QDomDocument doc;
    QString error;
    if (!loadXmlFile(path, &doc, &error))
        throw CompileError(error);
    return doc;
}

QString rowPlace(const QString &path, int index)
{
    return QStringLiteral("Error in %1, row %2").arg(path).arg(index + 1);
}

} // namespace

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

ParameterFile::ParameterFile(const QString &path, QDomDocument doc)
    : m_path(path)
    , m_doc(std::move(doc))
    , m_root(m_doc.documentElement())
{
}

std::optional<ParameterFile> ParameterFile::load(const QString &path)
{
    if (!fileIsThere(path))
        return std::nullopt;
    return ParameterFile(path, loadOrThrow(path));
}

std::optional<QString> ParameterFile::text(const char *element) const
{
    const QDomElement e = m_root.firstChildElement(QLatin1String(element));
    if (e.isNull() || !e.firstChildElement().isNull())
        return std::nullopt;
    return e.text();
}

QString ParameterFile::textOr(const char *element, const QString &fallback) const
{
    return text(element).value_or(fallback);
}

qint32 ParameterFile::number(const char *element, qint32 fallback) const
{
    const std::optional<QString> t = text(element);
    return t ? intTextOr(*t, fallback) : fallback;
}

qint32 ParameterFile::requiredNumber(const char *element) const
{
    const QDomElement e = m_root.firstChildElement(QLatin1String(element));
    if (e.isNull())
        throw CompileError(QStringLiteral("%1: the element is missing.").arg(source(element)));
    const std::optional<QString> t = text(element);
    const std::optional<qint32> value = t ? parseIntText(*t) : std::nullopt;
    if (!value)
        throw CompileError(QStringLiteral("%1: the element holds '%2', which is not a valid "
                                          "integer value.")
                               .arg(source(element), t.value_or(e.text())));
    return *value;
}

bool ParameterFile::flag(const char *element) const
{
    return text(element) == QStringLiteral("1");
}

QString ParameterFile::source(const char *element) const
{
    return QStringLiteral("Error in %1, element %2").arg(m_path, QLatin1String(element));
}

AddressGroup readAddressGroup(const ParameterFile &file, const char *prefix, const Octets &ip,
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
    AddressGroup group{octets("IP", ip), octets("SM", mask), octets("GAT", gateway)};
    if (!file.flag((QByteArray(prefix) + "_EN_GAT").constData()))
        group.gateway = {255, 255, 255, 255};
    return group;
}

AddressGroup readProfinetAddress(const ParameterFile &file)
{
    return readAddressGroup(file, "PROFINET", {192, 168, 0, 5}, {255, 255, 255, 0},
                            {192, 168, 0, 1});
}

void setAddressGroup(ByteRecord &record, const AddressGroup &group, const RecordField &ip,
                     const RecordField &mask, const RecordField &gateway)
{
    record.setOctets(ip, group.ip);
    record.setOctets(mask, group.mask);
    record.setOctets(gateway, group.gateway);
}

QString readStationName(const ParameterFile &file)
{
    return file.textOr("PROFINET_NAME_STA", QStringLiteral("devicename1"));
}

void setStationName(ByteRecord &record, const RecordField &field, const ParameterFile &file)
{
    record.setText(field, readStationName(file), file.source("PROFINET_NAME_STA"));
}

TableRow::TableRow(const QString &path, const QDomElement &element, int index)
    : m_path(path)
    , m_element(element)
    , m_index(index)
{
}

std::optional<QString> TableRow::attribute(const char *name) const
{
    // attributeNode() is not const; a copy of the handle finds the attribute in one look.
    QDomElement element = m_element;
    const QDomAttr node = element.attributeNode(QLatin1String(name));
    if (node.isNull())
        return std::nullopt;
    return node.value();
}

QString TableRow::text(const char *name) const
{
    return attribute(name).value_or(QString());
}

bool TableRow::isY(const char *name) const
{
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
    const std::optional<QString> value = attribute(name);
    if (!value)
        throw CompileError(QStringLiteral("%1: the attribute %2 is missing.")
                               .arg(rowPlace(m_path, m_index), QLatin1String(name)));
    const std::optional<qint32> number = parseIntText(*value);
    if (!number)
        throw CompileError(QStringLiteral("%1: the attribute %2 holds '%3', which is not a valid "
                                          "integer value.")
                               .arg(rowPlace(m_path, m_index), QLatin1String(name), *value));
    return *number;
}

TableFile::TableFile(const QString &path, QDomDocument doc)
    : m_path(path)
    , m_doc(std::move(doc))
    , m_root(m_doc.documentElement())
{
}

std::optional<TableFile> TableFile::load(const QString &path)
{
    if (!fileIsThere(path))
        return std::nullopt;
    return TableFile(path, loadOrThrow(path));
}

QList<TableRow> TableFile::rowsOf(const QDomElement &parent, int limit, const QString &table) const
{
    QList<TableRow> rows;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (rows.size() == limit)
            throw CompileError(QStringLiteral("%1: the %2 holds at most %3 rows.")
                                   .arg(rowPlace(m_path, limit), table)
                                   .arg(limit));
        rows.append(TableRow(m_path, e, int(rows.size())));
    }
    return rows;
}

QList<TableRow> TableFile::rows(int limit, const QString &table) const
{
    return rowsOf(m_root, limit, table);
}

QList<TableRow> TableFile::sectionRows(const char *section, int limit, const QString &table) const
{
    return rowsOf(m_root.firstChildElement(QLatin1String(section)), limit, table);
}
