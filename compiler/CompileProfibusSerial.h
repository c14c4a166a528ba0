#pragma once

#include "BlockLayouts.h"
#include "ByteRecord.h"
#include "CompileState.h"

// The PROFINET / PROFIBUS slave gateway (product type 3), which loads a 2048-byte
// parameter block of its own, and the PROFINET / serial gateway (9).

// Sets PROFIBUS_Parameters, the whole 2048-byte block, to its initial values.
void Init_PROFIBUS_Parameters(ByteRecord &PROFIBUS_Parameters);

void Compile_PROFIBUS_Slave(CompileState &state);
void Compile_Serial(CompileState &state);
