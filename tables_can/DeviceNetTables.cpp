/*
 * Describes the DeviceNet network editor as data and holds its row rules. deviceNetNetworkSpec
 * ties columns, file member, texts and window size together, and its check lambda passes the
 * editor's grid to checkDeviceNetNetwork.
 */
#include "DeviceNetTables.h"

#include "shared/GridColumns.h"
#include "shared/IntText.h"
#include "shared/ULanguage.h"

namespace {

std::optional<RowRuleFailure> outside(const GridModel &grid, int row, int column, qint64 high,
                                      int textIndex)
{
    // The fallback -1 lies below the range, so a cell without a usable number fails with the same
    // message as one that is too large.
    const qint64 value = intTextOr(grid.cell(row, column), -1);
    if (value < 0 || value > high)
        return RowRuleFailure{uiText(textIndex), true};
    return std::nullopt;
}

} // namespace

QString deviceNetVersion()
{
    return QStringLiteral("1.102");
}

TableCheckResult checkDeviceNetNetwork(const GridModel &grid)
{
    using namespace DeviceNetColumn;
    // The same ID may stand in several rows; the flags and the mnemonic have no rule.
    return checkTableRows(grid, uiText(557), [&](int row) -> std::optional<RowRuleFailure> {
        // Rules run in column order and the first failure ends the row: ID 0 to 63, then each byte
        // count 0 to 65535.
        if (auto failure = outside(grid, row, ID, 63, 558))
            return failure;
        if (auto failure = outside(grid, row, NB_IN, 65535, 559))
            return failure;
        return outside(grid, row, NB_OUT, 65535, 560);
    });
}

TableEditorSpec deviceNetNetworkSpec()
{
    TableEditorSpec spec;
    spec.file.rootElement = QStringLiteral("DNET_Net");
    // A missing ID, byte count or mnemonic ends the load; the reset flags take "N".
    spec.file.loader = TableLoader::Unguarded;
    // The order must match DeviceNetColumn, since the check reads cells by those numbers: the row
    // number is column 0, ID 1, Mnemonic 6.
    const QList<GridColumn> columns = {
        rowNumberColumn(552),
        textColumn(553, "ID", 60),
        textColumn(554, "NB_IN", 100),
        textColumn(555, "NB_OUT", 100),
        withDefault(checkColumn(955, "Reset_DeviceNet", 130), QStringLiteral("N")),
        withDefault(checkColumn(956, "Reset_PROFINET", 130), QStringLiteral("N")),
        textColumn(556, "Mnemonic", 190),
    };
    TableGridSpec grid;
    grid.columns = columns;
    grid.rows = deviceNetSlaveRows;
    grid.keyColumn = DeviceNetColumn::ID;
    spec.file.grids = {grid};
    spec.path = &Configuration::File_DNETM_Net;
    spec.version = [](const ProductInfo &) { return deviceNetVersion(); };
    spec.check = [](const TableEditorCore &core) { return checkDeviceNetNetwork(core.grid()); };
    spec.firstText = 546;
    spec.deleteQuestionText = 561;
    spec.clientWidth = 784;
    spec.clientHeight = 337;
    return spec;
}
