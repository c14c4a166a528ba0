#pragma once

#include "BankImage.h"
#include "CompileState.h"

#include <QList>

// The Modbus gateways: RTU master, RTU slave, TCP master and TCP slave, each with a PROFINET
// side or an SNMP agent (the product row says which). The masters also compile their poll
// tables, "ModbusM_SetAccess.xml" and "ModbusTCPM_SetAccess.xml", into 32-byte poll records;
// the editions of other makers compile exactly like the models they are built on.

constexpr int modbusPollRecords = 1024;   // Modbus_Poll_Table (RTU master)
constexpr int modbusTcpPollRecords = 960; // Modbus_TCP_Poll_Table (TCP master)
constexpr int modbusPollRecordSize = 32;
// Rows of one section of a poll file: what the editors write at most.
constexpr int modbusPollSectionRows = 512;
constexpr int modbusTcpPollSectionRows = 480;

// Poll_Flags bits.
enum ModbusPollFlag : quint8 {
    modbusWriteOnChange = 0x01, // write polls
    modbusSwapBytes = 0x04,
    modbusSwapWords = 0x08,
};

// One poll record as the gateway reads it. The RTU record keeps bytes 14-23 reserved; the
// TCP record holds the server's port and address there.
struct ModbusPollRecord
{
    quint16 Data_Position = 0;
    quint16 Start_Bit = 0;
    quint32 Poll_Period = 0;
    quint8 Slave_Address = 0;
    quint8 Function_Code = 0;
    quint16 Register_Address = 0;
    quint16 Point_Count = 0;
    quint16 Server_Port = 0;
    quint32 Server_IP = 0; // a.b.c.d as a * 2^24 + b * 2^16 + c * 2^8 + d
    quint32 Max_Errors = 0;
    quint8 SNMP_Data_Type = 0;
    quint8 Byte_Count = 0;
    quint8 Poll_Flags = 0;
};

// What the Modbus drivers keep besides the parameter records. Every compile starts
// from Init_Modbus_Poll_Tables, so no poll of an earlier compile reaches a file.
struct ModbusCompile
{
    // 1: the SNMP objects come from "SNMP_Trap.xml" (dynamic map); otherwise each poll
    // carries the data type of its SNMP object (fixed map).
    int Map_Type_Switch = 0;
    QList<ModbusPollRecord> Modbus_Poll_Table;     // the compiled polls, in compiled order
    QList<ModbusPollRecord> Modbus_TCP_Poll_Table; // always modbusTcpPollRecords records
};

void Init_Modbus_Poll_Tables(ModbusCompile &modbus);

// "ParGen.xml" into the parameter records (and Map_Type_Switch).
void Read_Modbus_Master_Parameters(CompileState &state, ModbusCompile &modbus);
void Read_Modbus_Slave_Parameters(CompileState &state, ModbusCompile &modbus);
void Read_Modbus_TCP_Master_Parameters(CompileState &state, ModbusCompile &modbus);
void Read_Modbus_TCP_Slave_Parameters(CompileState &state, ModbusCompile &modbus);

// The enabled rows of "ModbusM_SetAccess.xml", read rows first, into Modbus_Poll_Table,
// and their number into Modbus_Poll_Count of both blocks. A value a compiled row needs
// that is missing or no number stops the compile (CompileError).
void Read_Modbus_Polls(CompileState &state, ModbusCompile &modbus);
// Every row of "ModbusTCPM_SetAccess.xml" the same way.
void Read_Modbus_TCP_Polls(CompileState &state, ModbusCompile &modbus);

// Appends the compiled records (RTU) or all 960 records (TCP). Return the position
// behind them.
qsizetype Write_Modbus_Poll_Table(const ModbusCompile &modbus, qsizetype position,
                                  BankImage &image);
qsizetype Write_Modbus_TCP_Poll_Table(const ModbusCompile &modbus, qsizetype position,
                                      BankImage &image);

void Compile_Modbus_Master(CompileState &state);
void Compile_Modbus_Slave(CompileState &state);
void Compile_Modbus_TCP_Master(CompileState &state);
void Compile_Modbus_TCP_Slave(CompileState &state);
