// The compiler's readers of the configuration files: "ParGen.xml" parameter by
// parameter, and a table file's rows, directly under the root or in sections, with
// every way a driver reads a cell. The input holds a parameter file and a table file.
//
// Each file is read twice, from two names: both readings give the same values and the
// same refusals, and every refusal names the file it comes from. A value read through
// the way that stops the compile agrees with the way that falls back. A row limit
// refuses exactly the tables with more rows than it, naming the first row beyond it,
// and otherwise keeps every row.

#include "FuzzSupport.h"

#include "compiler/CompileError.h"
#include "compiler/ConfigReaders.h"

#include <functional>
#include <limits>

namespace {

const char *const parameters[] = {
    "PROFINET_NB_IN",    "PROFINET_NB_OUT", "PROFINET_NAME_STA",        "PROFINET_EN_GAT",
    "NMEA2000_BAUDRATE", "SNMP_MapType",    "SNMP_VER3_SECURITY_LEVEL", "Working_mode",
};

const char *const attributes[] = {
    "PGN", "SA", "TP", "FP", "TP_Start", "TP_NByte", "Delete", "Mnemonic", "Priority", "ID",
};

// What a reading gave, value by value, with the file's path written as "<file>" so that
// readings of two copies compare.
class Reading
{
public:
    explicit Reading(const QString &path)
        : m_path(path)
    {
    }

    void value(const QString &text) { m_values.append(text); }

    // A refusal must name the file; it is kept without the name.
    void refusal(const CompileError &e)
    {
        requireProperty(e.message().contains(m_path), "a refusal names the file");
        m_values.append(QStringLiteral("refused: ") +
                        QString(e.message()).replace(m_path, QStringLiteral("<file>")));
    }

    bool operator==(const Reading &other) const { return m_values == other.m_values; }

private:
    QString m_path;
    QStringList m_values;
};

QString octets(const Octets &o)
{
    return QStringLiteral("%1.%2.%3.%4").arg(o[0]).arg(o[1]).arg(o[2]).arg(o[3]);
}

// Reads a number both ways a driver can: with a fallback, and as a value that stops the
// compile. They agree: the same number, or a refusal, naming place, exactly where the
// fallback is taken.
void readNumber(const std::function<qint32(qint32)> &withFallback,
                const std::function<qint32()> &required, const QString &place, Reading &reading)
{
    const qint32 number = withFallback(-1);
    reading.value(QString::number(number));
    try {
        const qint32 value = required();
        requireProperty(value == number && withFallback(-2) == value,
                        "a required number is the number read with a fallback");
    } catch (const CompileError &e) {
        requireProperty(number == -1 && withFallback(-2) == -2,
                        "a required number is refused only where the fallback is taken");
        requireProperty(e.message().contains(place), "a refused number names its place");
        reading.refusal(e);
    }
}

void readParameter(const ParameterFile &file, const char *name, Reading &reading)
{
    const std::optional<QString> text = file.text(name);
    reading.value(text ? QStringLiteral("text ") + *text : QStringLiteral("no text"));
    requireProperty(file.flag(name) == (text == QLatin1String("1")),
                    "a flag is set exactly by the text \"1\"");
    readNumber([&](qint32 fallback) { return file.number(name, fallback); },
               [&] { return file.requiredNumber(name); }, file.source(name), reading);
}

Reading readParameters(const QString &path)
{
    Reading reading(path);
    try {
        const std::optional<ParameterFile> file = ParameterFile::load(path);
        requireProperty(file.has_value(), "a file that is there is not missing");
        for (const char *name : parameters)
            readParameter(*file, name, reading);
        const AddressOctets profinet = readProfinetAddress(*file);
        const AddressOctets snmp =
            readAddressGroup(*file, "SNMP", {1, 2, 3, 4}, {255, 255, 255, 0}, {1, 2, 3, 254});
        for (const AddressOctets &group : {profinet, snmp}) {
            reading.value(octets(group.ip) + QLatin1Char(' ') + octets(group.mask) +
                          QLatin1Char(' ') + octets(group.gateway));
        }
        reading.value(readStationName(*file));
    } catch (const CompileError &e) {
        reading.refusal(e);
    }
    return reading;
}

void readRow(const TableRow &row, Reading &reading)
{
    for (const char *name : attributes) {
        const std::optional<QString> attribute = row.attribute(name);
        reading.value(attribute ? QStringLiteral("attribute ") + *attribute
                                : QStringLiteral("no attribute"));
        requireProperty(row.text(name) == attribute.value_or(QString()),
                        "a cell's text is its attribute");
        requireProperty(!row.isY(name) || row.isUpper(name, QLatin1StringView("Y")),
                        "a cell that is \"Y\" is \"Y\" in upper case too");
        readNumber([&](qint32 fallback) { return row.intOr(name, fallback); },
                   [&] { return row.requiredInt(name); },
                   QStringLiteral(", row %1:").arg(row.index() + 1), reading);
    }
}

// The rows of the root (no section) or of a section, under a limit.
QList<TableRow> limitedRows(const TableFile &file, const char *section, int limit)
{
    const QString table = QStringLiteral("table");
    return section ? file.sectionRows(section, limit, table) : file.rows(limit, table);
}

void readRows(const TableFile &file, const char *section, int limit, Reading &reading)
{
    const QList<TableRow> all = limitedRows(file, section, std::numeric_limits<int>::max());
    reading.value(QStringLiteral("%1 rows").arg(all.size()));
    try {
        const QList<TableRow> rows = limitedRows(file, section, limit);
        requireProperty(rows.size() <= limit && rows.size() == all.size(),
                        "a limit that every row fits keeps every row");
        for (qsizetype i = 0; i < rows.size(); ++i) {
            requireProperty(rows.at(i).index() == i, "a row's index is its place");
            readRow(rows.at(i), reading);
        }
    } catch (const CompileError &e) {
        requireProperty(all.size() > limit, "a limit refuses only a table with more rows");
        requireProperty(e.message().contains(QStringLiteral(", row %1:").arg(limit + 1)),
                        "a limit refuses naming the first row beyond it");
        reading.refusal(e);
    }
}

Reading readTable(const QString &path)
{
    Reading reading(path);
    try {
        const std::optional<TableFile> file = TableFile::load(path);
        requireProperty(file.has_value(), "a file that is there is not missing");
        for (const auto &[limit, section] :
             {std::pair{62, "Modbus_Read"}, std::pair{3, "Modbus_Write"}}) {
            readRows(*file, nullptr, limit, reading);
            readRows(*file, section, limit, reading);
        }
    } catch (const CompileError &e) {
        reading.refusal(e);
    }
    return reading;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> files = splitFuzzInput(data, size, 2);
    requireProperty(readParameters(writeFuzzFile(QStringLiteral("ParGen.xml"), files[0])) ==
                        readParameters(writeFuzzFile(QStringLiteral("ParGen_2.xml"), files[0])),
                    "the same parameter file reads the same from another name");
    requireProperty(readTable(writeFuzzFile(QStringLiteral("Table.xml"), files[1])) ==
                        readTable(writeFuzzFile(QStringLiteral("Table_2.xml"), files[1])),
                    "the same table file reads the same from another name");
    return 0;
}
