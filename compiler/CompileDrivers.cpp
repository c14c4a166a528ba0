#include "CompileDrivers.h"

#include "CompileCanDeviceNet.h"
#include "CompileCanopen.h"
#include "CompileJ1939Nmea2000.h"
#include "CompileMBus.h"
#include "CompileModbus.h"
#include "CompileProfibusSerial.h"
#include "CompileSmallVariants.h"

const QList<CompileDriverRow> &compileDriverTable()
{
    using enum DriverStatus;
    // clang-format off
    static const QList<CompileDriverRow> table = {
        {{0, 15, 27, 34},               Compile_CAN,               NotYetAvailable},
        {{1},                           Compile_DeviceNet_Master,  NotYetAvailable},
        {{2},                           Compile_DeviceNet_Slave,   NotYetAvailable},
        {{3},                           Compile_PROFIBUS_Slave,    NotYetAvailable},
        {{4, 18, 25, 30, 1018, 2004},   Compile_Modbus_Master,     NotYetAvailable},
        {{5, 16, 26},                   Compile_Modbus_Slave,      NotYetAvailable},
        {{6, 14},                       Compile_J1939,             Complete},
        // The J1939 side is complete; the SNMP objects of "SNMP_Trap.xml" are not read yet.
        {{32},                          Compile_J1939,             NotYetAvailable},
        {{7, 28},                       Compile_NMEA2000,          Complete},
        {{8, 24, 33},                   Compile_CANopen,           NotYetAvailable},
        {{9},                           Compile_Serial,            NotYetAvailable},
        {{10},                          Compile_MBus,              Complete},
        // The M-Bus side is complete; the SNMP agent group and the SNMP object tables of
        // "SNMP_Trap.xml" are not read yet.
        {{21},                          Compile_MBus,              NotYetAvailable},
        {{11, 19},                      Compile_Modbus_TCP_Master, NotYetAvailable},
        {{12, 17},                      Compile_Modbus_TCP_Slave,  NotYetAvailable},
        {{13, 35},                      Compile_EtherNetIP,        NotYetAvailable},
        {{20},                          Compile_PROFINET_SNMP,     NotYetAvailable},
        {{22, 29},                      Compile_DMX,               NotYetAvailable},
        {{23},                          Compile_PROFIBUS_SNMP,     NotYetAvailable},
        {{31},                          Compile_Ethernet,          NotYetAvailable},
    };
    // clang-format on
    return table;
}

const CompileDriverRow *compileDriverRow(int productType)
{
    for (const CompileDriverRow &row : compileDriverTable()) {
        if (row.productTypes.contains(productType))
            return &row;
    }
    return nullptr;
}
