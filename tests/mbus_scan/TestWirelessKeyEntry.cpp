/*
 * Checks how a wireless meter key typed as text becomes bytes. parseWirelessKeyText answers bad
 * input with an empty optional and an error text number, while Hex_To_Bytes throws a
 * TessalineError.
 */
#include "mbus_scan/WirelessKeyEntry.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(WirelessKeyEntry, KeyText)
{
    const AesKey key = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                        0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    struct Case
    {
        const char *name;
        QString text;
        std::optional<AesKey> key;
        int errorText;
    };
    // The 1303 cases are exactly 32 characters long, so only the character check can refuse them.
    // The full-width digit counts as one QChar, and a Unicode digit test such as QChar::isDigit
    // would let it through.
    const Case cases[] = {
        {"32 digits", QStringLiteral("00112233445566778899AABBCCDDEEFF"), key, 0},
        {"typed in lower case", QStringLiteral("00112233445566778899aabbccddeeff"), key, 0},
        {"31 characters", QStringLiteral("00112233445566778899AABBCCDDEEF"), std::nullopt, 1304},
        {"33 characters", QStringLiteral("00112233445566778899AABBCCDDEEFF0"), std::nullopt, 1304},
        {"empty", QString(), std::nullopt, 1304},
        // Length is checked before the characters.
        {"short and not hexadecimal", QStringLiteral("XYZ"), std::nullopt, 1304},
        {"a G", QStringLiteral("00112233445566778899AABBCCDDEEFG"), std::nullopt, 1303},
        {"a blank", QStringLiteral("0011223344556677 899AABBCCDDEEFF"), std::nullopt, 1303},
        {"a sign", QStringLiteral("-0112233445566778899AABBCCDDEEFF"), std::nullopt, 1303},
        {"a full-width digit", QStringLiteral("0011223344556677889\uFF19AABBCCDDEEFF"),
         std::nullopt, 1303},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int errorText = 0;
        EXPECT_EQ(parseWirelessKeyText(c.text, &errorText), c.key);
        EXPECT_EQ(errorText, c.errorText);
    }
}

TEST(WirelessKeyEntry, HexToBytes)
{
    EXPECT_EQ(Hex_To_Bytes(u"0aFF10").toHex(), QByteArray("0aff10"));
    EXPECT_EQ(Hex_To_Bytes(u"123").toHex(), QByteArray("1203")); // a last digit alone
    EXPECT_TRUE(Hex_To_Bytes(u"").isEmpty());
    // The S at index 2 is the first bad character and is reported as position 3, counted from one.
    // The message must not quote the input, which may be part of a key.
    try {
        Hex_To_Bytes(u"00SECRET");
        ADD_FAILURE() << "no hexadecimal number went through";
    } catch (const TessalineError &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("position 3"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QLatin1String("SE")));
    }
}
