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
        {{0, 15, 27, 34},               Compile_CAN,               Complete},
        {{1},                           Compile_DeviceNet_Master,  Complete},
        {{2},                           Compile_DeviceNet_Slave,   Complete},
        {{3},                           Compile_PROFIBUS_Slave,    Complete},
        {{4, 18, 25, 30, 1018, 2004},   Compile_Modbus_Master,     Complete},
        {{5, 16, 26},                   Compile_Modbus_Slave,      Complete},
        {{6, 14, 32},                   Compile_J1939,             Complete},
        {{7, 28},                       Compile_NMEA2000,          Complete},
        {{8, 24, 33},                   Compile_CANopen,           Complete},
        {{9},                           Compile_Serial,            Complete},
        {{10, 21},                      Compile_MBus,              Complete},
        {{11, 19},                      Compile_Modbus_TCP_Master, Complete},
        {{12, 17},                      Compile_Modbus_TCP_Slave,  Complete},
        {{13, 35},                      Compile_EtherNetIP,        Complete},
        {{20},                          Compile_PROFINET_SNMP,     Complete},
        {{22, 29},                      Compile_DMX,               Complete},
        {{23},                          Compile_PROFIBUS_SNMP,     Complete},
        {{31},                          Compile_Ethernet,          Complete},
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
