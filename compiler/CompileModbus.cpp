#include "CompileModbus.h"

#include "CompileSnmpMaps.h"
#include "ParameterBlocks.h"
#include "SnmpAgents.h"

namespace {

constexpr int modbusTcpPollRecords = 960;
constexpr int modbusPollRecordSize = 32;

// Write_Modbus_TCP_Poll_Table: all 960 records, whatever the count; a record no row
// fills is all zeros.
qsizetype writeTcpPollTable(qsizetype position, BankImage &image)
{
    return image.fill(position, modbusTcpPollRecords * modbusPollRecordSize, 0,
                      QStringLiteral("The Modbus TCP poll table"));
}

} // namespace

void Compile_Modbus_Master(CompileState &state)
{
    BankImages &images = state.images;
    const bool snmp = hasSnmpAgent(state.productType);

    // Driver plug-in point: Init_Modbus_Poll_Table, the "ParGen.xml" reader, the poll
    // reader of "ModbusM_SetAccess.xml", the SNMP map step and the table addresses
    // belong here. Until they are in, no poll is compiled (Modbus_Poll_Count 0), so
    // Write_Modbus_Poll_Table appends nothing.
    if (snmp)
        Read_SNMP_Trap_Map(state);

    BankImage &bank0 = images.Bank_Image_0;
    bank0.setLength(0);
    switch (state.productType) {
    case 4:
    case 18:
    case 1018:
    case 2004:
        images.Bank_Image_1.setLength(0);
        images.Bank_Image_2.setLength(0);
        break;
    default:
        break;
    }
    if (snmp)
        bank0.setLength(Write_SNMP_Map_Tables(state.snmpMaps, 0, bank0));
    bank0.setLength(Write_General_Block(state.General_Parameters, bank0.length(), bank0));

    switch (state.productType) {
    case 4:
    case 2004:
        images.Bank_Image_1.setLength(
            Write_Extended_Block(state.Extended_Parameters, 0, images.Bank_Image_1));
        break;
    case 18:
    case 1018:
        images.Bank_Image_1.setLength(
            Write_Extended_Block(state.Extended_Parameters, 0, images.Bank_Image_1));
        images.Bank_Image_2.setLength(
            Write_SNMP_Map_Tables(state.snmpMaps, 0, images.Bank_Image_2));
        break;
    default:
        break;
    }
}

void Compile_Modbus_Slave(CompileState &state)
{
    BankImage &bank0 = state.images.Bank_Image_0;
    const bool snmp = hasSnmpAgent(state.productType);
    // Driver plug-in point: Read_Modbus_Slave_Parameters ("ParGen.xml") and the SNMP map
    // step belong here.
    if (snmp)
        Read_SNMP_Trap_Map(state);
    bank0.setLength(Write_General_Block(state.General_Parameters, 0, bank0));
    if (snmp)
        bank0.setLength(Write_SNMP_Map_Tables(state.snmpMaps, bank0.length(), bank0));
}

void Compile_Modbus_TCP_Master(CompileState &state)
{
    BankImages &images = state.images;
    const bool snmp = hasSnmpAgent(state.productType);
    // Driver plug-in point: Init_Modbus_TCP_Poll_Table, Read_Modbus_TCP_Master_Parameters,
    // Read_Modbus_TCP_Polls ("ModbusTCPM_SetAccess.xml") and the SNMP map step belong
    // here. Until they are in, every poll record keeps its initial value.
    if (snmp)
        Read_SNMP_Trap_Map(state);

    images.Bank_Image_0.setLength(0);
    images.Bank_Image_1.setLength(0);
    images.Bank_Image_2.setLength(0);
    if (state.productType == 19) {
        BankImage &bank0 = images.Bank_Image_0;
        bank0.setLength(Write_SNMP_Map_Tables(state.snmpMaps, 0, bank0));
        bank0.setLength(Write_General_Block(state.General_Parameters, bank0.length(), bank0));
        bank0.setLength(writeTcpPollTable(bank0.length(), bank0));
    } else {
        images.Bank_Image_0.setLength(
            Write_General_Block(state.General_Parameters, 0, images.Bank_Image_0));
        images.Bank_Image_1.setLength(writeTcpPollTable(0, images.Bank_Image_1));
        images.Bank_Image_2.setLength(
            Write_Extended_Block(state.Extended_Parameters, 0, images.Bank_Image_2));
    }
}

void Compile_Modbus_TCP_Slave(CompileState &state)
{
    BankImages &images = state.images;
    const bool snmp = hasSnmpAgent(state.productType);
    // Driver plug-in point: Read_Modbus_TCP_Slave_Parameters ("ParGen.xml") and the SNMP
    // map step belong here.
    if (snmp)
        Read_SNMP_Trap_Map(state);

    BankImage &bank0 = images.Bank_Image_0;
    bank0.setLength(0);
    images.Bank_Image_2.setLength(0);
    images.Bank_Image_3.setLength(0);
    bank0.setLength(Write_General_Block(state.General_Parameters, 0, bank0));
    if (snmp) {
        bank0.setLength(Write_SNMP_Map_Tables(state.snmpMaps, bank0.length(), bank0));
        images.Bank_Image_3.setLength(
            Write_SNMP_Map_Tables(state.snmpMaps, 0, images.Bank_Image_3));
    }
    images.Bank_Image_2.setLength(
        Write_Extended_Block(state.Extended_Parameters, 0, images.Bank_Image_2));
}
