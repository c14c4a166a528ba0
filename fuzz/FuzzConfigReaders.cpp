// The compiler's readers of the configuration files: "ParGen.xml" parameter by
// parameter, and a table file's rows, directly under the root or in sections, with
// every way a driver reads a cell. The input holds a parameter file and a table file.

#include "FuzzSupport.h"

#include "compiler/CompileError.h"
#include "compiler/ConfigReaders.h"

namespace {

const char *const parameters[] = {
    "PROFINET_NB_IN",    "PROFINET_NB_OUT", "PROFINET_NAME_STA",        "PROFINET_EN_GAT",
    "NMEA2000_BAUDRATE", "SNMP_MapType",    "SNMP_VER3_SECURITY_LEVEL", "Working_mode",
};

const char *const attributes[] = {
    "PGN", "SA", "TP", "FP", "TP_Start", "TP_NByte", "Delete", "Mnemonic", "Priority", "ID",
};

void readParameters(const QString &path)
{
    const std::optional<ParameterFile> file = ParameterFile::load(path);
    if (!file)
        return;
    for (const char *name : parameters) {
        (void)file->text(name);
        (void)file->number(name, -1);
        (void)file->flag(name);
        (void)file->source(name);
    }
    (void)readProfinetAddress(*file);
    (void)readAddressGroup(*file, "SNMP", {1, 2, 3, 4}, {255, 255, 255, 0}, {1, 2, 3, 254});
}

void readRows(const QList<TableRow> &rows)
{
    for (const TableRow &row : rows) {
        for (const char *name : attributes) {
            (void)row.attribute(name);
            (void)row.text(name);
            (void)row.isY(name);
            (void)row.isUpper(name, QLatin1StringView("Y"));
            (void)row.intOr(name, -1);
            try {
                (void)row.requiredInt(name);
            } catch (const CompileError &) {
            }
        }
    }
}

void readTable(const QString &path)
{
    const std::optional<TableFile> file = TableFile::load(path);
    if (!file)
        return;
    for (const auto &[limit, section] :
         {std::pair{62, "Modbus_Read"}, std::pair{3, "Modbus_Write"}}) {
        try {
            readRows(file->rows(limit, QStringLiteral("table")));
        } catch (const CompileError &) {
        }
        try {
            readRows(file->sectionRows(section, limit, QStringLiteral("section")));
        } catch (const CompileError &) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> files = splitFuzzInput(data, size, 2);
    try {
        readParameters(writeFuzzFile(QStringLiteral("ParGen.xml"), files[0]));
    } catch (const CompileError &) {
    }
    try {
        readTable(writeFuzzFile(QStringLiteral("Table.xml"), files[1]));
    } catch (const CompileError &) {
    }
    return 0;
}
