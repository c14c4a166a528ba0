// The grid editors' table files: the load into the grids, and the round trip of what
// was loaded, which must save and read back the same cells, byte for byte. The first
// byte chooses the table: one of the PGN tables, or two sections read guarded or not.

#include "FuzzSupport.h"

#include "shared/ProductTable.h"
#include "shared/TableEditorCore.h"
#include "shared/ULanguage.h"
#include "tables_can/PgnTables.h"

namespace {

GridColumn column(CellKind kind, const char *attribute, const char *loadDefault = "")
{
    GridColumn c;
    c.kind = kind;
    c.attribute = QLatin1String(attribute);
    c.loadDefault = QLatin1String(loadDefault);
    return c;
}

TableFileSpec twoSections(TableLoader loader)
{
    TableFileSpec spec;
    spec.rootElement = QStringLiteral("Modbus_Set_Access");
    spec.loader = loader;
    TableGridSpec read;
    read.section = QStringLiteral("Modbus_Read");
    read.columns = {column(CellKind::RowNumber, ""), column(CellKind::Text, "ID"),
                    column(CellKind::DropDown, "Function", "3"),
                    column(CellKind::Check, "Enable", "N"), column(CellKind::Text, "Mnemonic")};
    read.rows = 8;
    TableGridSpec write = read;
    write.section = QStringLiteral("Modbus_Write");
    write.rows = 4;
    spec.grids = {read, write};
    return spec;
}

TableFileSpec tableSpec(uint8_t choice)
{
    switch (choice % 6) {
    case 0:
        return pgnEditorSpec(PgnTable::ReceiveJ1939).file;
    case 1:
        return pgnEditorSpec(PgnTable::ReceiveNMEA).file;
    case 2:
        return pgnEditorSpec(PgnTable::TransmitJ1939).file;
    case 3:
        return pgnEditorSpec(PgnTable::TransmitNMEA).file;
    case 4:
        return twoSections(TableLoader::Guarded);
    default:
        return twoSections(TableLoader::Unguarded);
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
    const TableFileSpec spec = tableSpec(data[0]);
    const QString path =
        writeFuzzFile(QStringLiteral("Table.xml"),
                      QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)));
    TableEditorCore core(spec, productRows().first());
    const TableLoadResult loaded = core.load(path);
    if (!loaded.complete && loaded.message.isEmpty())
        __builtin_trap(); // an incomplete load always says why

    const QString savedPath = fuzzDir() + QStringLiteral("/Table_saved.xml");
    QString error;
    if (!core.save(savedPath, QStringLiteral("1.004"), &error)) {
        if (error.isEmpty())
            __builtin_trap();
        return 0;
    }
    TableEditorCore again(spec, productRows().first());
    const TableLoadResult reloaded = again.load(savedPath);
    if (!reloaded.complete || !sameCells(core, again) ||
        again.fileBytes(QStringLiteral("1.004")) != core.fileBytes(QStringLiteral("1.004")))
        __builtin_trap();
    return 0;
}
