#pragma once

#include "CompileState.h"

// The Modbus gateways: RTU master (4, 25, 2004; 18, 30, 1018 with SNMP agent), RTU slave
// (5, 26; 16), TCP master (11; 19) and TCP slave (12; 17).
void Compile_Modbus_Master(CompileState &state);
void Compile_Modbus_Slave(CompileState &state);
void Compile_Modbus_TCP_Master(CompileState &state);
void Compile_Modbus_TCP_Slave(CompileState &state);
