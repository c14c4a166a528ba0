#pragma once

#include "ByteRecord.h"
#include "ConfigReaders.h"
#include "ParameterBlocks.h"

// Steps that the parameter readers of most drivers take alike on the general block and,
// for the gateways that load one, the extended block.

// One field of the general block copied into a field of the extended block.
void copyU8(const ByteRecord &g, ByteRecord &e, const RecordField &from, const RecordField &to);
void copyU16(const ByteRecord &g, ByteRecord &e, const RecordField &from, const RecordField &to);
void copyU32(const ByteRecord &g, ByteRecord &e, const RecordField &from, const RecordField &to);
void copyBytes(const ByteRecord &g, ByteRecord &e, const RecordField &from, const RecordField &to);

// The four mode bytes of the general block.
struct ModeBytes
{
    quint8 mode0 = 0;
    quint8 mode1 = 0;
    quint8 mode2 = 0;
    quint8 mode3 = 0;
};

// Option_Flags cleared and the mode bytes set; the service port keeps its value.
void setModes(ByteRecord &g, ModeBytes modes);
// The same with the service port.
void setModes(ByteRecord &g, ModeBytes modes, quint16 applicationPort);

// Mode_0, Mode_1, Mode_3 and the service port of the general block into the extended
// block, which has no Mode_2 of its own to follow.
void copyModes(const ByteRecord &g, ByteRecord &e);

// The PROFINET address group of "ParGen.xml" into the general block, and into the
// extended block when the gateway loads one.
void setProfinetAddress(ByteRecord &g, const ParameterFile &file);
void setProfinetAddress(ByteRecord &g, ByteRecord &e, const ParameterFile &file);

// The station name into the Station_Name fields of both blocks.
void setStationNames(ByteRecord &g, ByteRecord &e, const ParameterFile &file);

// The other Ethernet side of the EtherNet/IP, SNMP and Ethernet gateways, and the SNMP
// agent's own box: the same form as the PROFINET group, with its own defaults.
AddressOctets readSecondAddress(const ParameterFile &file, const char *prefix);

// The SNMP agent's own box, which an agent beside a PROFINET side has: its address group into
// the Second_ fields of the general block (and of the extended block, when given) and its
// station name into SNMP_Station_Name.
void setSnmpAgentBox(ByteRecord &g, ByteRecord *e, const ParameterFile &file);

// The PROFINET area sizes of the general block into the extended block.
void copySizes(const ByteRecord &g, ByteRecord &e);

// The bit rate and parity of the serial line (the Modbus master's, the serial side's) into
// both copies of the general block and every copy of the extended block.
void setSerialLine(ByteRecord &g, ByteRecord &e, quint32 bitRate, quint16 parity);

// The bit rate of a J1939, NMEA 2000 or CANopen bit-rate index (the three offer the same
// nine rates); 250,000 for an unknown index.
quint32 canBusBitRate(qint32 index);

// A number behind a check box (the address of a PROFINET area the gateway reports
// through, for one): the number plus 1 while the box is set, so that 0 says "off". A
// missing number gives 0, one that is no number 1.
quint32 enabledAddressPlusOne(const ParameterFile &file, const char *enable, const char *address);

// "PROFINET_PORT" as the tunnelling port: the gateway's own PROFINET and service ports
// cannot carry the tunnel, so they read as fallback, as a missing element does.
quint16 readTunnelPort(const ParameterFile &file, quint16 fallback);
