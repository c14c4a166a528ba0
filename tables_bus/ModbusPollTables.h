#pragma once

#include "shared/ProductTable.h"
#include "shared/TableEditorCore.h"

#include <memory>

// The poll tables of the Modbus master gateways: the read polls, whose data the gateway
// stores into its read byte area, and the write polls, whose data it takes from its
// write byte area and sends to a slave. The RTU masters keep them in
// "ModbusM_SetAccess.xml", the TCP masters in "ModbusTCPM_SetAccess.xml", each file with a
// Modbus_Read and a Modbus_Write section.
// The compiler and the advanced-functions dialog read these files too.

enum class ModbusPollFile { Rtu, Tcp };

// Grid 0 holds the read polls, grid 1 the write polls.
constexpr int modbusReadGrid = 0;
constexpr int modbusWriteGrid = 1;

// The columns of the four poll tables, in the order of the grids and of the attributes in
// the file; the row numbers stand before them, in column 0. The RTU tables have the Enable
// box, the TCP tables the slave's address and port, the write tables OnChange and
// Force_F16.
enum class PollColumn {
    Enable,
    IP_Address,
    Port,
    Slave_ID,
    Type,
    Address,
    NPoint,
    PollTime,
    OnChange,
    MaxError,
    Position,
    Bit,
    Swap,
    Swap_Word,
    Format_SNMP,
    Force_F16,
    Mnemonic,
};
constexpr int pollColumnCount = int(PollColumn::Mnemonic) + 1;

// Whether the table of a file and grid has the column.
constexpr bool pollTableHas(ModbusPollFile file, int grid, PollColumn column)
{
    switch (column) {
    case PollColumn::Enable:
        return file == ModbusPollFile::Rtu;
    case PollColumn::IP_Address:
    case PollColumn::Port:
        return file == ModbusPollFile::Tcp;
    case PollColumn::OnChange:
    case PollColumn::Force_F16:
        return grid == modbusWriteGrid;
    default:
        return true;
    }
}

// The grid column of a column of the table; -1 where the table has none.
constexpr int pollColumn(ModbusPollFile file, int grid, PollColumn column)
{
    if (!pollTableHas(file, grid, column))
        return -1;
    int number = 1;
    for (int before = 0; before < int(column); ++before) {
        if (pollTableHas(file, grid, PollColumn(before)))
            ++number;
    }
    return number;
}

constexpr int rtuReadColumn(PollColumn column)
{
    return pollColumn(ModbusPollFile::Rtu, modbusReadGrid, column);
}
constexpr int rtuWriteColumn(PollColumn column)
{
    return pollColumn(ModbusPollFile::Rtu, modbusWriteGrid, column);
}
constexpr int tcpReadColumn(PollColumn column)
{
    return pollColumn(ModbusPollFile::Tcp, modbusReadGrid, column);
}
constexpr int tcpWriteColumn(PollColumn column)
{
    return pollColumn(ModbusPollFile::Tcp, modbusWriteGrid, column);
}

// Data rows of each grid.
constexpr int rtuPollRows = 512;
constexpr int tcpPollRows = 480;

// What an editor derives at every show and its rules and layout read: the sizes of the
// two byte areas and the SNMP map type (Select_Type_Map; 1 is the dynamic map, whose
// objects come from the SNMP table instead of the polls' Format SNMP).
struct ModbusPollEditorState
{
    qint32 NByte_IN = 1024;  // read byte area; bounds the read table
    qint32 NByte_OUT = 1024; // write byte area; bounds the write table
    int Select_Type_Map = 0;
    bool shown = false; // a load has run since the editor was created
};

// The state of an editor just created, before its first show.
ModbusPollEditorState initialPollEditorState(ModbusPollFile file, const ProductInfo &product);

// The map type as the editor's Hide_Columns takes it: types with Format SNMP start at 1
// and, for 18 (RTU) and 19 (TCP), take SNMP_MapType of the configuration's "ParGen.xml"
// (readSnmpMapType); a file that cannot be read keeps 1. Every other type: 0.
int pollEditorSelectTypeMap(ModbusPollFile file, const ProductInfo &product,
                            const Configuration &configuration);

// Reads the two byte areas from the configuration's "ParGen.xml" (crossed: the element named IN
// bounds the write table): RTU types 4 and 25 from MODBUS_MASTER_NB_IN / _NB_OUT, TCP type 11 from
// MODBUS_TCP_MASTER_NB_IN / _NB_OUT, 512 when the file or an element is missing or holds
// no number; every other type 1024 both. A file that cannot be read: false, the
// fallbacks, and its error.
bool readPollEditorLimits(ModbusPollFile file, const ProductInfo &product,
                          const Configuration &configuration, ModbusPollEditorState *state,
                          QString *error);

// Whether the Format SNMP columns are shown, and the client width of the editor.
bool formatSnmpShown(ModbusPollFile file, const ProductInfo &product,
                     const ModbusPollEditorState &state);
int pollEditorClientWidth(ModbusPollFile file, const ProductInfo &product,
                          const ModbusPollEditorState &state);

// The version named in the file's comment for a gateway: its firmware's.
QString pollTableVersion(ModbusPollFile file, const ProductInfo &product);

// True when text is not a valid dotted IPv4 address: exactly four parts separated by
// points, each an integer text (IntText) from 0 to 255; the empty text is invalid.
bool Check_IP_Address(const QString &text);

// Whether a row of a table polls bits: its Type, trimmed and upper-cased, is "COIL
// STATUS" or, in the read table, "INPUT STATUS".
bool isBitPollType(const QString &type, bool readTable);

// The rules of both tables (Controllo_dati): the read table first; in each, rows up to
// the first blank key, disabled rows (RTU) skipped.
TableCheckResult checkModbusPolls(ModbusPollFile file, const ProductInfo &product,
                                  const TableEditorCore &core, const ModbusPollEditorState &state);

// The editor as data: file, columns, loader, rules, texts, pages and size. The state is
// shared with the editor, which reads it for its fields. Every load reads the limits from
// the configuration as it is then, so it must outlive the spec (the run's open one).
TableEditorSpec modbusPollEditorSpec(ModbusPollFile file, const ProductInfo &product,
                                     const Configuration &configuration,
                                     std::shared_ptr<ModbusPollEditorState> state);
