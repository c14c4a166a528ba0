#pragma once

#include <QStringView>

#include <optional>

// The integer text of IntText.h widened to 64 bits, for the M-Bus values that reach
// beyond the signed 32-bit range (storage numbers up to 0xFFFFFFFF): leading blanks, an
// optional sign, then decimal digits within the 64-bit range, or one to sixteen
// hexadecimal digits after "$", "x", "X", "0x" or "0X" taken as a 64-bit two's
// complement value ("$FFFFFFFF" is 4294967295). Anything else is no number.
std::optional<qint64> parseInt64Text(QStringView text);

// An unsigned 32-bit value: parseInt64Text within 0 to 4294967295, else no number.
std::optional<quint32> parseUInt32Text(QStringView text);
