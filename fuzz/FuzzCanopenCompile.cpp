// A whole compile of a CANopen configuration from its "ParGen.xml" and its five table
// files; the first byte chooses the product type (8, 24 or 33), the rest holds the six
// files. A compile either succeeds or says why, and never writes past a table.

#include "FuzzSupport.h"

#include "compiler/BankImage.h"
#include "compiler/USaveBincc.h"
#include "shared/ULanguage.h"
#include "shared/Workspace.h"

#include <QMap>

namespace {

// The bank files of each type: the tables are written whole, so no row changes a size.
QMap<QString, qsizetype> bankFileSizes(int type)
{
    switch (type) {
    case 8:
        return {
            {"bank1.bin", 2560}, {"bank2.bin", 57344}, {"bank3.bin", 2048}, {"bank4.bin", 57856}};
    case 24:
        return {{"bank1.bin", 2048}, {"bank2.bin", 57344}};
    default: // 33, with the SNMP map tables behind the node-guarding table
        return {{"bank1.bin", 27136}, {"bank2.bin", 57344}};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int types[] = {8, 24, 33};
    Product_Type = types[data[0] % 3];
    Project_Dir = fuzzDir();
    Set_Files();
    const QList<QByteArray> files = splitFuzzInput(data + 1, size - 1, 6);
    const char *names[] = {"ParGen.xml",      "SDO_Server_CANopen.xml", "SDO_Client_CANopen.xml",
                           "PDO_CANopen.xml", "NodeGuard.xml",          "ReStart_CANopen.xml"};
    for (int i = 0; i < 6; ++i)
        writeFuzzFile(QString::fromLatin1(names[i]), files[i]);

    BankImages images;
    QString error;
    if (Compile_Project(&images, &error)) {
        const QMap<QString, qsizetype> sizes = bankFileSizes(Product_Type);
        const QList<BankFile> written = bankFiles(images);
        if (written.size() != sizes.size())
            __builtin_trap();
        for (const BankFile &file : written) {
            if (sizes.value(file.fileName, -1) != file.bytes.size())
                __builtin_trap();
        }
    } else if (error.isEmpty()) {
        __builtin_trap();
    }
    return 0;
}
