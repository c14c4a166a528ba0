// "M_Bus.xml" and every reader of it: the network editor's load (and the file its save
// writes, which must load and save again to the same bytes), its CSV map and SNMP
// objects, the communication settings' byte count and the compile of both M-Bus
// gateways; then "ParGen.xml" as the editor reads its settings and sets the output size
// in it. The first byte chooses type 10 or 21; the rest holds the two files.

#include "FuzzSupport.h"

#include "comm_settings/ParGenCounts.h"
#include "compiler/CompileError.h"
#include "compiler/CompileMBus.h"
#include "compiler/CompileState.h"
#include "tables_bus/MBusCsv.h"
#include "tables_bus/MBusNetworkFile.h"
#include "tables_bus/MBusNetworkSave.h"
#include "tables_bus/MBusSnmpObjects.h"

#include "shared/Errors.h"
#include "shared/ULanguage.h"
#include "shared/XmlFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int type = data[0] % 2 == 0 ? 10 : 21;
    Product_Type = type;
    const QList<QByteArray> files = splitFuzzInput(data + 1, size - 1, 2);
    const QString network = writeFuzzFile(QStringLiteral("M_Bus.xml"), files[0]);
    const QString parGen = writeFuzzFile(QStringLiteral("ParGen.xml"), files[1]);
    File_M_Bus = network;
    File_ParGen = parGen;

    const MBusNetworkLoad load = loadMBusNetwork(network, type);
    if (!load.complete && load.message.isEmpty())
        __builtin_trap(); // an ended load always says why
    QString error;
    const QByteArray saved = mbusNetworkBytes(load.nodes, type, &error);
    if (saved.isEmpty()) {
        if (error.isEmpty())
            __builtin_trap();
    } else {
        const MBusNetworkLoad again =
            loadMBusNetwork(writeFuzzFile(QStringLiteral("M_Bus_saved.xml"), saved), type);
        if (!again.complete || mbusNetworkBytes(again.nodes, type, &error) != saved)
            __builtin_trap();
    }
    (void)mbusCsvBytes(mbusCsvLines(load.nodes));
    (void)checkSnmpObjectRows(Populate_SNMP_Table(load.nodes), &error);
    try {
        (void)mbusSettingsByteCount(network);
    } catch (const TessalineError &) {
        // A network the count cannot read is reported to the user.
    }

    BankImages images(type);
    try {
        CompileState state(type, images);
        Compile_MBus(state);
    } catch (const CompileError &e) {
        if (e.message().isEmpty())
            __builtin_trap();
    }

    (void)readMBusEditorSettings(type, parGen, &error);
    QByteArray updated;
    if (parGenWithOutputSize(parGen, 42, &updated, &error)) {
        // The size is set where every reader of "ParGen.xml" looks for it.
        XmlElementTexts texts;
        if (!texts.read(writeFuzzFile(QStringLiteral("ParGen_saved.xml"), updated), &error) ||
            texts.allText(QLatin1StringView("PROFINET_NB_OUT")) != QStringLiteral("42"))
            __builtin_trap();
    }
    return 0;
}
