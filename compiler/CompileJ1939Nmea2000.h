#pragma once

#include "BankImage.h"
#include "CompileState.h"

#include <array>

// The J1939 and NMEA 2000 gateways: the general block (and, where a second controller
// loads it, the extended block) from "ParGen.xml", and the receive and transmit PGN tables
// from the configuration's PGN table files.

constexpr int pgnTableRecords = 512;
constexpr int pgnRecordSize = 32;

// PGN_Flags bits.
enum PgnFlag : quint8 {
    pgnTransmitRecord = 0x01,    // every transmit record, never cleared
    pgnTransportProtocol = 0x02, // NMEA 2000 only
    pgnFastPacket = 0x04,        // NMEA 2000 only
    pgnSendOnTimer = 0x10,
    pgnSendOnDataChange = 0x20,
    pgnSendOnRequest = 0x40,
    pgnAnswerOnRequest = 0x80, // J1939 receive
};

// One PGN_Record as the gateway reads it; a record no row fills keeps these values
// (PGN_Flags 1 in the transmit table).
struct PgnRecord
{
    quint32 CAN_Id = 0xFFFFFFFF;
    quint32 Send_Timer = 0xFFFFFFFF;
    quint32 Data_Timeout = 0xFFFFFFFF;
    quint16 Data_Position = 0;
    quint16 Start_Byte = 0;
    quint16 Data_Length = 0;
    quint32 Request_Time = 0;
    quint16 Multi_Packet = 0;
    quint8 PGN_Flags = 0;
};

struct PgnTables
{
    std::array<PgnRecord, pgnTableRecords> Rx_PGN_Table;
    std::array<PgnRecord, pgnTableRecords> Tx_PGN_Table;
    // In ms; from the time-out in seconds of "ParGen.xml".
    quint32 PGN_Data_Timeout = 0;
};

void Init_PGN_Tables(PgnTables &tables);

// Appends the 512 receive records, then the 512 transmit records. Returns
// position + 32,768.
qsizetype Write_PGN_Tables(const PgnTables &tables, qsizetype position, BankImage &image);

void Read_NMEA2000_Parameters(CompileState &state, PgnTables &tables);
void Read_NMEA2000_Frames(CompileState &state, PgnTables &tables);
void Read_J1939_Parameters(CompileState &state, PgnTables &tables);
void Read_J1939_Frames(CompileState &state, PgnTables &tables);

void Compile_J1939(CompileState &state);
void Compile_NMEA2000(CompileState &state);
