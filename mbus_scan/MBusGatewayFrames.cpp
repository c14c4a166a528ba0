/*
 * Builds the byte blocks that go out to the gateway and checks the data answers that come back.
 * The functions keep no state between calls. Short frames come from shortFrame, while the
 * application reset and the selection first gather their user data and let longFrame wrap it with
 * lengths, check sum and stop byte. Byte order depends on the block: the baud rate goes most
 * significant byte first, identification numbers and meter addresses least significant byte first.
 */
#include "MBusGatewayFrames.h"

namespace GatewayLink {

int commandTimeout(int added)
{
    return added + 1000;
}

int shortFrameTimeout(int baudrate, int added)
{
    // The time of 330 bits in ms plus fixed reserves: 2400 baud with nothing added gives 137 + 400
    // + 50 = 587. baudrate must not be 0.
    return 330000 / baudrate + 400 + added + 50;
}

int longFrameTimeout(int baudrate, int added)
{
    // The same sum for 3245 bits: 2400 baud gives 1352 + 400 + 50 = 1802 ms.
    return 3245000 / baudrate + 400 + added + 50;
}

} // namespace GatewayLink

namespace {

quint8 checkSum(QByteArrayView bytes)
{
    quint8 sum = 0;
    for (const char c : bytes)
        sum += quint8(c);
    return sum;
}

QByteArray shortFrame(quint8 c, quint8 address)
{
    QByteArray frame;
    frame.append(char(0x10)).append(char(c)).append(char(address));
    frame.append(char(quint8(c + address))).append(char(0x16));
    return frame;
}

// 68 L L 68, the user data from the C field on, the check sum over it and 16.
QByteArray longFrame(const QByteArray &userData)
{
    QByteArray frame;
    // The length is one byte, so user data must stay within 255 bytes; the reset has 3 and the
    // selection 11.
    frame.append(char(0x68)).append(char(userData.size())).append(char(userData.size()));
    frame.append(char(0x68)).append(userData);
    frame.append(char(checkSum(userData))).append(char(0x16));
    return frame;
}

quint8 sendControl(CFieldChoice c)
{
    return c.fixCField && c.fixCFieldValue == 0 ? 0x53 : 0x73;
}

} // namespace

QByteArray Build_SND_NKE(quint8 address)
{
    return shortFrame(0x40, address);
}

QByteArray Build_REQ_UD2(quint8 address, int count, CFieldChoice c)
{
    // Count 0 sends 0x7B, count 1 sends 0x5B, and so on in turn; a fixed C field overrides this.
    bool frameCountBit = count % 2 == 0;
    if (c.fixCField)
        frameCountBit = c.fixCFieldValue != 0;
    return shortFrame(frameCountBit ? 0x7B : 0x5B, address);
}

QByteArray Build_App_Reset(quint8 address, CFieldChoice c)
{
    QByteArray userData;
    userData.append(char(sendControl(c))).append(char(address)).append(char(0x50));
    return longFrame(userData);
}

QByteArray Build_Select_Secondary(const std::array<int, 8> &digits, CFieldChoice c)
{
    // A wildcard digit goes as nibble F. Digits 1 to 8 in order leave as 78 56 34 12.
    const auto nibble = [](int digit) { return quint8(digit < 0 ? 0x0F : digit & 0x0F); };
    const auto pair = [&](int high, int low) {
        return char(nibble(digits[high]) << 4 | nibble(digits[low]));
    };
    QByteArray userData;
    userData.append(char(sendControl(c))).append(char(0xFD)).append(char(0x52));
    // The identification number goes least significant byte first.
    userData.append(pair(6, 7)).append(pair(4, 5)).append(pair(2, 3)).append(pair(0, 1));
    userData.append(4, char(0xFF));
    return longFrame(userData);
}

QByteArray Build_Set_MBus_Param(quint32 baudrate, int parity)
{
    QByteArray block("Korvan_S_M:");
    for (int shift = 24; shift >= 0; shift -= 8)
        block.append(char(baudrate >> shift));
    block.append(',');
    block.append(char(parity == 1 ? 2 : parity == 2 ? 1 : 0));
    return block;
}

QByteArray Build_Radio_Config(int wMBusMode)
{
    quint8 mode = 0x03;
    switch (wMBusMode) {
    case 5:
        mode = 0x01;
        break;
    case 11:
        mode = 0x0A;
        break;
    case 15:
        mode = 0x11;
        break;
    case 17:
        mode = 0x10;
        break;
    default:
        break;
    }
    QByteArray block = QByteArray::fromHex("03000400050112011617"
                                           "3A013D023701");
    // Byte 1 of the template only holds the place for the mode.
    block[1] = char(mode);
    return block;
}

QByteArray Build_Zero_Block()
{
    return QByteArray(8, char(0));
}

QByteArray Build_Meter_ID(const TSlave_wMBus &meter)
{
    QByteArray block;
    const quint32 address = quint32(meter.ALA_Address);
    for (int shift = 0; shift < 32; shift += 8)
        block.append(char(address >> shift));
    block.append(char(meter.ALA_Manufacturer & 0xFF)).append(char(meter.ALA_Manufacturer >> 8));
    block.append(char(meter.ALA_Version)).append(char(meter.ALA_DeviceType));
    return block;
}

QByteArray Build_Key_Block(const TSlave_wMBus &meter)
{
    return QByteArray(reinterpret_cast<const char *>(meter.Key.data()),
                      qsizetype(meter.Key.size()));
}

bool isValidRspUd(QByteArrayView answer)
{
    const qsizetype length = answer.size();
    // Comes before the fixed positions are read: 19 bytes stand before the records and two after
    // them.
    if (length <= 21)
        return false;
    const auto at = [&answer](qsizetype i) { return quint8(answer[i]); };
    return at(0) == 0x68 && at(3) == 0x68 && at(1) == at(2) && at(length - 1) == 0x16 &&
           checkSum(answer.sliced(4, length - 6)) == at(length - 2);
}
