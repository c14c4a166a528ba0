// The sizes and station name that the PROFINET device description takes from a
// configuration ("ParGen.xml", or the J1939 and NMEA 2000 frame tables), and the
// document written from them. The first byte chooses the product type; the rest holds
// "ParGen.xml", a receive and a transmit frame table.

#include "FuzzSupport.h"

#include "export/UProfinetXML.h"
#include "shared/Configuration.h"
#include "shared/ProductTable.h"

#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const ProductInfo &product = productRowFromByte(data[0]);
    const Configuration configuration =
        configurationAt(&product, QStringLiteral("Fuzz"), fuzzDir());
    const QList<QByteArray> files = splitFuzzInput(data + 1, size - 1, 3);
    writeFuzzFile(QStringLiteral("ParGen.xml"), files[0]);
    for (const QString *path :
         {&configuration.File_J1939_Rec_Frames, &configuration.File_NMEA_Rec_Frames})
        if (!path->isEmpty())
            writeFuzzFile(QFileInfo(*path).fileName(), files[1]);
    for (const QString *path :
         {&configuration.File_J1939_Send_Frames, &configuration.File_NMEA_Send_Frames})
        if (!path->isEmpty())
            writeFuzzFile(QFileInfo(*path).fileName(), files[2]);

    GsdmlValues values;
    QString error;
    if (Read_GSDML_Sizes(product, configuration, &values, &error)) {
        if (const GsdmlProduct *gsdml = gsdmlProduct(product))
            (void)gsdmlDocument(*gsdml, values);
    } else if (error.isEmpty()) {
        __builtin_trap();
    }
    return 0;
}
