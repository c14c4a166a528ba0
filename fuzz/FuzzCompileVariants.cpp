// A whole compile of the gateways whose compile reads "ParGen.xml", "SNMP_Trap.xml" and
// "DMX_Default_Values.xml": the PROFIBUS slave, serial, EtherNet/IP, PROFINET / SNMP, DMX,
// PROFIBUS / SNMP, Ethernet and J1939 / SNMP gateways, and the SNMP side of the CAN,
// Modbus, CANopen and M-Bus gateways with an SNMP agent (their other tables missing). The
// first byte chooses the type, the rest holds the three files. A compile either succeeds
// or says why.

#include "FuzzSupport.h"

#include "compiler/USaveBincc.h"
#include "shared/ULanguage.h"
#include "shared/Workspace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const int types[] = {3,  9,  13, 20, 22, 23, 29, 31, 32, 35,
                                15, 16, 17, 18, 19, 21, 30, 33, 34, 1018};
    Product_Type = types[data[0] % std::size(types)];
    Project_Dir = fuzzDir();
    Set_Files();
    const QList<QByteArray> files = splitFuzzInput(data + 1, size - 1, 3);
    writeFuzzFile(QStringLiteral("ParGen.xml"), files[0]);
    writeFuzzFile(QStringLiteral("SNMP_Trap.xml"), files[1]);
    writeFuzzFile(QStringLiteral("DMX_Default_Values.xml"), files[2]);

    BankImages images;
    QString error;
    if (Compile_Project(&images, &error)) {
        (void)bankFiles(images);
    } else if (error.isEmpty()) {
        __builtin_trap();
    }
    return 0;
}
