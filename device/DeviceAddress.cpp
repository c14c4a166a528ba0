/*
 * Converts an IPv4 address between typed text, four octets, a 32-bit number and dotted text. Both
 * text readers use the same two helpers, so they accept the same octets.
 */
#include "DeviceAddress.h"

#include "shared/IntText.h"

namespace {

int octetValue(const QString &text)
{
    // 1000 stands for a text that is no number, so that it fails the range test.
    return parseDecimalText(text).value_or(1000);
}

bool inOctetRange(int value)
{
    return value >= 0 && value <= 255;
}

} // namespace

bool Valid_IP(const QString &IP, QString *ip1, QString *ip2, QString *ip3, QString *ip4)
{
    QString rest = trimBlanks(IP);
    QString parts[4];
    // Three dots are required, and the fourth part keeps any further ones: "1.2.3.4.5" leaves
    // "4.5", which fails as a number.
    for (int i = 0; i < 3; ++i) {
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        if (dot < 0)
            return false;
        parts[i] = trimBlanks(QStringView(rest).left(dot));
        rest = trimBlanks(QStringView(rest).mid(dot + 1));
    }
    parts[3] = rest;
    for (const QString &part : parts) {
        if (!inOctetRange(octetValue(part)))
            return false;
    }
    *ip1 = parts[0];
    *ip2 = parts[1];
    *ip3 = parts[2];
    *ip4 = parts[3];
    return true;
}

std::optional<std::array<uint8_t, 4>> deviceAddress(const QStringList &octetTexts)
{
    if (octetTexts.size() != 4)
        return std::nullopt;
    std::array<uint8_t, 4> octets{};
    for (int i = 0; i < 4; ++i) {
        const int value = octetValue(trimBlanks(octetTexts.at(i)));
        if (!inOctetRange(value))
            return std::nullopt;
        octets[size_t(i)] = uint8_t(value);
    }
    return octets;
}

uint32_t addressValue(const std::array<uint8_t, 4> &octets)
{
    return (uint32_t(octets[0]) << 24) | (uint32_t(octets[1]) << 16) | (uint32_t(octets[2]) << 8)
           | uint32_t(octets[3]);
}

QString dottedAddress(const std::array<uint8_t, 4> &octets)
{
    return QStringLiteral("%1.%2.%3.%4").arg(octets[0]).arg(octets[1]).arg(octets[2]).arg(octets[3]);
}
