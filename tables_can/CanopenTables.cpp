/*
 * Turns each CANopen table into a TableEditorSpec and holds the rules its rows must pass. For SDO
 * server, SDO client and PDO the spec covers two grids: its beforeLoad step reads two byte counts
 * into a shared PositionLimits, and its check takes them from there, so the load has to come
 * first. checkCanopenTable gives each grid its count, text numbers and columns and stops at the
 * first grid that fails. The restart table has no rules; node guarding has rules but needs no
 * limits.
 */
#include "CanopenTables.h"

#include "shared/GridColumns.h"
#include "shared/GridRows.h"
#include "shared/ParGenLimit.h"
#include "shared/ProductTable.h"
#include "shared/RowRules.h"
#include "shared/ULanguage.h"

#include <functional>

namespace {

constexpr qint32 defaultByteCount = 1440;

// The texts of one grid's rules; each rule's text is its number in the grid's block.
struct SdoServerTexts
{
    // Only the text of byte 1 is stored and the rule adds the byte's offset. For the read grid
    // address is 533, so byte 4 uses 536 and the write grid's block starts at 537.
    int indexRange, reservedIndex, subIndex, nByte, address; // address: byte 1, 2, 3, 4 follow
};

struct SdoClientTexts
{
    int deviceId, index, subIndex, nByte, pollTime, address;
    // Lowest poll time allowed: 1 for the read grid, 0 for the write grid.
    qint64 pollTimeMin;
};

struct PdoTexts
{
    int cobId, dimension, address, timing; // address: byte 1 to 8 follow
};

// Headers are nine consecutive texts: 510 to 518 for the read grid, 519 to 527 for the write grid.
// The row number is column 0, which makes Index, the key, column 1.
QList<GridColumn> sdoServerColumns(int header)
{
    return {
        rowNumberColumn(header, 36),
        textColumn(header + 1, "Index", 80),
        textColumn(header + 2, "SubIndex", 80),
        textColumn(header + 3, "NByte", 64),
        textColumn(header + 4, "Address_B1", 80),
        textColumn(header + 5, "Address_B2", 80),
        textColumn(header + 6, "Address_B3", 80),
        textColumn(header + 7, "Address_B4", 80),
        textColumn(header + 8, "Mnemonic", 180),
    };
}

QList<GridColumn> sdoClientColumns(int header, bool write)
{
    QList<GridColumn> columns = {
        rowNumberColumn(header, 36),         textColumn(header + 1, "Device_ID", 62),
        textColumn(header + 2, "Index", 58), textColumn(header + 3, "SubIndex", 62),
        textColumn(header + 4, "NByte", 52), textColumn(header + 5, "Poll_Time", 66),
    };
    // A running text number is needed because On_Change takes one only in the write grid: read
    // positions use texts 465 to 468, write positions 477 to 480. The extra column also moves the
    // positions from column 6 to 7, so the check has to be told where they begin.
    int next = header + 6;
    if (write)
        columns.append(checkColumn(next++, "On_Change", 66));
    for (const char *attribute : {"Address_B1", "Address_B2", "Address_B3", "Address_B4"})
        columns.append(textColumn(next++, attribute, 64));
    columns.append(textColumn(next, "Mnemonic", write ? 100 : 150));
    return columns;
}

QList<GridColumn> pdoColumns(bool transmit)
{
    // The ADD_ID headers lie outside both text blocks, so that column does not advance the offset:
    // Dimension has text header + 2 although it is column 3.
    const int header = transmit ? 413 : 400;
    QList<GridColumn> columns = {
        rowNumberColumn(header, 32),
        textColumn(header + 1, "COB-ID", 56),
        // Files written before the flag existed lack it: they read as unticked.
        withDefault(checkColumn(transmit ? 1846 : 1845, "ADD_ID", 50), QStringLiteral("N")),
        textColumn(header + 2, "Dimension", 68),
    };
    // In both grids the positions fill columns 4 to 11, which leaves the timing column at 12; the
    // receive grid's texts run from 403 to 410.
    for (int k = 1; k <= 8; ++k) {
        const QByteArray attribute = "Address_B" + QByteArray::number(k);
        columns.append(textColumn(header + 2 + k, attribute.constData(), 47));
    }
    if (transmit) {
        columns.append(textColumn(header + 11, "Send_Time", 70));
        columns.append(checkColumn(header + 12, "On_Change", 68));
        columns.append(textColumn(header + 13, "Mnemonic", 86));
    } else {
        columns.append(textColumn(header + 11, "TimeOut", 70));
        columns.append(textColumn(header + 12, "Mnemonic", 150));
    }
    return columns;
}

QList<GridColumn> restartColumns()
{
    return {
        rowNumberColumn(1606, 90),
        startingWith(checkColumn(1607, "Enable_ReStart", 110), QStringLiteral("N")),
        textColumn(1608, "Mnemonic", 540),
    };
}

QList<GridColumn> nodeGuardColumns()
{
    return {
        rowNumberColumn(1706, 36),          textColumn(1707, "NodeID", 110),
        textColumn(1708, "GuardTime", 120), textColumn(1709, "LifeTimeFactor", 130),
        textColumn(1710, "Mnemonic", 260),
    };
}

// A position rule: its text is followed by the largest position allowed.
std::optional<RowRuleFailure> positionFailure(int textIndex, qint64 count)
{
    // Positions count from 0, so a count of 1440 appends 1439.
    return RowRuleFailure{uiText(textIndex) + QString::number(count - 1), true};
}

// Byte k (from 0) of an object of nByte bytes is mapped: 1 byte maps byte 0, 2 bytes
// bytes 0 and 1, 4 bytes all four.
bool objectByteUsed(qint64 nByte, int k)
{
    switch (k) {
    case 0:
        return true;
    case 1:
        return nByte == 2 || nByte == 4;
    default:
        return nByte == 4;
    }
}

// Checks the positions an object of the row's size uses and reports the first bad one; cells
// beyond that size are not read, so leftover text there cannot fail the row. With nByte 2, count
// 1440 and a second position of 1440, byte 0 passes and byte 1 fails with text firstText + 1. The
// size must have passed validObjectSize before.
std::optional<RowRuleFailure> checkObjectPositions(const GridModel &grid, int row, int nByteColumn,
                                                   int firstAddressColumn, int firstText,
                                                   qint64 count)
{
    const qint64 nByte = cellNumber(grid, row, nByteColumn);
    for (int k = 0; k < 4; ++k) {
        if (objectByteUsed(nByte, k) &&
            outside(cellNumber(grid, row, firstAddressColumn + k), 0, count - 1))
            return positionFailure(firstText + k, count);
    }
    return std::nullopt;
}

// Three bytes are refused: objectByteUsed maps only sizes 1, 2 and 4, and for 3 it would select
// byte 0 alone.
bool validObjectSize(qint64 nByte)
{
    return nByte == 1 || nByte == 2 || nByte == 4;
}

// The same rules serve both SDO server grids; the caller supplies the text block and the byte
// count. Rules follow the column order and a row reports only its first failure.
TableCheckResult checkSdoServerGrid(const GridModel &grid, const SdoServerTexts &texts,
                                    qint64 count)
{
    using namespace SdoServerColumn;
    return checkTableRows(grid, uiText(528), [&](int row) -> std::optional<RowRuleFailure> {
        const qint64 index = cellNumber(grid, row, Index);
        if (outside(index, sdoServerIndexFirst, sdoServerIndexLast))
            return failWith(texts.indexRange);
        // The reserved ranges lie inside the allowed one, so they need a test of their own: 0x701D
        // is refused, 0x701E passes, 0x7050 is refused again.
        if (isPdoDataIndex(index))
            return failWith(texts.reservedIndex);
        if (outside(cellNumber(grid, row, SubIndex), 0, 255))
            return failWith(texts.subIndex);
        if (!validObjectSize(cellNumber(grid, row, NByte)))
            return failWith(texts.nByte);
        return checkObjectPositions(grid, row, NByte, Address_B1, texts.address, count);
    });
}

// The two client grids differ in one column (On Change before the positions of the
// write grid), so the columns are passed in.
TableCheckResult checkSdoClientGrid(const GridModel &grid, const SdoClientTexts &texts,
                                    int firstAddressColumn, qint64 count)
{
    using namespace SdoClientReadColumn; // the first five columns are the same in both
    return checkTableRows(grid, uiText(482), [&](int row) -> std::optional<RowRuleFailure> {
        if (outside(cellNumber(grid, row, Device_ID), 1, 127))
            return failWith(texts.deviceId);
        // CANopen keeps the indexes below 0x1000 for data types and reserved entries.
        if (outside(cellNumber(grid, row, Index), 0x1000, 0xFFFF))
            return failWith(texts.index);
        if (outside(cellNumber(grid, row, SubIndex), 0, 255))
            return failWith(texts.subIndex);
        if (!validObjectSize(cellNumber(grid, row, NByte)))
            return failWith(texts.nByte);
        if (outside(cellNumber(grid, row, Poll_Time), texts.pollTimeMin, 100000000))
            return failWith(texts.pollTime);
        return checkObjectPositions(grid, row, NByte, firstAddressColumn, texts.address, count);
    });
}

TableCheckResult checkPdoGrid(const GridModel &grid, const PdoTexts &texts, int timingColumn,
                              qint64 count)
{
    using namespace ReceivePdoColumn; // the same up to the positions in both grids
    return checkTableRows(grid, uiText(427), [&](int row) -> std::optional<RowRuleFailure> {
        // 2047 is 0x7FF, the largest 11-bit identifier.
        if (outside(cellNumber(grid, row, COB_ID), 0, 2047))
            return failWith(texts.cobId);
        const qint64 dimension = cellNumber(grid, row, Dimension);
        // Has to come before the loop, which takes dimension as its number of address columns: a
        // value of 9 would run on into the timing column and past the eight byte texts.
        if (outside(dimension, 1, 8))
            return failWith(texts.dimension);
        // Only bytes the PDO carries are checked: with dimension 2, Address_B3 to Address_B8 may
        // hold anything.
        for (int k = 0; k < dimension; ++k) {
            if (outside(cellNumber(grid, row, Address_B1 + k), 0, count - 1))
                return positionFailure(texts.address + k, count);
        }
        // timingColumn is TimeOut in the receive grid and Send_Time in the transmit grid; 0 is
        // allowed in both.
        if (outside(cellNumber(grid, row, timingColumn), 0, 100000000))
            return failWith(texts.timing);
        return std::nullopt;
    });
}

TableCheckResult checkNodeGuard(const GridModel &grid)
{
    using namespace NodeGuardColumn;
    return checkTableRows(grid, uiText(1711), [&](int row) -> std::optional<RowRuleFailure> {
        if (outside(cellNumber(grid, row, NodeID), 1, 127))
            return failWith(1712);
        // 65535 and 255 are the largest values of CANopen's 16-bit guard time and 8-bit life time
        // factor; 0 is refused for both.
        if (outside(cellNumber(grid, row, GuardTime), 1, 65535))
            return failWith(1713);
        if (outside(cellNumber(grid, row, LifeTimeFactor), 1, 255))
            return failWith(1714);
        return std::nullopt;
    });
}

// Both checks: the first grid whole, then the second.
TableCheckResult firstFailure(const TableCheckResult &first,
                              const std::function<TableCheckResult()> &second)
{
    // second is a callable so that the second grid is not examined once the first has failed, and
    // the first grid's message is the one returned.
    return first.ok ? second() : first;
}

TableGridSpec sectionGrid(const char *section, QList<GridColumn> columns, int rows)
{
    TableGridSpec grid;
    grid.section = QLatin1String(section);
    grid.columns = std::move(columns);
    grid.rows = rows;
    // Column 1 follows the row number: Index, Device_ID or COB-ID, depending on the table.
    grid.keyColumn = 1;
    // A key of blanks ends these tables, in the check and in the save alike.
    grid.keyRule = KeyRule::Trimmed;
    return grid;
}

} // namespace

PositionLimits readPositionLimits(CanopenTable table, const Configuration &configuration,
                                  QString *error)
{
    QString readError;
    const qint32 in = readParGenLimit(configuration, QStringLiteral("PROFINET_NB_IN"),
                                      defaultByteCount, &readError);
    const qint32 out = readParGenLimit(configuration, QStringLiteral("PROFINET_NB_OUT"),
                                       defaultByteCount, &readError);
    // Written only when there is a message, so error may be null, and a string the caller passes
    // in keeps its content when both reads succeed.
    if (error && !readError.isEmpty())
        *error = readError;
    switch (table) {
    case CanopenTable::SdoServer:
        return {in, out};
    case CanopenTable::SdoClient:
    case CanopenTable::Pdo:
        // The counts swap places for these two tables. With PROFINET_NB_IN 100 and PROFINET_NB_OUT
        // 200 the SDO server gets {100, 200} and these get {200, 100}; checkCanopenTable then
        // applies them without knowing about the swap.
        return {out, in};
    case CanopenTable::ReStart:
    case CanopenTable::NodeGuard:
        break;
    }
    return {};
}

// For each two-grid table, grid 0 is held to PROFINET_NByte_IN and grid 1 to PROFINET_NByte_OUT.
// The limits must have been read for the same table, or the two counts could be exchanged.
TableCheckResult checkCanopenTable(CanopenTable table, const TableEditorCore &core,
                                   const PositionLimits &limits)
{
    const qint64 countIn = limits.PROFINET_NByte_IN;
    const qint64 countOut = limits.PROFINET_NByte_OUT;
    switch (table) {
    case CanopenTable::SdoServer:
        // The lambdas here capture by reference, which holds because firstFailure calls them
        // before this function returns.
        return firstFailure(
            checkSdoServerGrid(core.grid(0), {529, 530, 531, 532, 533}, countIn), [&] {
                return checkSdoServerGrid(core.grid(1), {537, 538, 539, 540, 541}, countOut);
            });
    case CanopenTable::SdoClient:
        return firstFailure(checkSdoClientGrid(core.grid(0), {483, 484, 485, 486, 487, 488, 1},
                                               SdoClientReadColumn::Address_B1, countIn),
                            [&] {
                                return checkSdoClientGrid(
                                    core.grid(1), {492, 493, 494, 495, 496, 497, 0},
                                    SdoClientWriteColumn::Address_B1, countOut);
                            });
    case CanopenTable::Pdo:
        return firstFailure(
            checkPdoGrid(core.grid(0), {428, 429, 430, 438}, ReceivePdoColumn::TimeOut, countIn),
            [&] {
                return checkPdoGrid(core.grid(1), {439, 440, 441, 449},
                                    TransmitPdoColumn::Send_Time, countOut);
            });
    case CanopenTable::NodeGuard:
        return checkNodeGuard(core.grid(0));
    case CanopenTable::ReStart:
        break;
    }
    return TableCheckResult::passed();
}

void selectClearAllRestart(GridModel &grid, bool select)
{
    fillColumn(grid, ReStartColumn::Enable_ReStart,
               select ? QStringLiteral("Y") : QStringLiteral("N"));
}

QString canopenTableVersion(const ProductInfo &product)
{
    return QLatin1String(product.version);
}

namespace {

// The spec of a table whose limits are read at every load from the "ParGen.xml" of the
// configuration open then.
TableEditorSpec canopenSpec(CanopenTable table, std::function<Configuration()> openConfiguration,
                            std::shared_ptr<PositionLimits> limits)
{
    TableEditorSpec spec;
    // Root element, loader, height and width are defaults that the cases below replace where a
    // table differs, so they have to be set before the switch.
    spec.file.rootElement = QStringLiteral("EtherNetIP_to_SDO_CANopen");
    spec.file.loader = TableLoader::Unguarded;
    spec.clientHeight = 337;
    spec.clientWidth = 798;
    spec.version = canopenTableVersion;
    const bool twoPages = table == CanopenTable::SdoServer || table == CanopenTable::SdoClient ||
                          table == CanopenTable::Pdo;
    if (twoPages) {
        // Without limits from the caller, the two lambdas still need one object to share.
        if (!limits)
            limits = std::make_shared<PositionLimits>();
        spec.gridNames = {QStringLiteral("sga"), QStringLiteral("sgb")};
        // The lambda copies the shared pointer and writes through it. Replacing the pointer
        // instead would leave the check, and a dialog whose fields refer to the object, with the
        // old counts.
        spec.file.beforeLoad = [table, limits, openConfiguration](TableEditorCore &) {
            QString error;
            *limits = readPositionLimits(table, openConfiguration(), &error);
            return error;
        };
        // Reads the limits when the check runs, not when the spec is built, so the counts of the
        // latest load apply.
        spec.check = [table, limits](const TableEditorCore &core) {
            return checkCanopenTable(table, core, *limits);
        };
    }
    switch (table) {
    case CanopenTable::SdoServer:
        // Grid order matters: the check takes grid 0 as the read grid and grid 1 as the write
        // grid, and gridNames and pages are listed in the same order.
        spec.file.grids = {sectionGrid("SDO_Read", sdoServerColumns(510), sdoServerRows),
                           sectionGrid("SDO_Write", sdoServerColumns(519), sdoServerRows)};
        spec.path = &Configuration::File_SDO_Server_CANopen;
        spec.firstText = 502;
        spec.deleteQuestionText = 545;
        spec.pages = {{QStringLiteral("TS_SDO_Read"), 508, {}},
                      {QStringLiteral("TS_SDO_Write"), 509, {}}};
        break;
    case CanopenTable::SdoClient:
        spec.file.grids = {sectionGrid("SDO_Read", sdoClientColumns(459, false), sdoClientRows),
                           sectionGrid("SDO_Write", sdoClientColumns(470, true), sdoClientRows)};
        spec.path = &Configuration::File_SDO_Client_CANopen;
        spec.firstText = 451;
        spec.deleteQuestionText = 501;
        spec.pages = {{QStringLiteral("TS_SDO_Read"), 457, {}},
                      {QStringLiteral("TS_SDO_Write"), 458, {}}};
        break;
    case CanopenTable::Pdo:
        spec.file.grids = {sectionGrid("Receive_PDO", pdoColumns(false), pdoRows),
                           sectionGrid("Transmit_PDO", pdoColumns(true), pdoRows)};
        spec.path = &Configuration::File_PDO_CANopen;
        spec.firstText = 392;
        spec.deleteQuestionText = 450;
        spec.clientWidth = 845;
        spec.pages = {{QStringLiteral("TS_Receive_PDO"), 398, {}},
                      {QStringLiteral("TS_Transmit_PDO"), 399, {}}};
        break;
    case CanopenTable::ReStart: {
        // One row per node ID, always all of them: no key, no rules, no row moves.
        spec.file.rootElement = QStringLiteral("Enable_ReStart_CANopen");
        spec.file.loader = TableLoader::Guarded;
        TableGridSpec grid;
        grid.columns = restartColumns();
        grid.rows = restartRows;
        grid.keyColumn = noKeyColumn;
        spec.file.grids = {grid};
        spec.path = &Configuration::File_ReStart_CANopen;
        spec.firstText = 1600;
        spec.rowButtons = false;
        spec.clientHeight = 336;
        // Both handlers act on the grid as a whole, so they ignore the two ints passed to them.
        spec.extraButtons = {
            {QStringLiteral("Btn_SelectAll"), 1604,
             [](TableEditorCore &core, int, int) { selectClearAllRestart(core.grid(), true); }},
            {QStringLiteral("Btn_ClearAll"), 1605,
             [](TableEditorCore &core, int, int) { selectClearAllRestart(core.grid(), false); }},
        };
        break;
    }
    case CanopenTable::NodeGuard: {
        spec.file.rootElement = QStringLiteral("Node_Guarding");
        spec.file.loader = TableLoader::Guarded;
        TableGridSpec grid;
        grid.columns = nodeGuardColumns();
        grid.rows = nodeGuardRows;
        // As in the sectionGrid tables, a key of blanks ends the table: rows below the first blank
        // NodeID are neither checked nor saved.
        grid.keyColumn = NodeGuardColumn::NodeID;
        grid.keyRule = KeyRule::Trimmed;
        spec.file.grids = {grid};
        spec.path = &Configuration::File_NodeGuard;
        spec.firstText = 1700;
        spec.deleteQuestionText = 1715;
        spec.clientWidth = 700;
        // No limits are passed, since the node guard rules compare no positions.
        spec.check = [](const TableEditorCore &core) {
            return checkCanopenTable(CanopenTable::NodeGuard, core);
        };
        break;
    }
    }
    return spec;
}

} // namespace

TableEditorSpec canopenEditorSpec(CanopenTable table, const Configuration &configuration,
                                  std::shared_ptr<PositionLimits> limits)
{
    // The lambda keeps a reference, so configuration must outlive the spec. It returns a copy at
    // each load, so a configuration opened later in the same object takes effect at the next load.
    return canopenSpec(
        table, [&configuration] { return configuration; }, std::move(limits));
}
