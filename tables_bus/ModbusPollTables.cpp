/*
 * Builds the editor for the read and write polls of a Modbus master, over RTU or TCP, from tables
 * of columns, texts and limits. The spec hands the generic table editor its columns and a set of
 * callbacks that share one state object. At each load the state takes the map type and the byte
 * areas; the visible columns, the window width and the row check then follow from it. Both
 * protocols go through the same row rules and differ only in the numbers passed in.
 */
#include "ModbusPollTables.h"

#include "shared/GridColumns.h"
#include "shared/IntText.h"
#include "shared/ParGenLimit.h"
#include "shared/ProductTable.h"
#include "shared/RowRules.h"
#include "shared/SharedRoutines.h"
#include "shared/SnmpButtonState.h"
#include "shared/ULanguage.h"

namespace {

// UI_Texts base of the TCP editor (Ind_Lang): its texts stand from here on.
constexpr int tcpText = 654;

// isBitPollType compares with the capitals of "Coil Status" and "Input Status", so a change to
// these texts has to be made there as well.
const QStringList readTypes = {QStringLiteral("Coil Status"), QStringLiteral("Input Status"),
                               QStringLiteral("Holding Register"),
                               QStringLiteral("Input Register")};
// Modbus inputs are read-only, so the write table offers only coils and holding registers.
const QStringList writeTypes = {QStringLiteral("Coil Status"), QStringLiteral("Holding Register")};

// The SNMP data formats a poll's value may be offered in; the TCP gateways also know the
// 8-byte integers.
const QStringList rtuFormats = {QStringLiteral("Byte"),
                                QStringLiteral("Int 1 byte"),
                                QStringLiteral("Int 2 bytes"),
                                QStringLiteral("Int 4 bytes"),
                                QStringLiteral("Octet String"),
                                QStringLiteral("Float to Int 1 byte"),
                                QStringLiteral("Float to Int 2 bytes"),
                                QStringLiteral("Float to Int 4 bytes")};
const QStringList tcpFormats = {QStringLiteral("Byte"),
                                QStringLiteral("Int 1 byte"),
                                QStringLiteral("Int 2 bytes"),
                                QStringLiteral("Int 4 bytes"),
                                QStringLiteral("Int 8 bytes"),
                                QStringLiteral("Octet String"),
                                QStringLiteral("Float to Int 1 byte"),
                                QStringLiteral("Float to Int 2 bytes"),
                                QStringLiteral("Float to Int 4 bytes"),
                                QStringLiteral("Float to Int 8 bytes")};

// Whether the type polls into this file: its Modbus master polls over RTU or over TCP.
bool pollsIn(ModbusPollFile file, const ProductInfo &product)
{
    switch (file) {
    case ModbusPollFile::Rtu:
        return product.has(ProductFamily::ModbusMaster);
    case ModbusPollFile::Tcp:
        return product.has(ProductFamily::ModbusTcpMaster);
    }
    return false;
}

// The types whose polls name the data types of the agent's objects (Format_SNMP) in file.
QList<int> formatSnmpTypes(ModbusPollFile file)
{
    QList<int> types;
    for (const ProductInfo &product : productRows()) {
        if (pollsIn(file, product) && pollsNameSnmpObjects(product))
            types.append(product.type);
    }
    return types;
}

bool hasFormatSnmp(ModbusPollFile file, const ProductInfo &product)
{
    // Both conditions are needed: a type may poll into the other file only, or poll without naming
    // objects of an agent.
    return pollsIn(file, product) && pollsNameSnmpObjects(product);
}

// The column kinds the two tables share, with the attribute names of the file. Every
// attribute without a load default is required: a row without it ends the load.
GridColumn requiredText(int header, const char *attribute, int width)
{
    return required(textColumn(header, attribute, width));
}

GridColumn flag(int header, const char *attribute, int width)
{
    // A row stored without the attribute loads as "N" instead of ending the load.
    return withDefault(checkColumn(header, attribute, width), QStringLiteral("N"));
}

GridColumn type(int header, int width, bool readTable)
{
    return required(dropDownColumn(header, "Type", width, readTable ? readTypes : writeTypes));
}

GridColumn position(int header, int width)
{
    // Its items follow the byte area, set at every load.
    return required(dropDownColumn(header, "Position", width, {}));
}

GridColumn startBit(int header, int width)
{
    return required(dropDownColumn(header, "Bit", width, numberChoices(8)));
}

GridColumn formatSnmp(ModbusPollFile file, int header, int width, const ProductInfo &product,
                      const std::shared_ptr<ModbusPollEditorState> &state)
{
    // Three things are decided separately here: the list of formats follows the file, the types
    // that store the attribute come from the product table, and whether the column is seen is
    // asked of the shared state. The condition holds the state itself and not a copy of its map
    // type, so a later load can change the answer.
    const bool rtu = file == ModbusPollFile::Rtu;
    GridColumn c =
        withDefault(dropDownColumn(header, "Format_SNMP", width, rtu ? rtuFormats : tcpFormats),
                    QStringLiteral("Byte"));
    c = storedFor(c, formatSnmpTypes(file));
    return shownWhen(
        c, [file, product = &product, state] { return formatSnmpShown(file, *product, *state); });
}

// A column's header text and width in one table; text 0 where the table has no such column.
struct PollColumnLook
{
    int text = 0;
    int width = 0;
};

// The four tables: RTU read, RTU write, TCP read, TCP write.
constexpr int pollTableCount = 4;

constexpr int pollTableIndex(ModbusPollFile file, int grid)
{
    // Gives the place in every looks array: RTU read 0, RTU write 1, TCP read 2, TCP write 3. The
    // order of the braces in the tables below depends on it.
    return (file == ModbusPollFile::Tcp ? 2 : 0) + (grid == modbusWriteGrid ? 1 : 0);
}

// One column with its look in each of the four tables, indexed by pollTableIndex. An empty pair of
// braces leaves the text at 0 and so marks the column as absent from that table.
struct PollColumnRow
{
    PollColumn column;
    const char *attribute;
    PollColumnLook looks[pollTableCount];
};

// A short name that keeps the tables below readable: k + 8 is text 662.
constexpr int k = tcpText;

// The row numbers of the four tables.
constexpr PollColumnLook rowNumberLooks[pollTableCount] = {
    {255, 32}, {265, 32}, {k + 8, 32}, {k + 20, 32}};

// Every column of the four tables, in PollColumn order.
constexpr PollColumnRow pollColumnRows[pollColumnCount] = {
    {PollColumn::Enable, "Enable", {{1849, 48}, {1850, 48}, {}, {}}},
    {PollColumn::IP_Address, "IP_Address", {{}, {}, {k + 9, 110}, {k + 21, 110}}},
    {PollColumn::Port, "Port", {{}, {}, {k + 10, 40}, {k + 22, 40}}},
    {PollColumn::Slave_ID, "Slave_ID", {{256, 58}, {266, 58}, {k + 11, 52}, {k + 23, 52}}},
    {PollColumn::Type, "Type", {{257, 118}, {267, 110}, {k + 12, 110}, {k + 24, 104}}},
    {PollColumn::Address, "Address", {{258, 60}, {268, 56}, {k + 13, 56}, {k + 25, 56}}},
    {PollColumn::NPoint, "NPoint", {{259, 56}, {269, 52}, {k + 14, 52}, {k + 26, 52}}},
    {PollColumn::PollTime, "PollTime", {{260, 66}, {270, 60}, {k + 15, 60}, {k + 27, 60}}},
    {PollColumn::OnChange, "OnChange", {{}, {271, 70}, {}, {k + 28, 70}}},
    {PollColumn::MaxError, "MaxError", {{261, 66}, {272, 62}, {k + 16, 62}, {k + 29, 62}}},
    {PollColumn::Position, "Position", {{262, 62}, {273, 56}, {k + 17, 56}, {k + 30, 56}}},
    {PollColumn::Bit, "Bit", {{263, 60}, {274, 58}, {k + 18, 58}, {k + 31, 58}}},
    {PollColumn::Swap, "Swap", {{812, 44}, {813, 44}, {911, 40}, {912, 40}}},
    {PollColumn::Swap_Word, "Swap_Word", {{951, 70}, {952, 72}, {953, 72}, {954, 72}}},
    {PollColumn::Format_SNMP, "Format_SNMP", {{907, 140}, {908, 140}, {913, 140}, {914, 140}}},
    {PollColumn::Force_F16, "Force_F16", {{}, {1827, 64}, {}, {1851, 64}}},
    {PollColumn::Mnemonic, "Mnemonic", {{264, 150}, {275, 100}, {k + 19, 80}, {k + 32, 80}}},
};

// Each row stands at its column, and has a look exactly in the tables that have it.
constexpr bool pollColumnRowsAgree()
{
    // Compares the table with pollTableHas for all four tables, so that the header texts and the
    // column positions cannot drift apart. A row left out at the end fails too: it is filled with
    // zeros, and its column then no longer equals its index.
    for (int c = 0; c < pollColumnCount; ++c) {
        const PollColumnRow &row = pollColumnRows[c];
        if (int(row.column) != c)
            return false;
        for (const ModbusPollFile file : {ModbusPollFile::Rtu, ModbusPollFile::Tcp}) {
            for (const int grid : {modbusReadGrid, modbusWriteGrid}) {
                const bool looked = row.looks[pollTableIndex(file, grid)].text != 0;
                if (looked != pollTableHas(file, grid, row.column))
                    return false;
            }
        }
    }
    return true;
}
// The build stops here when a column is added, moved or dropped in one place only.
static_assert(pollColumnRowsAgree());

// The grid columns of one table, the row numbers first.
QList<GridColumn> pollColumns(ModbusPollFile file, int grid, const ProductInfo &product,
                              const std::shared_ptr<ModbusPollEditorState> &state)
{
    // Columns are appended in PollColumn order after the row numbers, and absent ones leave no
    // gap. The rules find their cells through pollColumn, so both must count the same columns in
    // the same order.
    const int table = pollTableIndex(file, grid);
    const bool readTable = grid == modbusReadGrid;
    QList<GridColumn> columns{
        rowNumberColumn(rowNumberLooks[table].text, rowNumberLooks[table].width)};
    for (const PollColumnRow &row : pollColumnRows) {
        if (!pollTableHas(file, grid, row.column))
            continue;
        const int text = row.looks[table].text;
        const int width = row.looks[table].width;
        // There is no default branch: a new PollColumn needs its own case, or its column would be
        // missing and all later ones would move one place to the left.
        switch (row.column) {
        case PollColumn::Enable:
            // A row stored without Enable loads as "Y", so it is checked like any other;
            // checkPollTable passes over rows with another value.
            columns.append(startingWith(
                withDefault(checkColumn(text, row.attribute, width), QStringLiteral("Y")),
                QStringLiteral("Y")));
            break;
        case PollColumn::Type:
            columns.append(type(text, width, readTable));
            break;
        case PollColumn::OnChange:
            // Unlike the flags below, this one has no load default, so a write row without
            // OnChange ends the load.
            columns.append(required(checkColumn(text, row.attribute, width)));
            break;
        case PollColumn::Position:
            columns.append(position(text, width));
            break;
        case PollColumn::Bit:
            columns.append(startBit(text, width));
            break;
        case PollColumn::Swap:
        case PollColumn::Swap_Word:
        case PollColumn::Force_F16:
            columns.append(flag(text, row.attribute, width));
            break;
        case PollColumn::Format_SNMP:
            columns.append(formatSnmp(file, text, width, product, state));
            break;
        case PollColumn::IP_Address:
        case PollColumn::Port:
        case PollColumn::Slave_ID:
        case PollColumn::Address:
        case PollColumn::NPoint:
        case PollColumn::PollTime:
        case PollColumn::MaxError:
        case PollColumn::Mnemonic:
            columns.append(requiredText(text, row.attribute, width));
            break;
        }
    }
    return columns;
}

// Where the columns of a rule stand in one of the four grids, and its texts.
struct PollRuleColumns
{
    // Filled by position in ruleColumns, so the order of the members must stay the same as there.
    // It also tells the bit types apart, since the read table knows one more.
    bool readTable;
    int enable; // -1: every row is checked
    int ipAddress;
    int port;
    int slaveId;
    int type;
    int address;
    int nPoint;
    int pollTime;
    int maxError;
    int position;
    int bit;
    int formatSnmp;
};

// The text number of each rule's message, filled by position in checkRtu and checkTcp. A value of
// -1 for ipAddress switches off the port rule together with the address rule.
struct PollRuleTexts
{
    int ipAddress; // -1: no such rule
    int port;
    int slaveId;
    int type;
    int address;
    int nPoint;
    int pollTime;
    int maxError;
    int position;
    int bit;
    int lastByte;
    int formatSnmp;
};

// The bounds in which the four tables differ, filled by position. The point limits passed in are
// those of one Modbus request: 2000 bits or 125 registers when reading, 1968 bits or 123 registers
// when writing.
struct PollRuleLimits
{
    qint64 slaveLow, slaveHigh;
    qint64 bitPoints, registerPoints;
    qint64 pollTimeLow;
};

TableCheckResult checkPollTable(const GridModel &grid, int prefixText, const PollRuleColumns &c,
                                const PollRuleTexts &t, const PollRuleLimits &l, qint32 bytes,
                                bool formatRequired)
{
    // Applies the rules to one row in a fixed order and returns the first that fails, so a row
    // with several errors shows only one message. Later rules build on earlier ones: the last byte
    // is computed only once points, position and bit have passed.
    return checkTableRows(grid, uiText(prefixText), [&](int row) -> std::optional<RowRuleFailure> {
        // A disabled row may hold anything, even values that would fail below. The TCP tables have
        // no Enable column, so all their rows are checked.
        if (c.enable >= 0 && grid.cell(row, c.enable) != QLatin1String("Y"))
            return std::nullopt;
        if (t.ipAddress >= 0) {
            // Check_IP_Address answers true for a bad address, not for a good one.
            if (Check_IP_Address(grid.cell(row, c.ipAddress)))
                return failWith(t.ipAddress);
            if (outside(cellNumber(grid, row, c.port), 0, 65535))
                return failWith(t.port);
        }
        if (outside(cellNumber(grid, row, c.slaveId), l.slaveLow, l.slaveHigh))
            return failWith(t.slaveId);
        const QString type = grid.cell(row, c.type);
        if (type.isEmpty())
            return failWith(t.type);
        if (outside(cellNumber(grid, row, c.address), 0, 65535))
            return failWith(t.address);
        // Decides the unit of the whole row: points are bits for coils and inputs, else registers
        // of two bytes. The point limit, the need for a start bit and the last byte all follow
        // from it.
        const bool bitRow = isBitPollType(type, c.readTable);
        const qint64 points = cellNumber(grid, row, c.nPoint);
        const qint64 maxPoints = bitRow ? l.bitPoints : l.registerPoints;
        if (outside(points, 1, maxPoints))
            return failWith(t.nPoint, QString::number(maxPoints));
        if (outside(cellNumber(grid, row, c.pollTime), l.pollTimeLow, 100000000))
            return failWith(t.pollTime);
        if (outside(cellNumber(grid, row, c.maxError), 0, 100000000))
            return failWith(t.maxError);
        const qint64 position = cellNumber(grid, row, c.position);
        // Positions count from 0, so an area of 512 bytes takes 0 to 511. The message carries that
        // upper bound, as it depends on the configuration.
        if (outside(position, 0, qint64(bytes) - 1))
            return failWith(t.position, QString::number(qint64(bytes) - 1));
        // Only that it is filled: its list offers 0 to 7.
        if (bitRow && grid.cell(row, c.bit).isEmpty())
            return failWith(t.bit);
        // The last byte the poll touches. Sixteen bits from position 10, bit 3, give 10 + (16 + 3
        // - 1) / 8 = 12, as the start bit pushes them into a third byte. Four registers from
        // position 10 give 10 + 2 * 4 - 1 = 17.
        const qint64 lastByte = bitRow
                                    ? position + (points + cellNumber(grid, row, c.bit, 0) - 1) / 8
                                    : position + 2 * points - 1;
        // A valid start does not mean that the data fits: in 512 bytes, two registers from
        // position 510 would end at byte 513.
        if (lastByte > qint64(bytes) - 1)
            return failWith(t.lastByte);
        if (formatRequired && trimBlanks(grid.cell(row, c.formatSnmp)).isEmpty())
            return failWith(t.formatSnmp);
        return std::nullopt;
    });
}

// The columns the rules read in the table of a file and grid.
PollRuleColumns ruleColumns(ModbusPollFile file, int grid)
{
    // The list below must keep the member order of PollRuleColumns; all members from enable on are
    // plain int, so the compiler would not notice two of them swapped.
    const auto at = [file, grid](PollColumn column) { return pollColumn(file, grid, column); };
    return {grid == modbusReadGrid,     at(PollColumn::Enable),   at(PollColumn::IP_Address),
            at(PollColumn::Port),       at(PollColumn::Slave_ID), at(PollColumn::Type),
            at(PollColumn::Address),    at(PollColumn::NPoint),   at(PollColumn::PollTime),
            at(PollColumn::MaxError),   at(PollColumn::Position), at(PollColumn::Bit),
            at(PollColumn::Format_SNMP)};
}

TableCheckResult checkRtu(const ProductInfo &product, const TableEditorCore &core,
                          const ModbusPollEditorState &state)
{
    // Without the dynamic map each poll names the format of its SNMP object.
    const bool formatRequired =
        hasFormatSnmp(ModbusPollFile::Rtu, product) && state.Select_Type_Map == 0;
    // The two -1 leave out address and port, which the RTU tables do not have.
    const PollRuleTexts readTexts{-1, -1, 277, 278, 279, 280, 281, 282, 283, 284, 285, 909};
    // Slave 0 is the broadcast address on a Modbus serial line and gets no answer, so reads start
    // at 1, while the write table below also takes 0. The poll time likewise starts at 1 for reads
    // and at 0 for writes.
    const TableCheckResult read = checkPollTable(
        core.grid(modbusReadGrid), 276, ruleColumns(ModbusPollFile::Rtu, modbusReadGrid), readTexts,
        {1, 247, 2000, 125, 1}, state.NByte_IN, formatRequired);
    // The write table is checked only when the read table has passed, so one failure is reported
    // at a time.
    if (!read.ok)
        return read;
    const PollRuleTexts writeTexts{-1, -1, 286, 287, 288, 289, 290, 291, 292, 293, 294, 910};
    return checkPollTable(core.grid(modbusWriteGrid), 276,
                          ruleColumns(ModbusPollFile::Rtu, modbusWriteGrid), writeTexts,
                          {0, 247, 1968, 123, 0}, state.NByte_OUT, formatRequired);
}

TableCheckResult checkTcp(const ProductInfo &product, const TableEditorCore &core,
                          const ModbusPollEditorState &state)
{
    // Same condition as for RTU: the format is demanded only with map type 0, when its column is
    // shown as well.
    const bool formatRequired =
        hasFormatSnmp(ModbusPollFile::Tcp, product) && state.Select_Type_Map == 0;
    const PollRuleTexts readTexts{k + 34, k + 35, k + 36, k + 37, k + 38, k + 39,
                                  k + 40, k + 41, k + 42, k + 43, k + 44, 915};
    // Over TCP the slave number may use the whole byte, 0 to 255, in both tables; the point limits
    // are the same as over RTU.
    const TableCheckResult read = checkPollTable(
        core.grid(modbusReadGrid), k + 33, ruleColumns(ModbusPollFile::Tcp, modbusReadGrid),
        readTexts, {0, 255, 2000, 125, 1}, state.NByte_IN, formatRequired);
    if (!read.ok)
        return read;
    const PollRuleTexts writeTexts{k + 45, k + 46, k + 47, k + 48, k + 49, k + 50,
                                   k + 51, k + 52, k + 53, k + 54, k + 55, 916};
    return checkPollTable(core.grid(modbusWriteGrid), k + 33,
                          ruleColumns(ModbusPollFile::Tcp, modbusWriteGrid), writeTexts,
                          {0, 255, 1968, 123, 0}, state.NByte_OUT, formatRequired);
}

// The load's preparations: the map type, then the byte areas and the Position lists
// that follow them.
QString prepareLoad(ModbusPollFile file, const ProductInfo &product,
                    const Configuration &configuration, ModbusPollEditorState &state,
                    TableEditorCore &core)
{
    if (hasFormatSnmp(file, product))
        state.Select_Type_Map = pollEditorSelectTypeMap(file, product, configuration);
    // From here on formatSnmpShown follows the map type for TCP too, which is why the map type is
    // read first. The flag stays set even when reading the limits fails.
    state.shown = true;
    QString error;
    // Must run before the two lists are set, since they are built from the sizes it stores. Its
    // result is not needed here: the error text is returned, and the lists are filled in either
    // case.
    readPollEditorLimits(file, product, configuration, &state, &error);
    core.grid(modbusReadGrid)
        .setChoices(pollColumn(file, modbusReadGrid, PollColumn::Position),
                    numberChoices(state.NByte_IN));
    core.grid(modbusWriteGrid)
        .setChoices(pollColumn(file, modbusWriteGrid, PollColumn::Position),
                    numberChoices(state.NByte_OUT));
    return error;
}

} // namespace

ModbusPollEditorState initialPollEditorState(ModbusPollFile file, const ProductInfo &product)
{
    // For RTU the format column starts hidden through map type 1. For TCP the map type starts at 0
    // and the column is visible while shown is still false.
    ModbusPollEditorState state;
    // The dynamic map until a show reads the configuration's.
    state.Select_Type_Map = hasFormatSnmp(file, product) && file == ModbusPollFile::Rtu ? 1 : 0;
    return state;
}

int pollEditorSelectTypeMap(ModbusPollFile file, const ProductInfo &product,
                            const Configuration &configuration)
{
    // Also guards the use of snmpAgent below, which is dereferenced without a test of its own.
    if (!hasFormatSnmp(file, product))
        return 0;
    // Only an agent whose map the user chooses can run the fixed map.
    if (product.snmpAgent->map != SnmpMapChoice::MapType)
        return 1;
    // A file that cannot be read keeps the dynamic map; the poll editor does not stop.
    return readSnmpMapType(configuration.File_ParGen).value;
}

bool readPollEditorLimits(ModbusPollFile file, const ProductInfo &product,
                          const Configuration &configuration, ModbusPollEditorState *state,
                          QString *error)
{
    // The byte areas are the PROFINET side's, sized in "ParGen.xml"; an agent's are fixed.
    const char *inElement = nullptr;
    const char *outElement = nullptr;
    // Both element names stay null unless the type polls into this file and has a PROFINET side;
    // the test below then takes the fixed sizes.
    if (pollsIn(file, product) && product.has(ProductFamily::Profinet)) {
        const bool rtu = file == ModbusPollFile::Rtu;
        inElement = rtu ? "MODBUS_MASTER_NB_IN" : "MODBUS_TCP_MASTER_NB_IN";
        outElement = rtu ? "MODBUS_MASTER_NB_OUT" : "MODBUS_TCP_MASTER_NB_OUT";
    }
    if (!inElement) {
        state->NByte_IN = 1024;
        state->NByte_OUT = 1024;
        return true;
    }
    // One error text serves both reads, and it is looked at only after the second, so a failure in
    // the first does not keep the other size from being read.
    QString readError;
    // The element named IN bounds the write table: the gateway's PROFINET input is
    // what its write polls send.
    state->NByte_OUT = readParGenLimit(configuration, QLatin1String(inElement), 512, &readError);
    state->NByte_IN = readParGenLimit(configuration, QLatin1String(outElement), 512, &readError);
    if (readError.isEmpty())
        return true;
    if (error)
        *error = readError;
    return false;
}

bool formatSnmpShown(ModbusPollFile file, const ProductInfo &product,
                     const ModbusPollEditorState &state)
{
    // Types without the format never show the column, whatever the state says. For the others map
    // type 1 hides it, as polls then need no format of their own.
    if (!hasFormatSnmp(file, product))
        return false;
    // The TCP editor shows the columns until its first show decides.
    if (file == ModbusPollFile::Tcp && !state.shown)
        return true;
    return state.Select_Type_Map != 1;
}

int pollEditorClientWidth(ModbusPollFile file, const ProductInfo &product,
                          const ModbusPollEditorState &state)
{
    // The widths with and without the column differ by 140, which is the width of Format_SNMP in
    // the column table: 1132 and 992 for RTU, 1120 and 980 for TCP. A change to that column's
    // width has to be carried over here.
    const bool shown = formatSnmpShown(file, product, state);
    switch (file) {
    case ModbusPollFile::Rtu:
        if (!hasFormatSnmp(file, product))
            return 1020;
        return shown ? 1132 : 992;
    case ModbusPollFile::Tcp:
        if (!hasFormatSnmp(file, product))
            return 1010;
        if (!state.shown)
            return 1150;
        return shown ? 1120 : 980;
    }
    return 1020;
}

QString pollTableVersion(ModbusPollFile, const ProductInfo &product)
{
    // The file makes no difference: RTU and TCP tables both carry the version of the product.
    return QLatin1String(product.version);
}

bool Check_IP_Address(const QString &text)
{
    // True means that the address is bad, and an empty one is bad too.
    if (text.isEmpty())
        return true;
    QStringView rest(text);
    // Cuts off three parts at their dots and takes all the rest as the fourth. "1.2.3" fails for
    // want of a third dot, and "1.2.3.4.5" fails because the rest "4.5" is no number and falls
    // back to -1.
    for (int part = 0; part < 4; ++part) {
        QStringView piece = rest;
        if (part < 3) {
            const qsizetype dot = rest.indexOf(u'.');
            if (dot < 0)
                return true;
            piece = rest.left(dot);
            rest = rest.mid(dot + 1);
        }
        const qint32 value = intTextOr(piece, -1);
        if (value < 0 || value > 255)
            return true;
    }
    return false;
}

bool isBitPollType(const QString &type, bool readTable)
{
    // Case and surrounding blanks do not matter. "Input Status" counts only in the read table, so
    // in a write table it would be measured in registers.
    const QString upper = asciiUpper(trimBlanks(type));
    return upper == QLatin1String("COIL STATUS") ||
           (readTable && upper == QLatin1String("INPUT STATUS"));
}

TableCheckResult checkModbusPolls(ModbusPollFile file, const ProductInfo &product,
                                  const TableEditorCore &core, const ModbusPollEditorState &state)
{
    // The caller must have loaded the tables first, as the check measures against the byte areas
    // that prepareLoad put into the state.
    return file == ModbusPollFile::Rtu ? checkRtu(product, core, state)
                                       : checkTcp(product, core, state);
}

TableEditorSpec modbusPollEditorSpec(ModbusPollFile file, const ProductInfo &product,
                                     const Configuration &configuration,
                                     std::shared_ptr<ModbusPollEditorState> state)
{
    // The callbacks keep the addresses of product and configuration, so both must outlive the
    // spec. The state is held by shared pointer, and the caller's copy sees every change made by a
    // load.
    const bool rtu = file == ModbusPollFile::Rtu;
    TableEditorSpec spec;
    spec.file.loader = TableLoader::Unguarded;
    TableGridSpec read;
    read.section = QStringLiteral("Modbus_Read");
    read.sectionRequired = true;
    read.keyRule = KeyRule::Trimmed;
    // Copied while read holds only what both tables share. Whatever is set on read after this line
    // does not reach write, so both branches below fill in columns, key and rows for each.
    TableGridSpec write = read;
    write.section = QStringLiteral("Modbus_Write");
    if (rtu) {
        spec.file.rootElement = QStringLiteral("EtherNetIP_to_Modbus");
        read.columns = pollColumns(ModbusPollFile::Rtu, modbusReadGrid, product, state);
        write.columns = pollColumns(ModbusPollFile::Rtu, modbusWriteGrid, product, state);
        // Slave_ID is the key over RTU, where it is the first column that tells the device; over
        // TCP that is IP_Address.
        read.keyColumn = rtuReadColumn(PollColumn::Slave_ID);
        write.keyColumn = rtuWriteColumn(PollColumn::Slave_ID);
        read.rows = write.rows = rtuPollRows;
        spec.path = &Configuration::File_ModbusM_SetAccess;
        spec.firstText = 247;
        spec.deleteQuestionText = 295;
        spec.copyRowText = 1825;
        spec.pasteRowText = 1826;
        spec.pages = {{QStringLiteral("TS_Modbus_Read"), 253, {}},
                      {QStringLiteral("TS_Modbus_Write"), 254, {}}};
    } else {
        spec.file.rootElement = QStringLiteral("PROFINET_Master_to_Modbus_TCP_Master");
        read.columns = pollColumns(ModbusPollFile::Tcp, modbusReadGrid, product, state);
        write.columns = pollColumns(ModbusPollFile::Tcp, modbusWriteGrid, product, state);
        read.keyColumn = tcpReadColumn(PollColumn::IP_Address);
        write.keyColumn = tcpWriteColumn(PollColumn::IP_Address);
        read.rows = write.rows = tcpPollRows;
        spec.path = &Configuration::File_ModbusTCPM_SetAccess;
        spec.firstText = tcpText;
        spec.deleteQuestionText = tcpText + 56;
        spec.pages = {{QStringLiteral("TS_Modbus_Read"), tcpText + 6, {}},
                      {QStringLiteral("TS_Modbus_Write"), tcpText + 7, {}}};
    }
    // The grids are copied in here, so they must be complete by now. Their order has to agree with
    // modbusReadGrid and modbusWriteGrid, by which the load and the check pick a grid, and with
    // the pages and the grid names.
    spec.file.grids = {read, write};
    // The configuration is read at every load: the open one changes while the editor lives.
    spec.file.beforeLoad = [file, product = &product, configuration = &configuration,
                            state](TableEditorCore &core) {
        return prepareLoad(file, *product, *configuration, *state, core);
    };
    spec.gridNames = {QStringLiteral("ACG_Modbus_Read"), QStringLiteral("ACG_Modbus_Write")};
    spec.version = [file](const ProductInfo &product) { return pollTableVersion(file, product); };
    spec.check = [file, product = &product, state](const TableEditorCore &core) {
        return checkModbusPolls(file, *product, core, *state);
    };
    spec.clientHeight = 337;
    // The width for the state before any load; the callback below works it out again, because a
    // load may show or hide the format column.
    spec.clientWidth = pollEditorClientWidth(file, product, *state);
    spec.clientWidthNow = [file, product = &product, state] {
        return pollEditorClientWidth(file, *product, *state);
    };
    return spec;
}
