#pragma once

#include <QString>

constexpr int baseTextCount = 2100;

// The English base text of an entry, 0 <= entry < baseTextCount.
QString baseText(int entry);
