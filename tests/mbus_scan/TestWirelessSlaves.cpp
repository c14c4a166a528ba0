/*
 * Feeds built wireless M-Bus telegrams through Process_Wireless_Telegram and checks what becomes
 * of the meter list. The handle helper wraps a frame into a datagram for one radio module and
 * processes it with a chosen time and signal byte. A key can be given only to an entry that
 * exists, so a first telegram has to come before giveKey. The tests then compare the entry left in
 * the list with the copy returned in HandledTelegram.
 */
#include "mbus_scan/WirelessSlaves.h"

#include "mbus_scan/MBusRecordDecoder.h"

#include "WirelessTestTelegrams.h"

#include <gtest/gtest.h>

namespace {

using enum TRadioModule;

const WirelessAddress meterA{0x2C2D, 0x12345678, 0x1B, 0x16};
const AesKey rightKey = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                         0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
// Differs from rightKey in the last byte only, 0x11 instead of 0x10.
const AesKey wrongKey = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                         0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x11};

const QDateTime firstTime(QDate(2024, 5, 1), QTime(10, 0, 0));
const QDateTime laterTime(QDate(2024, 5, 1), QTime(10, 0, 30));
const QDateTime lastTime(QDate(2024, 5, 1), QTime(10, 1, 0));

// The volume record of the built telegrams, the filler around it aside.
std::optional<qint32> volume(const TSlave_wMBus &meter)
{
    // The first record with the flag set wins. An empty optional keeps "no such record" apart from
    // a volume of 0, and it never equals an expected number.
    for (const TVariable_MBus &variable : meter.List_Var) {
        if (variable.Real_Wireless_Var)
            return variable.dato_A;
    }
    return std::nullopt;
}

HandledTelegram handle(TSlaveWMBusList &list, const QByteArray &frame, const QDateTime &time,
                       quint8 rssi = 0x50, TRadioModule module = rmTelit)
{
    // The same module goes into building the datagram and into processing it, so the two can't
    // disagree. A telegram that is refused fails the test here, and the default result lets the
    // caller run on without reading an empty optional.
    const std::optional<HandledTelegram> handled =
        Process_Wireless_Telegram(list, wmbus::datagramOf(frame, module, rssi), module, time);
    EXPECT_TRUE(handled.has_value());
    return handled.value_or(HandledTelegram{});
}

void giveKey(TSlaveWMBusList &list, int index, const AesKey &key)
{
    // Both fields change under one lock, which is released on return, before the next telegram is
    // processed. The index must already be in the list.
    QMutexLocker locker(&list.mutex);
    list.slaves[index].Enable_Key = true;
    list.slaves[index].Key = key;
}

TEST(WirelessSlaves, MeterIsListedWhenFirstHeardAndRefreshedByItsTelegrams)
{
    TSlaveWMBusList list;
    const HandledTelegram first = handle(list, wmbus::plainFrame(meterA), firstTime);
    EXPECT_EQ(first.index, 0);
    EXPECT_TRUE(first.newMeter);
    ASSERT_EQ(list.slaves.size(), 1);
    // A reference to the live entry, so the checks after the second telegram see its effect. No
    // meter is added in between, which could move the entries.
    const TSlave_wMBus &meter = list.slaves[0];
    EXPECT_EQ(meter.Message_Type, 0x44);
    EXPECT_EQ(meter.LLA_Manufacturer, 0x2C2D);
    EXPECT_EQ(meter.LLA_Manu_str, Trova_Man(0x2C2D));
    EXPECT_EQ(meter.LLA_Address, 0x12345678);
    EXPECT_EQ(meter.LLA_Version, 0x1B);
    EXPECT_EQ(meter.LLA_DeviceType, 0x16);
    EXPECT_EQ(meter.ALA_Manufacturer, 0x2C2D);
    EXPECT_EQ(meter.ALA_Address, 0x12345678);
    // The raw signal byte 0x50 is 80 and reads as -82; 0x40 further down is 64 and reads as -66,
    // so both are the negated byte less 2.
    EXPECT_EQ(meter.RSSI, -82);
    EXPECT_EQ(meter.DateTime, firstTime);
    EXPECT_EQ(meter.RadioCrafts_Ind_Tab_Decript, -1);
    EXPECT_FALSE(meter.Cripted);
    EXPECT_EQ(volume(meter), 12345);
    EXPECT_EQ(first.meter.ALA_Address, meter.ALA_Address);
    EXPECT_EQ(first.meter.List_Var.size(), meter.List_Var.size());

    // The next telegram of the same meter, with another C field and no records: the
    // meter's time, RSSI and records follow it; what named it stays.
    QByteArray next = wmbus::plainFrame(meterA).left(15);
    // Byte 1 is the C field. The entry must still show 0x44 afterwards, although this telegram
    // carries 0x46.
    next[1] = char(0x46);
    const HandledTelegram second = handle(list, next, laterTime, 0x40);
    EXPECT_EQ(second.index, 0);
    EXPECT_FALSE(second.newMeter);
    ASSERT_EQ(list.slaves.size(), 1);
    EXPECT_EQ(meter.Message_Type, 0x44);
    EXPECT_EQ(meter.RSSI, -66);
    EXPECT_EQ(meter.DateTime, laterTime);
    EXPECT_TRUE(meter.List_Var.isEmpty());
}

TEST(WirelessSlaves, MetersAreToldApartByTheirWholeApplicationAddress)
{
    TSlaveWMBusList list;
    handle(list, wmbus::plainFrame(meterA), firstTime);
    struct Case
    {
        const char *name;
        QByteArray frame;
        int index;
    };
    WirelessAddress otherVersion = meterA;
    otherVersion.version = 0x1C;
    WirelessAddress otherType = meterA;
    otherType.deviceType = 0x07;
    // Behind a long transport header the meter is the one it names, not the sender.
    const QByteArray longHeader = wmbus::linkLayer({0x0477, 0x99999999, 0x01, 0x31}) +
                                  QByteArray::fromHex("72"
                                                      "78563412"
                                                      "2D2C"
                                                      "1B16"
                                                      "2A000000") +
                                  wmbus::plainRecords();
    // The order matters, since a new meter goes to the end of the list: the first two cases become
    // entries 1 and 2, and the third finds entry 0 and adds nothing, which leaves three meters.
    const Case cases[] = {
        {"version differs", wmbus::plainFrame(otherVersion), 1},
        {"device type differs", wmbus::plainFrame(otherType), 2},
        {"long header naming the first meter", longHeader, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(handle(list, c.frame, laterTime).index, c.index);
    }
    ASSERT_EQ(list.slaves.size(), 3);
    // The version alone picks entry 1 over entry 0. An address one off from a listed one gives -1,
    // not the nearest match.
    EXPECT_EQ(Find_Wireless_Slave(list.slaves, 0x2C2D, 0x12345678, 0x1C, 0x16), 1);
    EXPECT_EQ(Find_Wireless_Slave(list.slaves, 0x2C2D, 0x12345679, 0x1B, 0x16), -1);
}

TEST(WirelessSlaves, DatagramThatNamesNoMeterChangesNothing)
{
    TSlaveWMBusList list;
    handle(list, wmbus::plainFrame(meterA), firstTime);
    // One byte too many at the end, although the frame itself is intact.
    QByteArray wrongLength = wmbus::datagramOf(wmbus::plainFrame(meterA), rmTelit);
    wrongLength.append(char(0));
    // The long header stops after three of the four address bytes, so the meter can't be named.
    // The sender in the link layer must not be taken in its place.
    const QByteArray cutLongHeader =
        wmbus::datagramOf(wmbus::linkLayer(meterA) + QByteArray::fromHex("72785634"), rmTelit);
    for (const QByteArray &datagram : {wrongLength, cutLongHeader, QByteArray()}) {
        EXPECT_FALSE(Process_Wireless_Telegram(list, datagram, rmTelit, laterTime));
        ASSERT_EQ(list.slaves.size(), 1);
        EXPECT_EQ(list.slaves[0].DateTime, firstTime);
    }
}

TEST(WirelessSlaves, ModeFiveIsReadOnceTheMeterHasItsKey)
{
    TSlaveWMBusList list;
    // The same frame is processed three times, so the differing outcomes come from the key stored
    // in the entry and not from the data.
    const QByteArray frame = wmbus::modeFiveFrame(meterA, rightKey);
    // A meter heard for the first time has no key.
    EXPECT_EQ(handle(list, frame, firstTime).outcome, TelegramOutcome::Encrypted);
    EXPECT_TRUE(list.slaves[0].Cripted);

    giveKey(list, 0, rightKey);
    // Another radio module receives the meter this time, and the telegram still reaches the entry
    // that holds the key.
    const HandledTelegram opened = handle(list, frame, laterTime, 0x50, rmRadioCrafts);
    EXPECT_EQ(opened.outcome, TelegramOutcome::Plain);
    EXPECT_FALSE(list.slaves[0].Cripted);
    EXPECT_EQ(volume(list.slaves[0]), 12345);
    // The copy for the window carries no key.
    EXPECT_TRUE(opened.meter.Enable_Key);
    EXPECT_EQ(opened.meter.Key, AesKey{});
    EXPECT_EQ(list.slaves[0].Key, rightKey);

    // A wrong key garbles the data: listed as encrypted again, its records gone.
    giveKey(list, 0, wrongKey);
    EXPECT_EQ(handle(list, frame, lastTime).outcome, TelegramOutcome::Encrypted);
    EXPECT_TRUE(list.slaves[0].Cripted);
    EXPECT_TRUE(list.slaves[0].List_Var.isEmpty());
    EXPECT_EQ(list.slaves[0].DateTime, lastTime);
}

// Unlike mode 5, where a wrong key empties the records and still moves the time on, a mode 7
// telegram that doesn't fit the key is dropped whole and the last good reading stays.
TEST(WirelessSlaves, ModeSevenWithAWrongKeyLeavesTheMeterAsItWas)
{
    TSlaveWMBusList list;
    const QByteArray frame = wmbus::modeSevenFrame(meterA, rightKey);
    EXPECT_EQ(handle(list, frame, firstTime).outcome, TelegramOutcome::Encrypted);

    giveKey(list, 0, rightKey);
    EXPECT_EQ(handle(list, frame, laterTime, 0x50).outcome, TelegramOutcome::Plain);
    EXPECT_EQ(volume(list.slaves[0]), 12345);
    // Counted while the right key is in place, to compare with after the dropped telegram.
    const qsizetype records = list.slaves[0].List_Var.size();

    giveKey(list, 0, wrongKey);
    // The time and signal byte differ from those of the good telegram, so an entry that was
    // touched by mistake would show it: the RSSI has to stay at -82. The index still names the
    // meter.
    const HandledTelegram dropped = handle(list, frame, lastTime, 0x10);
    EXPECT_EQ(dropped.outcome, TelegramOutcome::Dropped);
    EXPECT_EQ(dropped.index, 0);
    const TSlave_wMBus &meter = list.slaves[0];
    EXPECT_EQ(meter.DateTime, laterTime);
    EXPECT_EQ(meter.RSSI, -82);
    EXPECT_FALSE(meter.Cripted);
    EXPECT_EQ(meter.List_Var.size(), records);
    // The window is still told, and shows the meter as it stands.
    EXPECT_EQ(dropped.meter.DateTime, laterTime);
}

} // namespace
