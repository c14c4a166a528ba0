#pragma once

#include "ByteRecord.h"
#include "CompileState.h"

#include "tables_bus/MBusNetwork.h"

#include <QList>
#include <QString>

// The M-Bus gateways, with a PROFINET side or an SNMP agent. They load two 2048-byte
// parameter blocks of their own and the meter table, built twice: after block A in
// "bank.bin" and alone in "bank2.bin"; the agent's gateway also its SNMP objects in
// "bank3.bin".

// Every field set to its initial value, every other byte 0.
void Init_MBus_Block_A(ByteRecord &MBus_Block_A, int productType);
void Init_MBus_Block_B(ByteRecord &MBus_Block_B, int productType);

void Compile_MBus(CompileState &state);

// The compile's own reading of "M_Bus.xml" and the sizes it gives the data area. They
// differ from the editor's on purpose: the gateway compiles only enabled meters that have
// an enabled variable, and the SNMP gateway's objects take fixed sizes.
namespace MBusCompile {

struct TVariabile
{
    quint8 Type_Of_Data = 0;
    quint8 Function_Field = 0;
    quint8 Dimension = 0;
    quint8 Unita = 0;
    quint8 Scale = 0;
    quint32 Storage_Num = 0;
    quint32 Tarif = 0;
    quint8 VIFE = 0;
    quint8 Options = 0; // flags below
    quint8 Length = 0;
    quint8 Len_VIF_ASCII = 0;
    quint32 Address_VIF_ASCII = 0;
    QString VIF_ASCII;
    quint8 Position = 1;
    quint8 Post_Ope = 0;
    // The trap settings of its SNMP object (the agent's gateway, objects not mapped by table).
    MBusSnmpSettings snmp;
};

enum Option : quint8 {
    BCDtoINT = 1,
    SWAP = 2,
    TP_Mod_Regs = 4,
    ForceInteger32 = 8,
    Conv_Float = 16,
};

struct TNodo
{
    quint32 ID = 0;
    quint8 SND_NKE = 0;
    quint8 Reset_App = 0;
    quint32 Add = 0;
    quint8 Node_State = 0;
    quint8 Ident_Num = 0;
    quint8 BCDtoINT_IN = 0;
    quint8 Swap_IN = 0;
    quint8 ID_Type = 0;
    quint8 Var_Type = 0;
    quint8 Cut_After = 0;
    QList<TVariabile> Vars;
    // The trap settings of its node-state and identification-number objects.
    MBusSnmpSettings nodeState, identNum;
};

struct TAdd_Nodo
{
    quint32 Add_NS = 0;
    quint32 Add_IN = 0;
    quint32 Add_Start_Var = 0;
};

// How the network is compiled for a product type and its "ParGen.xml".
struct Layout
{
    int productType = 10;
    // SNMP_MAP: 1 "Variable", 0 "Fixed".
    int mapType = 0;
    // Working_mode 1: every meter's values share one window from byte 4.
    bool singleSlave = false;
    // The gateway with the SNMP agent (its row's snmpAgent).
    bool snmpAgent() const;
    // The agent with the fixed map: the SNMP objects take fixed sizes.
    bool fixedSnmp() const { return snmpAgent() && mapType == 0; }
};

// The meters the gateway polls, in file order: every child element of the root is a
// node, every child element of a node a variable. A node counts unless its Enable_Node
// is a number other than 1 (or no number), a variable only when its Enable is "1", and
// a node without such a variable is left out. Type, Fun_Field and Dim of a taken variable
// are required; a missing file is no meter. Raises CompileError naming the place.
QList<TNodo> readMBusNodes(const QString &path, const Layout &layout);

// The bytes a variable's value takes in the data area, without its scale byte.
quint32 valueSize(const TVariabile &variable, const Layout &layout);

// The data addresses of every node, in order; *end is the address after the last value. A
// data area too large stops the compile with a message naming path, the file they came from.
QList<TAdd_Nodo> dataAddresses(const QList<TNodo> &nodes, const Layout &layout, const QString &path,
                               quint32 *end);

} // namespace MBusCompile
