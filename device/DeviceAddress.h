#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

// The four octet texts of a dotted IPv4 address as the user typed them, and the
// address they stand for.

// Splits a dotted address into its four octet texts: the text is trimmed, the first
// three parts end at a ".", the fourth is the rest; every part is trimmed. True when
// each part is a decimal number from 0 to 255 (a sign and leading zeros included, as
// the integer reading allows). The octet texts are set only when the result is true.
bool Valid_IP(const QString &IP, QString *ip1, QString *ip2, QString *ip3, QString *ip4);

// The address the four octet texts stand for, or nothing when they do not make a valid
// IPv4 address (each text trimmed, a decimal number from 0 to 255). No name is ever
// looked up.
std::optional<std::array<uint8_t, 4>> deviceAddress(const QStringList &octetTexts);

// The address in host byte order.
uint32_t addressValue(const std::array<uint8_t, 4> &octets);

// Canonical dotted text of an address ("192.168.2.205").
QString dottedAddress(const std::array<uint8_t, 4> &octets);
