/*
 * Reads a grid cell as a 64-bit number, tests it against inclusive bounds, and builds the failure
 * a broken rule returns.
 */
#include "RowRules.h"

#include "IntText.h"
#include "ULanguage.h"

qint64 cellNumber(const GridModel &grid, int row, int column, qint32 fallback)
{
    return intTextOr(grid.cell(row, column), fallback);
}

bool outside(qint64 value, qint64 low, qint64 high)
{
    return value < low || value > high;
}

std::optional<RowRuleFailure> failWith(int textIndex, const QString &suffix)
{
    return RowRuleFailure{uiText(textIndex) + suffix, true};
}
