#pragma once

#include "BankImage.h"
#include "ByteRecord.h"

struct CompileState;

// The two SNMP map tables of the SNMP variants: 256 object records of 48 bytes for the
// read objects and as many for the write objects, always written whole (24,576 bytes).
constexpr int snmpObjectRecordSize = 48;
constexpr int snmpMapTableRecords = 256;

struct SnmpMapTables
{
    ByteRecord SNMP_Read_Table{"SNMP_Read_Table", snmpMapTableRecords *snmpObjectRecordSize};
    ByteRecord SNMP_Write_Table{"SNMP_Write_Table", snmpMapTableRecords *snmpObjectRecordSize};
};

// Every record of both tables 0.
void Init_SNMP_Map_Tables(SnmpMapTables &tables);

// Driver plug-in point: the SNMP object compiler ("SNMP_Trap.xml" into state.snmpMaps,
// their counts and device addresses) belongs here. Until it is in, the tables keep their
// initial records and the counts and addresses their defaults.
void Read_SNMP_Trap_Map(CompileState &state);

// Appends the read table, then the write table. Returns position + 24,576.
qsizetype Write_SNMP_Map_Tables(const SnmpMapTables &tables, qsizetype position, BankImage &image);
