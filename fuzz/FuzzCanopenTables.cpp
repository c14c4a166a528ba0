// The CANopen editors' table files: the load into the grids, the rules, and the round
// trip of what was loaded, which must save and read back the same cells, byte for byte.
// The first byte chooses the table and the row of the product table.

#include "FuzzSupport.h"

#include "shared/Configuration.h"
#include "shared/TableEditorCore.h"
#include "shared/ULanguage.h"
#include "tables_can/CanopenTables.h"

namespace {

CanopenTable tableOf(uint8_t choice)
{
    switch (choice % 5) {
    case 0:
        return CanopenTable::SdoServer;
    case 1:
        return CanopenTable::SdoClient;
    case 2:
        return CanopenTable::Pdo;
    case 3:
        return CanopenTable::ReStart;
    default:
        return CanopenTable::NodeGuard;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Load_Default_Texts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const CanopenTable table = tableOf(data[0]);
    // Small limits reach the position rules' ends as often as the middle.
    const PositionLimits limits{qint32(data[0] >> 3), qint32(data[0] >> 4)};
    const ProductInfo &product = productRowFromByte(data[0] >> 3);
    const Configuration configuration;
    const TableFileSpec spec = canopenEditorSpec(table, configuration).file;
    const QString path =
        writeFuzzFile(QStringLiteral("Table.xml"),
                      QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)));
    TableEditorCore core(spec, product);
    const TableLoadResult loaded = core.load(path);
    if (!loaded.complete && loaded.message.isEmpty())
        __builtin_trap(); // an incomplete load always says why
    const TableCheckResult checked = checkCanopenTable(table, core, limits);
    if (checked.ok != checked.message.isEmpty())
        __builtin_trap(); // a failed rule always says which

    const QString savedPath = fuzzDir() + QStringLiteral("/Table_saved.xml");
    QString error;
    if (!core.save(savedPath, QStringLiteral("1.511"), &error)) {
        if (error.isEmpty())
            __builtin_trap();
        return 0;
    }
    TableEditorCore again(spec, product);
    const TableLoadResult reloaded = again.load(savedPath);
    if (!reloaded.complete || !sameCells(core, again) ||
        again.fileBytes(QStringLiteral("1.511")) != core.fileBytes(QStringLiteral("1.511")))
        __builtin_trap();
    return 0;
}
