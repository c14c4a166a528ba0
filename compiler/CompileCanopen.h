#pragma once

#include "BankImage.h"
#include "CompileState.h"

#include <QList>

#include <array>

// The CANopen gateways, with a PROFINET side or an SNMP agent. The general block (where a
// second controller loads it, also the extended block) from "ParGen.xml"; six object
// tables from the SDO server, SDO client and PDO tables; where the master guards its nodes
// (ProductInfo::nodeGuarding), the node-guarding table and the restart mask.

// Records of the six object tables, in the order the gateway reads them.
enum class CanopenObjectTable {
    SdoServerRead,
    SdoServerWrite,
    SdoClientRead,
    SdoClientWrite,
    ReceivePdo,
    TransmitPdo,
};
inline constexpr int canopenObjectTableCount = 6;
inline constexpr std::array<int, canopenObjectTableCount> canopenObjectTableRecords = {
    512, 512, 256, 256, 128, 128};
inline constexpr int canopenObjectRecordSize = 32;
inline constexpr int nodeGuardRecords = 128;
inline constexpr int nodeGuardRecordSize = 4;
inline constexpr int restartNodeBits = 128;

// Object_Flags bits.
enum CanopenObjectFlag : quint8 {
    canopenWriteObject = 0x01, // SDO write rows and every transmit PDO
    canopenOnChange = 0x02,    // sent when its data change
    canopenAddId = 0x04,       // PDOs: "Add ID"
};

// One CANopen_Object_Record; a record no row fills keeps these values.
struct CanopenObjectRecord
{
    quint32 Cob_Id = 0;
    quint16 Index = 0;
    quint8 Sub_Index = 0;
    quint8 Device_Id = 0;
    quint32 Timing = 0;
    std::array<quint16, 8> Byte_Address = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                           0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    quint8 Data_Length = 0;
    quint8 Object_Flags = 0;
};

struct NodeGuardRecord
{
    quint16 Guard_Time = 0;
    quint8 Guard_Node_Id = 0;
    quint8 Life_Time_Factor = 0;
};

struct CanopenTables
{
    std::array<QList<CanopenObjectRecord>, canopenObjectTableCount> objects;
    std::array<NodeGuardRecord, nodeGuardRecords> Node_Guard_Table;

    QList<CanopenObjectRecord> &table(CanopenObjectTable t) { return objects[size_t(t)]; }
    const QList<CanopenObjectRecord> &table(CanopenObjectTable t) const
    {
        return objects[size_t(t)];
    }
};

// Every table at its initial records, the counts of the general block 0.
void Init_CANopen_Tables(CompileState &state, CanopenTables &tables);
void Read_CANopen_Parameters(CompileState &state);
// The object tables and their counts; where the master guards its nodes, the
// node-guarding table, its count and the restart mask. Rows beyond a table's records stop the compile.
void Read_CANopen_Tables(CompileState &state, CanopenTables &tables);

// Appends the 1,792 records of the six tables, whatever the counts. Returns
// position + 57,344.
qsizetype Write_CANopen_Tables(const CanopenTables &tables, qsizetype position, BankImage &image);
// Appends the 128 node-guarding records. Returns position + 512.
qsizetype Write_Node_Guard_Table(const CanopenTables &tables, qsizetype position, BankImage &image);

void Compile_CANopen(CompileState &state);
