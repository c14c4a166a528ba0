// A whole compile of a CANopen configuration from its "ParGen.xml" and its five table
// files; the first byte chooses the product type (8, 24 or 33), the rest holds the six
// files. A compile either succeeds or says why, and never writes past a table.

#include "FuzzSupport.h"

#include "compiler/BankImage.h"
#include "compiler/CompileCanopen.h"
#include "compiler/CompileState.h"
#include "compiler/USaveBincc.h"
#include "shared/Errors.h"
#include "shared/ULanguage.h"
#include "shared/Workspace.h"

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

    if (Product_Type == 33) {
        // Its SNMP objects are not compiled yet, so Compile_Project refuses it: the driver
        // alone runs.
        BankImages images(33);
        try {
            CompileState state(33, images);
            Compile_CANopen(state);
            if (images.Bank_Image_0.length() != 27136 || images.Bank_Image_1.length() != 57344)
                __builtin_trap();
        } catch (const TessalineError &error) {
            if (error.message().isEmpty())
                __builtin_trap();
        }
        return 0;
    }
    BankImages images;
    QString error;
    if (Compile_Project(&images, &error)) {
        (void)bankFiles(images);
    } else if (error.isEmpty()) {
        __builtin_trap();
    }
    return 0;
}
