/*
 * Compares the bytes of gateway requests with frames written out in hex, and the answer times and
 * the answer check with fixed results. Each builder is called alone with plain arguments, so the
 * tests share no state and can run in any order. The answer check starts from one good frame and
 * spoils a single byte of a copy at a time.
 */
#include "mbus_scan/MBusGatewayFrames.h"

#include "MBusTestFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(MBusGatewayFrames, linkLayerFrames)
{
    const CFieldChoice toggling;
    // With the first member true, the second picks the control byte whatever frame count bit is
    // passed: fixed5X gives 0x5B for bit 0, where the toggling choice gives 0x7B.
    const CFieldChoice fixed5X{true, 0};
    const CFieldChoice fixed7X{true, 1};
    const struct
    {
        const char *name;
        QByteArray frame;
        const char *bytes;
    } cases[] = {
        {"SND_NKE", Build_SND_NKE(0x05), "1040054516"},
        {"SND_NKE to all", Build_SND_NKE(0xFF), "1040FF3F16"},
        {"first REQ_UD2", Build_REQ_UD2(0x05, 0, toggling), "107B058016"},
        {"second REQ_UD2", Build_REQ_UD2(0x05, 1, toggling), "105B056016"},
        {"fixed 0x5X REQ_UD2", Build_REQ_UD2(0x05, 0, fixed5X), "105B056016"},
        {"fixed 0x7X REQ_UD2", Build_REQ_UD2(0x05, 1, fixed7X), "107B058016"},
        {"application reset", Build_App_Reset(0x05, toggling),
         "6803036873055"
         "0C816"},
        {"fixed 0x5X application reset", Build_App_Reset(0x05, fixed5X),
         "680303685305"
         "50A816"},
        {"fixed 0x7X application reset", Build_App_Reset(0x05, fixed7X),
         "680303687305"
         "50C816"},
        {"selection of two digits",
         Build_Select_Secondary({1, 2, -1, -1, -1, -1, -1, -1}, toggling),
         "680B0B6873FD52"
         "FFFFFF12"
         "FFFFFFFF"
         "CD16"},
        {"selection of every digit", Build_Select_Secondary({1, 2, 3, 4, 5, 6, 7, 8}, fixed5X),
         "680B0B6853FD52"
         "78563412"
         "FFFFFFFF"
         "B216"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.frame.toHex().toUpper(), QByteArray(c.bytes));
    }
}

TEST(MBusGatewayFrames, busSettingsBlock)
{
    // The rate goes out as four bytes, highest first: 2400 is 0x00000960. The last byte is not the
    // second argument itself: 2 is sent as 1, and 1 as 2.
    EXPECT_EQ(Build_Set_MBus_Param(2400, 2),
              QByteArray("Korvan_S_M:") + hexBytes("00000960") + ",\x01");
    EXPECT_EQ(Build_Set_MBus_Param(38400, 1),
              QByteArray("Korvan_S_M:") + hexBytes("00009600") + ",\x02");
    // The explicit length 2 keeps the zero byte, which a plain C string would lose. The block is
    // then 11 + 4 + 2 = 17 bytes.
    EXPECT_EQ(Build_Set_MBus_Param(300, 0),
              QByteArray("Korvan_S_M:") + hexBytes("0000012C") + QByteArray(",\0", 2));
    EXPECT_EQ(Build_Set_MBus_Param(300, 0).size(), 17);
}

TEST(MBusGatewayFrames, radioModuleBlocks)
{
    const struct
    {
        int mode;
        // Goes into the second byte of the block, the only one that depends on the mode. Modes 0
        // and 7 both give 0x03.
        quint8 code;
    } modes[] = {{5, 0x01}, {11, 0x0A}, {15, 0x11}, {17, 0x10}, {0, 0x03}, {7, 0x03}};
    for (const auto &m : modes) {
        QByteArray expected = hexBytes("03000400050112011617"
                                       "3A013D023701");
        expected[1] = char(m.code);
        EXPECT_EQ(Build_Radio_Config(m.mode), expected) << m.mode;
    }
    EXPECT_EQ(Build_Zero_Block(), QByteArray(8, '\0'));

    TSlave_wMBus meter;
    meter.ALA_Address = 0x12345678;
    meter.ALA_Manufacturer = 0x2C2D;
    meter.ALA_Version = 0x1B;
    meter.ALA_DeviceType = 0x16;
    for (int i = 0; i < 16; ++i)
        meter.Key[i] = quint8(0xA0 + i);
    EXPECT_EQ(Build_Meter_ID(meter), hexBytes("78563412"
                                              "2D2C"
                                              "1B16"));
    EXPECT_EQ(Build_Key_Block(meter), hexBytes("A0A1A2A3A4A5A6A7A8A9AAABACADAEAF"));
}

TEST(MBusGatewayFrames, answerTimes)
{
    using namespace GatewayLink;
    // The short frame times fit 330000 / rate + 450 in whole numbers: 137 + 450 = 587 at 2400,
    // 1100 + 450 = 1550 at 300. The second argument is added unchanged.
    EXPECT_EQ(shortFrameTimeout(2400, 0), 587);
    EXPECT_EQ(longFrameTimeout(2400, 0), 1802);
    EXPECT_EQ(shortFrameTimeout(2400, 10000), 10587);
    EXPECT_EQ(longFrameTimeout(2400, 10000), 11802);
    EXPECT_EQ(commandTimeout(0), 1000);
    EXPECT_EQ(commandTimeout(10000), 11000);
    EXPECT_EQ(shortFrameTimeout(300, 0), 1550);
}

TEST(MBusGatewayFrames, validDataAnswers)
{
    const QByteArray good = rspUd({1, 0x1}, hexBytes("0013"));
    // 19 bytes before the records, two record bytes, then the check sum at index 21 and the stop
    // byte at 22. The indexes spoiled below depend on this size.
    ASSERT_EQ(good.size(), 23);
    EXPECT_TRUE(isValidRspUd(good));
    const auto changed = [&good](int index, char value) {
        QByteArray frame = good;
        frame[index] = value;
        return frame;
    };
    const struct
    {
        const char *name;
        QByteArray answer;
    } invalid[] = {
        {"first start byte", changed(0, 0x10)},
        {"second start byte", changed(3, 0x10)},
        {"lengths differ", changed(2, char(good[1] + 1))},
        {"stop byte", changed(22, 0x17)},
        {"check sum", changed(21, char(good[21] + 1))},
        {"data changed under the check sum", changed(10, char(good[10] + 1))},
        {"header only", rspUd({1, 0x1}, QByteArray())},
        {"acknowledgement", QByteArray(1, char(0xE5))},
        {"empty", QByteArray()},
    };
    for (const auto &c : invalid)
        EXPECT_FALSE(isValidRspUd(c.answer)) << c.name;
    // One record byte makes the shortest answer that counts.
    EXPECT_TRUE(isValidRspUd(rspUd({1, 0x1}, hexBytes("2F"))));
}

} // namespace
