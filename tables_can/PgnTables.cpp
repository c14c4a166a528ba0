/*
 * Turns a PgnTable value into what its editor needs: columns, file layout, texts, window size and
 * row rules for the J1939 and NMEA tables. pgnEditorSpec selects the data and stores a lambda that
 * leads back to checkPgnTable, which picks the table's own check. Each check goes through the rows
 * with checkTableRows, tests the cells and adds the row's bytes to a running total held against
 * pgnByteBudget. Both receive checks share receiveRowBytes, and older J1939 transmit rows are
 * adapted as they are read.
 */
#include "PgnTables.h"

#include "shared/GridColumns.h"
#include "shared/IntText.h"
#include "shared/ProductTable.h"
#include "shared/RowRules.h"
#include "shared/SharedRoutines.h"
#include "shared/ULanguage.h"

namespace {

const QString yes = QStringLiteral("Y");
const QString no = QStringLiteral("N");
const QStringList dataPages = {QStringLiteral("0"), QStringLiteral("1")};

// Shared by the two J1939 tables, so both offer the same choices; their checks rely on this list
// and test the cell only for being empty.
GridColumn dataPage(int header, int width)
{
    return dropDownColumn(header, "DP", width, dataPages);
}

QList<GridColumn> receiveJ1939Columns()
{
    // The order has to agree with the ReceiveJ1939Column numbers, by which the check reads the
    // cells. The "1000" given for OnReq_Time lies within the 2 to 10000000 that checkReceiveJ1939
    // accepts when OnRequest is ticked.
    return {
        rowNumberColumn(589),
        dataPage(590, 70),
        textColumn(591, "PGN", 70),
        textColumn(592, "SA", 96),
        checkColumn(593, "TP", 112),
        textColumn(594, "TP_Start", 70),
        textColumn(595, "TP_NByte", 64),
        checkColumn(596, "Delete", 80),
        checkColumn(2000, "OnRequest", 76),
        textColumn(2001, "OnReq_Time", 64, QStringLiteral("1000")),
        textColumn(597, "Mnemonic", 100),
    };
}

QList<GridColumn> receiveNMEAColumns()
{
    // No data page column here: the page is part of the PGN itself, which checkReceiveNMEA
    // therefore lets run to 0x1FFFF, one bit more than the 16 bits of 0xFFFF.
    return {
        rowNumberColumn(203),
        textColumn(204, "PGN", 80),
        textColumn(205, "SA", 100),
        checkColumn(206, "TP", 118),
        checkColumn(207, "FP", 86),
        textColumn(208, "TP_Start", 76),
        textColumn(209, "TP_NByte", 70),
        checkColumn(210, "Delete", 86),
        textColumn(211, "Mnemonic", 120),
    };
}

QList<GridColumn> transmitJ1939Columns()
{
    // The text numbers do not follow the column order (616, 618, 619, 617, 632, 620), so a header
    // must be matched to its attribute and not to its neighbours. The "8" for TP_NByte is the same
    // whole frame that readOlderTransmitJ1939 fills in.
    return {
        rowNumberColumn(612),
        textColumn(613, "Priority", 60),
        dataPage(614, 70),
        textColumn(615, "PGN", 70),
        textColumn(616, "SA", 96),
        textColumn(618, "TP_NByte", 70, QStringLiteral("8")),
        checkColumn(619, "On_Request", 64),
        checkColumn(617, "On_Data_Change", 86),
        checkColumn(632, "On_Timer", 70),
        textColumn(620, "SendTimer", 76),
        textColumn(621, "Mnemonic", 70),
    };
}

QList<GridColumn> transmitNMEAColumns()
{
    // As in the J1939 transmit table, header numbers and column positions run differently: 231
    // stands after 233, and 641 between 234 and 235.
    return {
        rowNumberColumn(227),
        textColumn(228, "Priority", 60),
        textColumn(229, "PGN", 80),
        textColumn(230, "SA", 96),
        checkColumn(232, "FP", 84),
        textColumn(233, "TP_NByte", 70),
        checkColumn(231, "On_Request", 64),
        checkColumn(234, "On_Data_Change", 86),
        checkColumn(641, "On_Timer", 70),
        textColumn(235, "SendTimer", 76),
        textColumn(236, "Mnemonic", 56),
    };
}

// Older J1939 transmit files name the sending condition in one attribute, T_Type; when
// a row has it, it decides and the three newer flags are not read. A Num Byte left
// empty means a whole frame.
void readOlderTransmitJ1939(const XmlRow &element, GridModel &grid, int row)
{
    using namespace TransmitJ1939Column;
    // Done before the T_Type test, because that test returns early for rows without the attribute
    // and they need the count too.
    if (grid.cell(row, TP_NByte).isEmpty())
        grid.setCell(row, TP_NByte, QStringLiteral("8"));
    const QString *type = element.attribute("T_Type");
    if (!type)
        return;
    // Upper-casing makes the comparison independent of case: "On Timer" becomes "ON TIMER" and
    // gives On_Timer "Y" and the other two flags "N". All three flags are written, so nothing
    // loaded earlier into the row survives beside the older condition.
    const QString upper = asciiUpper(*type);
    grid.setCell(row, On_Request, no);
    grid.setCell(row, On_Data_Change, upper == QLatin1String("ON DATA CHANGE") ? yes : no);
    grid.setCell(row, On_Timer, upper == QLatin1String("ON TIMER") ? yes : no);
}

// The budget is appended to the text, so the message always names the limit that was applied.
std::optional<RowRuleFailure> budgetExceeded(int textIndex, int budget)
{
    return RowRuleFailure{uiText(textIndex) + QString::number(budget), false};
}

// Text numbers of the receive messages. The checks fill this by position, so a member moved or
// inserted here shifts the messages unless both initialisers change with it.
struct ReceiveTexts
{
    int tpStart, tpSum;                                  // transport protocol, 0 to 1785
    int fpStart, fpSum;                                  // fast packet, 0 to 223
    int bothFilled, singleStart, singleCount, singleSum; // single frame
};

// The bytes a receive row takes from its PGN into the image (n), or the failed rule.
std::optional<RowRuleFailure> receiveRowBytes(const GridModel &grid, int row, bool tp, bool fp,
                                              int startColumn, int countColumn,
                                              const ReceiveTexts &texts, qint64 *n)
{
    // Shared by both multi-frame kinds, which differ only in limit and messages. The end may touch
    // the limit: with 1785, start 1780 and count 5 pass, while count 6 gives 1786 and fails. A
    // count of 0 is accepted. *n is written before its test, so the caller may use it only when no
    // failure is returned.
    const auto segment = [&](qint64 limit, int startText,
                             int sumText) -> std::optional<RowRuleFailure> {
        const qint64 start = cellNumber(grid, row, startColumn);
        if (outside(start, 0, limit))
            return failWith(startText);
        *n = cellNumber(grid, row, countColumn);
        if (*n < 0 || start + *n > limit)
            return failWith(sumText);
        return std::nullopt;
    };
    if (tp)
        return segment(1785, texts.tpStart, texts.tpSum);
    if (fp)
        return segment(223, texts.fpStart, texts.fpSum);

    // Single frame: the whole 8 bytes, or N° Byte bytes from Start Byte. The gateway
    // copies what the row names out of one 8-byte frame, so the rule keeps both inside
    // it: a start or count that is no number would otherwise reach the compiled table.
    const bool startEmpty = trimBlanks(grid.cell(row, startColumn)).isEmpty();
    const bool countEmpty = trimBlanks(grid.cell(row, countColumn)).isEmpty();
    // Must come before the next test, which then sees only rows where exactly one of the two cells
    // is filled.
    if (startEmpty && countEmpty) {
        *n = 8;
        return std::nullopt;
    }
    if (startEmpty || countEmpty)
        return failWith(texts.bothFilled);
    // Start is tested before count, so the sum below works on values already in range. Start ends
    // at 7, not 8, because at least one byte has to follow it.
    const qint64 start = cellNumber(grid, row, startColumn);
    if (outside(start, 0, 7))
        return failWith(texts.singleStart);
    const qint64 count = cellNumber(grid, row, countColumn);
    if (outside(count, 1, 8))
        return failWith(texts.singleCount);
    // Start 6 with count 2 ends exactly at 8 and passes; count 3 gives 9 and fails, although each
    // value alone is allowed.
    if (start + count > 8)
        return failWith(texts.singleSum);
    *n = count;
    return std::nullopt;
}

TableCheckResult checkReceiveJ1939(const GridModel &grid)
{
    using namespace ReceiveJ1939Column;
    const int budget = pgnByteBudget(PgnTable::ReceiveJ1939);
    // This table passes false for the fast packet flag, so the second pair 602, 603 only fills its
    // places in the struct and is not used for a message.
    const ReceiveTexts texts{602, 603, 602, 603, 633, 634, 635, 636};
    // Lives outside the row rule and is captured by reference, so it carries the sum from one row
    // to the next.
    qint64 total = 0;
    return checkTableRows(grid, uiText(598), [&](int row) -> std::optional<RowRuleFailure> {
        // Only emptiness: the drop-down offers "0" and "1".
        if (grid.cell(row, DP).isEmpty())
            return failWith(599);
        if (outside(cellNumber(grid, row, PGN), 0, 0xFFFF))
            return failWith(600);
        if (outside(cellNumber(grid, row, SA), 0, 255))
            return failWith(601);
        qint64 n = 8;
        // Must succeed before n is added; it sets n on each path that returns no failure.
        if (auto failure = receiveRowBytes(grid, row, grid.isChecked(row, TP), false, TP_Start,
                                           TP_NByte, texts, &n))
            return failure;
        total += n;
        // A row can be valid alone and still fail here: 1500 transport protocol bytes from start 0
        // stay below 1785 but exceed 1438. Whole 8-byte frames fit up to 179 rows (1432); the
        // 180th makes 1440.
        if (total > budget)
            return budgetExceeded(604, budget);
        // The time matters only for a row that is requested; with the box unticked its cell may
        // hold anything.
        if (grid.isChecked(row, OnRequest) &&
            outside(cellNumber(grid, row, OnReq_Time), 2, 10000000))
            return failWith(2002);
        return std::nullopt;
    });
}

TableCheckResult checkReceiveNMEA(const GridModel &grid)
{
    using namespace ReceiveNMEAColumn;
    const int budget = pgnByteBudget(PgnTable::ReceiveNMEA);
    // Unlike J1939, both pairs are live here, as a row may be transport protocol, fast packet or
    // single frame, each with its own messages.
    const ReceiveTexts texts{215, 216, 217, 218, 637, 638, 639, 640};
    qint64 total = 0;
    return checkTableRows(grid, uiText(212), [&](int row) -> std::optional<RowRuleFailure> {
        if (outside(cellNumber(grid, row, PGN), 0, 0x1FFFF))
            return failWith(213);
        if (outside(cellNumber(grid, row, SA), 0, 255))
            return failWith(214);
        // With both ticked the row is a transport protocol row.
        qint64 n = 8;
        if (auto failure = receiveRowBytes(grid, row, grid.isChecked(row, TP),
                                           grid.isChecked(row, FP), TP_Start, TP_NByte, texts, &n))
            return failure;
        total += n;
        // With 512 bytes, 64 whole single frames fill the budget exactly and pass; one more byte
        // fails at the row that adds it.
        if (total > budget)
            return budgetExceeded(219, budget);
        return std::nullopt;
    });
}

TableCheckResult checkTransmitJ1939(const GridModel &grid)
{
    using namespace TransmitJ1939Column;
    const int budget = pgnByteBudget(PgnTable::TransmitJ1939);
    qint64 total = 0;
    return checkTableRows(grid, uiText(622), [&](int row) -> std::optional<RowRuleFailure> {
        if (outside(cellNumber(grid, row, Priority), 0, 7))
            return failWith(623);
        if (grid.cell(row, DP).isEmpty())
            return failWith(624);
        if (outside(cellNumber(grid, row, PGN), 0, 0x1FFFF))
            return failWith(625);
        if (outside(cellNumber(grid, row, SA), 0, 255))
            return failWith(626);
        // The row's count is first held against the whole budget, so a row too large by itself
        // gets its own message. The sum comes after: rows of 1000 and 500 bytes each pass alone,
        // and the second fails at 1500 against 1438.
        const qint64 bytes = cellNumber(grid, row, TP_NByte);
        if (outside(bytes, 1, budget))
            return RowRuleFailure{uiText(627) + QString::number(budget), true};
        total += bytes;
        if (total > budget)
            return budgetExceeded(628, budget);
        // The interval is checked only for rows sent on a timer, and last, so a count or budget
        // failure in the same row is reported first.
        if (grid.isChecked(row, On_Timer) && outside(cellNumber(grid, row, SendTimer), 1, 65535))
            return failWith(630);
        return std::nullopt;
    });
}

TableCheckResult checkTransmitNMEA(const GridModel &grid)
{
    using namespace TransmitNMEAColumn;
    const int budget = pgnByteBudget(PgnTable::TransmitNMEA);
    qint64 total = 0;
    return checkTableRows(grid, uiText(237), [&](int row) -> std::optional<RowRuleFailure> {
        if (outside(cellNumber(grid, row, Priority), 0, 7))
            return failWith(238);
        if (outside(cellNumber(grid, row, PGN), 0, 0x1FFFF))
            return failWith(239);
        if (outside(cellNumber(grid, row, SA), 0, 255))
            return failWith(240);
        const qint64 bytes = cellNumber(grid, row, TP_NByte);
        // The lower bound is 0 here and 1 in checkTransmitJ1939, so the two transmit checks cannot
        // be merged without a parameter for it.
        if (outside(bytes, 0, budget))
            return RowRuleFailure{uiText(241) + QString::number(budget), true};
        total += bytes;
        if (total > budget)
            return budgetExceeded(243, budget);
        if (grid.isChecked(row, On_Timer) && outside(cellNumber(grid, row, SendTimer), 1, 65535))
            return failWith(245);
        return std::nullopt;
    });
}

} // namespace

// Single source of the byte limits: the checks both compare with this value and print it, so a
// change here reaches rule and message together.
int pgnByteBudget(PgnTable table)
{
    switch (table) {
    case PgnTable::ReceiveJ1939:
    case PgnTable::TransmitJ1939:
        return 1438;
    case PgnTable::ReceiveNMEA:
    case PgnTable::TransmitNMEA:
        return 512;
    }
    // Reached only by a value that no case names. Without a default label, a compiler can warn
    // when an added table lacks its case.
    return 0;
}

// The table is not looked at: the PGN files carry the product's version, while the DeviceNet file
// has a fixed one.
QString pgnTableVersion(PgnTable, const ProductInfo &product)
{
    return QLatin1String(product.version);
}

TableCheckResult checkPgnTable(PgnTable table, const GridModel &grid)
{
    switch (table) {
    case PgnTable::ReceiveJ1939:
        return checkReceiveJ1939(grid);
    case PgnTable::ReceiveNMEA:
        return checkReceiveNMEA(grid);
    case PgnTable::TransmitJ1939:
        return checkTransmitJ1939(grid);
    case PgnTable::TransmitNMEA:
        return checkTransmitNMEA(grid);
    }
    return TableCheckResult::passed();
}

// Settings common to the tables are made outside the switch, the differing ones inside it. A new
// table needs a case here as well as in pgnByteBudget and checkPgnTable.
TableEditorSpec pgnEditorSpec(PgnTable table)
{
    TableEditorSpec spec;
    spec.file.loader = TableLoader::Guarded;
    spec.clientHeight = 337;
    QList<GridColumn> columns;
    int keyColumn = 1;
    switch (table) {
    case PgnTable::ReceiveJ1939:
        spec.file.rootElement = QStringLiteral("Receive_J1939");
        columns = receiveJ1939Columns();
        keyColumn = ReceiveJ1939Column::PGN;
        // A pointer to a member, not a path: the file is found only once a Configuration object is
        // at hand, so the spec does not depend on which one is in use.
        spec.path = &Configuration::File_J1939_Rec_Frames;
        spec.firstText = 583;
        spec.deleteQuestionText = 605;
        spec.clientWidth = 876;
        break;
    case PgnTable::ReceiveNMEA:
        spec.file.rootElement = QStringLiteral("Receive_NMEA_2000");
        columns = receiveNMEAColumns();
        keyColumn = ReceiveNMEAColumn::PGN;
        spec.path = &Configuration::File_NMEA_Rec_Frames;
        spec.firstText = 197;
        spec.deleteQuestionText = 220;
        spec.clientWidth = 810;
        break;
    case PgnTable::TransmitJ1939:
        // The transmit files share the root names of the receive files.
        spec.file.rootElement = QStringLiteral("Receive_J1939");
        // Set for this table alone, as only its rows may carry the older T_Type attribute.
        spec.file.afterRowRead = readOlderTransmitJ1939;
        columns = transmitJ1939Columns();
        keyColumn = TransmitJ1939Column::PGN;
        spec.path = &Configuration::File_J1939_Send_Frames;
        spec.firstText = 606;
        spec.deleteQuestionText = 631;
        spec.clientWidth = 800;
        break;
    case PgnTable::TransmitNMEA:
        spec.file.rootElement = QStringLiteral("Receive_NMEA_2000");
        columns = transmitNMEAColumns();
        keyColumn = TransmitNMEAColumn::PGN;
        spec.path = &Configuration::File_NMEA_Send_Frames;
        spec.firstText = 221;
        spec.deleteQuestionText = 246;
        spec.clientWidth = 810;
        break;
    }
    // Follows the switch because it needs the columns and key column chosen there; in each case
    // the key is the PGN column.
    spec.file.grids = {TableGridSpec{QString(), columns, pgnTableRows, keyColumn}};
    // Both lambdas capture table by value, since they are called after this function has returned
    // and its parameter is gone.
    spec.version = [table](const ProductInfo &product) { return pgnTableVersion(table, product); };
    spec.check = [table](const TableEditorCore &core) { return checkPgnTable(table, core.grid()); };
    return spec;
}
