#pragma once

#include "mbus_scan/ElAES.h"

#include <QByteArray>
#include <QStringView>

#include <optional>

// Turning typed hexadecimal text into bytes: a meter's key as the key dialog takes it,
// and the general reading of hexadecimal text.

// UI texts of the key dialog's refusals.
constexpr int keyLengthErrorText = 1304;    // not 32 characters
constexpr int keyCharacterErrorText = 1303; // a character outside 0-9, A-F

// The key typed into the key dialog: exactly 32 characters (checked first), each 0 to 9 or
// A to F, two per byte in order. The box shows what is typed in upper case, so lower-case
// letters count as the same digits. On refusal: nothing, and *errorText (when given) the
// UI text to show. The key is a secret: the caller keeps it only where the meter needs it.
std::optional<AesKey> parseWirelessKeyText(QStringView text, int *errorText = nullptr);

// Pairs of characters from the first on, each read as one hexadecimal byte; a single last
// character is read alone. A pair that is no hexadecimal number throws TessalineError
// naming its position (never its characters, which may belong to a key).
QByteArray Hex_To_Bytes(QStringView text);
