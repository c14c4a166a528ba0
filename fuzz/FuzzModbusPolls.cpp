// The readers of the Modbus poll files: a whole compile of a gateway with a Modbus or
// Modbus TCP master side (by the first byte) from its "ParGen.xml" and its poll file, the poll editor's
// load and the round trip of what it loaded, and the poll descriptions of the
// advanced-functions dialog. The rest of the input holds the two files.

#include "FuzzCompile.h"
#include "FuzzSupport.h"

#include "compiler/CompileModbus.h"
#include "device/PollCommands.h"
#include "shared/ProductTable.h"
#include "shared/ULanguage.h"
#include "tables_bus/ModbusPollTables.h"

#include <QFileInfo>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Load_Default_Texts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const QList<const ProductInfo *> masters = productRowsWhere([](const ProductInfo &p) {
        return p.has(ProductFamily::ModbusMaster) || p.has(ProductFamily::ModbusTcpMaster);
    });
    const ProductInfo &product = productRowFromByte(masters, data[0]);
    const Configuration configuration = fuzzConfiguration(product);
    const ModbusPollFile file =
        pollsOverModbusTcp(product) ? ModbusPollFile::Tcp : ModbusPollFile::Rtu;
    const QList<QByteArray> files = splitFuzzInput(data + 1, size - 1, 2);
    writeFuzzFile(QStringLiteral("ParGen.xml"), files[0]);
    const QString polls = file == ModbusPollFile::Rtu ? configuration.File_ModbusM_SetAccess
                                                      : configuration.File_ModbusTCPM_SetAccess;
    writeFuzzFile(QFileInfo(polls).fileName(), files[1]);

    // The TCP poll table is written whole; the RTU one takes as many records as there
    // are polls.
    if (file == ModbusPollFile::Rtu)
        compileAndCheckBankFiles(
            product, {{ImageId::Bank_Image_0, modbusPollRecordSize, modbusPollRecords},
                      {ImageId::Bank_Image_2, modbusPollRecordSize, modbusPollRecords}});
    else
        compileAndCheckBankFiles(product);

    QString error;
    auto state = std::make_shared<ModbusPollEditorState>(initialPollEditorState(file, product));
    const TableEditorSpec spec = modbusPollEditorSpec(file, product, configuration, state);
    TableEditorCore core(spec.file, product);
    const TableLoadResult loaded = core.load(polls);
    if (!loaded.complete && loaded.message.isEmpty())
        __builtin_trap();
    (void)checkModbusPolls(file, product, core, *state);
    const QString savedPath = fuzzDir() + QStringLiteral("/Polls_saved.xml");
    if (core.save(savedPath, spec.version(product), &error)) {
        // What was saved reads back as it was; a "ParGen.xml" that stopped the first load
        // stops the second one too.
        TableEditorCore again(spec.file, product);
        const bool reloaded = again.load(savedPath).complete;
        if ((loaded.complete && !reloaded) || !sameCells(core, again))
            __builtin_trap();
    } else if (error.isEmpty()) {
        __builtin_trap();
    }

    QStringList descriptions;
    if (readPollDescriptions(configuration.File_ModbusM_SetAccess, &descriptions, &error) &&
        descriptions.size() > PollCommands::pollCount)
        __builtin_trap();
    return 0;
}
