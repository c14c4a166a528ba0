#pragma once

#include "BankImage.h"
#include "CompileState.h"

#include <array>

// The CAN 2.0 gateways (with a PROFINET side or an SNMP agent), the DeviceNet master and
// the DeviceNet slave.

// Receive and send frames together: the editors allow 500 of each, the gateway's table
// holds 1024.
constexpr int canFrameRecords = 1024;
constexpr int canFrameRecordSize = 32;
// Bit 31 of CAN_Frame_Id: a 29-bit (CAN 2.0B) identifier.
constexpr quint32 canExtendedFrame = 0x80000000u;
// A frame byte that no image position takes.
constexpr quint16 unmappedBytePosition = 0xFFFF;

// One CAN_Frame_Record as the gateway reads it; a record no frame fills keeps these
// values.
struct CanFrameRecord
{
    quint32 CAN_Frame_Id = 0;
    quint32 Frame_Timer = 0;    // send frames: period in ms, 0 when sent on data change
    quint32 Frame_Timeout = 0;  // receive frames: time-out in ms
    quint8 Frame_Direction = 0; // 0 receive, 1 send
    quint8 Frame_Length = 0;
    // Image position of data byte 1 to 8 (the input area for receive frames, the output
    // area for send frames).
    std::array<quint16, 8> Byte_Position{
        unmappedBytePosition, unmappedBytePosition, unmappedBytePosition, unmappedBytePosition,
        unmappedBytePosition, unmappedBytePosition, unmappedBytePosition, unmappedBytePosition};
};

struct CanFrames
{
    std::array<CanFrameRecord, canFrameRecords> records;
    int CAN_Frame_Count = 0; // receive frames first, then send frames
};

void Init_CAN_Frames(CanFrames &frames);
void Read_CAN_Parameters(CompileState &state);
void Read_CAN_Frames(CompileState &state, CanFrames &frames);
// Writes the first CAN_Frame_Count records into Bank_Image_1 from position 0 and sets
// its counter.
void Write_CAN_Frames(const CanFrames &frames, BankImage &Bank_Image_1);

// The DeviceNet master's tables: a node record per slave (row of "DNETM_Net.xml") and
// the two byte maps, filled from entry 0 without gaps.
constexpr int dnetNodeRecords = 64;
constexpr int dnetNodeRecordSize = 16;
constexpr int dnetMapEntries = 1536;
constexpr int dnetMapEntrySize = 4;
// A map key is Node_MAC_Id * 1024 + the byte's number within the slave's data.
constexpr int dnetBytesPerKey = 1024;

struct DnetNodeRecord
{
    quint8 Node_MAC_Id = 0;
    quint16 Node_Input_Size = 0;
    quint16 Node_Output_Size = 0;
    quint16 Node_Flags = 0; // bit 0: reset on DeviceNet, bit 1: reset on PROFINET
    quint16 Node_Input_Offset = 0;
    quint16 Node_Output_Offset = 0;
};

struct DnetMapEntry
{
    quint16 Map_Key = 0xFFFF;
    quint16 Map_Position = 0xFFFF;
};

struct DeviceNetTables
{
    std::array<DnetNodeRecord, dnetNodeRecords> DNET_Node_Table;
    std::array<DnetMapEntry, dnetMapEntries> DNET_In_Map;
    std::array<DnetMapEntry, dnetMapEntries> DNET_Out_Map;
};

void Init_DeviceNet_Tables(DeviceNetTables &tables);
void Read_DeviceNet_Tables(CompileState &state, DeviceNetTables &tables);
void Read_DeviceNet_Master_Parameters(CompileState &state);
// Writes the node records, 1024 zero bytes and both maps (14,336 bytes) into
// Bank_Image_0 from position 0 and sets its counter.
void Write_DeviceNet_Tables(const DeviceNetTables &tables, BankImage &Bank_Image_0);

void Read_DeviceNet_Slave_Parameters(CompileState &state);

void Compile_CAN(CompileState &state);
void Compile_DeviceNet_Master(CompileState &state);
void Compile_DeviceNet_Slave(CompileState &state);
