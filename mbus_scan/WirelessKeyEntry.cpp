/*
 * Reads hexadecimal text two characters at a time, the first being the high half of the byte, with
 * one digit helper for both readers. The key reader demands an exact length and reports a refusal
 * by return value. The general reader takes any length, also none, and throws at the first bad
 * character.
 */
#include "mbus_scan/WirelessKeyEntry.h"

#include "shared/Errors.h"

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

} // namespace

std::optional<AesKey> parseWirelessKeyText(QStringView text, int *errorText)
{
    const auto refuse = [errorText](int index) -> std::optional<AesKey> {
        if (errorText)
            *errorText = index;
        return std::nullopt;
    };
    AesKey key{};
    // Checked before the loop, which reads text[i + 1] and fills a key of fixed size without
    // further bounds checks.
    if (text.size() != 2 * qsizetype(key.size()))
        return refuse(keyLengthErrorText);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return refuse(keyCharacterErrorText);
        // "3A" gives 3 << 4 | 10, which is 0x3A or 58.
        key[i / 2] = quint8(high << 4 | low);
    }
    return key;
}

QByteArray Hex_To_Bytes(QStringView text)
{
    QByteArray bytes;
    bytes.reserve((text.size() + 1) / 2);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        // At the end of an odd-length text this holds one character, so "ABC" becomes the bytes
        // 0xAB and 0x0C.
        const QStringView pair = text.mid(i, 2);
        int value = 0;
        for (const QChar c : pair) {
            const int digit = hexDigit(c);
            // The position only: the text may be a key.
            if (digit < 0)
                throw TessalineError(
                    QStringLiteral("The characters at position %1 are not a hexadecimal number")
                        .arg(i + 1));
            value = value << 4 | digit;
        }
        bytes.append(char(value));
    }
    return bytes;
}
