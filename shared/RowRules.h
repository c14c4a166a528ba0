#pragma once

#include "TableEditorCore.h"

#include <QString>

#include <optional>

// The pieces the table editors build their row rules from.

// A cell read with the editors' number conversion; no number reads as fallback. Taken
// in 64 bits so that sums of typed values cannot wrap a bound.
qint64 cellNumber(const GridModel &grid, int row, int column, qint32 fallback = -1);

// True when value lies below low or above high.
bool outside(qint64 value, qint64 low, qint64 high);

// A rule that fails with UI text textIndex after the row prefix, and suffix (the largest
// value allowed, for one) after the text.
std::optional<RowRuleFailure> failWith(int textIndex, const QString &suffix = QString());
