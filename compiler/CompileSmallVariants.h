#pragma once

#include "ByteRecord.h"
#include "CompileState.h"

// The variant families whose tables are small or absent: EtherNet/IP (13; 35 with SNMP
// agent), PROFINET slave with SNMP agent (20), DMX (22, 29), PROFIBUS slave with SNMP
// agent (23) and Ethernet (31), which loads a 2048-byte parameter block of its own.

// Sets the Ethernet parameter block, the whole 2048 bytes, to its initial values.
void Init_Ethernet_Block(ByteRecord &Ethernet_Block);

void Compile_EtherNetIP(CompileState &state);
void Compile_PROFINET_SNMP(CompileState &state);
void Compile_DMX(CompileState &state);
void Compile_PROFIBUS_SNMP(CompileState &state);
void Compile_Ethernet(CompileState &state);
