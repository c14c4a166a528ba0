#pragma once

#include "ByteRecord.h"
#include "CompileState.h"

// The M-Bus gateways: product types 10 and 21 (21 with SNMP agent). They load two
// 2048-byte parameter blocks of their own and the meter table, built twice: after block
// A in "bank.bin" and alone in "bank2.bin".

// Every field set to its initial value, every other byte 0.
void Init_MBus_Block_A(ByteRecord &MBus_Block_A, int productType);
void Init_MBus_Block_B(ByteRecord &MBus_Block_B, int productType);

void Compile_MBus(CompileState &state);
