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
        {{0, 27},                       Compile_CAN,               Complete},
        // The CAN side is complete; the SNMP objects of "SNMP_Trap.xml" are not read yet.
        {{15, 34},                      Compile_CAN,               NotYetAvailable},
        {{1},                           Compile_DeviceNet_Master,  Complete},
        {{2},                           Compile_DeviceNet_Slave,   Complete},
        {{3},                           Compile_PROFIBUS_Slave,    Complete},
        {{4, 25, 2004},                 Compile_Modbus_Master,     Complete},
        // The Modbus side of the SNMP variants is complete; the SNMP objects of
        // "SNMP_Trap.xml" and the SNMP agent group of "ParGen.xml" are not read yet.
        {{18, 30, 1018},                Compile_Modbus_Master,     NotYetAvailable},
        {{5, 26},                       Compile_Modbus_Slave,      Complete},
        {{16},                          Compile_Modbus_Slave,      NotYetAvailable},
        {{6, 14, 32},                   Compile_J1939,             Complete},
        {{7, 28},                       Compile_NMEA2000,          Complete},
        {{8, 24},                       Compile_CANopen,           Complete},
        // The CANopen side is complete; the SNMP objects of "SNMP_Trap.xml" are not read yet.
        {{33},                          Compile_CANopen,           NotYetAvailable},
        {{9},                           Compile_Serial,            Complete},
        {{10},                          Compile_MBus,              Complete},
        // The M-Bus side is complete; the SNMP agent group and the SNMP object tables of
        // "SNMP_Trap.xml" are not read yet.
        {{21},                          Compile_MBus,              NotYetAvailable},
        {{11},                          Compile_Modbus_TCP_Master, Complete},
        {{19},                          Compile_Modbus_TCP_Master, NotYetAvailable},
        {{12},                          Compile_Modbus_TCP_Slave,  Complete},
        {{17},                          Compile_Modbus_TCP_Slave,  NotYetAvailable},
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
