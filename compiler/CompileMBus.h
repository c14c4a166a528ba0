#pragma once

#include "ByteRecord.h"
#include "CompileState.h"

#include "tables_bus/MBusMeterTable.h"
#include "tables_bus/MBusNetwork.h"

#include <QList>
#include <QString>

// The M-Bus gateways, with a PROFINET side or an SNMP agent. They load two 2048-byte
// parameter blocks of their own and the meter table, built twice: after block A in
// "bank.bin" and alone in "bank2.bin"; the agent's gateway also its SNMP objects in
// "bank3.bin".

// Every field set to its initial value, every other byte 0.
void Init_MBus_Block_A(ByteRecord &MBus_Block_A, const ProductInfo &product);
void Init_MBus_Block_B(ByteRecord &MBus_Block_B, const ProductInfo &product);

void Compile_MBus(CompileState &state);

// The compile's own reading of "M_Bus.xml"; its records, the layout of the data area and
// the limits of the meter table are MBusMeterTable's, which the network editor shares.
namespace MBusCompile {

// The meters the gateway polls, in file order: every child element of the root is a
// node, every child element of a node a variable. A node counts unless its Enable_Node
// is a number other than 1 (or no number), a variable only when its Enable is "1", and
// a node without such a variable is left out. Type, Fun_Field and Dim of a taken variable
// are required; a missing file is no meter. Raises CompileError naming the place.
QList<TNodo> readMBusNodes(const QString &path, const Layout &layout);

// The data addresses of every node, in order; *end is the address after the last value. A
// data area too large stops the compile with a message naming path, the file they came from.
QList<TAdd_Nodo> dataAddresses(const QList<TNodo> &nodes, const Layout &layout, const QString &path,
                               quint32 *end);

} // namespace MBusCompile
