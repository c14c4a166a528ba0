/*
 * Ties product type numbers to the functions that compile their configuration. The table is a
 * constant list, and the lookup walks it from the top, comparing the type of the given product
 * with each row. Several types share one driver, so the driver has to ask the product itself what
 * differs between them.
 */
#include "CompileDrivers.h"

#include "CompileCanDeviceNet.h"
#include "CompileCanopen.h"
#include "CompileJ1939Nmea2000.h"
#include "CompileMBus.h"
#include "CompileModbus.h"
#include "CompileProfibusSerial.h"
#include "CompileSmallVariants.h"

// The list is built on the first call and lives until the program ends, so references and row
// pointers taken from it stay valid. Rows that name just a type and a driver take the defaults of
// CompileDriverRow: Complete, with no DMX bank of its own.
const QList<CompileDriverRow> &compileDriverTable()
{
    // clang-format off
    static const QList<CompileDriverRow> table = {
        {0,    Compile_CAN},
        {1,    Compile_DeviceNet_Master},
        {2,    Compile_DeviceNet_Slave},
        {3,    Compile_PROFIBUS_Slave},
        {4,    Compile_Modbus_Master},
        {5,    Compile_Modbus_Slave},
        {6,    Compile_J1939},
        {7,    Compile_NMEA2000},
        {8,    Compile_CANopen},
        {9,    Compile_Serial},
        {10,   Compile_MBus},
        {11,   Compile_Modbus_TCP_Master},
        {12,   Compile_Modbus_TCP_Slave},
        {13,   Compile_EtherNetIP},
        {14,   Compile_J1939},
        {15,   Compile_CAN},
        {16,   Compile_Modbus_Slave},
        {17,   Compile_Modbus_TCP_Slave},
        {18,   Compile_Modbus_Master},
        {19,   Compile_Modbus_TCP_Master},
        {20,   Compile_PROFINET_SNMP},
        {21,   Compile_MBus},
        {22,   Compile_DMX},
        {23,   Compile_PROFIBUS_SNMP},
        {24,   Compile_CANopen},
        {25,   Compile_Modbus_Master},
        {26,   Compile_Modbus_Slave},
        {27,   Compile_CAN},
        {28,   Compile_NMEA2000},
        {29,   Compile_DMX, DriverStatus::Complete, true},
        {30,   Compile_Modbus_Master},
        {31,   Compile_Ethernet},
        {32,   Compile_J1939},
        {33,   Compile_CANopen},
        {34,   Compile_CAN},
        {35,   Compile_EtherNetIP},
        {1018, Compile_Modbus_Master},
        {2004, Compile_Modbus_Master},
    };
    // clang-format on
    return table;
}

const CompileDriverRow *compileDriverRow(const ProductInfo &product)
{
    for (const CompileDriverRow &row : compileDriverTable()) {
        if (row.productType == product.type)
            return &row;
    }
    // A type without a row ends here, so callers must test the pointer before they use the driver.
    return nullptr;
}
