#include "MBusNetworkSave.h"

#include "tables_bus/MBusNetworkFile.h"

#include "comm_settings/ParGenCounts.h"
#include "shared/AtomicFile.h"
#include "shared/IntText.h"
#include "shared/ProductTable.h"
#include "shared/RegularFile.h"
#include "shared/SharedRoutines.h"
#include "shared/ULanguage.h"
#include "shared/XmlFile.h"

#include <QFileInfo>

#include <optional>

namespace {

// Type 21 offers the values as SNMP objects and has no PROFINET output to size.
constexpr qint32 snmpDataAreaBytes = 1024;
// The largest PROFINET output of type 10.
constexpr qint32 profinetOutputBytes = 1439;

bool fileIsThere(const QString &path)
{
    return !path.isEmpty() && pathExists(path);
}

// The texts of "ParGen.xml", or nullopt without the file or when it cannot be read (then
// with *error set).
std::optional<XmlElementTexts> parGenTexts(const QString &path, QString *error)
{
    if (!fileIsThere(path))
        return std::nullopt;
    XmlElementTexts texts;
    QString loadError;
    if (!texts.read(path, &loadError)) {
        if (error)
            *error = loadError;
        return std::nullopt;
    }
    return texts;
}

} // namespace

qint32 Read_Map_Type(const QString &parGenPath, QString *error)
{
    const std::optional<XmlElementTexts> parGen = parGenTexts(parGenPath, error);
    if (!parGen || !parGen->contains(QLatin1String("SNMP_MAP")))
        return 0;
    return SNMP_Map_Type_Code(parGen->allText(QLatin1String("SNMP_MAP")));
}

MBusEditorSettings readMBusEditorSettings(const ProductInfo &product, const QString &parGenPath,
                                          QString *error)
{
    MBusEditorSettings settings;
    // The agent's data area has a fixed size; its map comes from SNMP_MAP.
    if (mbusWithSnmpAgent(product)) {
        settings.Num_Byte_Par_Gen = snmpDataAreaBytes;
        settings.Map_Type_MbusSnmp = Read_Map_Type(parGenPath, error);
        return settings;
    }
    const std::optional<XmlElementTexts> parGen = parGenTexts(parGenPath, error);
    if (!parGen)
        return settings;
    // An element that holds elements counts with all the text inside it.
    const QLatin1String autoCalc("PROFINET_AUTO_CALC_BYTE");
    settings.Auto_Calc_Byte_Used =
        parGen->contains(autoCalc) && parGen->allText(autoCalc) == QStringLiteral("1");
    const QLatin1String workingMode("Working_mode");
    if (parGen->contains(workingMode))
        settings.Working_Mode = intTextOr(parGen->allText(workingMode), 0);
    const QLatin1String outputSize("PROFINET_NB_OUT");
    if (parGen->contains(outputSize))
        settings.Num_Byte_Par_Gen = intTextOr(parGen->allText(outputSize), profinetOutputBytes);
    return settings;
}

MBusOutputBudget mbusOutputBudget(const ProductInfo &product, const MBusEditorSettings &settings)
{
    if (mbusWithSnmpAgent(product))
        return {snmpDataAreaBytes, true};
    if (settings.Auto_Calc_Byte_Used)
        return {profinetOutputBytes, true};
    if (settings.Working_Mode != 0)
        return {};
    return {settings.Num_Byte_Par_Gen, false};
}

MBusBudget checkMBusBudget(const ProductInfo &product, const MBusEditorSettings &settings, qint32 count)
{
    const MBusOutputBudget budget = mbusOutputBudget(product, settings);
    if (!budget.bytes || count <= *budget.bytes)
        return {};
    if (mbusWithSnmpAgent(product))
        return {MBusBudgetVerdict::Refused, uiText(936) + QString::number(snmpDataAreaBytes)};
    if (budget.refused)
        return {MBusBudgetVerdict::Refused, uiText(809)};
    return {MBusBudgetVerdict::Warned, uiText(860) + QStringLiteral(" (") +
                                           QString::number(settings.Num_Byte_Par_Gen) +
                                           QLatin1Char(')')};
}

MBusCompile::Layout mbusCompileLayout(const ProductInfo &product, const MBusEditorSettings &settings)
{
    MBusCompile::Layout layout;
    layout.withSnmpAgent = mbusWithSnmpAgent(product);
    const bool agent = layout.snmpAgent();
    // The PROFINET gateway's map type changes nothing in its table.
    layout.mapType = agent ? settings.Map_Type_MbusSnmp : 0;
    layout.singleSlave = !agent && settings.Working_Mode == 1;
    return layout;
}

MBusTableCheck checkMeterTable(const MBusNodes &nodes, const ProductInfo &product,
                               const MBusEditorSettings &settings)
{
    const MBusCompile::Layout layout = mbusCompileLayout(product, settings);
    const MBusCompile::CompiledNetwork compiled = MBusCompile::compiledMeters(nodes, layout);
    const MBusCompile::DataArea area = MBusCompile::layOutDataArea(compiled.meters, layout);
    MBusTableCheck check;
    check.meters = int(compiled.meters.size());
    check.dataAreaBytes = area.used;
    // The compile reads the whole file before it lays out the data area.
    if (compiled.stopNode >= 0) {
        check.limit = compiled.stopLimit == MBusCompile::CompiledNetwork::Stop::UnitText
                          ? MBusTableCheck::Stop::UnitText
                          : MBusTableCheck::Stop::TooManyMeters;
        check.stopNode = compiled.stopNode;
        check.stopVariable = compiled.stopVariable;
        check.stop = compiled.stop;
    } else if (area.overflowMeter >= 0) {
        check.limit = MBusTableCheck::Stop::DataArea;
        check.stopNode = compiled.sources.at(area.overflowMeter);
        check.stop = MBusCompile::dataAreaOverflowText(compiled.meters, area);
    }
    return check;
}

bool saveMBusNetwork(const MBusNodes &nodes, const ProductInfo &product, const MBusEditorSettings &settings,
                     qint32 count, const QString &mbusPath, const QString &parGenPath,
                     QString *error)
{
    QList<std::pair<QString, QByteArray>> files;
    // Both or neither: an output size counted from a network that was not saved (or the
    // other way round) would give the gateway a data area that does not fit its meters.
    if (!mbusWithSnmpAgent(product) && settings.Auto_Calc_Byte_Used &&
        fileIsThere(parGenPath)) {
        QByteArray parGen;
        if (!parGenWithOutputSize(parGenPath, count, &parGen, error))
            return false;
        files.append({parGenPath, parGen});
    }
    const QByteArray network = mbusNetworkBytes(nodes, product, error);
    if (network.isEmpty())
        return false;
    files.append({mbusPath, network});
    return writeFilesWhole(files, error);
}
