#pragma once

#include "tables_bus/MBusMeterTable.h"
#include "tables_bus/MBusNetwork.h"

#include "shared/ProductTable.h"

#include <QString>

#include <optional>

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

// The output size that the communication settings give the byte count: the agent's data
// area of 1024 bytes and, with the automatic count, the largest PROFINET output of 1439
// bytes, both refused beyond; in normal mode with the size set by hand that size, only
// warned beyond; none in single-slave mode without the automatic count.
struct MBusOutputBudget
{
    std::optional<qint32> bytes;
    // A count beyond bytes is refused, not only warned.
    bool refused = false;
};
MBusOutputBudget mbusOutputBudget(const ProductInfo &product, const MBusEditorSettings &settings);

// The budget of a byte count on OK: the agent's data area holds 1024 bytes; the others 1439
// with the automatic count, any count in single-slave mode without it, and in normal mode
// with the size set by hand are only warned beyond Num_Byte_Par_Gen.
MBusBudget checkMBusBudget(const ProductInfo &product, const MBusEditorSettings &settings, qint32 count);

// How the compile lays out the meter table for the gateway with these settings of
// "ParGen.xml".
MBusCompile::Layout mbusCompileLayout(const ProductInfo &product, const MBusEditorSettings &settings);

// The network against every limit that Update Device's compile enforces on it, as the
// editor shows it before the compile: the meter table's data area laid out by the
// compile's own code, and the first place where the compile would stop.
struct MBusTableCheck
{
    // The meters the compile takes and the bytes their values fill in the data area (up
    // to the meter where it stops).
    int meters = 0;
    quint64 dataAreaBytes = 0;
    // Which limit stops the compile, first in the compile's order.
    enum class Stop { None, TooManyMeters, UnitText, DataArea };
    Stop limit = Stop::None;
    // Why the compile would stop, in the compile's words; empty when it takes the network.
    QString stop;
    // The node of the network where it stops, and the variable where a variable stops it;
    // -1 when it does not.
    int stopNode = -1;
    int stopVariable = -1;
};
MBusTableCheck checkMeterTable(const MBusNodes &nodes, const ProductInfo &product,
                               const MBusEditorSettings &settings);

// The editor's save on OK: "M_Bus.xml" at mbusPath and, when the automatic count is on
// and "ParGen.xml" exists at parGenPath, that file with PROFINET_NB_OUT set to count and
// nothing else changed. Both are written together, all or nothing. False with *error, and
// no file touched, when either cannot be built or written.
bool saveMBusNetwork(const MBusNodes &nodes, const ProductInfo &product, const MBusEditorSettings &settings,
                     qint32 count, const QString &mbusPath, const QString &parGenPath,
                     QString *error);
