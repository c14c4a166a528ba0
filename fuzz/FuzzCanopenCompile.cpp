// A whole compile of a CANopen configuration from its "ParGen.xml" and its five table
// files; the first byte chooses the gateway with a CANopen side, the rest holds the six
// files. What the compile leaves in the "bin" folder is checked by
// compileAndCheckBankFiles: the tables are written whole, so no row changes a size.

#include "FuzzCompile.h"
#include "FuzzSupport.h"

#include "shared/ProductTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const QList<const ProductInfo *> canopen =
        productRowsWhere([](const ProductInfo &p) { return p.has(ProductFamily::Canopen); });
    const ProductInfo &product = productRowFromByte(canopen, data[0]);
    const QList<QByteArray> files = splitFuzzInput(data + 1, size - 1, 6);
    const char *names[] = {"ParGen.xml",      "SDO_Server_CANopen.xml", "SDO_Client_CANopen.xml",
                           "PDO_CANopen.xml", "NodeGuard.xml",          "ReStart_CANopen.xml"};
    for (int i = 0; i < 6; ++i)
        writeFuzzFile(QString::fromLatin1(names[i]), files[i]);

    compileAndCheckBankFiles(product);
    return 0;
}
