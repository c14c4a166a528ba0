// A whole compile of a CANopen configuration from its "ParGen.xml" and its five table
// files; the first byte chooses the product type (8, 24 or 33), the rest holds the six
// files. What the compile leaves in the "bin" folder is checked by
// compileAndCheckBankFiles: the tables are written whole, so no row changes a size.

#include "FuzzCompile.h"
#include "FuzzSupport.h"

#include "shared/ProductTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int types[] = {8, 24, 33};
    const ProductInfo &product = *productInfo(types[data[0] % 3]);
    const QList<QByteArray> files = splitFuzzInput(data + 1, size - 1, 6);
    const char *names[] = {"ParGen.xml",      "SDO_Server_CANopen.xml", "SDO_Client_CANopen.xml",
                           "PDO_CANopen.xml", "NodeGuard.xml",          "ReStart_CANopen.xml"};
    for (int i = 0; i < 6; ++i)
        writeFuzzFile(QString::fromLatin1(names[i]), files[i]);

    compileAndCheckBankFiles(product);
    return 0;
}
