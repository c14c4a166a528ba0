// A whole compile of a configuration of a gateway with a CAN, DeviceNet master or
// DeviceNet slave side; the first byte chooses the gateway, the rest holds "ParGen.xml"
// and the table files: the receive and send frames and their byte maps, or the slave
// list and the offsets. What the compile leaves in the "bin" folder is checked by
// compileAndCheckBankFiles.

#include "FuzzCompile.h"
#include "FuzzSupport.h"

#include "compiler/CompileCanDeviceNet.h"
#include "shared/ProductTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const QList<const ProductInfo *> gateways = productRowsWhere([](const ProductInfo &p) {
        return p.has(ProductFamily::Can) || p.has(ProductFamily::DeviceNetMaster) ||
               p.has(ProductFamily::DeviceNetSlave);
    });
    const ProductInfo &product = productRowFromByte(gateways, data[0]);
    const QList<QByteArray> files = splitFuzzInput(data + 1, size - 1, 5);
    writeFuzzFile(QStringLiteral("ParGen.xml"), files[0]);
    if (product.has(ProductFamily::DeviceNetMaster)) {
        writeFuzzFile(QStringLiteral("DNETM_Net.xml"), files[1]);
        writeFuzzFile(QStringLiteral("DNETM_DefOff.xml"), files[2]);
    } else {
        writeFuzzFile(QStringLiteral("CAN_Rec_Frames.xml"), files[1]);
        writeFuzzFile(QStringLiteral("CAN_Rec_Info.xml"), files[2]);
        writeFuzzFile(QStringLiteral("CAN_Send_Frames.xml"), files[3]);
        writeFuzzFile(QStringLiteral("CAN_Send_Info.xml"), files[4]);
    }

    // The frame table takes as many records as there are frames.
    if (product.has(ProductFamily::Can))
        compileAndCheckBankFiles(product,
                                 {{ImageId::Bank_Image_1, canFrameRecordSize, canFrameRecords}});
    else
        compileAndCheckBankFiles(product);
    return 0;
}
