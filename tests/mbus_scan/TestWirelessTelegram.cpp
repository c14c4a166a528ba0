/*
 * Checks the path from a radio module's datagram to readable meter records: recognising it by its
 * length, reading it into a telegram, and opening that telegram with or without a key. Helpers
 * build a frame byte by byte, encrypt its records with the oracle functions where a security mode
 * asks for it, and let datagramOf add what the module would add. The tests then send the result
 * through readWirelessTelegram and openWirelessTelegram and compare outcome and records. They
 * share only constants, from which each case builds its own frame, so the order of the tests does
 * not matter.
 */
#include "mbus_scan/WirelessTelegram.h"

#include "OpenSslOracle.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

using enum TRadioModule;

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The meter of the built telegrams: M 0x2C2D, identification number 12345678, version
// 0x1B, device type 0x16 (water), as its link layer sends them.
const WirelessAddress meter{0x2C2D, 0x12345678, 0x1B, 0x16};
// Numbers go low byte first: M 0x2C2D is sent as 2D 2C, the identification number 0x12345678 as 78
// 56 34 12. The ten bytes put C at index 1, the address at 2 to 9 and whatever is appended next,
// the CI, at index 10. Offsets used further down (2 + i, mid(4, 4), remove(10, 3), 15 + 6) rest on
// this layout.
const QByteArray linkLayer = hex("0044"
                                 "2D2C"
                                 "78563412"
                                 "1B16"); // L (set later), C, address
// Data records as a meter sends them, beginning with the filler pair.
const QByteArray records = hex("2F2F"
                               "0413"
                               "39300000"
                               "426C"
                               "9F2C"
                               "2F2F2F2F");
// The records are 16 bytes and so is the tail, which makes two whole cipher blocks, the count both
// mode structs announce by default. It must stay below records, since constants of one source file
// are initialised in the order they are written.
const QByteArray plain32 = records + hex("0F0102030405060708090A0B0C0D0E0F");

const AesKey meterKey = {0x51, 0x72, 0x89, 0x3A, 0x00, 0x11, 0xB2, 0xC3,
                         0xD4, 0xE5, 0xF6, 0x07, 0x18, 0x29, 0x3A, 0x4B};
// Differs from meterKey in the last byte only, 0x4C for 0x4B, so a single changed byte must be
// enough to make decryption fail.
const AesKey otherKey = {0x51, 0x72, 0x89, 0x3A, 0x00, 0x11, 0xB2, 0xC3,
                         0xD4, 0xE5, 0xF6, 0x07, 0x18, 0x29, 0x3A, 0x4C};

// The datagram a module forwards for a frame (A[0] is set to the L the module reports):
// Telit adds a byte of its own and the RSSI, RadioCrafts only the RSSI.
QByteArray datagramOf(QByteArray frame, TRadioModule module, quint8 rssi = 0x50)
{
    // The modules count L differently. For a frame of 15 bytes Telit reports 14, leaving L itself
    // out, and the datagram has 17 bytes, L + 3; RadioCrafts reports 15 and the datagram has 16, L
    // + 1. The frame comes in by value, so the caller's copy keeps its unset first byte.
    if (module == rmTelit) {
        frame[0] = char(frame.size() - 1);
        return frame + char(0x00) + char(rssi);
    }
    frame[0] = char(frame.size());
    return frame + char(rssi);
}

// For tests about the content, where reading must succeed. ASSERT cannot be used in a function
// that returns a value, so a failure is recorded here and an empty telegram lets the remaining
// cases run.
WirelessTelegram telegramOf(const QByteArray &frame, TRadioModule module = rmTelit)
{
    const std::optional<WirelessTelegram> telegram =
        readWirelessTelegram(datagramOf(frame, module), module);
    EXPECT_TRUE(telegram.has_value());
    return telegram.value_or(WirelessTelegram{});
}

// Turns the outcome into text, so a failed comparison prints "plain" or "dropped" instead of raw
// enum bytes.
const char *outcomeName(TelegramOutcome outcome)
{
    switch (outcome) {
    case TelegramOutcome::Plain:
        return "plain";
    case TelegramOutcome::Encrypted:
        return "encrypted";
    case TelegramOutcome::Dropped:
        return "dropped";
    }
    return "?";
}

// Compares the records as hex text, which makes a differing byte visible in the failure message.
// Cases that are not opened pass an empty array, so they also require that no ciphertext is handed
// out as records.
void expectContent(const TelegramContent &content, TelegramOutcome outcome,
                   const QByteArray &expectedRecords)
{
    EXPECT_STREQ(outcomeName(content.outcome), outcomeName(outcome));
    EXPECT_EQ(content.records.toHex(), expectedRecords.toHex());
}

// Security mode 5 as a meter sends it: CI 0x8C, a short transport header, the data
// encrypted in CBC under the meter's key with the vector made of M, identification
// number, version, device type and eight times the access number.
struct ModeFive
{
    quint8 accessNumber = 0x9A;
    // Written to the upper four bits of the configuration field's first byte: 2 becomes 0x20. The
    // frame carries two cipher blocks whatever is set here, so another value makes the
    // announcement disagree with the data.
    int blocksAnnounced = 2;
    quint8 modeByte = 0x05;
    QByteArray trailer = hex("1122"); // unencrypted bytes after the region
};

QByteArray modeFiveFrame(const ModeFive &m)
{
    // With the default access number the vector is 2D 2C 78 56 34 12 1B 16 followed by eight times
    // 9A. The address bytes are copied in the order they are sent, without L and C.
    oracle::Block16 iv{};
    for (int i = 0; i < 8; ++i) {
        iv[i] = quint8(linkLayer[2 + i]);
        iv[8 + i] = m.accessNumber;
    }
    const QByteArray cipher = oracle::cbcEncrypt(plain32, meterKey, iv);
    QByteArray frame = linkLayer;
    frame += char(0x8C);
    frame += char(0x20);           // CC
    frame += char(m.accessNumber); // ELL access number
    frame += char(0x7A);
    frame += char(m.accessNumber);
    frame += char(0x00); // status
    frame += char(m.blocksAnnounced << 4);
    frame += char(m.modeByte);
    return frame + cipher + m.trailer;
}

// Security mode 7 as a meter sends it: CI 0x8C, an authentication and fragmentation layer
// with the fields its control field announces, a short transport header with its
// configuration field extension, the data encrypted in CBC with a zero vector under the
// CMAC of the message counter and the identification number.
struct ModeSeven
{
    bool messageControl = false;
    // Serves two purposes: it goes into the message control byte and selects the length of the MAC
    // in modeSevenFrame. It is an index into a table of nine entries, so it must stay within 0 to
    // 8.
    quint8 authenticationType = 5;
    bool keyInformation = false;
    bool counter = true;
    bool mac = false;
    bool messageLength = false;
    bool fourMoreBytes = false; // configuration field bit 13
    int blocksAnnounced = 2;
    QByteArray trailer = hex("33");
};

const QByteArray messageCounter = hex("04030201");

AesKey derivedKey()
{
    // One byte, four of the counter, four of the identification number as sent (78 56 34 12) and
    // seven of 0x07 make exactly one block of 16 bytes.
    const QByteArray input =
        hex("00") + messageCounter + linkLayer.mid(4, 4) + hex("07070707070707");
    const oracle::Block16 tag = oracle::cmac(input, meterKey);
    AesKey key;
    std::copy(tag.begin(), tag.end(), key.begin());
    return key;
}

QByteArray modeSevenFrame(const ModeSeven &m)
{
    // Collects one bit for each field that is present, while the fields are appended in a fixed
    // order. The counter's place therefore depends on what comes before it: offset 2 of the layer
    // when alone, offset 5 behind message control and key information.
    quint16 fcl = 0;
    QByteArray fields;
    if (m.messageControl) {
        fcl |= 0x2000;
        fields += char(0x20 | m.authenticationType);
    }
    if (m.keyInformation) {
        fcl |= 0x0200;
        fields += hex("0110");
    }
    if (m.counter) {
        fcl |= 0x0800;
        fields += messageCounter;
    }
    if (m.mac) {
        fcl |= 0x0400;
        // The length in bytes for each authentication type: 5 gives 8, 7 gives 16, and 2 gives
        // none even though the field is announced. The content is a constant fill, as the cases
        // here turn on the length.
        const int macLength[] = {0, 0, 0, 2, 4, 8, 12, 16, 12};
        fields += QByteArray(macLength[m.authenticationType], char(0xAB));
    }
    if (m.messageLength) {
        fcl |= 0x1000;
        fields += hex("4000");
    }
    // The control field goes low byte first: with only the counter it is 0x0800, sent as 00 08,
    // and the layer is 6 bytes long.
    const QByteArray afl = QByteArray(1, char(fcl & 0xFF)) + char(fcl >> 8) + fields;

    QByteArray frame = linkLayer;
    frame += char(0x8C);
    frame += char(0x20);
    frame += char(0x9A);
    frame += char(0x90);
    frame += char(afl.size());
    frame += afl;
    frame += char(0x7A);
    frame += char(0x9A); // access number
    frame += char(0x00); // status
    frame += char(m.blocksAnnounced << 4);
    // Bit 13 of the configuration field is bit 5 of its second byte, so the mode byte is 0x27 with
    // the four extra bytes and 0x07 without.
    frame += char(0x07 | (m.fourMoreBytes ? 0x20 : 0x00));
    frame += char(0x10); // configuration field extension
    // These bytes lie between the extension and the encrypted region and are not encrypted.
    // Decryption that began here instead of behind them would work on shifted blocks and lose the
    // records.
    if (m.fourMoreBytes)
        frame += hex("55667788");
    return frame + oracle::cbcEncrypt(plain32, derivedKey(), oracle::Block16{}) + m.trailer;
}

} // namespace

// The length rule belongs to the module: the same bytes that are a telegram from one are something
// else from the other. Both functions are asked for each case, because they must agree on what a
// telegram is.
TEST(WirelessTelegram, DatagramLengthTellsTelegramsFromOtherAnswers)
{
    // One telegram of L = 0x2C: 45 bytes of frame.
    QByteArray frame = linkLayer + char(0x7A) + QByteArray(34, char(0x2F));
    frame[0] = char(0x2C);
    struct Case
    {
        const char *name;
        QByteArray datagram;
        TRadioModule module;
        bool telegram;
    };
    // Cutting the frame to 44 bytes and adding one gives 45, which is L + 1 for L = 44. The answer
    // "OK\r" would announce 0x4F = 79 by its first byte but has only 3 bytes, and the empty
    // datagram has no L to read at all.
    const Case cases[] = {
        {"Telit: L + 3 bytes", frame + hex("0050"), rmTelit, true},
        {"Telit: L + 1 bytes", frame.left(44) + char(0x50), rmTelit, false},
        {"RadioCrafts: L + 1 bytes", frame.left(44) + char(0x50), rmRadioCrafts, true},
        {"RadioCrafts: L + 3 bytes", frame + hex("0050"), rmRadioCrafts, false},
        {"empty", QByteArray(), rmTelit, false},
        {"a module's answer", QByteArray("OK\r"), rmTelit, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isWirelessTelegram(c.datagram, c.module), c.telegram);
        EXPECT_EQ(readWirelessTelegram(c.datagram, c.module).has_value(), c.telegram);
    }
}

TEST(WirelessTelegram, RssiFromTheLastByte)
{
    struct Case
    {
        TRadioModule module;
        quint8 raw;
        qint8 dbm;
    };
    // The Telit values are minus the byte minus 2: 0x50 is 80 and gives -82. The RadioCrafts
    // values fit a signed byte, halved and raised by 1: 0xA1 is -95, halved toward zero -47, plus
    // 1 gives -46. Taken as signed, 0xFF is -1, which halves to 0 and gives 1.
    const Case cases[] = {
        {rmTelit, 0x50, -82},       {rmTelit, 0x00, -2},
        {rmRadioCrafts, 0xA0, -47}, {rmRadioCrafts, 0xA1, -46}, // halves toward zero
        {rmRadioCrafts, 0xFF, 1},   {rmRadioCrafts, 0x50, 41},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.raw));
        EXPECT_EQ(wirelessRssi(c.raw, c.module), c.dbm);
    }
    // The same conversion once more through the whole reader, to show that it picks the last byte
    // of the datagram.
    const QByteArray frame = linkLayer + char(0x7A) + hex("01000000");
    const auto telegram =
        readWirelessTelegram(datagramOf(frame, rmRadioCrafts, 0xA0), rmRadioCrafts);
    ASSERT_TRUE(telegram);
    EXPECT_EQ(telegram->rssi, -47);
}

TEST(WirelessTelegram, MeterIdentity)
{
    const WirelessAddress transportAddress{0x0477, 0x87654321, 0x02, 0x07};
    // The transport header orders its address differently from the link layer: identification
    // number first, then M, version and device type. Its address takes 8 of the 12 bytes, so the
    // case cut to 7 lacks just the device type.
    const QByteArray longHeader = hex("21436587"
                                      "7704"
                                      "0207"
                                      "9A00"
                                      "0000");
    struct Case
    {
        const char *name;
        QByteArray frame;
        std::optional<WirelessAddress> identity;
    };
    const Case cases[] = {
        {"short header: the link layer's", linkLayer + char(0x7A) + hex("9A000000"), meter},
        {"long header: the transport header's", linkLayer + char(0x72) + longHeader,
         transportAddress},
        {"long header cut short: dropped", linkLayer + char(0x72) + longHeader.left(7),
         std::nullopt},
        // Behind an extended link layer the same bytes are data, never an identity.
        {"extended link layer over a long header: the link layer's",
         linkLayer + char(0x8E) +
             hex("20"
                 "9A"
                 "00000000000000"
                 "72") +
             longHeader,
         meter},
        {"unknown CI: the link layer's", linkLayer + char(0xA0) + longHeader, meter},
        {"no CI field: dropped", linkLayer, std::nullopt},
    };
    for (const Case &c : cases) {
        for (const TRadioModule module : {rmTelit, rmRadioCrafts}) {
            SCOPED_TRACE(c.name);
            const auto telegram = readWirelessTelegram(datagramOf(c.frame, module), module);
            // Must hold before either optional is dereferenced below. A mismatch ends the whole
            // test, not just this case.
            ASSERT_EQ(telegram.has_value(), c.identity.has_value());
            if (!telegram)
                continue;
            EXPECT_EQ(telegram->meterAddress, *c.identity);
            // The link layer's address is kept as it was sent even where the identity comes from
            // the transport header.
            EXPECT_EQ(telegram->linkAddress, meter);
            EXPECT_EQ(telegram->messageType, 0x44);
            // What the module added is not part of the frame.
            EXPECT_EQ(telegram->frame.toHex(),
                      datagramOf(c.frame, module).left(c.frame.size()).toHex());
        }
    }
}

TEST(WirelessTelegram, PlainDataTestAndRecordArea)
{
    // Seven bytes, less than one cipher block, starting with 04 rather than 2F 2F. Under a
    // security mode that missing filler is what tells these bytes from readable records.
    const QByteArray data = hex("0413393000000F"); // records not beginning with the filler
    struct Case
    {
        const char *name;
        QByteArray afterCi; // A[11] onwards; the CI is the first byte
        TelegramOutcome outcome;
        QByteArray records;
    };
    // Mode 0 is plain whatever follows. With mode 5 or 7 announced, a leading 2F 2F marks data
    // that is already readable, otherwise it counts as encrypted. What cannot be followed to a
    // known header (unknown CI, cut header, length past the end) is encrypted too, without
    // records. The extended link layers here put different lengths before the next CI: 2 bytes
    // after 8C, 8 after 8D, 10 after 8E and 16 after 8F.
    const Case cases[] = {
        {"short header, mode 0",
         hex("7A"
             "9A000000") +
             data,
         TelegramOutcome::Plain, data},
        {"short header, mode 5 with the filler",
         hex("7A"
             "9A002005") +
             records,
         TelegramOutcome::Plain, records},
        {"short header, mode 5",
         hex("7A"
             "9A002005") +
             data,
         TelegramOutcome::Encrypted,
         {}},
        {"short header cut before its mode",
         hex("7A"
             "9A0000"),
         TelegramOutcome::Encrypted,
         {}},
        {"short header, mode 0, no records",
         hex("7A"
             "9A000000"),
         TelegramOutcome::Plain,
         {}},
        {"long header, mode 0",
         hex("72"
             "21436587770402079A000000") +
             data,
         TelegramOutcome::Plain, data},
        {"long header, mode 5 with the filler",
         hex("72"
             "21436587770402079A002005") +
             records,
         TelegramOutcome::Plain, records},
        {"long header, mode 5",
         hex("72"
             "21436587770402079A002005") +
             data,
         TelegramOutcome::Encrypted,
         {}},
        {"extended link layer, no header",
         hex("8C"
             "209A"
             "78") +
             data,
         TelegramOutcome::Plain, data},
        {"extended link layer, no header, nothing after",
         hex("8C"
             "209A"
             "78"),
         TelegramOutcome::Plain,
         {}},
        {"SN extended link layer, short header, mode 0",
         hex("8D"
             "209A"
             "0102030405FE"
             "7A"
             "9A000000") +
             data,
         TelegramOutcome::Plain, data},
        {"second address, long header, mode 0",
         hex("8E"
             "209A"
             "2D2C785634121B16"
             "72"
             "21436587770402079A000000") +
             data,
         TelegramOutcome::Plain, data},
        {"second address and SN, short header, mode 5",
         hex("8F"
             "209A"
             "2D2C785634121B16"
             "0102030405FE"
             "7A"
             "9A002005") +
             data,
         TelegramOutcome::Encrypted,
         {}},
        {"AFL with the filler after its header",
         hex("8C"
             "209A"
             "90"
             "02"
             "0000"
             "7A9A00200710") +
             records,
         TelegramOutcome::Plain, records},
        {"AFL without the filler",
         hex("8C"
             "209A"
             "90"
             "02"
             "0000"
             "7A9A00200710") +
             data,
         TelegramOutcome::Encrypted,
         {}},
        {"AFL length past the end",
         hex("8C"
             "209A"
             "90"
             "F0"
             "0000"
             "7A9A00200710") +
             records,
         TelegramOutcome::Encrypted,
         {}},
        {"SN extended link layer with AFL: plain, records not read",
         hex("8D"
             "209A"
             "0102030405FE"
             "90"
             "02"
             "0000"
             "7A9A00200710") +
             records,
         TelegramOutcome::Plain,
         {}},
        {"extended link layer, unknown CI after it",
         hex("8C"
             "209A"
             "51") +
             data,
         TelegramOutcome::Encrypted,
         {}},
        {"extended link layer cut before the next CI",
         hex("8C"
             "209A"),
         TelegramOutcome::Encrypted,
         {}},
        {"unknown CI", hex("51") + data, TelegramOutcome::Encrypted, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const TRadioModule module : {rmTelit, rmRadioCrafts}) {
            const WirelessTelegram telegram = telegramOf(linkLayer + c.afterCi, module);
            expectContent(openWirelessTelegram(telegram, nullptr), c.outcome, c.records);
            // A key changes nothing where no security mode applies.
            expectContent(openWirelessTelegram(telegram, &meterKey), c.outcome, c.records);
        }
    }
}

TEST(WirelessTelegram, SecurityModeFive)
{
    // Every byte of the vector shows in the first block: only the right vector gives the
    // records back exactly.
    const QByteArray trailer = ModeFive().trailer;
    // Only the announced 32 bytes are decrypted; the two trailer bytes follow them unchanged,
    // giving 34 bytes of records.
    expectContent(openWirelessTelegram(telegramOf(modeFiveFrame({})), &meterKey),
                  TelegramOutcome::Plain, plain32 + trailer);
    // The two modules report a different L for the same frame. The result must not change, as the
    // vector starts at M, behind L and C.
    expectContent(openWirelessTelegram(telegramOf(modeFiveFrame({}), rmRadioCrafts), &meterKey),
                  TelegramOutcome::Plain, plain32 + trailer);

    struct Case
    {
        const char *name;
        QByteArray frame;
        const AesKey *key;
    };
    // Announces 48 bytes where exactly 32 are left, so the region would run past the end of the
    // frame.
    ModeFive moreBlocks;
    moreBlocks.blocksAnnounced = 3;
    moreBlocks.trailer.clear();
    ModeFive noBlocks;
    noBlocks.blocksAnnounced = 0;
    QByteArray shortHeader = modeFiveFrame({});
    // Takes out 8C, the communication control byte and the access number behind it, which moves 7A
    // to index 10.
    shortHeader.remove(10, 3); // CI 0x7A directly: this layout is not decrypted
    // The frames keep their content out of reach in different ways, yet the outcome is the same. A
    // wrong key in mode 5 also counts as encrypted, unlike in mode 7 below, where the telegram is
    // dropped.
    const Case encrypted[] = {
        {"no key yet", modeFiveFrame({}), nullptr},
        {"wrong key", modeFiveFrame({}), &otherKey},
        {"more blocks announced than sent", modeFiveFrame(moreBlocks), &meterKey},
        {"no blocks announced", modeFiveFrame(noBlocks), &meterKey},
        {"short header without extended link layer", shortHeader, &meterKey},
    };
    for (const Case &c : encrypted) {
        SCOPED_TRACE(c.name);
        expectContent(openWirelessTelegram(telegramOf(c.frame), c.key), TelegramOutcome::Encrypted,
                      {});
    }
}

TEST(WirelessTelegram, SecurityModeSeven)
{
    struct Case
    {
        const char *name;
        ModeSeven layout;
        const AesKey *key;
        TelegramOutcome outcome;
    };
    ModeSeven allFields;
    // The later layouts are copies of this one, so its fields must be set before they are made.
    // With the 8-byte MAC the layer has 2 + 1 + 2 + 4 + 8 + 2 = 19 bytes.
    allFields.messageControl = allFields.keyInformation = allFields.mac = true;
    allFields.messageLength = true;
    // The MAC grows to 16 bytes and the layer to 27, which moves the transport header by 8 bytes.
    ModeSeven longMac = allFields;
    longMac.authenticationType = 7;
    ModeSeven unknownMac = allFields;
    unknownMac.authenticationType = 2; // no MAC bytes
    ModeSeven fourMore;
    fourMore.fourMoreBytes = true;
    // The data is still encrypted under the derived key. Only the counter is missing from the
    // frame, so the reader has nothing to derive that key from.
    ModeSeven noCounter;
    noCounter.counter = false;
    ModeSeven tooMany;
    tooMany.blocksAnnounced = 3;
    tooMany.trailer.clear();
    const Case cases[] = {
        {"counter only", {}, &meterKey, TelegramOutcome::Plain},
        {"every AFL field, 8-byte MAC", allFields, &meterKey, TelegramOutcome::Plain},
        {"every AFL field, 16-byte MAC", longMac, &meterKey, TelegramOutcome::Plain},
        {"authentication type without MAC length", unknownMac, &meterKey, TelegramOutcome::Plain},
        {"region behind four more bytes", fourMore, &meterKey, TelegramOutcome::Plain},
        {"wrong key: dropped", {}, &otherKey, TelegramOutcome::Dropped},
        {"no key yet", {}, nullptr, TelegramOutcome::Encrypted},
        {"no message counter to derive from", noCounter, &meterKey, TelegramOutcome::Encrypted},
        {"more blocks announced than sent", tooMany, &meterKey, TelegramOutcome::Encrypted},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TelegramContent content =
            openWirelessTelegram(telegramOf(modeSevenFrame(c.layout)), c.key);
        // A plain result must be the 32 decrypted bytes plus the layout's own trailer; the other
        // outcomes must come without records.
        expectContent(content, c.outcome,
                      c.outcome == TelegramOutcome::Plain ? plain32 + c.layout.trailer
                                                          : QByteArray());
    }

    // The short transport header must follow the AFL, and its mode must be 7.
    QByteArray noHeader = modeSevenFrame({});
    // The authentication layer starts at index 15 and is 6 bytes long with only the counter, so
    // the transport header's CI is at 21.
    noHeader[15 + 6] = char(0x72);
    QByteArray modeFive = modeSevenFrame({});
    // Four bytes behind that CI, past access number, status and block count, is the mode byte at
    // index 25.
    modeFive[15 + 6 + 4] = char(0x05);
    for (const QByteArray &frame : {noHeader, modeFive}) {
        expectContent(openWirelessTelegram(telegramOf(frame), &meterKey),
                      TelegramOutcome::Encrypted, {});
    }
}
