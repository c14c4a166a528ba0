#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The one reading of integer text shared by the dialogs, the table editors and the
// compiler: leading blanks, an optional sign, then decimal digits, or one to eight
// hexadecimal digits after "$", "x", "X", "0x" or "0X" taken as a 32-bit two's
// complement value ("$FFFFFFFF" is -1). Anything else, the empty text included, is
// no number. Values outside the 32-bit range are no number either.
std::optional<qint32> parseIntText(QStringView text);

// As parseIntText, without the hexadecimal forms.
std::optional<qint32> parseDecimalText(QStringView text);

// parseIntText, or fallback when the text is no number.
qint32 intTextOr(QStringView text, qint32 fallback);

// The same reading widened to 64 bits, for the values that reach beyond the signed
// 32-bit range (M-Bus storage numbers up to 0xFFFFFFFF): decimal digits within the
// 64-bit range, or one to sixteen hexadecimal digits taken as a 64-bit two's complement
// value ("$FFFFFFFF" is 4294967295).
std::optional<qint64> parseInt64Text(QStringView text);

// As parseInt64Text, without the hexadecimal forms.
std::optional<qint64> parseDecimal64Text(QStringView text);

// An unsigned 32-bit value: parseInt64Text within 0 to 4294967295, else no number.
std::optional<quint32> parseUInt32Text(QStringView text);

// Strips every character up to U+0020 (blanks and control characters) at both ends.
// QString::trimmed() is not the same: it keeps most control characters and strips
// Unicode spaces.
QString trimBlanks(QStringView text);
