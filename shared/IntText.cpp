/*
 * Turns text into integers, reporting failure as nullopt. One template scans for both widths; the
 * public functions choose the width and whether hexadecimal is accepted. After leading spaces and
 * one optional sign, the whole text must be a number, so a trailing blank or an overflow refuses
 * it rather than giving a partial value.
 */
#include "IntText.h"

#include <limits>
#include <type_traits>

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Int is the width of the result: it bounds the decimal range and the count of
// hexadecimal digits (two per byte), and hexadecimal wraps as its two's complement.
template <typename Int> std::optional<Int> parse(QStringView text, bool allowHex)
{
    using Bits = std::make_unsigned_t<Int>;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Empty text and a lone sign both end here.
    if (i >= n)
        return std::nullopt;

    if (allowHex) {
        qsizetype digitsFrom = -1;
        if (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')
            digitsFrom = i + 1;
        else if (text[i] == u'0' && i + 1 < n && (text[i + 1] == u'x' || text[i + 1] == u'X'))
            digitsFrom = i + 2;
        if (digitsFrom >= 0) {
            const qsizetype count = n - digitsFrom;
            // Leading zeros count as digits: for qint32, $FFFFFFFF gives -1, but $000000001 has
            // nine digits and is refused.
            if (count < 1 || count > qsizetype(2 * sizeof(Int)))
                return std::nullopt;
            Bits value = 0;
            for (qsizetype k = digitsFrom; k < n; ++k) {
                const int d = hexDigit(text[k]);
                if (d < 0)
                    return std::nullopt;
                value = Bits(value << 4) | Bits(d);
            }
            // Negated in the unsigned type, where wrapping is defined.
            if (negative)
                value = Bits(Bits(0) - value);
            return Int(value);
        }
    }

    // Accumulated as a magnitude so that the most negative value still fits.
    const quint64 limit = quint64(std::numeric_limits<Int>::max()) + (negative ? 1 : 0);
    quint64 value = 0;
    for (qsizetype k = i; k < n; ++k) {
        const char16_t u = text[k].unicode();
        if (u < u'0' || u > u'9')
            return std::nullopt;
        const quint64 digit = u - u'0';
        // Tested before multiplying, so value never passes limit: for qint32, 214748364 may be
        // followed by 7, and by 8 only when negative.
        if (value > (limit - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return negative ? Int(Bits(Bits(0) - Bits(value))) : Int(value);
}

} // namespace

std::optional<qint32> parseIntText(QStringView text)
{
    return parse<qint32>(text, true);
}

std::optional<qint32> parseDecimalText(QStringView text)
{
    return parse<qint32>(text, false);
}

qint32 intTextOr(QStringView text, qint32 fallback)
{
    return parseIntText(text).value_or(fallback);
}

std::optional<qint64> parseInt64Text(QStringView text)
{
    return parse<qint64>(text, true);
}

std::optional<qint64> parseDecimal64Text(QStringView text)
{
    return parse<qint64>(text, false);
}

std::optional<quint32> parseUInt32Text(QStringView text)
{
    // Read at 64 bits so that $FFFFFFFF comes out as 4294967295 instead of wrapping to -1;
    // negative results are then refused.
    const std::optional<qint64> value = parseInt64Text(text);
    if (!value || *value < 0 || *value > qint64(std::numeric_limits<quint32>::max()))
        return std::nullopt;
    return quint32(*value);
}

QString trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Drops control characters such as tabs and line ends too, while parse skips only spaces.
    // All-blank text leaves begin equal to end, giving an empty result.
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin).toString();
}
