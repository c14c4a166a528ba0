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

// Strips every character up to U+0020 (blanks and control characters) at both ends.
// QString::trimmed() is not the same: it keeps most control characters and strips
// Unicode spaces.
QString trimBlanks(QStringView text);
