#include "IntText.h"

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

std::optional<qint32> parse(QStringView text, bool allowHex)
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

    if (allowHex) {
        qsizetype digitsFrom = -1;
        if (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')
            digitsFrom = i + 1;
        else if (text[i] == u'0' && i + 1 < n && (text[i + 1] == u'x' || text[i + 1] == u'X'))
            digitsFrom = i + 2;
        if (digitsFrom >= 0) {
            const qsizetype count = n - digitsFrom;
            if (count < 1 || count > 8)
                return std::nullopt;
            quint32 value = 0;
            for (qsizetype k = digitsFrom; k < n; ++k) {
                const int d = hexDigit(text[k]);
                if (d < 0)
                    return std::nullopt;
                value = (value << 4) | quint32(d);
            }
            if (negative)
                value = 0u - value;
            return qint32(value);
        }
    }

    qint64 value = 0;
    for (qsizetype k = i; k < n; ++k) {
        const char16_t u = text[k].unicode();
        if (u < u'0' || u > u'9')
            return std::nullopt;
        value = value * 10 + (u - u'0');
        if (value > qint64(2147483648LL))
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        return std::nullopt;
    return qint32(value);
}

} // namespace

std::optional<qint32> parseIntText(QStringView text)
{
    return parse(text, true);
}

std::optional<qint32> parseDecimalText(QStringView text)
{
    return parse(text, false);
}

qint32 intTextOr(QStringView text, qint32 fallback)
{
    return parseIntText(text).value_or(fallback);
}

QString trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin).toString();
}
