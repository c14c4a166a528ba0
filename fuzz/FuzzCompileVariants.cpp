// A whole compile of the gateways whose compile reads "ParGen.xml", "SNMP_Trap.xml" and
// "DMX_Default_Values.xml": the PROFIBUS slave, serial, EtherNet/IP, PROFINET / SNMP, DMX,
// PROFIBUS / SNMP, Ethernet and J1939 / SNMP gateways, and the SNMP side of the CAN,
// Modbus, CANopen and M-Bus gateways with an SNMP agent (their other tables missing). The
// first byte chooses the type, the rest holds the three files. What the compile leaves
// in the "bin" folder is checked by compileAndCheckBankFiles.

#include "FuzzCompile.h"
#include "FuzzSupport.h"

#include "compiler/CompileSnmpMaps.h"
#include "shared/ProductTable.h"
#include "tables_bus/MBusNetworkFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const int types[] = {3,  9,  13, 20, 22, 23, 29, 31, 32, 35,
                                15, 16, 17, 18, 19, 21, 30, 33, 34, 1018};
    const ProductInfo &product = *productInfo(types[data[0] % std::size(types)]);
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
