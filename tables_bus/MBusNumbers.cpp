/*
 * Reads the text of an M-Bus number in one pass from left to right and gives no value as soon as a
 * character does not fit. The 64-bit parser decides between hexadecimal and decimal after the
 * blanks and the sign; the 32-bit one only narrows its result.
 */
#include "MBusNumbers.h"

#include <limits>

namespace {

int hexDigit(char16_t u)
{
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

std::optional<qint64> parseInt64Text(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i >= n)
        return std::nullopt;

    qsizetype digitsFrom = -1;
    if (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')
        digitsFrom = i + 1;
    else if (text[i] == u'0' && i + 1 < n && (text[i + 1] == u'x' || text[i + 1] == u'X'))
        digitsFrom = i + 2;
    if (digitsFrom >= 0) {
        const qsizetype count = n - digitsFrom;
        // Leading zeros count as digits here. The cap of sixteen keeps the shift below from
        // pushing bits out of the 64.
        if (count < 1 || count > 16)
            return std::nullopt;
        quint64 value = 0;
        for (qsizetype k = digitsFrom; k < n; ++k) {
            const int d = hexDigit(text[k].unicode());
            if (d < 0)
                return std::nullopt;
            value = (value << 4) | quint64(d);
        }
        // Unsigned negation wraps without overflow: "-$1" becomes all ones, which reads as -1.
        if (negative)
            value = 0u - value;
        return qint64(value);
    }

    // Accumulated as a magnitude so that the most negative value still fits.
    constexpr quint64 positiveLimit = quint64(std::numeric_limits<qint64>::max());
    const quint64 limit = negative ? positiveLimit + 1 : positiveLimit;
    quint64 value = 0;
    for (qsizetype k = i; k < n; ++k) {
        const char16_t u = text[k].unicode();
        if (u < u'0' || u > u'9')
            return std::nullopt;
        const quint64 digit = u - u'0';
        // Tested before multiplying, so value never overflows. For a positive text,
        // 922337203685477580 still takes the digit 7, as (limit - 7) / 10 equals it, but not 8.
        if (value > (limit - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return negative ? qint64(0u - value) : qint64(value);
}

std::optional<quint32> parseUInt32Text(QStringView text)
{
    const std::optional<qint64> value = parseInt64Text(text);
    if (!value || *value < 0 || *value > qint64(std::numeric_limits<quint32>::max()))
        return std::nullopt;
    return quint32(*value);
}
