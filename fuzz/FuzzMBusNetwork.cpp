// "M_Bus.xml" and every reader of it: the network editor's load (and the file its save
// writes, which must load and save again to the same bytes), its CSV map and SNMP
// objects, the communication settings' byte count, the compile of both M-Bus gateways
// and the scan's writer adding a meter to the file; then "ParGen.xml" as the editor reads
// its settings and sets the output size in it. The first byte chooses the gateway with an
// M-Bus side; the rest holds the two files.

#include "FuzzSupport.h"

#include "comm_settings/ParGenCounts.h"
#include "compiler/CompileError.h"
#include "compiler/CompileMBus.h"
#include "compiler/CompileState.h"
#include "mbus_scan/MBusScanWriters.h"
#include "tables_bus/MBusCsv.h"
#include "tables_bus/MBusNetworkFile.h"
#include "tables_bus/MBusNetworkSave.h"
#include "tables_bus/MBusSnmpObjects.h"

#include "shared/Configuration.h"
#include "shared/Errors.h"
#include "shared/ProductTable.h"
#include "shared/ULanguage.h"
#include "shared/XmlFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A meter as the wired scan finds it, with one value.
TSlave_MBus scannedMeter()
{
    TSlave_MBus meter;
    meter.Primary_Addresss = 5;
    meter.Secondary_Addresss = QStringLiteral("12345678");
    meter.descManufacture = QStringLiteral("KAM");
    TVariable_MBus value;
    value.dimension = 4;
    value.type_data = 2;
    value.Desc_Type_Data = QStringLiteral("Volume m3");
    meter.List_Var.append(value);
    return meter;
}

// The scan adds its meter after the nodes of a file the editor loads whole.
void addScannedMeter(const QByteArray &file, const MBusNetworkLoad &load,
                     const ProductInfo &product)
{
    TSaveConfXML options;
    options.Append = 1;
    options.XML_Code_Dev = 11;
    options.File_Name = writeFuzzFile(QStringLiteral("M_Bus_scan.xml"), file);
    try {
        Save_XML_Conf_Wired({scannedMeter()}, options, false);
    } catch (const TessalineError &e) {
        requireProperty(!e.message().isEmpty(), "a refused addition says why");
        requireProperty(!load.complete || !load.fileFound,
                        "a file the editor loads whole can be added to");
        return;
    }
    const MBusNetworkLoad added = loadMBusNetwork(options.File_Name, product);
    requireProperty(!load.complete ||
                        (added.complete && added.nodes.size() == load.nodes.size() + 1 &&
                         added.nodes.first(load.nodes.size()) == load.nodes),
                    "an added meter follows the nodes of the file, which stay as they were");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const QList<const ProductInfo *> mbus =
        productRowsWhere([](const ProductInfo &p) { return p.has(ProductFamily::MBus); });
    const ProductInfo &product = productRowFromByte(mbus, data[0]);
    const QList<QByteArray> files = splitFuzzInput(data + 1, size - 1, 2);
    const QString network = writeFuzzFile(QStringLiteral("M_Bus.xml"), files[0]);
    const QString parGen = writeFuzzFile(QStringLiteral("ParGen.xml"), files[1]);

    const MBusNetworkLoad load = loadMBusNetwork(network, product);
    if (!load.complete && load.message.isEmpty())
        __builtin_trap(); // an ended load always says why
    QString error;
    const QByteArray saved = mbusNetworkBytes(load.nodes, product, &error);
    if (saved.isEmpty()) {
        if (error.isEmpty())
            __builtin_trap();
    } else {
        const MBusNetworkLoad again =
            loadMBusNetwork(writeFuzzFile(QStringLiteral("M_Bus_saved.xml"), saved), product);
        if (!again.complete || mbusNetworkBytes(again.nodes, product, &error) != saved)
            __builtin_trap();
    }
    addScannedMeter(files[0], load, product);
    (void)mbusCsvBytes(mbusCsvLines(load.nodes));
    (void)checkSnmpObjectRows(Populate_SNMP_Table(load.nodes), &error);
    try {
        (void)mbusSettingsByteCount(network);
    } catch (const TessalineError &) {
        // A network the count cannot read is reported to the user.
    }

    BankImages images(&product);
    // The configuration in the folder both files were written into.
    const Configuration configuration = configurationAt(
        &product, QFileInfo(network).dir().dirName(), QFileInfo(network).path());
    try {
        CompileState state(product, configuration, images);
        Compile_MBus(state);
    } catch (const CompileError &e) {
        if (e.message().isEmpty())
            __builtin_trap();
    }

    (void)readMBusEditorSettings(product, parGen, &error);
    QByteArray updated;
    if (parGenWithOutputSize(parGen, 42, &updated, &error)) {
        // The size is set where every reader of "ParGen.xml" looks for it.
        XmlElementTexts texts;
        if (!texts.read(writeFuzzFile(QStringLiteral("ParGen_saved.xml"), updated), &error) ||
            !texts.contains(QLatin1String("PROFINET_NB_OUT")) ||
            texts.allText(QLatin1String("PROFINET_NB_OUT")) != QStringLiteral("42"))
            __builtin_trap();
    }
    return 0;
}
