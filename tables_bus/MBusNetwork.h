#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The M-Bus network of the M-Bus gateways (product types 10 and 21): one node per meter,
// each with the variables (values) read from it. Plain values: a node owns its variables,
// and copying a node copies them. No widgets; the editor, the communication settings,
// the compiler and the scanner's writers share these definitions.

// The SNMP trap settings of one SNMP object of the agent's M-Bus gateway: the node-state object
// (TNodo::NS, fields NS_CommName ... NS_Mnemonic), the identification-number object
// (TNodo::IN) and a variable's object (TVariabile::Var).
struct MBusSnmpSettings
{
    QString CommName;
    bool OnChange = false;
    bool OnTimer = false;
    qint32 Timer = 0;
    QString Desc;
    QString IP_Add;
    QString Mnemonic;

    bool operator==(const MBusSnmpSettings &) const = default;
};

// One value read from a meter. Coded fields hold the index of their list (below).
struct TVariabile
{
    bool Enable = true;
    QString Description;
    qint32 Type_Of_Data = 0;
    qint32 Function_Field = 0;
    qint32 Dimension = 0;
    qint32 Unita = 0;
    bool Scale = false;
    quint32 Storage_Number = 0;
    qint32 Tariff = 0;
    quint8 VIFE = 0;
    bool BCDtoINT = false;
    quint8 SWAP = 0;
    // Bytes of a variable-length value (Dimension 7).
    qint32 Length = 0;
    QString VIF_ASCII;
    bool TP_Mod_Regs = false;
    quint8 Position = 1;
    bool ForceInteger32 = false;
    quint8 Post_Operation = 0;
    bool Conv_Float = false;
    MBusSnmpSettings Var;

    bool operator==(const TVariabile &) const = default;
};

// One meter.
struct TNodo
{
    bool Enable = true;
    QString Description;
    qint32 Node_ID_Primary = 1;
    qint32 Node_ID_Secondary = 1;
    quint8 Send_SNK = 0;
    quint8 Reset_App = 0;
    QList<TVariabile> Var_List;
    quint8 Node_State = 0;
    quint8 Ident_Num = 0;
    quint8 BCDtoINT_IN = 0;
    qint32 Swap_Ident = 0;
    // 0: reached by its primary address, 1: by its secondary address.
    quint8 Node_ID_Type = 0;
    // 0: variables found "By Type", 1: "By Position".
    quint8 Var_List_Type = 0;
    // The answer is read for at most Cut_After + 1 frames.
    quint8 Cut_After = 0;
    MBusSnmpSettings NS;
    MBusSnmpSettings IN;

    bool operator==(const TNodo &) const = default;
};

using MBusNodes = QList<TNodo>;

// Ranges of the address kinds.
inline constexpr qint32 mbusPrimaryMax = 255;
inline constexpr qint32 mbusSecondaryMax = 99999999;

// The type of data "Time Point", whose value may take six bytes.
inline constexpr qint32 mbusTimePointType = 20;
// The type of data "VIF is in ASCII", whose unit text is VIF_ASCII.
inline constexpr qint32 mbusVifAsciiType = 21;
// The dimension "Variable Length", whose size is Length.
inline constexpr qint32 mbusVariableLengthDimension = 7;

// The address the node is reached by: secondary when Node_ID_Type is 1, else primary.
qint32 nodeAddress(const TNodo &node);

// Bytes a value of this Dimension takes: 1, 2, 4, 8, 3, 6, 4 for 0 to 6, length for 7,
// and 2 for any other value. Every reader of "M_Bus.xml" sizes values by this table.
qint32 dimensionBytes(qint32 dimension, qint32 length);

// The bytes of a variable in the data area as the editor counts them, without its scale
// byte: six for a time point that uses six bytes (every variable of a node listed "By
// Position" counts as one), else four when forced to a 32-bit integer or a float, else
// the bytes of its dimension.
qint32 variableBytes(const TNodo &node, const TVariabile &variable);

// The size of the data area the network fills: per enabled node its state byte and its
// 4-byte identification number where switched on, and per enabled variable its bytes
// plus its scale byte. An empty total counts as 1. The editor and the communication
// settings both count with this; only what they read from the file differs.
qint32 Calcola_Byte_Usati(const MBusNodes &nodes);

// The lists that edit the coded fields; a field holds the index of its item.
const QStringList &mbusTypeOfDataItems();    // 26 items
const QStringList &mbusFunctionFieldItems(); // 4 items
const QStringList &mbusDimensionItems();     // 8 items
const QStringList &mbusUnitItems();          // "0" to "10"
const QStringList &mbusVifeItems();          // 126 items
const QStringList &mbusPostOperationItems(); // 13 items
const QStringList &mbusSwapIdentItems();     // "None", "Type 1"
const QStringList &mbusVarListTypeItems();   // "By Type", "By Position"
const QStringList &mbusCutAfterItems();      // "1" to "250"
