// The SNMP object tables and the DMX default values as their editors load, check and
// save them: the first byte chooses the editor (bit 7 the DMX one) and the gateway with an
// SNMP agent or a DMX side (the other bits), the rest holds
// "ParGen.xml" (the map type, the channel count) and the table file. What was loaded
// must save and read back the same cells.

#include "FuzzSupport.h"

#include "shared/ProductTable.h"
#include "shared/ULanguage.h"
#include "tables_bus/DmxDefaultValues.h"
#include "tables_bus/SnmpTrapTables.h"

#include <memory>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Load_Default_Texts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const QList<const ProductInfo *> agents = productRowsWhere(hasSnmpAgent);
    static const QList<const ProductInfo *> dmxGateways =
        productRowsWhere([](const ProductInfo &p) { return p.has(ProductFamily::Dmx); });
    const bool dmx = data[0] & 0x80;
    const ProductInfo &product = productRowFromByte(dmx ? dmxGateways : agents, data[0] & 0x7F);
    const QList<QByteArray> files = splitFuzzInput(data + 1, size - 1, 2);
    Configuration configuration;
    configuration.File_ParGen = writeFuzzFile(QStringLiteral("ParGen.xml"), files[0]);
    const QString path = writeFuzzFile(QStringLiteral("Table.xml"), files[1]);

    auto mapType = std::make_shared<int>(1);
    const TableEditorSpec spec =
        dmx ? dmxEditorSpec(configuration) : snmpTrapEditorSpec(product, configuration, mapType);
    TableEditorCore core(spec.file, product);
    const TableLoadResult loaded = core.load(path);
    if (!loaded.complete && loaded.message.isEmpty())
        __builtin_trap(); // an incomplete load always says why
    const TableCheckResult checked = spec.check(core);
    if (!checked.ok && checked.message.isEmpty())
        __builtin_trap();

    const QString savedPath = fuzzDir() + QStringLiteral("/Table_saved.xml");
    QString error;
    if (!core.save(savedPath, spec.version(product), &error)) {
        if (error.isEmpty())
            __builtin_trap();
        return 0;
    }
    TableEditorCore again(spec.file, product);
    const TableLoadResult reloaded = again.load(savedPath);
    if (!reloaded.complete) {
        // Only what fails before the table is read (an unreadable "ParGen.xml") may fail
        // again.
        if (loaded.complete || reloaded.message != loaded.message)
            __builtin_trap();
        return 0;
    }
    if (!sameCells(core, again))
        __builtin_trap();
    return 0;
}
