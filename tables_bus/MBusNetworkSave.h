#pragma once

#include "shared/ProductTable.h"
#include "tables_bus/MBusNetwork.h"

#include <QString>

// What the M-Bus network editor takes from "ParGen.xml" at every load, its byte budget on
// OK, and the save of "M_Bus.xml" (with, for the automatic output size, "ParGen.xml").

struct MBusEditorSettings
{
    // The output size follows the byte count (PROFINET_AUTO_CALC_BYTE "1"; PROFINET only).
    bool Auto_Calc_Byte_Used = false;
    // Working_mode: 0 normal mode, 1 single-slave mode.
    qint32 Working_Mode = 0;
    // The output size set in the communication settings (PROFINET_NB_OUT).
    qint32 Num_Byte_Par_Gen = 1439;
    // 1 when the values go through the SNMP object tables (SNMP_MAP "VARIABLE"); always 1
    // without an agent.
    qint32 Map_Type_MbusSnmp = 1;
};

// The SNMP map type of "ParGen.xml" at parGenPath: 1 when SNMP_MAP says "VARIABLE", else
// 0, also without the file or the element. A file that cannot be read gives 0 and its
// error in *error.
qint32 Read_Map_Type(const QString &parGenPath, QString *error = nullptr);

// The editor's settings for the gateway from "ParGen.xml" at parGenPath. The gateway with
// the SNMP agent: no automatic count, normal mode, 1024 bytes and the map type of the file.
// Other types: map type 1 and the three elements, each falling back on its own (normal
// mode, 1439 bytes) when missing or no number. A file that cannot be read leaves every
// default and puts its error in *error.
MBusEditorSettings readMBusEditorSettings(const ProductInfo &product, const QString &parGenPath,
                                          QString *error = nullptr);

enum class MBusBudgetVerdict {
    Pass,
    // Nothing is saved; the message says why.
    Refused,
    // The message is shown as a warning and the save goes on.
    Warned,
};

struct MBusBudget
{
    MBusBudgetVerdict verdict = MBusBudgetVerdict::Pass;
    QString message;
};

// The budget of a byte count on OK: the agent's data area holds 1024 bytes; the others 1439
// with the automatic count, any count in single-slave mode without it, and in normal mode
// with the size set by hand are only warned beyond Num_Byte_Par_Gen.
MBusBudget checkMBusBudget(const ProductInfo &product, const MBusEditorSettings &settings,
                           qint32 count);

// The editor's save on OK: "M_Bus.xml" at mbusPath and, when the automatic count is on
// and "ParGen.xml" exists at parGenPath, that file with PROFINET_NB_OUT set to count and
// nothing else changed. Both are written together, all or nothing. False with *error, and
// no file touched, when either cannot be built or written.
bool saveMBusNetwork(const MBusNodes &nodes, const ProductInfo &product,
                     const MBusEditorSettings &settings, qint32 count, const QString &mbusPath,
                     const QString &parGenPath, QString *error);
