#pragma once

#include "ByteRecord.h"

#include "comm_settings/ParGenFieldWidths.h"

#include <QByteArrayView>
#include <QList>
#include <QStringList>

// The layouts of the parameter blocks the gateways load: every field of every block, once,
// by name, offset and width. The compile drivers write through these fields; the block
// listings and the tests read the same ones.

constexpr int parameterBlockSize = 2048;
constexpr int blockSumOffset = 2044;

// What every 2048-byte block keeps where the general block keeps it: line rates, the
// PROFINET address group, ports, mode bytes, the counts and table addresses that the
// general and extended blocks share. A block's layout below lists the ones it has.
namespace BlockHead {
constexpr RecordField Bus_Baud_Rate{"Bus_Baud_Rate", 0, 4};
constexpr RecordField Bus_Baud_Rate_2{"Bus_Baud_Rate_2", 4, 4};
constexpr RecordField Serial_Baud_Rate_0{"Serial_Baud_Rate_0", 8, 4};
constexpr RecordField Serial_Baud_Rate{"Serial_Baud_Rate", 12, 4};
constexpr RecordField Serial_Data_Bits{"Serial_Data_Bits", 16, 2};
constexpr RecordField Serial_Parity{"Serial_Parity", 18, 2};
constexpr RecordField Node_Id{"Node_Id", 28, 4};
constexpr RecordField Response_Timeout{"Response_Timeout", 32, 4};
constexpr RecordField Cyclic_Delay{"Cyclic_Delay", 36, 4};
constexpr RecordField PROFINET_IP{"PROFINET_IP", 40, 4, FieldKind::Octets};
constexpr RecordField PROFINET_Subnet_Mask{"PROFINET_Subnet_Mask", 44, 4, FieldKind::Octets};
constexpr RecordField PROFINET_Gateway{"PROFINET_Gateway", 48, 4, FieldKind::Octets};
constexpr RecordField Application_Port{"Application_Port", 52, 2};
constexpr RecordField Port_A{"Port_A", 54, 2};
constexpr RecordField Port_B{"Port_B", 56, 2};
constexpr RecordField Mode_Byte{"Mode_Byte", 59, 1};
constexpr RecordField Serial_Baud_Rate_2{"Serial_Baud_Rate_2", 60, 4};
constexpr RecordField Serial_Data_Bits_2{"Serial_Data_Bits_2", 64, 2};
constexpr RecordField Serial_Parity_2{"Serial_Parity_2", 66, 2};
constexpr RecordField Modbus_Poll_Count{"Modbus_Poll_Count", 72, 4};
constexpr RecordField Modbus_TCP_Table_Address{"Modbus_TCP_Table_Address", 76, 4,
                                               FieldKind::Address};
constexpr RecordField Short_Station_Name{"Short_Station_Name", 80,
                                         ParGenFieldWidth::shortStationName, FieldKind::Text};
constexpr RecordField Mode_0{"Mode_0", 96, 1};
constexpr RecordField Mode_1{"Mode_1", 97, 1};
constexpr RecordField Mode_2{"Mode_2", 98, 1};
constexpr RecordField Mode_3{"Mode_3", 99, 1};
constexpr RecordField Tunnel_Port{"Tunnel_Port", 104, 2};
constexpr RecordField CAN_Frame_Count{"CAN_Frame_Count", 112, 4};
constexpr RecordField PROFINET_Input_Size{"PROFINET_Input_Size", 116, 4};
constexpr RecordField PROFINET_Output_Size{"PROFINET_Output_Size", 120, 4};
constexpr RecordField Rx_PGN_Count{"Rx_PGN_Count", 144, 4};
constexpr RecordField Tx_PGN_Count{"Tx_PGN_Count", 148, 4};
constexpr RecordField Bus_Flags{"Bus_Flags", 152, 4};
constexpr RecordField CANopen_Node_Id{"CANopen_Node_Id", 156, 4};
constexpr RecordField CANopen_Flags{"CANopen_Flags", 160, 4};
constexpr RecordField CANopen_Delay{"CANopen_Delay", 164, 4};
constexpr RecordField CANopen_SDO_Timeout{"CANopen_SDO_Timeout", 168, 4};
constexpr RecordField CANopen_Counts{"CANopen_Counts", 172, 24, FieldKind::Bytes}; // 6 x uint32
constexpr RecordField Rx_Table_Address{"Rx_Table_Address", 204, 4, FieldKind::Address};
constexpr RecordField Tx_Table_Address{"Tx_Table_Address", 208, 4, FieldKind::Address};
// 6 x uint32
constexpr RecordField CANopen_Table_Addresses{"CANopen_Table_Addresses", 224, 24, FieldKind::Bytes};
// The sum modulo 2^32 of bytes 0-2043 as unsigned bytes.
constexpr RecordField Block_Sum{"Block_Sum", blockSumOffset, 4, FieldKind::Address};
} // namespace BlockHead

// General_Parameters: the first 712 bytes of the general block. Bytes 712-2043 of the
// block are reserved and always zero, so the record has no room for them.
namespace General {
using namespace BlockHead;
constexpr int recordSize = 712;

constexpr RecordField Serial_Stop_Bits{"Serial_Stop_Bits", 20, 4};
constexpr RecordField Modbus_Slave_Id{"Modbus_Slave_Id", 24, 4};
constexpr RecordField Option_Flags{"Option_Flags", 58, 2};
constexpr RecordField Serial_Stop_Bits_2{"Serial_Stop_Bits_2", 68, 4};
constexpr RecordField DNET_Node_Count{"DNET_Node_Count", 124, 4};
constexpr RecordField DNET_Master_Id{"DNET_Master_Id", 128, 1};
constexpr RecordField PROFIBUS_Id{"PROFIBUS_Id", 129, 1};
constexpr RecordField Cancel_Data_Value{"Cancel_Data_Value", 131, 1};
constexpr RecordField DNET_In_Map_Count{"DNET_In_Map_Count", 136, 4};
constexpr RecordField DNET_Out_Map_Count{"DNET_Out_Map_Count", 140, 4};
constexpr RecordField Modbus_TCP_Table_Address_2{"Modbus_TCP_Table_Address_2", 196, 4,
                                                 FieldKind::Address};
constexpr RecordField DNET_In_Map_Address{"DNET_In_Map_Address", 212, 4, FieldKind::Address};
constexpr RecordField DNET_Out_Map_Address{"DNET_Out_Map_Address", 216, 4, FieldKind::Address};
constexpr RecordField DNET_Node_Table_Address{"DNET_Node_Table_Address", 220, 4,
                                              FieldKind::Address};
constexpr RecordField Diagnostic_Address{"Diagnostic_Address", 300, 4};
constexpr RecordField Second_IP{"Second_IP", 304, 4, FieldKind::Octets};
constexpr RecordField Second_Subnet_Mask{"Second_Subnet_Mask", 308, 4, FieldKind::Octets};
constexpr RecordField Second_Gateway{"Second_Gateway", 312, 4, FieldKind::Octets};
constexpr RecordField SNMP_Mode{"SNMP_Mode", 356, 4};
constexpr RecordField CANopen_Sync_Time{"CANopen_Sync_Time", 360, 4};
constexpr RecordField SNMP_Read_Count{"SNMP_Read_Count", 416, 4};
constexpr RecordField SNMP_Write_Count{"SNMP_Write_Count", 420, 4};
constexpr RecordField SNMP_Read_Table_Address{"SNMP_Read_Table_Address", 424, 4,
                                              FieldKind::Address};
constexpr RecordField SNMP_Write_Table_Address{"SNMP_Write_Table_Address", 428, 4,
                                               FieldKind::Address};
constexpr RecordField SNMP_Flags{"SNMP_Flags", 432, 4};
constexpr RecordField Command_Address{"Command_Address", 436, 4};
constexpr RecordField SNMP_Station_Name{"SNMP_Station_Name", 440,
                                        ParGenFieldWidth::shortStationName, FieldKind::Text};
constexpr RecordField SNMP_Contact{"SNMP_Contact", 456, ParGenFieldWidth::snmpContact,
                                   FieldKind::Text};
constexpr RecordField SNMP_Location{"SNMP_Location", 472, ParGenFieldWidth::snmpLocation,
                                    FieldKind::Text};
constexpr RecordField SNMP_V3_User{"SNMP_V3_User", 488, ParGenFieldWidth::snmpUser,
                                   FieldKind::Text};
constexpr RecordField SNMP_V3_Auth_Key{"SNMP_V3_Auth_Key", 508, ParGenFieldWidth::snmpAuthKey,
                                       FieldKind::Bytes};
constexpr RecordField SNMP_V3_Priv_Key{"SNMP_V3_Priv_Key", 524, ParGenFieldWidth::snmpPrivKey,
                                       FieldKind::Bytes};
constexpr RecordField Restart_Node_Mask{"Restart_Node_Mask", 540, 16,
                                        FieldKind::Bytes}; // 16 x uint8
constexpr RecordField Node_Guard_Count{"Node_Guard_Count", 556, 4};
constexpr RecordField Node_Guard_Table_Address{"Node_Guard_Table_Address", 560, 4,
                                               FieldKind::Address};
constexpr RecordField Triggered_SDO_In_Address{"Triggered_SDO_In_Address", 580, 4};
constexpr RecordField Triggered_SDO_Out_Address{"Triggered_SDO_Out_Address", 584, 4};
constexpr RecordField CANopen_Heartbeat_Time{"CANopen_Heartbeat_Time", 668, 2};
constexpr RecordField Polls_Address{"Polls_Address", 672, 4};
constexpr RecordField CANopen_Id_Baud{"CANopen_Id_Baud", 676, 4};
constexpr RecordField Station_Name{"Station_Name", 680, ParGenFieldWidth::stationName,
                                   FieldKind::Text};
} // namespace General

// Extended_Parameters: the whole 2048-byte extended block, Block_Sum included. Bytes no
// field names are reserved.
namespace Extended {
using namespace BlockHead;
constexpr int recordSize = parameterBlockSize;

constexpr RecordField Modbus_Table_Address{"Modbus_Table_Address", 196, 4, FieldKind::Address};
constexpr RecordField CAN_Table_Address{"CAN_Table_Address", 200, 4, FieldKind::Address};
constexpr RecordField Diagnostic_Address{"Diagnostic_Address", 384, 4};
constexpr RecordField Second_IP{"Second_IP", 388, 4, FieldKind::Octets};
constexpr RecordField Second_Subnet_Mask{"Second_Subnet_Mask", 392, 4, FieldKind::Octets};
constexpr RecordField Second_Gateway{"Second_Gateway", 396, 4, FieldKind::Octets};
// The serial line's settings, which the gateway keeps three times over.
constexpr RecordField Serial_Bit_Rates[] = {{"Serial_Bit_Rate_Copy_1", 400, 4},
                                            {"Serial_Bit_Rate_Copy_2", 412, 4},
                                            {"Serial_Bit_Rate_Copy_3", 416, 4}};
constexpr RecordField Serial_Parities[] = {{"Serial_Parity_Copy_1", 424, 1},
                                           {"Serial_Parity_Copy_2", 427, 1},
                                           {"Serial_Parity_Copy_3", 428, 1}};
constexpr RecordField Serial_Stop_Bits_Copies[] = {{"Serial_Stop_Bits_Copy_1", 430, 1},
                                                   {"Serial_Stop_Bits_Copy_2", 433, 1},
                                                   {"Serial_Stop_Bits_Copy_3", 434, 1}};
// Eight bytes, three of which carry the line's data bits.
constexpr RecordField Serial_Data_Bits_Area{"Serial_Data_Bits_Area", 436, 8, FieldKind::Bytes};
constexpr RecordField Serial_Data_Bits_Copies[] = {fieldElement(Serial_Data_Bits_Area, 0, 1),
                                                   fieldElement(Serial_Data_Bits_Area, 3, 1),
                                                   fieldElement(Serial_Data_Bits_Area, 4, 1)};
constexpr RecordField Station_Name{"Station_Name", 1012, ParGenFieldWidth::stationName,
                                   FieldKind::Text};
constexpr RecordField SNMP_Station_Name{"SNMP_Station_Name", 1396,
                                        ParGenFieldWidth::shortStationName, FieldKind::Text};
constexpr RecordField SNMP_Read_Count{"SNMP_Read_Count", 1436, 4};
constexpr RecordField SNMP_Write_Count{"SNMP_Write_Count", 1440, 4};
constexpr RecordField SNMP_Read_Table_Address{"SNMP_Read_Table_Address", 1444, 4,
                                              FieldKind::Address};
constexpr RecordField SNMP_Write_Table_Address{"SNMP_Write_Table_Address", 1448, 4,
                                               FieldKind::Address};
constexpr RecordField SNMP_Flags{"SNMP_Flags", 1452, 4};
constexpr RecordField SNMP_V3_User{"SNMP_V3_User", 1456, ParGenFieldWidth::snmpUser,
                                   FieldKind::Text};
constexpr RecordField SNMP_V3_Auth_Key{"SNMP_V3_Auth_Key", 1476, ParGenFieldWidth::snmpAuthKey,
                                       FieldKind::Bytes};
constexpr RecordField SNMP_V3_Priv_Key{"SNMP_V3_Priv_Key", 1492, ParGenFieldWidth::snmpPrivKey,
                                       FieldKind::Bytes};
constexpr RecordField Extended_Flags{"Extended_Flags", 1520, 4};
constexpr RecordField Command_Address{"Command_Address", 1696, 4};
constexpr RecordField CANopen_Sync_Time{"CANopen_Sync_Time", 1708, 4};
constexpr RecordField Triggered_SDO_In_Address{"Triggered_SDO_In_Address", 1712, 4};
constexpr RecordField Triggered_SDO_Out_Address{"Triggered_SDO_Out_Address", 1716, 4};
constexpr RecordField Restart_Node_Mask{"Restart_Node_Mask", 1724, 16,
                                        FieldKind::Bytes}; // 16 x uint8
constexpr RecordField Node_Guard_Count{"Node_Guard_Count", 1740, 4};
constexpr RecordField Node_Guard_Table_Address{"Node_Guard_Table_Address", 1744, 4,
                                               FieldKind::Address};
constexpr RecordField Polls_Address{"Polls_Address", 1748, 4};
constexpr RecordField CANopen_Id_Baud{"CANopen_Id_Baud", 1752, 4};
constexpr RecordField Cancel_Data_Value{"Cancel_Data_Value", 1789, 1};
constexpr RecordField CANopen_Heartbeat_Time{"CANopen_Heartbeat_Time", 1790, 2};
constexpr RecordField SNMP_Contact{"SNMP_Contact", 1856, ParGenFieldWidth::snmpContact,
                                   FieldKind::Text};
constexpr RecordField SNMP_Location{"SNMP_Location", 1872, ParGenFieldWidth::snmpLocation,
                                    FieldKind::Text};
} // namespace Extended

// The DMX gateways' extended block: the extended block's fields and the DMX area.
namespace Dmx {
using namespace Extended;
constexpr RecordField Reserved_0{"DMX_Reserved_0", 468, 2};
constexpr RecordField Reserved_1{"DMX_Reserved_1", 470, 2};
constexpr RecordField Reserved_2{"DMX_Reserved_2", 472, 2};
constexpr RecordField In_Channels{"DMX_In_Channels", 476, 2};
constexpr RecordField Out_Channels{"DMX_Out_Channels", 478, 2};
constexpr RecordField Table_Address{"DMX_Table_Address", 480, 4, FieldKind::Address};
} // namespace Dmx

// The PROFINET / PROFIBUS slave gateway's block.
namespace Profibus {
using namespace BlockHead;
constexpr RecordField PROFIBUS_Slave_Address{"PROFIBUS_Slave_Address", 58, 1};
constexpr RecordField Serial_Mode_2{"Serial_Mode_2", 64, 4};
constexpr RecordField PROFIBUS_Flags{"PROFIBUS_Flags", 80, 4};
constexpr RecordField PROFIBUS_In_Size{"PROFIBUS_In_Size", 368, 4};
constexpr RecordField PROFIBUS_Out_Size{"PROFIBUS_Out_Size", 372, 4};
constexpr RecordField Station_Name{"Station_Name", 976, ParGenFieldWidth::stationName,
                                   FieldKind::Text};
} // namespace Profibus

// The Ethernet gateway's block.
namespace Ethernet {
using namespace BlockHead;
constexpr RecordField TCP_Port{"TCP_Port", 54, 2};
constexpr RecordField UDP_Port{"UDP_Port", 104, 2};
constexpr RecordField Ethernet_IP{"Ethernet_IP", 304, 4, FieldKind::Octets};
constexpr RecordField Ethernet_Subnet_Mask{"Ethernet_Subnet_Mask", 308, 4, FieldKind::Octets};
constexpr RecordField Ethernet_Gateway{"Ethernet_Gateway", 312, 4, FieldKind::Octets};
} // namespace Ethernet

// The M-Bus gateways' block A, which the main controller loads.
namespace MBusA {
using namespace BlockHead;
constexpr RecordField Mode_Word{"Mode_Word", 58, 2};
constexpr RecordField Output_Flag{"Output_Flag", 116, 4};
constexpr RecordField Aux_Int_Size{"SNMP_Aux_Int_Size", 324, 4};
} // namespace MBusA

// The M-Bus gateways' block B, which the second controller loads.
namespace MBusB {
using namespace BlockHead;
constexpr RecordField Gateway_Address{"Gateway_Address", 72, 4, FieldKind::Octets};
constexpr RecordField Station_Name{"Station_Name", 344, ParGenFieldWidth::shortStationName,
                                   FieldKind::Text};
constexpr RecordField Output_Flag{"Output_Flag", 360, 4};
constexpr RecordField Output_Size{"PROFINET_Output_Size", 364, 4};
constexpr RecordField Baud_Rate{"MBus_Baud_Rate", 508, 4};
constexpr RecordField Parity{"MBus_Parity", 523, 1};
// Settings of the second controller's serial line, one byte each.
constexpr RecordField Serial_Settings[] = {
    {"Serial_Setting_0", 526, 1}, {"Serial_Setting_1", 529, 1}, {"Serial_Setting_2", 532, 1},
    {"Serial_Setting_3", 535, 1}, {"Serial_Setting_4", 570, 1}, {"Serial_Setting_5", 590, 1}};
constexpr RecordField Device_Address{"Device_Address", 596, 4, FieldKind::Address};
constexpr RecordField Time{"Time", 600, 4};
constexpr RecordField SNMP_Read_Count{"SNMP_Read_Count", 760, 4};
constexpr RecordField SNMP_Write_Count{"SNMP_Write_Count", 764, 4};
constexpr RecordField SNMP_Read_Table_Address{"SNMP_Read_Table_Address", 768, 4,
                                              FieldKind::Address};
constexpr RecordField SNMP_Write_Table_Address{"SNMP_Write_Table_Address", 772, 4,
                                               FieldKind::Address};
constexpr RecordField SNMP_Flags{"SNMP_Flags", 776, 4};
constexpr RecordField SNMP_V3_User{"SNMP_V3_User", 780, ParGenFieldWidth::snmpUser,
                                   FieldKind::Text};
constexpr RecordField SNMP_V3_Auth_Key{"SNMP_V3_Auth_Key", 800, ParGenFieldWidth::snmpAuthKey,
                                       FieldKind::Bytes};
constexpr RecordField SNMP_V3_Priv_Key{"SNMP_V3_Priv_Key", 816, ParGenFieldWidth::snmpPrivKey,
                                       FieldKind::Bytes};
constexpr RecordField SNMP_Contact{"SNMP_Contact", 832, ParGenFieldWidth::snmpContact,
                                   FieldKind::Text};
constexpr RecordField SNMP_Location{"SNMP_Location", 848, ParGenFieldWidth::snmpLocation,
                                    FieldKind::Text};
constexpr RecordField Map_Type{"SNMP_Map_Type", 876, 1};
} // namespace MBusB

// One 48-byte record of the SNMP agents' map tables and of the M-Bus SNMP object table.
namespace SnmpObject {
constexpr int recordSize = 48;

constexpr RecordField Position{"Position", 0, 2};
constexpr RecordField Bit{"Bit", 2, 2};
constexpr RecordField NumBits{"NumBits", 4, 2};
constexpr RecordField Conversion{"Conversion", 6, 1};
constexpr RecordField Flags{"Flags", 7, 1};
constexpr RecordField Time{"Time", 8, 4};
constexpr RecordField Community_Name{"Community_Name", 12, 16, FieldKind::Text};
constexpr RecordField Description{"Description", 28, 16, FieldKind::Text};
// Octet 1 in the top byte, so the record holds octet 4 first.
constexpr RecordField IP_Address{"IP_Address", 44, 4, FieldKind::Address};
} // namespace SnmpObject

// A block's name and fields. Fields of a layout never overlap, and their names are
// unique within it.
struct BlockLayout
{
    const char *name;
    int size;
    QList<RecordField> fields;
};

enum class BlockKind {
    General,
    Extended,
    Dmx,
    Profibus,
    Ethernet,
    MBusA,
    MBusB,
    SnmpObject,
};

const BlockLayout &blockLayout(BlockKind kind);

// Every layout, in BlockKind order.
QList<BlockKind> blockKinds();

// Whether a block listing gives each field's offset: `name @offset = value`.
enum class FieldOffsets { Hidden, Shown };

// The block as `name = value` lines, one a field in offset order; a run of non-zero bytes
// that no field names follows as `unnamed OFFSET = hex bytes`. bytes must hold the
// layout's size.
QStringList blockLines(const BlockLayout &layout, QByteArrayView bytes,
                       FieldOffsets offsets = FieldOffsets::Hidden);

// The text of one field's bytes as blockLines shows it.
QString fieldText(const RecordField &field, QByteArrayView bytes);
