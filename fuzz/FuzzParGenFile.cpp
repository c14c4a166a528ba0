// "ParGen.xml" and its readers: the communication-settings dialog's load (and the file
// it writes back, which must load again), the SNMP buttons of the main window, the map
// type of the update job and the address of the advanced functions; then the table whose
// rows the dialog counts for its poll areas. The first byte chooses the product type;
// the rest holds the two files.

#include "FuzzSupport.h"

#include "comm_settings/ParGenCounts.h"
#include "comm_settings/ParGenFile.h"
#include "device/PollCommands.h"
#include "device/UpdateJobFile.h"
#include "shared/Configuration.h"
#include "shared/Errors.h"
#include "shared/ProductTable.h"
#include "shared/SnmpButtonState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const ProductInfo &product = productRowFromByte(data[0]);
    const QList<QByteArray> files = splitFuzzInput(data + 1, size - 1, 2);
    const QString path = writeFuzzFile(QStringLiteral("ParGen.xml"), files[0]);
    Configuration configuration = configurationAt(&product, QStringLiteral("Fuzz"), QString());
    configuration.File_ParGen = path;
    ParGenValues values;
    QString error;
    const ParGenForm &form = *parGenForm(product);
    if (loadParGenFile(path, values, form, &error) == ParGenLoad::Broken && error.isEmpty())
        __builtin_trap(); // a broken file is always named

    // What the dialog read it writes back, and that file loads again.
    QString writeError;
    const QByteArray written = parGenFileBytes(values, product, &writeError);
    if (written.isEmpty()) {
        if (writeError.isEmpty())
            __builtin_trap();
    } else {
        const QString again = writeFuzzFile(QStringLiteral("ParGen_written.xml"), written);
        ParGenValues reread;
        if (loadParGenFile(again, reread, form, &error) != ParGenLoad::Loaded)
            __builtin_trap();
    }

    try {
        (void)Select_Type_Check(product, configuration);
        (void)Select_Map_SNMP_Check(configuration);
    } catch (const TessalineError &) {
        // A file that is not well-formed is reported to the user.
    }
    int mapType = 0;
    (void)Get_Map_Type_ModMSnmp(product, path, &mapType, &error);
    QString address;
    error.clear();
    if (!readAdvanceFunctionsAddress(path, &address, &error) && error.isEmpty())
        __builtin_trap();

    const QString table = writeFuzzFile(QStringLiteral("Table.xml"), files[1]);
    configuration.File_ModbusM_SetAccess = table;
    configuration.File_CAN_Rec_Frames = table;
    configuration.File_CAN_Send_Frames = table;
    (void)modbusPollBytes(form, configuration);
    (void)canPollBytes(form, configuration);
    return 0;
}
