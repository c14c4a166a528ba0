// The CAN byte-map editors' load of "ParGen.xml", a frame file and its map file, then
// what OK does with what was loaded: the positions outside the image, the duplicate
// check and the file. The first byte chooses the side and the row of the product table
// (with or without the SNMP agent's fixed image), the rest holds the three files; the map
// saved must load back the same.

#include "FuzzSupport.h"

#include "shared/Configuration.h"
#include "shared/ProductTable.h"
#include "tables_can/CanByteMaps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const CanMapSide side = data[0] & 1 ? CanMapSide::Send : CanMapSide::Receive;
    const ProductInfo &product = productRowFromByte(data[0] >> 1);
    const QList<QByteArray> files = splitFuzzInput(data + 1, size - 1, 3);
    Configuration configuration;
    configuration.File_ParGen = writeFuzzFile(QStringLiteral("ParGen.xml"), files[0]);
    const QString frames = writeFuzzFile(QStringLiteral("frames.xml"), files[1]);
    const QString map = writeFuzzFile(QStringLiteral("map.xml"), files[2]);
    configuration.File_CAN_Rec_Frames = configuration.File_CAN_Send_Frames = frames;
    configuration.File_CAN_Rec_Info = configuration.File_CAN_Send_Info = map;

    CanByteMap byteMap(side);
    byteMap.load(product, configuration);
    for (int f = 0; f < byteMap.frameCount(); ++f) {
        for (int byte = 1; byte <= 8; ++byte)
            (void)byteMap.positionText(f, byte);
    }
    (void)byteMap.positionOutsideImage();
    (void)byteMap.Controlla_dati();
    if (byteMap.frameCount() > 0)
        (void)byteMap.setPosition(0, 1, QString::fromUtf8(files[2].left(12)));

    const QByteArray saved = byteMap.fileBytes(QStringLiteral("1.114"));
    if (saved.isEmpty())
        __builtin_trap();
    if (!byteMap.positionOutsideImage()) {
        writeFuzzFile(QStringLiteral("map.xml"), saved);
        CanByteMap again(side);
        again.load(product, configuration);
        if (again.loadIncomplete() != byteMap.loadIncomplete() && !byteMap.loadIncomplete())
            __builtin_trap();
        if (!byteMap.loadIncomplete() && again.fileBytes(QStringLiteral("1.114")) != saved)
            __builtin_trap();
    }
    return 0;
}
