#pragma once

#include "CompileState.h"

// The CAN 2.0 gateways (product types 0, 27; 15, 34 with SNMP agent), the DeviceNet
// master (1) and the DeviceNet slave (2).
void Compile_CAN(CompileState &state);
void Compile_DeviceNet_Master(CompileState &state);
void Compile_DeviceNet_Slave(CompileState &state);
