#pragma once

#include "ByteRecord.h"
#include "CompileState.h"

#include "comm_settings/ParGenFieldWidths.h"

// The PROFINET / PROFIBUS slave gateway (product type 3), which loads a 2048-byte
// parameter block of its own, and the PROFINET / serial gateway (9).

namespace Profibus {
constexpr RecordField PROFINET_IP{"PROFINET_IP", 40, 4};
constexpr RecordField PROFINET_Subnet_Mask{"PROFINET_Subnet_Mask", 44, 4};
constexpr RecordField PROFINET_Gateway{"PROFINET_Gateway", 48, 4};
constexpr RecordField PROFIBUS_Slave_Address{"PROFIBUS_Slave_Address", 58, 1};
constexpr RecordField PROFIBUS_Flags{"PROFIBUS_Flags", 80, 4};
constexpr RecordField PROFIBUS_In_Size{"PROFIBUS_In_Size", 368, 4};
constexpr RecordField PROFIBUS_Out_Size{"PROFIBUS_Out_Size", 372, 4};
constexpr RecordField Station_Name{"Station_Name", 976, ParGenFieldWidth::stationName};
} // namespace Profibus

// Sets PROFIBUS_Parameters, the whole 2048-byte block, to its initial values.
void Init_PROFIBUS_Parameters(ByteRecord &PROFIBUS_Parameters);

void Compile_PROFIBUS_Slave(CompileState &state);
void Compile_Serial(CompileState &state);
