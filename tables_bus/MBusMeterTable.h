#pragma once

#include "tables_bus/MBusNetwork.h"

#include <QList>
#include <QString>

// The meter table of the M-Bus gateways as the compile builds it, apart from the file it is
// read from: the compile's records of the meters it takes, the place of their values in
// the data area and the limits of the table. The compile lays out the meters it read from
// "M_Bus.xml" with this code; the network editor lays out the network it holds with the
// same code, so that it shows, before anything is saved, where the compile would stop.
//
// The compile's records differ from the editor's on purpose: the gateway compiles only
// enabled meters that have an enabled variable, and the SNMP gateway's objects take fixed
// sizes.
namespace MBusCompile {

// The tail counts the meters in one byte.
inline constexpr int maxMeters = 255;
// Data addresses are stored in 16 bits.
inline constexpr quint32 dataAreaLimit = 65536;
// The unit text's length is stored in one byte.
inline constexpr int maxUnitText = 255;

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
    // The gateway joins the meters to its SNMP agent (mbusWithSnmpAgent of its row).
    bool withSnmpAgent = false;
    // SNMP_MAP: 1 "Variable", 0 "Fixed".
    int mapType = 0;
    // Working_mode 1: every meter's values share one window from byte 4.
    bool singleSlave = false;
    bool snmpAgent() const { return withSnmpAgent; }
    // The agent with the fixed map: the SNMP objects take fixed sizes.
    bool fixedSnmp() const { return snmpAgent() && mapType == 0; }
};

// The bytes a variable's value takes in the data area, without its scale byte.
quint32 valueSize(const TVariabile &variable, const Layout &layout);

// Where the values of the meters lie in the data area.
struct DataArea
{
    // The data addresses of each meter laid out, in order: every meter when the area fits,
    // else those before the first that ends past it.
    QList<TAdd_Nodo> addresses;
    // The address after the last value laid out.
    quint64 end = 0;
    // The largest address after a meter's values: the bytes of the area in use (in
    // single-slave mode every meter starts again at byte 4).
    quint64 used = 0;
    // The first meter (its index in the list laid out) whose values end past
    // dataAreaLimit, at overflowEnd; -1 when every meter fits.
    int overflowMeter = -1;
    quint64 overflowEnd = 0;
};

// Lays out nodes as the meter table places them, stopping at the first meter whose values
// end past dataAreaLimit: addresses are 16-bit in the table, so a larger area would point
// the gateway elsewhere.
DataArea layOutDataArea(const QList<TNodo> &nodes, const Layout &layout);

// The words for a meter that ends past the data area: "meter ID (number N in the order
// compiled) ends at byte E of the data area, which holds at most 65536 bytes."
QString dataAreaOverflowText(const QList<TNodo> &nodes, const DataArea &area);

// The words for a meter beyond maxMeters: "the meter table holds at most 255 meters."
QString tooManyMetersText();

// The words for a unit text longer than maxUnitText characters.
QString unitTextTooLongText(qsizetype length);

// The meters the compile takes from a network held in memory, as it takes them from the
// file the editor saves that network to: each enabled node with an enabled variable, its
// enabled variables, with what the layout and the limits of the table look at (address,
// state and identification bytes, the values' sizes, scale bytes and unit texts).
struct CompiledNetwork
{
    QList<TNodo> meters;
    // For each meter, the index of its node in the network.
    QList<int> sources;
    // Where the compile's reading would stop, the first place in file order: the node's
    // index in the network, the variable's in the node (-1 for the node itself) and why;
    // stopNode is -1 when the whole network is read. meters holds what came before.
    enum class Stop { None, TooManyMeters, UnitText };
    Stop stopLimit = Stop::None;
    int stopNode = -1;
    int stopVariable = -1;
    QString stop;
};
CompiledNetwork compiledMeters(const MBusNodes &nodes, const Layout &layout);

} // namespace MBusCompile
