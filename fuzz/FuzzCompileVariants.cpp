// A whole compile of the gateways whose configuration holds no files but "ParGen.xml",
// "SNMP_Trap.xml" and "DMX_Default_Values.xml" (the PROFIBUS, DeviceNet and Modbus slaves,
// serial, EtherNet/IP, SNMP, DMX and Ethernet gateways), and the SNMP side of every other
// gateway with an SNMP agent (its other tables missing). The first byte chooses the
// gateway, the rest holds the three files. What the compile leaves
// in the "bin" folder is checked by compileAndCheckBankFiles.

#include "FuzzCompile.h"
#include "FuzzSupport.h"

#include "compiler/CompileSnmpMaps.h"
#include "shared/Configuration.h"
#include "shared/ProductTable.h"
#include "tables_bus/MBusNetworkFile.h"

namespace {

// Whether the gateway's configuration has a file besides these three.
bool hasOtherFiles(const ProductInfo &product)
{
    for (const ConfigurationFile &file : configurationFiles()) {
        if (file.family && *file.family != ProductFamily::Dmx && product.has(*file.family))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const QList<const ProductInfo *> gateways = productRowsWhere(
        [](const ProductInfo &p) { return !hasOtherFiles(p) || hasSnmpAgent(p); });
    const ProductInfo &product = productRowFromByte(gateways, data[0]);
    const QList<QByteArray> files = splitFuzzInput(data + 1, size - 1, 3);
    writeFuzzFile(QStringLiteral("ParGen.xml"), files[0]);
    writeFuzzFile(QStringLiteral("SNMP_Trap.xml"), files[1]);
    writeFuzzFile(QStringLiteral("DMX_Default_Values.xml"), files[2]);

    if (mbusWithSnmpAgent(product)) {
        // The meter tables carry the parameters of "ParGen.xml" behind the network, which
        // is missing here. The SNMP objects come from the network too, unless "SNMP_MAP"
        // chooses the map tables, which are written whole.
        const BankImages images;
        compileAndCheckBankFiles(
            product, {{ImageId::MBus_Image_0, 1, int(images.MBus_Image_0.capacity())},
                      {ImageId::MBus_Image_2, 1, int(images.MBus_Image_2.capacity())},
                      {ImageId::MBus_Image_3, snmpObjectRecordSize, 2 * snmpMapTableRecords}});
    } else {
        compileAndCheckBankFiles(product);
    }
    return 0;
}
