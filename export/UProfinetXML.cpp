#include "UProfinetXML.h"

#include "export/ExportParGen.h"
#include "export/MakerSettings.h"

#include "shared/AtomicFile.h"
#include "shared/IntText.h"
#include "shared/ProductTable.h"
#include "shared/XmlFile.h"

#include <QFileInfo>

#include <limits>
#include <optional>

namespace {

enum class SizeSource {
    ParGen,      // two elements of "ParGen.xml"
    MBus,        // input fixed, output from "ParGen.xml"
    Dmx,         // by the DMX direction
    J1939Frames, // sums of the frame tables
    NmeaFrames,
};

enum class StationRule {
    NotRead,
    SerialWhenBlank,   // "SERIAL" when empty after trimming
    PnModsWhenEmpty,   // "gw-pnmods" only when empty: blanks count as a name
    DeviceflWhenBlank, // "devicefl" when empty after trimming
};

// Where the values of a product type come from. Elements name the gateway's own
// direction: *_NB_OUT is what it sends, which the IO controller reads as input.
struct SizeRow
{
    int type;
    SizeSource source;
    const char *inputElement;
    const char *outputElement;
    qint32 defaultLength; // element missing or no number
    qint32 noFileInput;   // "ParGen.xml" missing
    qint32 noFileOutput;
    StationRule station;
};

// clang-format off
const SizeRow sizeRows[] = {
    {0, SizeSource::ParGen, "PROFINET_NB_OUT", "PROFINET_NB_IN", 1438, 1438, 1438, StationRule::SerialWhenBlank},
    {1, SizeSource::ParGen, "PROFINET_NB_IN", "PROFINET_NB_OUT", 1438, 1438, 1438, StationRule::NotRead},
    {2, SizeSource::ParGen, "DNETS_NB_OUT", "DNETS_NB_IN", 455, 455, 455, StationRule::NotRead},
    {3, SizeSource::ParGen, "PROFIBUS_SLAVE_NB_OUT", "PROFIBUS_SLAVE_NB_IN", 0, 0, 0, StationRule::NotRead},
    {4, SizeSource::ParGen, "MODBUS_MASTER_NB_OUT", "MODBUS_MASTER_NB_IN", 512, 512, 512, StationRule::SerialWhenBlank},
    {5, SizeSource::ParGen, "MODBUS_SLAVE_NB_OUT", "MODBUS_SLAVE_NB_IN", 512, 512, 512, StationRule::PnModsWhenEmpty},
    {6, SizeSource::J1939Frames, nullptr, nullptr, 0, 0, 0, StationRule::SerialWhenBlank},
    {7, SizeSource::NmeaFrames, nullptr, nullptr, 0, 0, 0, StationRule::SerialWhenBlank},
    {8, SizeSource::ParGen, "PROFINET_NB_OUT", "PROFINET_NB_IN", 1440, 1440, 1440, StationRule::SerialWhenBlank},
    {9, SizeSource::ParGen, "PROFINET_NB_IN", "PROFINET_NB_OUT", 500, 500, 500, StationRule::SerialWhenBlank},
    {10, SizeSource::MBus, nullptr, "PROFINET_NB_OUT", 1439, 4, 0, StationRule::DeviceflWhenBlank},
    {11, SizeSource::ParGen, "MODBUS_TCP_MASTER_NB_OUT", "MODBUS_TCP_MASTER_NB_IN", 512, 512, 512, StationRule::SerialWhenBlank},
    {12, SizeSource::ParGen, "MODBUS_TCP_Slave_NB_OUT", "MODBUS_TCP_Slave_NB_IN", 512, 512, 512, StationRule::SerialWhenBlank},
    {13, SizeSource::ParGen, "PROFINET_NB_OUT", "PROFINET_NB_IN", 496, 496, 496, StationRule::NotRead},
    {14, SizeSource::J1939Frames, nullptr, nullptr, 0, 0, 0, StationRule::SerialWhenBlank},
    {20, SizeSource::ParGen, "PROFINET_NB_IN", "PROFINET_NB_OUT", 1024, 1024, 1024, StationRule::SerialWhenBlank},
    {22, SizeSource::Dmx, "PROFINET_NB_OUT", "PROFINET_NB_IN", 512, 1, 512, StationRule::NotRead},
    {24, SizeSource::ParGen, "PROFINET_NB_OUT", "PROFINET_NB_IN", 1440, 1440, 1440, StationRule::SerialWhenBlank},
    {25, SizeSource::ParGen, "MODBUS_MASTER_NB_OUT", "MODBUS_MASTER_NB_IN", 512, 512, 512, StationRule::SerialWhenBlank},
    {26, SizeSource::ParGen, "MODBUS_SLAVE_NB_OUT", "MODBUS_SLAVE_NB_IN", 512, 512, 512, StationRule::PnModsWhenEmpty},
    {27, SizeSource::ParGen, "PROFINET_NB_OUT", "PROFINET_NB_IN", 1438, 1438, 1438, StationRule::SerialWhenBlank},
    {28, SizeSource::NmeaFrames, nullptr, nullptr, 0, 0, 0, StationRule::SerialWhenBlank},
    {29, SizeSource::Dmx, "PROFINET_NB_OUT", "PROFINET_NB_IN", 512, 1, 512, StationRule::NotRead},
    {31, SizeSource::ParGen, "PROFINET_NB_OUT", "PROFINET_NB_IN", 512, 512, 512, StationRule::SerialWhenBlank},
};
// clang-format on

QString noDocument(const ProductInfo &product)
{
    return QStringLiteral("The gateway %1 has no GSDML file.").arg(product.gatewayName());
}

const SizeRow *sizeRow(const ProductInfo &product)
{
    for (const SizeRow &row : sizeRows) {
        if (row.type == product.type)
            return &row;
    }
    return nullptr;
}

QString stationName(const std::optional<XmlElementTexts> &parGen, StationRule rule)
{
    const QString text = parGenText(parGen, "PROFINET_NAME_STA");
    switch (rule) {
    case StationRule::NotRead:
        return QString();
    case StationRule::SerialWhenBlank:
        return trimBlanks(text).isEmpty() ? QStringLiteral("SERIAL") : text;
    case StationRule::PnModsWhenEmpty:
        return text.isEmpty() ? QStringLiteral("gw-pnmods") : text;
    case StationRule::DeviceflWhenBlank:
        return trimBlanks(text).isEmpty() ? QStringLiteral("devicefl") : text;
    }
    return QString();
}

void readParGenSizes(const SizeRow &row, const std::optional<XmlElementTexts> &parGen,
                     GsdmlValues *values)
{
    if (!parGen) {
        values->GSDML_Input_Length = row.noFileInput;
        values->GSDML_Output_Length = row.noFileOutput;
    } else {
        values->GSDML_Input_Length = parGenInt(parGen, row.inputElement, row.defaultLength);
        values->GSDML_Output_Length = parGenInt(parGen, row.outputElement, row.defaultLength);
    }
}

void readMBusSizes(const SizeRow &row, const std::optional<XmlElementTexts> &parGen,
                   GsdmlValues *values)
{
    values->GSDML_Input_Length = row.noFileInput;
    values->GSDML_Output_Length =
        parGen ? parGenInt(parGen, row.outputElement, row.defaultLength) : row.noFileOutput;
    // The gateway needs at least one byte of data in its module.
    if (values->GSDML_Output_Length == 0)
        values->GSDML_Output_Length = 1;
}

// The DMX gateway either receives or sends; the other direction carries one byte.
void readDmxSizes(const SizeRow &row, const std::optional<XmlElementTexts> &parGen,
                  GsdmlValues *values)
{
    if (!parGen) {
        values->GSDML_Input_Length = row.noFileInput;
        values->GSDML_Output_Length = row.noFileOutput;
    } else if (parGenText(parGen, "DMX_TYPE") == QLatin1String("0")) {
        values->GSDML_Input_Length = parGenInt(parGen, row.inputElement, row.defaultLength);
        values->GSDML_Output_Length = 1;
    } else {
        values->GSDML_Input_Length = 1;
        values->GSDML_Output_Length = parGenInt(parGen, row.outputElement, row.defaultLength);
    }
}

QString notANumber(const QString &path, int row, const char *attribute, const QString &text)
{
    return QStringLiteral("%1, row %2: \"%3\" in %4 is not a valid integer value")
        .arg(QFileInfo(path).fileName())
        .arg(row)
        .arg(text, QLatin1String(attribute));
}

// A 32-bit sum as the gateway's own arithmetic would give it.
qint32 wrapped(qint64 sum)
{
    return qint32(quint32(quint64(sum)));
}

// The byte counts of a frame table are summed exactly as the compiler sums them, so
// that the document and the bank files agree on the data lengths; a PROFINET
// connection fails when they differ. Rows are the child elements of the root.
enum class FrameTable { J1939Receive, J1939Send, NmeaReceive, NmeaSend };

bool sumFrameTable(const QString &path, FrameTable table, qint32 *length, QString *error)
{
    qint64 sum = 0;
    if (exportFileExists(path)) {
        XmlTable rows;
        if (!rows.read(path, error))
            return false;
        int rowNumber = 0;
        for (const XmlRow &row : rows.rows()) {
            ++rowNumber;
            const QString countText = row.value("TP_NByte");
            const std::optional<qint32> count = parseIntText(countText);
            switch (table) {
            case FrameTable::J1939Receive:
            case FrameTable::NmeaReceive: {
                const bool multiPacket =
                    row.value("TP") == QLatin1String("Y") ||
                    (table == FrameTable::NmeaReceive && row.value("FP") == QLatin1String("Y"));
                if (multiPacket) {
                    // Without its count the gateway would take no bytes of the message:
                    // refuse rather than describe data that will never arrive.
                    if (!count) {
                        if (error)
                            *error = notANumber(path, rowNumber, "TP_NByte", countText);
                        return false;
                    }
                    sum += *count;
                } else {
                    // A single frame without both its start and its count, or with
                    // either at -1, is taken whole.
                    const qint32 start = intTextOr(row.value("TP_Start"), -1);
                    const qint32 n = count.value_or(-1);
                    sum += (start == -1 || n == -1) ? 8 : n;
                }
                break;
            }
            case FrameTable::J1939Send:
                sum += count.value_or(8);
                break;
            case FrameTable::NmeaSend:
                if (!count) {
                    if (error)
                        *error = notANumber(path, rowNumber, "TP_NByte", countText);
                    return false;
                }
                sum += *count;
                break;
            }
        }
    }
    *length = wrapped(sum);
    // The gateway's data areas hold at least one byte.
    if (*length == 0)
        *length = 1;
    return true;
}

bool readFrameSizes(const SizeRow &row, const Configuration &configuration, GsdmlValues *values,
                    QString *error)
{
    const bool nmea = row.source == SizeSource::NmeaFrames;
    GsdmlValues read;
    // The NMEA 2000 gateway reads its station name before the tables, the J1939
    // gateway after them: with more than one broken file, that decides which one
    // the message names.
    const auto readStation = [&row, &configuration, &read, error] {
        std::optional<XmlElementTexts> parGen;
        if (!loadExportParGen(configuration, &parGen, error))
            return false;
        read.GSDML_Station_Name = stationName(parGen, row.station);
        return true;
    };
    if (nmea && !readStation())
        return false;
    if (!sumFrameTable(nmea ? configuration.File_NMEA_Rec_Frames
                            : configuration.File_J1939_Rec_Frames,
                       nmea ? FrameTable::NmeaReceive : FrameTable::J1939Receive,
                       &read.GSDML_Input_Length, error))
        return false;
    if (!sumFrameTable(nmea ? configuration.File_NMEA_Send_Frames
                            : configuration.File_J1939_Send_Frames,
                       nmea ? FrameTable::NmeaSend : FrameTable::J1939Send,
                       &read.GSDML_Output_Length, error))
        return false;
    if (!nmea && !readStation())
        return false;
    *values = read;
    return true;
}

} // namespace

bool Read_GSDML_Sizes(const ProductInfo &product, const Configuration &configuration,
                      GsdmlValues *values, QString *error)
{
    const SizeRow *row = sizeRow(product);
    if (!row) {
        if (error)
            *error = noDocument(product);
        return false;
    }
    switch (row->source) {
    case SizeSource::J1939Frames:
    case SizeSource::NmeaFrames:
        return readFrameSizes(*row, configuration, values, error);
    case SizeSource::ParGen:
    case SizeSource::MBus:
    case SizeSource::Dmx:
        break;
    }

    std::optional<XmlElementTexts> parGen;
    if (!loadExportParGen(configuration, &parGen, error))
        return false;
    GsdmlValues read = *values;
    switch (row->source) {
    case SizeSource::ParGen:
        readParGenSizes(*row, parGen, &read);
        break;
    case SizeSource::MBus:
        readMBusSizes(*row, parGen, &read);
        break;
    case SizeSource::Dmx:
        readDmxSizes(*row, parGen, &read);
        break;
    case SizeSource::J1939Frames:
    case SizeSource::NmeaFrames:
        break;
    }
    if (row->station != StationRule::NotRead)
        read.GSDML_Station_Name = stationName(parGen, row->station);
    *values = read;
    return true;
}

bool Write_GSDML(const ProductInfo &product, const Configuration &configuration,
                 const QString &path, QString *error, IfExists ifExists)
{
    // A type without a document would otherwise report a file that was never written.
    const GsdmlProduct *gsdml = gsdmlProduct(product);
    if (!gsdml) {
        if (error)
            *error = noDocument(product);
        return false;
    }
    // The engineering tool takes a device by its identification; "0x0000" names none.
    if (!makerSettings().profinetDeviceIds.contains(product.type)) {
        if (error)
            *error = QStringLiteral("The gateway %1 has no PROFINET device ID.")
                         .arg(product.gatewayName());
        return false;
    }
    GsdmlValues values;
    if (!Read_GSDML_Sizes(product, configuration, &values, error))
        return false;
    return writeFileWhole(path, gsdmlDocument(*gsdml, values), error, ifExists);
}

QList<int> gsdmlSizeProductTypes()
{
    QList<int> types;
    for (const SizeRow &row : sizeRows)
        types.append(row.type);
    return types;
}
