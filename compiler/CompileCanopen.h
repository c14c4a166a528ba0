#pragma once

#include "CompileState.h"

// The CANopen gateways: product types 8, 24 and 33 (33 with SNMP agent).
void Compile_CANopen(CompileState &state);
