#pragma once

#include "BankImage.h"
#include "BlockLayouts.h"
#include "ByteRecord.h"

#include <QByteArray>
#include <QString>

struct CompileState;
class ParameterFile;

// The two SNMP map tables of the SNMP variants: 256 object records of 48 bytes for the
// read objects and as many for the write objects, always written whole (24,576 bytes).
constexpr int snmpObjectRecordSize = SnmpObject::recordSize;
constexpr int snmpMapTableRecords = 256;
// Community names and descriptions keep their first 15 characters: the 16th byte of
// their fields stays 0 for the agent.
constexpr int snmpObjectTextChars = 15;

struct SnmpMapTables
{
    ByteRecord SNMP_Read_Table{"SNMP_Read_Table", snmpMapTableRecords *snmpObjectRecordSize};
    ByteRecord SNMP_Write_Table{"SNMP_Write_Table", snmpMapTableRecords *snmpObjectRecordSize};
    // Records filled from the start of each table by the last Read_SNMP_Trap_Map.
    int readCount = 0;
    int writeCount = 0;
};

// Bits of the flags byte of an object record.
namespace SnmpObjectFlag {
constexpr quint8 OnChange = 0x01;
constexpr quint8 OnCommand = 0x02;
constexpr quint8 OnTimer = 0x04;
constexpr quint8 Integer = 0x08;
} // namespace SnmpObjectFlag

// One SNMP object as the agent reads it: the record of the map tables and of the M-Bus
// gateway's per-meter object table.
struct SnmpObjectRecord
{
    quint16 Position = 0; // byte address of the value in the data area
    quint16 Bit = 0;
    quint16 NumBits = 0;
    quint8 Conversion = 0;
    quint8 flags = 0;
    quint32 Time = 0;
    QString communityName;
    QString description;
    quint32 ipAddress = 0; // octet 1 in the top byte, so the file holds octet 4 first
};

// The 48 bytes of a record, every field little-endian; community name and description
// one byte per character (the low 8 bits of each UTF-16 code unit), cut to their first
// 15 characters, the rest of their 16-byte fields 0.
QByteArray snmpObjectRecordBytes(const SnmpObjectRecord &record);

// Every record of both tables 0; the counts 0.
void Init_SNMP_Map_Tables(SnmpMapTables &tables);

// Code of a conversion text, compared after trimming and with a to z upper-cased:
// "Float" 1, "Float * 10" 2, "Float * 100" 3, "Float / 10" 4, "Float / 100" 5,
// "Float * 1000" 6, "Float / 1000" 7, "Int * 1000" 8, "Int * 100" 9, "Int * 10" 10;
// anything else ("None" among them) 0.
quint8 Conversion_Code(const QString &text);

// The IP address of an object: a dotted text whose octets give the number octet 1 x
// 2^24 + ... + octet 4; an octet that is not 0 to 255 gives 0, and an empty or missing
// text 0.0.0.0.
quint32 snmpObjectIpAddress(const QString &text);

// Reads the enabled rows of "SNMP_Trap.xml" (configuration.File_SNMP_Trap) into state.snmpMaps,
// packed from the first record, and sets the counts, the device addresses of the two
// tables and the copies of the counts where the product type's gateway keeps them. The
// M-Bus / SNMP gateway (21) keeps counts and addresses in M-Bus block B, which it must
// pass. A missing file or section reads as no object; more than 256 enabled rows in a
// section stop the compile with a message naming the file, the row and the limit.
void Read_SNMP_Trap_Map(CompileState &state, ByteRecord *MBus_Block_B = nullptr);

// Appends the read table, then the write table. Returns position + 24,576.
qsizetype Write_SNMP_Map_Tables(const SnmpMapTables &tables, qsizetype position, BankImage &image);

// The SNMP agent group of "ParGen.xml": protocol versions, SNMPv3 user, security level,
// pass phrases and their modes, contact and location, as every SNMP variant encodes them.
// The texts are kept as the bytes their fields receive.
struct SnmpAgentGroup
{
    // 1 SNMPv1, 2 SNMPv2c, 4 SNMPv3, 0x10 authentication, 0x20 privacy, 0x40 MD5,
    // 0x80 SHA, 0x100 DES, 0x200 AES.
    quint32 SNMP_Flags = 0;
    QByteArray user;
    QByteArray authKey;
    QByteArray privKey;
    QByteArray contact;
    QByteArray location;
};

// Where a variant keeps the group: six fields of one record.
struct SnmpAgentFields
{
    RecordField flags;    // 4 bytes
    RecordField user;     // 20 bytes
    RecordField authKey;  // 16 bytes
    RecordField privKey;  // 16 bytes
    RecordField contact;  // 16 bytes
    RecordField location; // 16 bytes
};

// The group's fields in the general block, the extended block and M-Bus block B.
extern const SnmpAgentFields generalSnmpAgentFields;
extern const SnmpAgentFields extendedSnmpAgentFields;
extern const SnmpAgentFields mbusBlockBSnmpAgentFields;

// Reads the group from "ParGen.xml". A missing element leaves its bits unset and its
// text empty. A text longer than its field (a hand-edited file; the settings dialog
// keeps them shorter) stops the compile with a message naming the element, never the
// text: the pass phrases are secrets.
SnmpAgentGroup Read_SNMP_Agent_Group(const ParameterFile &file);

// Stores the group into its six fields of record.
void Set_SNMP_Agent_Group(ByteRecord &record, const SnmpAgentGroup &group,
                          const SnmpAgentFields &fields);
