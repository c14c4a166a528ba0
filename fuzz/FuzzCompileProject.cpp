// A whole compile of a configuration of a gateway with a J1939 or NMEA 2000 side from its
// "ParGen.xml" and its receive and transmit PGN tables; the first byte chooses the gateway,
// the rest holds the three files. What the compile leaves in the "bin" folder is
// checked by compileAndCheckBankFiles; the PGN tables are written whole.

#include "FuzzCompile.h"
#include "FuzzSupport.h"

#include "shared/ProductTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const QList<const ProductInfo *> gateways = productRowsWhere([](const ProductInfo &p) {
        return p.has(ProductFamily::J1939) || p.has(ProductFamily::Nmea2000);
    });
    const ProductInfo &product = productRowFromByte(gateways, data[0]);
    const QList<QByteArray> files = splitFuzzInput(data + 1, size - 1, 3);
    const bool nmea = product.has(ProductFamily::Nmea2000);
    writeFuzzFile(QStringLiteral("ParGen.xml"), files[0]);
    writeFuzzFile(nmea ? QStringLiteral("NMEA_Rec_Frames.xml")
                       : QStringLiteral("J1939_Rec_Frames.xml"),
                  files[1]);
    writeFuzzFile(nmea ? QStringLiteral("NMEA_Send_Frames.xml")
                       : QStringLiteral("J1939_Send_Frames.xml"),
                  files[2]);

    compileAndCheckBankFiles(product);
    return 0;
}
