/*
 * Checks the conversions between typed IPv4 addresses and their numeric forms with tables of
 * inputs. One function splits a dotted text into four octet texts, one turns four such texts into
 * bytes, and two more turn bytes into dotted text or a 32-bit value. Refused inputs are listed
 * beside accepted ones, so a change that loosens the parsing shows up as a failed row.
 */
#include "device/DeviceAddress.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct ValidIpCase
{
    const char *name;
    const char *text;
    bool valid;
    // Null for the refused rows, whose {} leaves the pointers empty; they may be read only when
    // valid is true.
    const char *octets[4];
};

const ValidIpCase validIpCases[] = {
    {"plain address", "192.168.2.205", true, {"192", "168", "2", "205"}},
    {"blanks around dots and ends dropped", "  10 . 0 .0.  7 ", true, {"10", "0", "0", "7"}},
    {"control characters trimmed like blanks", "\t1.2.3.4\r\n", true, {"1", "2", "3", "4"}},
    {"extremes", "0.0.0.0", true, {"0", "0", "0", "0"}},
    {"top", "255.255.255.255", true, {"255", "255", "255", "255"}},
    {"leading zeros are decimal", "010.001.0.09", true, {"010", "001", "0", "09"}},
    {"three parts", "192.168.2", false, {}},
    {"five parts", "192.168.2.205.1", false, {}},
    {"empty part", "192..2.205", false, {}},
    {"empty last part", "192.168.2.", false, {}},
    {"octet above 255", "192.168.2.256", false, {}},
    {"negative octet", "192.168.-1.2", false, {}},
    {"letters", "a.b.c.d", false, {}},
    {"host name", "gateway.local", false, {}},
    {"hexadecimal", "0x7F.0.0.1", false, {}},
    {"blank inside an octet", "19 2.168.2.205", false, {}},
    {"empty", "", false, {}},
};

TEST(DeviceAddress, ValidIpSplitsOnlyFourDecimalOctets)
{
    for (const ValidIpCase &c : validIpCases) {
        SCOPED_TRACE(c.name);
        // The outputs start with a marker, so a refused text must leave the four strings
        // untouched, even when its first parts were good, as in 192.168.2.256.
        QString o[4] = {"keep", "keep", "keep", "keep"};
        EXPECT_EQ(Valid_IP(QString::fromUtf8(c.text), &o[0], &o[1], &o[2], &o[3]), c.valid);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(o[i], c.valid ? QString::fromUtf8(c.octets[i]) : QStringLiteral("keep"));
    }
}

struct OctetCase
{
    const char *name;
    QStringList octets;
    // Empty when the texts must be refused; comparing optionals checks refusal and bytes in one
    // step.
    std::optional<std::array<uint8_t, 4>> address;
};

TEST(DeviceAddress, OctetTextsMakeAnAddressOnlyWhenEachIsAnOctet)
{
    const OctetCase cases[] = {
        {"loopback", {"127", "0", "0", "1"}, std::array<uint8_t, 4>{127, 0, 0, 1}},
        {"blanks around texts", {" 192", "168 ", " 2 ", "205"}, std::array<uint8_t, 4>{192, 168, 2, 205}},
        {"leading zeros", {"010", "0", "0", "01"}, std::array<uint8_t, 4>{10, 0, 0, 1}},
        {"empty text", {"192", "", "2", "205"}, std::nullopt},
        {"above 255", {"192", "168", "2", "300"}, std::nullopt},
        {"dot inside a text", {"1.2", "3", "4", "5"}, std::nullopt},
        {"name", {"localhost", "0", "0", "1"}, std::nullopt},
        {"three texts", {"1", "2", "3"}, std::nullopt},
    };
    for (const OctetCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(deviceAddress(c.octets), c.address);
    }
}

TEST(DeviceAddress, CanonicalTextAndValue)
{
    const std::array<uint8_t, 4> octets{192, 168, 2, 5};
    EXPECT_EQ(dottedAddress(octets), QStringLiteral("192.168.2.5"));
    // The first octet lands in the highest byte: 192, 168, 2, 5 are C0, A8, 02, 05.
    EXPECT_EQ(addressValue(octets), 0xC0A80205u);
}

} // namespace
