#pragma once

#include "BankImage.h"
#include "ByteRecord.h"

#include "comm_settings/ParGenFieldWidths.h"

#include <QByteArrayView>

// The two 2048-byte parameter blocks that most gateway variants load: the general block
// and the extended block. Each ends in Block_Sum, the sum modulo 2^32 of its bytes
// 0-2043 as unsigned bytes, stored little-endian in bytes 2044-2047.

constexpr int parameterBlockSize = 2048;
constexpr int blockSumOffset = 2044;

// Sum modulo 2^32 of bytes as unsigned bytes.
quint32 blockSum(QByteArrayView bytes);

// General_Parameters: the first 712 bytes of the general block. Bytes 712-2043 of the
// block are reserved and always zero, so the record has no room for them.
namespace General {
constexpr int recordSize = 712;

constexpr RecordField Bus_Baud_Rate{"Bus_Baud_Rate", 0, 4};
constexpr RecordField Serial_Baud_Rate{"Serial_Baud_Rate", 12, 4};
constexpr RecordField Serial_Data_Bits{"Serial_Data_Bits", 16, 2};
constexpr RecordField Serial_Parity{"Serial_Parity", 18, 2};
constexpr RecordField Serial_Stop_Bits{"Serial_Stop_Bits", 20, 4};
constexpr RecordField Modbus_Slave_Id{"Modbus_Slave_Id", 24, 4};
constexpr RecordField Node_Id{"Node_Id", 28, 4};
constexpr RecordField Response_Timeout{"Response_Timeout", 32, 4};
constexpr RecordField Cyclic_Delay{"Cyclic_Delay", 36, 4};
constexpr RecordField PROFINET_IP{"PROFINET_IP", 40, 4};
constexpr RecordField PROFINET_Subnet_Mask{"PROFINET_Subnet_Mask", 44, 4};
constexpr RecordField PROFINET_Gateway{"PROFINET_Gateway", 48, 4};
constexpr RecordField Application_Port{"Application_Port", 52, 2};
constexpr RecordField Port_A{"Port_A", 54, 2};
constexpr RecordField Port_B{"Port_B", 56, 2};
constexpr RecordField Option_Flags{"Option_Flags", 58, 2};
constexpr RecordField Serial_Baud_Rate_2{"Serial_Baud_Rate_2", 60, 4};
constexpr RecordField Serial_Data_Bits_2{"Serial_Data_Bits_2", 64, 2};
constexpr RecordField Serial_Parity_2{"Serial_Parity_2", 66, 2};
constexpr RecordField Serial_Stop_Bits_2{"Serial_Stop_Bits_2", 68, 4};
constexpr RecordField Modbus_Poll_Count{"Modbus_Poll_Count", 72, 4};
constexpr RecordField Modbus_TCP_Table_Address{"Modbus_TCP_Table_Address", 76, 4};
constexpr RecordField Short_Station_Name{"Short_Station_Name", 80,
                                         ParGenFieldWidth::shortStationName};
constexpr RecordField Mode_0{"Mode_0", 96, 1};
constexpr RecordField Mode_1{"Mode_1", 97, 1};
constexpr RecordField Mode_2{"Mode_2", 98, 1};
constexpr RecordField Mode_3{"Mode_3", 99, 1};
constexpr RecordField Tunnel_Port{"Tunnel_Port", 104, 2};
constexpr RecordField CAN_Frame_Count{"CAN_Frame_Count", 112, 4};
constexpr RecordField PROFINET_Input_Size{"PROFINET_Input_Size", 116, 4};
constexpr RecordField PROFINET_Output_Size{"PROFINET_Output_Size", 120, 4};
constexpr RecordField DNET_Node_Count{"DNET_Node_Count", 124, 4};
constexpr RecordField DNET_Master_Id{"DNET_Master_Id", 128, 1};
constexpr RecordField PROFIBUS_Id{"PROFIBUS_Id", 129, 1};
constexpr RecordField Cancel_Data_Value{"Cancel_Data_Value", 131, 1};
constexpr RecordField DNET_In_Map_Count{"DNET_In_Map_Count", 136, 4};
constexpr RecordField DNET_Out_Map_Count{"DNET_Out_Map_Count", 140, 4};
constexpr RecordField Rx_PGN_Count{"Rx_PGN_Count", 144, 4};
constexpr RecordField Tx_PGN_Count{"Tx_PGN_Count", 148, 4};
constexpr RecordField Bus_Flags{"Bus_Flags", 152, 4};
constexpr RecordField CANopen_Node_Id{"CANopen_Node_Id", 156, 4};
constexpr RecordField CANopen_Flags{"CANopen_Flags", 160, 4};
constexpr RecordField CANopen_Delay{"CANopen_Delay", 164, 4};
constexpr RecordField CANopen_SDO_Timeout{"CANopen_SDO_Timeout", 168, 4};
constexpr RecordField CANopen_Counts{"CANopen_Counts", 172, 24}; // 6 x uint32
constexpr RecordField Modbus_TCP_Table_Address_2{"Modbus_TCP_Table_Address_2", 196, 4};
constexpr RecordField Rx_Table_Address{"Rx_Table_Address", 204, 4};
constexpr RecordField Tx_Table_Address{"Tx_Table_Address", 208, 4};
constexpr RecordField DNET_In_Map_Address{"DNET_In_Map_Address", 212, 4};
constexpr RecordField DNET_Out_Map_Address{"DNET_Out_Map_Address", 216, 4};
constexpr RecordField DNET_Node_Table_Address{"DNET_Node_Table_Address", 220, 4};
constexpr RecordField CANopen_Table_Addresses{"CANopen_Table_Addresses", 224, 24}; // 6 x uint32
constexpr RecordField Diagnostic_Address{"Diagnostic_Address", 300, 4};
constexpr RecordField Second_IP{"Second_IP", 304, 4};
constexpr RecordField Second_Subnet_Mask{"Second_Subnet_Mask", 308, 4};
constexpr RecordField Second_Gateway{"Second_Gateway", 312, 4};
constexpr RecordField SNMP_Mode{"SNMP_Mode", 356, 4};
constexpr RecordField CANopen_Sync_Time{"CANopen_Sync_Time", 360, 4};
constexpr RecordField SNMP_Read_Count{"SNMP_Read_Count", 416, 4};
constexpr RecordField SNMP_Write_Count{"SNMP_Write_Count", 420, 4};
constexpr RecordField SNMP_Read_Table_Address{"SNMP_Read_Table_Address", 424, 4};
constexpr RecordField SNMP_Write_Table_Address{"SNMP_Write_Table_Address", 428, 4};
constexpr RecordField SNMP_Flags{"SNMP_Flags", 432, 4};
constexpr RecordField Command_Address{"Command_Address", 436, 4};
constexpr RecordField SNMP_Station_Name{"SNMP_Station_Name", 440,
                                        ParGenFieldWidth::shortStationName};
constexpr RecordField SNMP_Contact{"SNMP_Contact", 456, ParGenFieldWidth::snmpContact};
constexpr RecordField SNMP_Location{"SNMP_Location", 472, ParGenFieldWidth::snmpLocation};
constexpr RecordField SNMP_V3_User{"SNMP_V3_User", 488, ParGenFieldWidth::snmpUser};
constexpr RecordField SNMP_V3_Auth_Key{"SNMP_V3_Auth_Key", 508, ParGenFieldWidth::snmpAuthKey};
constexpr RecordField SNMP_V3_Priv_Key{"SNMP_V3_Priv_Key", 524, ParGenFieldWidth::snmpPrivKey};
constexpr RecordField Restart_Node_Mask{"Restart_Node_Mask", 540, 16}; // 16 x uint8
constexpr RecordField Node_Guard_Count{"Node_Guard_Count", 556, 4};
constexpr RecordField Node_Guard_Table_Address{"Node_Guard_Table_Address", 560, 4};
constexpr RecordField Triggered_SDO_In_Address{"Triggered_SDO_In_Address", 580, 4};
constexpr RecordField Triggered_SDO_Out_Address{"Triggered_SDO_Out_Address", 584, 4};
constexpr RecordField CANopen_Heartbeat_Time{"CANopen_Heartbeat_Time", 668, 2};
constexpr RecordField Polls_Address{"Polls_Address", 672, 4};
constexpr RecordField CANopen_Id_Baud{"CANopen_Id_Baud", 676, 4};
constexpr RecordField Station_Name{"Station_Name", 680, ParGenFieldWidth::stationName};
} // namespace General

// Extended_Parameters: the whole 2048-byte extended block, Block_Sum included. Bytes no
// field names are reserved; the drivers that fill the serial and DMX areas name their
// fields by offset.
namespace Extended {
constexpr int recordSize = parameterBlockSize;

constexpr RecordField Bus_Baud_Rate{"Bus_Baud_Rate", 0, 4};
constexpr RecordField Bus_Baud_Rate_2{"Bus_Baud_Rate_2", 4, 4};
constexpr RecordField Serial_Baud_Rate{"Serial_Baud_Rate", 12, 4};
constexpr RecordField Node_Id{"Node_Id", 28, 4};
constexpr RecordField Response_Timeout{"Response_Timeout", 32, 4};
constexpr RecordField Cyclic_Delay{"Cyclic_Delay", 36, 4};
constexpr RecordField PROFINET_IP{"PROFINET_IP", 40, 4};
constexpr RecordField PROFINET_Subnet_Mask{"PROFINET_Subnet_Mask", 44, 4};
constexpr RecordField PROFINET_Gateway{"PROFINET_Gateway", 48, 4};
constexpr RecordField Application_Port{"Application_Port", 52, 2};
constexpr RecordField Port_A{"Port_A", 54, 2};
constexpr RecordField Port_B{"Port_B", 56, 2};
constexpr RecordField Modbus_Poll_Count{"Modbus_Poll_Count", 72, 4};
constexpr RecordField Modbus_TCP_Table_Address{"Modbus_TCP_Table_Address", 76, 4};
constexpr RecordField Short_Station_Name{"Short_Station_Name", 80,
                                         ParGenFieldWidth::shortStationName};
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
constexpr RecordField CANopen_Counts{"CANopen_Counts", 172, 24}; // 6 x uint32
constexpr RecordField Modbus_Table_Address{"Modbus_Table_Address", 196, 4};
constexpr RecordField CAN_Table_Address{"CAN_Table_Address", 200, 4};
constexpr RecordField Rx_Table_Address{"Rx_Table_Address", 204, 4};
constexpr RecordField Tx_Table_Address{"Tx_Table_Address", 208, 4};
constexpr RecordField CANopen_Table_Addresses{"CANopen_Table_Addresses", 224, 24}; // 6 x uint32
constexpr RecordField Diagnostic_Address{"Diagnostic_Address", 384, 4};
constexpr RecordField Second_IP{"Second_IP", 388, 4};
constexpr RecordField Second_Subnet_Mask{"Second_Subnet_Mask", 392, 4};
constexpr RecordField Second_Gateway{"Second_Gateway", 396, 4};
constexpr RecordField Serial_Data_Bits_Area{"serial data bits", 436, 8}; // 8 x uint8
constexpr RecordField Station_Name{"Station_Name", 1012, ParGenFieldWidth::stationName};
constexpr RecordField SNMP_Station_Name{"SNMP_Station_Name", 1396,
                                        ParGenFieldWidth::shortStationName};
constexpr RecordField SNMP_Read_Count{"SNMP_Read_Count", 1436, 4};
constexpr RecordField SNMP_Write_Count{"SNMP_Write_Count", 1440, 4};
constexpr RecordField SNMP_Read_Table_Address{"SNMP_Read_Table_Address", 1444, 4};
constexpr RecordField SNMP_Write_Table_Address{"SNMP_Write_Table_Address", 1448, 4};
constexpr RecordField SNMP_Flags{"SNMP_Flags", 1452, 4};
constexpr RecordField SNMP_V3_User{"SNMP_V3_User", 1456, ParGenFieldWidth::snmpUser};
constexpr RecordField SNMP_V3_Auth_Key{"SNMP_V3_Auth_Key", 1476, ParGenFieldWidth::snmpAuthKey};
constexpr RecordField SNMP_V3_Priv_Key{"SNMP_V3_Priv_Key", 1492, ParGenFieldWidth::snmpPrivKey};
constexpr RecordField Extended_Flags{"Extended_Flags", 1520, 4};
constexpr RecordField Command_Address{"Command_Address", 1696, 4};
constexpr RecordField CANopen_Sync_Time{"CANopen_Sync_Time", 1708, 4};
constexpr RecordField Triggered_SDO_In_Address{"Triggered_SDO_In_Address", 1712, 4};
constexpr RecordField Triggered_SDO_Out_Address{"Triggered_SDO_Out_Address", 1716, 4};
constexpr RecordField Restart_Node_Mask{"Restart_Node_Mask", 1724, 16}; // 16 x uint8
constexpr RecordField Node_Guard_Count{"Node_Guard_Count", 1740, 4};
constexpr RecordField Node_Guard_Table_Address{"Node_Guard_Table_Address", 1744, 4};
constexpr RecordField Polls_Address{"Polls_Address", 1748, 4};
constexpr RecordField CANopen_Id_Baud{"CANopen_Id_Baud", 1752, 4};
constexpr RecordField Cancel_Data_Value{"Cancel_Data_Value", 1789, 1};
constexpr RecordField CANopen_Heartbeat_Time{"CANopen_Heartbeat_Time", 1790, 2};
constexpr RecordField SNMP_Contact{"SNMP_Contact", 1856, ParGenFieldWidth::snmpContact};
constexpr RecordField SNMP_Location{"SNMP_Location", 1872, ParGenFieldWidth::snmpLocation};
constexpr RecordField Block_Sum{"Block_Sum", blockSumOffset, 4};

// The serial line's settings, which the gateway keeps three times over.
constexpr RecordField Serial_Bit_Rates[] = {
    {"serial bit rate", 400, 4}, {"serial bit rate", 412, 4}, {"serial bit rate", 416, 4}};
constexpr RecordField Serial_Parities[] = {
    {"serial parity", 424, 1}, {"serial parity", 427, 1}, {"serial parity", 428, 1}};
constexpr RecordField Serial_Stop_Bits_Copies[] = {
    {"serial stop bits", 430, 1}, {"serial stop bits", 433, 1}, {"serial stop bits", 434, 1}};
constexpr RecordField Serial_Data_Bits_Copies[] = {
    {"serial data bits", 436, 1}, {"serial data bits", 439, 1}, {"serial data bits", 440, 1}};
} // namespace Extended

// The head that the other 2048-byte blocks (PROFIBUS, Ethernet, M-Bus A and B) keep where
// the general block keeps it: line rates, ports and mode bytes the gateway expects there
// whatever the configuration says.
namespace BlockHead {
constexpr RecordField Bus_Baud_Rate{"bus rate", 0, 4};
constexpr RecordField Bus_Baud_Rate_2{"bus rate", 4, 4};
constexpr RecordField Serial_Baud_Rate_0{"serial rate", 8, 4};
constexpr RecordField Serial_Baud_Rate{"serial rate", 12, 4};
constexpr RecordField Serial_Data_Bits{"data bits", 16, 2};
constexpr RecordField Application_Port{"Application_Port", 52, 2};
constexpr RecordField Port_A{"port", 54, 2};
constexpr RecordField Port_B{"port", 56, 2};
constexpr RecordField Mode_Word{"mode", 58, 2};
constexpr RecordField Mode_Byte{"mode", 59, 1};
constexpr RecordField Serial_Baud_Rate_2{"serial rate", 60, 4};
constexpr RecordField Serial_Data_Bits_2{"data bits", 64, 2};
constexpr RecordField Serial_Mode_2{"mode", 64, 4};
constexpr RecordField Gateway_Address{"address", 72, 4};
constexpr RecordField Mode_0{"mode", 96, 1};
} // namespace BlockHead

// Sets every field to its initial value and every other byte to 0.
void Init_General_Parameters(ByteRecord &General_Parameters);
void Init_Extended_Parameters(ByteRecord &Extended_Parameters);

// Appends the 2048-byte general block at position: the record, the reserved zero bytes,
// Block_Sum. Returns position + 2048.
qsizetype Write_General_Block(const ByteRecord &General_Parameters, qsizetype position,
                              BankImage &image);

// Stores Block_Sum into the record's last four bytes and appends its 2048 bytes at
// position. Returns position + 2048.
qsizetype Write_Extended_Block(ByteRecord &Extended_Parameters, qsizetype position,
                               BankImage &image);

// The same for the other 2048-byte checksummed blocks (the PROFIBUS, Ethernet and M-Bus
// blocks): the sum of bytes 0-2043 into bytes 2044-2047, then all 2048 bytes appended.
qsizetype writeSummedBlock(ByteRecord &block, qsizetype position, BankImage &image);
