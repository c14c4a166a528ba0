/*
 * Describes the receive and send CAN frame tables as data for the shared table editor and supplies
 * the row rules that go with them. canFrameEditorSpec picks columns, root element, path and texts
 * by table, then installs a check that hands the editor's grid to checkCanFrameTable. That in turn
 * runs one shared routine, checkFrames, with the text and column numbers of the table. The column
 * lists here and the column enums of the header must stay in step, because the rules read cells by
 * number.
 */
#include "CanFrameTables.h"

#include "shared/GridColumns.h"
#include "shared/IntText.h"
#include "shared/ProductTable.h"
#include "shared/RowRules.h"
#include "shared/SharedRoutines.h"
#include "shared/ULanguage.h"

#include <limits>

namespace {

QStringList typeItems()
{
    return {canType11Bits(), canType29Bits()};
}

QList<GridColumn> receiveColumns()
{
    // The row number is column 0, so Cob_Id lands on 1 and TimeOut on 4, as CanReceiveColumn
    // counts them; a column inserted here would move the cells the rules read.
    return {
        rowNumberColumn(302),
        textColumn(303, "Cob_Id", 100),
        dropDownColumn(304, "Type", 130, typeItems()),
        textColumn(305, "Dimension", 80),
        textColumn(306, "TimeOut", 100),
        textColumn(307, "Mnemonic", 250),
    };
}

QList<GridColumn> sendColumns()
{
    return {
        rowNumberColumn(321),
        textColumn(322, "Cob_Id", 100),
        dropDownColumn(323, "Type", 130, typeItems()),
        textColumn(324, "Dimension", 80),
        dropDownColumn(325, "Send_Type", 130,
                       {QStringLiteral("On Data Change"), QStringLiteral("On Timer")}),
        textColumn(326, "Timer_Send", 90),
        textColumn(327, "Mnemonic", 150),
    };
}

// Text indices of one table's rules.
struct FrameTexts
{
    int rowPrefix, typeEmpty, cobId11, cobId29, dimension, timer;
    qint64 lowestDimension;
};

TableCheckResult checkFrames(const GridModel &grid, const FrameTexts &texts, int typeColumn,
                             int dimensionColumn, int timerColumn)
{
    return checkTableRows(
        grid, uiText(texts.rowPrefix), [&](int row) -> std::optional<RowRuleFailure> {
            // No number, and every negative number, reads as an identifier above both
            // ranges.
            const quint32 cobId =
                quint32(intTextOr(grid.cell(row, 1), std::numeric_limits<qint32>::min()));
            const QString type = trimBlanks(grid.cell(row, typeColumn));
            if (type.isEmpty())
                return failWith(texts.typeEmpty);
            // Only this text, in any letter case, gets the 11-bit limit; every other non-blank
            // type is held to 29 bits. Identifier 0x800 thus fails here but passes as 2.0B.
            if (asciiUpper(type) == QLatin1String("2.0A (11 BITS)")) {
                if (cobId > 0x7FF)
                    return failWith(texts.cobId11);
            } else if (cobId > 0x1FFFFFFF) {
                return failWith(texts.cobId29);
            }
            // The low bound depends on the table: 1 for receive, 0 for send, so a send frame may
            // carry no data.
            if (outside(cellNumber(grid, row, dimensionColumn), texts.lowestDimension, 8))
                return failWith(texts.dimension);
            if (outside(cellNumber(grid, row, timerColumn), 0, 10000000))
                return failWith(texts.timer);
            return std::nullopt;
        });
}

} // namespace

QString canType11Bits()
{
    return QStringLiteral("2.0A (11 bits)");
}

QString canType29Bits()
{
    return QStringLiteral("2.0B (29 bits)");
}

QString canFrameSection(CanFrameTable table)
{
    switch (table) {
    case CanFrameTable::Receive:
        return QStringLiteral("Receive_Frames");
    case CanFrameTable::Send:
        return QStringLiteral("Send_Frames");
    }
    return QString();
}

QString canTableVersion(const ProductInfo &product)
{
    return QLatin1String(product.version);
}

TableCheckResult checkCanFrameTable(CanFrameTable table, const GridModel &grid)
{
    switch (table) {
    case CanFrameTable::Receive:
        return checkFrames(grid, {308, 309, 310, 311, 312, 313, 1}, CanReceiveColumn::Type,
                           CanReceiveColumn::Dimension, CanReceiveColumn::TimeOut);
    case CanFrameTable::Send:
        // Send Frame Type has no rule: the period is checked whatever it says.
        return checkFrames(grid, {328, 329, 330, 331, 332, 333, 0}, CanSendColumn::Type,
                           CanSendColumn::Dimension, CanSendColumn::Timer_Send);
    }
    return TableCheckResult::passed();
}

TableEditorSpec canFrameEditorSpec(CanFrameTable table)
{
    TableEditorSpec spec;
    spec.file.loader = TableLoader::Unguarded;
    spec.clientWidth = 759;
    spec.clientHeight = 337;
    QList<GridColumn> columns;
    switch (table) {
    case CanFrameTable::Receive:
        spec.file.rootElement = QStringLiteral("PROFINET_to_Receive_CAN");
        columns = receiveColumns();
        // A pointer to the member, not its value: the path has to be looked up in a Configuration
        // object at use.
        spec.path = &Configuration::File_CAN_Rec_Frames;
        spec.firstText = 296;
        spec.deleteQuestionText = 314;
        break;
    case CanFrameTable::Send:
        spec.file.rootElement = QStringLiteral("PROFINET_to_Send_CAN");
        columns = sendColumns();
        spec.path = &Configuration::File_CAN_Send_Frames;
        spec.firstText = 315;
        spec.deleteQuestionText = 334;
        break;
    }
    TableGridSpec grid;
    grid.section = canFrameSection(table);
    grid.columns = columns;
    grid.rows = canFrameTableRows;
    // Serves both tables because Cob_Id is column 1 in the send enum too.
    grid.keyColumn = CanReceiveColumn::Cob_Id;
    spec.file.grids = {grid};
    spec.version = canTableVersion;
    // table is captured by value because the function object outlives this call inside the
    // returned spec.
    spec.check = [table](const TableEditorCore &core) {
        return checkCanFrameTable(table, core.grid());
    };
    return spec;
}
