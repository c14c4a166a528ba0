/*
 * Runs wireless scans from start to end against a gateway and a radio module simulated in the same
 * process, and checks the exact datagrams the scanner sends. A rig starts the scanner thread; a
 * test then starts a scan, waits until it listens, sends telegrams from the gateway, and stops or
 * aborts it. Reports come back through a queued signal into a list of the test thread, while the
 * meter list is shared with the scanner and read under its mutex. The tests cover the
 * configuration of both module types, wrong answers, the programming of keys, and ports that
 * cannot be bound. Waiting means processing events, since the queued reports are delivered that
 * way.
 */
#include "mbus_scan/UMBusScanDecode.h"

#include "DialogueTicks.h"
#include "FakeGateway.h"
#include "SimulatedRadio.h"
#include "TestSupport.h"
#include "WirelessTestTelegrams.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QThread>

namespace {

using enum TRadioModule;

// Pauses a hundred times shorter; the time-outs pass as the gateway's silences let them.
constexpr int pacingSpeedUp = 100;

// One report as the signal delivered it: the meter's index in the scan's list and a copy of its
// data at that moment, which later telegrams do not change.
struct Heard
{
    int index;
    TSlave_wMBus meter;
};

// A scanner thread and a gateway on 127.0.0.1 with a simulated radio module inside; the
// scanner binds a free local port for the radio link, since the gateway's is taken.
class RadioRig
{
public:
    explicit RadioRig(TRadioModule module)
        : radio(module)
        , ticks(std::make_shared<DialogueTicks>())
        , scanner(wired, wireless, ScanClock(pacingSpeedUp, ticks), 9)
    {
        // The gateway answers and the signal is connected before the thread starts, so that no
        // request goes unanswered and no report is lost.
        ticks->serve(gateway, [this](const QByteArray &request) { return radio.respond(request); });
        QObject::connect(
            &scanner, &TMBusScanDecode::UpdateListWirelessSlave, &receiver,
            [this](int index, const TSlave_wMBus &meter) {
                heard.append({index, meter});
                // Once a report arrives on another thread the flag stays false, so a single check
                // at the end of a test covers the reports before it.
                onGuiThread = onGuiThread && QThread::currentThread() == receiver.thread();
            },
            Qt::QueuedConnection);
        scanner.setRadioLocalPort(0);
        scanner.start();
        scanner.Event_Run.set();
    }

    bool start(int mode = 1, int channel = 0)
    {
        return scanner.Start_Scan_Wireless(TSelectHard::shEthernet, QStringLiteral("127.0.0.1"),
                                           gateway.port(), mode, channel, false);
    }

    // Waits until the scanner listens (a RadioCrafts module's configuration clears 63
    // slots first) and the gateway has the command that left the module's configuration: the
    // scanner awaits no answer to it, so the datagram may still be on its way when the scanner
    // already listens.
    bool waitForListening()
    {
        return processEventsUntil(
            [this] {
                // Insert_Wireless_Key is followed by this same wait, since programming a key also
                // ends with ATO or X. The previous such command is still the last one at first, so
                // the wait relies on the step having left listening by the time the insert call
                // returns.
                const int step = scanner.Step_Scan();
                const QList<QByteArray> data = sent();
                return (step == MBusWirelessScan::telitListening && !data.isEmpty() &&
                        data.last() == "ATO\r") ||
                       (step == MBusWirelessScan::radioCraftsListening && !data.isEmpty() &&
                        data.last() == "X");
            },
            wholeScanBound);
    }

    bool waitForEnd()
    {
        const bool ended = processEventsUntil([this] { return !scanner.InScan(); }, wholeScanBound);
        // The scan can be over while its last reports are still queued for this thread; one more
        // round of events delivers them before the test looks at heard.
        QCoreApplication::processEvents();
        return ended;
    }

    // Sends telegram datagrams as the gateway forwards them and waits until the scanner
    // has reported count telegrams in all.
    bool hear(const QList<QByteArray> &datagrams, qsizetype count)
    {
        // The scanner's local port was picked by the system, so it is taken from the first
        // datagram the gateway received. That list must not be empty, so call this after
        // waitForListening.
        const quint16 scannerPort = gateway.received().first().fromPort;
        for (const QByteArray &datagram : datagrams)
            gateway.send(datagram, QHostAddress::LocalHost, scannerPort);
        // The count includes what earlier calls brought in: a test that has heard two telegrams
        // and sends one more waits for 3.
        return processEventsUntil([&] { return heard.size() >= count; });
    }

    // What the gateway has received so far, in order of arrival. To look at the commands of one
    // step, tests note the size beforehand and take the part after it.
    QList<QByteArray> sent() const
    {
        QList<QByteArray> data;
        for (const FakeGateway::Datagram &d : gateway.received())
            data.append(d.data);
        return data;
    }

    TSlave_wMBus meter(int index) const
    {
        // The scanner thread writes to this list during a scan, so it is read under the lock and
        // the entry is returned as a copy. An index outside the list gives a default meter.
        QMutexLocker locker(&wireless.mutex);
        return wireless.slaves.value(index);
    }

    FakeGateway gateway;
    SimulatedRadio radio;
    std::shared_ptr<DialogueTicks> ticks;
    TSlaveMBusList wired;
    TSlaveWMBusList wireless;
    // Declared after the lists and the ticks it is constructed with, so these exist before it and
    // are destroyed after it. The receiver comes later and goes first, which ends the connection
    // before the scanner is destroyed.
    TMBusScanDecode scanner;
    QObject receiver;
    QList<Heard> heard;
    bool onGuiThread = true;
};

const QByteArray enableCommand("Korvan_Enable_Configuration_Mode");
const QByteArray typeCommand("Korvan_Type_Radio_Module");
const QByteArray disableCommand("Korvan_Disable_Configuration_Mode");

// For commands with zero bytes in them, which a string literal would cut off at the first zero.
// Taking int lets values above 127 be written as they are, such as 0xFF.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray data;
    for (const int value : values)
        data.append(char(value));
    return data;
}

const WirelessAddress meterA{0x2C2D, 0x12345678, 0x1B, 0x16};
const WirelessAddress meterB{0x0477, 0x00000042, 0x01, 0x07};
const AesKey keyA = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                     0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
const AesKey keyB = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
                     0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF};

TEST(MBusWirelessScan, TelitIsConfiguredForEachModeThenListensUntilStopped)
{
    struct Case
    {
        const char *name;
        int mode;
        int channel;
        QList<QByteArray> configuration;
    };
    const QList<QByteArray> head = {"+++", "ATR\r"};
    // The mode goes into register 400 and the channel into 420; the other registers that the two
    // cases share have the same values in both.
    const Case cases[] = {
        {"S, channel 2", 1, 2,
         head + QList<QByteArray>{"ATS400=1\r", "ATS401=0\r", "ATS402=191\r", "ATS420=2\r",
                                  "ATS421=0\r", "ATS422=3\r", "ATS430=5\r", "ATS431=5\r",
                                  "ATS440=0\r", "ATS441=0\r", "ATS442=0\r", "ATS452=0\r",
                                  "ATS453=0\r", "ATS454=0\r", "ATO\r"}},
        // The N modes leave out registers 421, 442 and 454.
        {"N1, channel 8", 15, 8,
         head + QList<QByteArray>{"ATS400=15\r", "ATS401=0\r", "ATS402=191\r", "ATS420=8\r",
                                  "ATS422=3\r", "ATS430=5\r", "ATS431=5\r", "ATS440=0\r",
                                  "ATS441=0\r", "ATS452=0\r", "ATS453=0\r", "ATO\r"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, so that meter indexes and the record of sent datagrams start
        // from nothing.
        RadioRig rig(rmTelit);
        ASSERT_TRUE(rig.start(c.mode, c.channel));
        ASSERT_TRUE(rig.waitForListening());
        EXPECT_EQ(rig.scanner.RadioModule(), rmTelit);

        // Telegrams from two meters; a datagram of the wrong length between them is no
        // telegram and is dropped without a word.
        QByteArray wrongLength = wmbus::datagramOf(wmbus::plainFrame(meterA), rmTelit);
        wrongLength.chop(1);
        // Four datagrams go out but three reports are awaited, as the shortened one is not
        // reported. The last argument is the raw signal byte: 0x60 is reported as -98 and 0x40 as
        // -66.
        ASSERT_TRUE(rig.hear({wmbus::datagramOf(wmbus::plainFrame(meterA), rmTelit), wrongLength,
                              wmbus::datagramOf(wmbus::plainFrame(meterB), rmTelit, 0x60),
                              wmbus::datagramOf(wmbus::plainFrame(meterA), rmTelit, 0x40)},
                             3));
        ASSERT_EQ(rig.heard.size(), 3);
        EXPECT_EQ(rig.heard[0].index, 0);
        EXPECT_EQ(rig.heard[1].index, 1);
        // A telegram from an address already in the list updates that entry and is reported with
        // its index, which is why three telegrams leave two meters.
        EXPECT_EQ(rig.heard[2].index, 0);
        EXPECT_EQ(rig.heard[2].meter.RSSI, -66);
        EXPECT_FALSE(rig.heard[2].meter.Cripted);
        EXPECT_TRUE(rig.onGuiThread);
        EXPECT_TRUE(rig.scanner.New_Frame_Wireless());
        {
            // The block ends the lock before the scan is stopped; holding it during the wait for
            // the end could block the scanner thread.
            QMutexLocker locker(&rig.wireless.mutex);
            ASSERT_EQ(rig.wireless.slaves.size(), 2);
            EXPECT_EQ(rig.wireless.slaves[1].ALA_Address, 0x42);
            EXPECT_EQ(rig.wireless.slaves[1].RSSI, -98);
        }

        rig.scanner.Stop_Scan();
        ASSERT_TRUE(rig.waitForEnd());
        // The module's own commands stand between the gateway's: configuration mode is switched on
        // first and is switched off only after the scan has been stopped.
        const QList<QByteArray> expected = QList<QByteArray>{enableCommand, typeCommand} +
                                           c.configuration + QList<QByteArray>{disableCommand};
        EXPECT_EQ(rig.sent(), expected);
        EXPECT_EQ(rig.scanner.Result(), 1);
        EXPECT_TRUE(rig.scanner.scanError().isEmpty());
    }
}

TEST(MBusWirelessScan, RadioCraftsIsConfiguredItsSlotsClearedThenListensUntilAborted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString exportFile = dir.filePath(QStringLiteral("scan.xml"));
    RadioRig rig(rmRadioCrafts);
    rig.scanner.setSaveXMLFile(exportFile);
    ASSERT_TRUE(rig.start(5, 0));
    ASSERT_TRUE(rig.waitForListening());
    ASSERT_TRUE(rig.hear({wmbus::datagramOf(wmbus::plainFrame(meterA), rmRadioCrafts, 0xA0)}, 1));
    EXPECT_EQ(rig.heard[0].meter.RSSI, -47);
    // An abort takes the same way out as a stop: the module is sent X, configuration mode is
    // switched off, the result is 1 and the export is still written.
    rig.scanner.Abort_Scan();
    ASSERT_TRUE(rig.waitForEnd());

    // The zero byte and the character 0 are two different commands here, as are the byte 0xFF and
    // text; bytes() marks the binary ones.
    QList<QByteArray> expected = {enableCommand,
                                  typeCommand,
                                  bytes({0x00}),
                                  "0",
                                  "M",
                                  bytes({0x03, 0x01, 0x04, 0x00, 0x05, 0x01, 0x12, 0x01, 0x16, 0x17,
                                         0x3A, 0x01, 0x3D, 0x02, 0x37, 0x01}),
                                  bytes({0xFF})};
    // Each slot takes three datagrams: the letter B, the slot number as one byte and eight zero
    // bytes in place of a meter's address. That makes 189 for the 63 slots.
    for (int slot = 1; slot <= 63; ++slot)
        expected << "B" << bytes({slot}) << QByteArray(8, char(0));
    expected << "X" << disableCommand;
    EXPECT_EQ(rig.sent(), expected);
    EXPECT_EQ(rig.scanner.Result(), 1);
    // The export begins directly with its root element, with no XML declaration before it.
    EXPECT_TRUE(readAll(exportFile).startsWith("<SCAN_M-Bus_Wireless>"));
}

// Whatever the gateway or the module answers wrong, or leaves unanswered, ends the scan
// through the closing dialogue with Result 2.
TEST(MBusWirelessScan, WrongOrMissingAnswersEndTheScanWithResultTwo)
{
    const auto answerTo = [](const QByteArray &request, const QByteArray &answer) {
        // The request and the answer are captured by copy, because the arguments are temporaries
        // that are gone when the radio calls this. An empty optional leaves the request to the
        // radio's usual answer, so the dialogue runs normally up to the chosen command.
        return [request, answer](const QByteArray &r) -> std::optional<QList<QByteArray>> {
            if (r == request)
                return QList<QByteArray>{answer};
            return std::nullopt;
        };
    };
    struct Case
    {
        const char *name;
        TRadioModule module;
        std::function<void(SimulatedRadio &)> set;
        QList<QByteArray> sent;
    };
    // Each list ends where the dialogue broke off: after the first wrong or missing answer no
    // further configuration is sent, just the command that closes configuration mode. That command
    // is repeated only where it gets no answer itself. Answers must match exactly, so a correct
    // one with extra bytes after it also counts as wrong.
    const Case cases[] = {
        {"silent gateway: the disable command three times",
         rmTelit,
         [](SimulatedRadio &r) {
             r.enableReply.reset();
             r.disableReply.reset();
         },
         {enableCommand, disableCommand, disableCommand, disableCommand}},
        {"configuration mode not confirmed",
         rmTelit,
         [](SimulatedRadio &r) { r.enableReply = "\n\rConfiguration_Mode Enabled?\n\r"; },
         {enableCommand, disableCommand}},
        {"unknown module",
         rmTelit,
         [](SimulatedRadio &r) { r.typeReply = "\n\rOTHER\n\r"; },
         {enableCommand, typeCommand, disableCommand}},
        {"Telit answer with a line feed after it",
         rmTelit,
         [](SimulatedRadio &r) { r.telitOk = "OK\r\n"; },
         {enableCommand, typeCommand, "+++", disableCommand}},
        {"Telit silent",
         rmTelit,
         [](SimulatedRadio &r) { r.telitOk.reset(); },
         {enableCommand, typeCommand, "+++", disableCommand}},
        {"RadioCrafts memory one byte short",
         rmRadioCrafts,
         [&](SimulatedRadio &r) { r.intercept = answerTo("0", QByteArray(255, 'x') + '>'); },
         {enableCommand, typeCommand, bytes({0x00}), "0", disableCommand}},
        {"RadioCrafts prompt with more after it",
         rmRadioCrafts,
         [&](SimulatedRadio &r) { r.intercept = answerTo("M", ">>"); },
         {enableCommand, typeCommand, bytes({0x00}), "0", "M", disableCommand}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RadioRig rig(c.module);
        // The answers are changed before the scan starts, so that its very first command already
        // meets them.
        c.set(rig.radio);
        ASSERT_TRUE(rig.start());
        ASSERT_TRUE(rig.waitForEnd());
        EXPECT_EQ(rig.sent(), c.sent);
        EXPECT_EQ(rig.scanner.Result(), 2);
        EXPECT_TRUE(rig.heard.isEmpty());
    }
}

TEST(MBusWirelessScan, TelitKeyIsProgrammedAndTheNextTelegramDecrypted)
{
    RadioRig rig(rmTelit);
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.waitForListening());
    // The same datagram is sent before and after the key is set, so that a different outcome can
    // come only from the key.
    const QByteArray telegram = wmbus::datagramOf(wmbus::modeFiveFrame(meterA, keyA), rmTelit);
    ASSERT_TRUE(rig.hear({telegram}, 1));
    EXPECT_TRUE(rig.heard[0].meter.Cripted);
    EXPECT_TRUE(rig.heard[0].meter.List_Var.isEmpty());

    EXPECT_FALSE(rig.scanner.Insert_Wireless_Key(1, keyA)); // no such meter
    const qsizetype before = rig.sent().size();
    ASSERT_TRUE(rig.scanner.Insert_Wireless_Key(0, keyA));
    ASSERT_TRUE(rig.waitForListening());

    // Registers 461 to 468 take the meter's address in decimal, low byte first: manufacturer
    // 0x2C2D as 45 and 44, number 0x12345678 as 120, 86, 52 and 18, then version 0x1B as 27 and
    // type 0x16 as 22.
    QList<QByteArray> expected = {"+++",          "ATS461=45\r", "ATS462=44\r",
                                  "ATS463=120\r", "ATS464=86\r", "ATS465=52\r",
                                  "ATS466=18\r",  "ATS467=27\r", "ATS468=22\r"};
    // The 16 key bytes go into registers 470 to 485, also in decimal: 0x01 as 1 in 470, 0x23 as 35
    // in 471, and 0x10 as 16 in 485.
    for (int i = 0; i < 16; ++i)
        expected.append("ATS" + QByteArray::number(470 + i) + '=' + QByteArray::number(keyA[i]) +
                        '\r');
    expected << "ATS460=5\r"
             << "ATO\r";
    EXPECT_EQ(rig.sent().mid(before), expected);

    ASSERT_TRUE(rig.hear({telegram}, 2));
    // The reference points into the list of reports and would dangle if another report made the
    // list grow, so no telegram may be sent while it is in use.
    const TSlave_wMBus &decrypted = rig.heard[1].meter;
    EXPECT_FALSE(decrypted.Cripted);
    EXPECT_FALSE(decrypted.List_Var.isEmpty());
    // The window's copy has no key; the list keeps it for the next telegrams.
    EXPECT_TRUE(decrypted.Enable_Key);
    EXPECT_EQ(decrypted.Key, AesKey{});
    EXPECT_EQ(rig.meter(0).Key, keyA);

    rig.scanner.Stop_Scan();
    ASSERT_TRUE(rig.waitForEnd());
    EXPECT_FALSE(rig.scanner.Insert_Wireless_Key(0, keyA)); // no scan
}

TEST(MBusWirelessScan, RadioCraftsKeysGoIntoSlotsThatMetersKeep)
{
    RadioRig rig(rmRadioCrafts);
    // After a slot's data the prompt need only come first.
    rig.radio.afterDataPrompt = "\r\n";
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.waitForListening());
    ASSERT_TRUE(rig.hear({wmbus::datagramOf(wmbus::modeFiveFrame(meterA, keyA), rmRadioCrafts),
                          wmbus::datagramOf(wmbus::plainFrame(meterB), rmRadioCrafts)},
                         2));

    // Sets one key, waits until the module listens again and returns just the datagrams this took.
    // Failures are recorded without ending the test, as the lambda returns a value.
    const auto program = [&rig](int index, const AesKey &key) {
        const qsizetype before = rig.sent().size();
        EXPECT_TRUE(rig.scanner.Insert_Wireless_Key(index, key));
        EXPECT_TRUE(rig.waitForListening());
        return rig.sent().mid(before);
    };
    // In this module's slots the number comes first, low byte first, then the manufacturer,
    // version and type: 0x00000042 gives 42 00 00 00 and 0x0477 gives 77 04. The other module's
    // registers begin with the manufacturer instead.
    const QByteArray idOfB = bytes({0x42, 0x00, 0x00, 0x00, 0x77, 0x04, 0x01, 0x07});
    const QByteArray keyBlockB(reinterpret_cast<const char *>(keyB.data()), 16);
    EXPECT_EQ(program(1, keyB),
              (QList<QByteArray>{bytes({0x00}), "B", bytes({1}), idOfB, "K", bytes({1}), keyBlockB,
                                 "A", bytes({1}), bytes({0x00, 0x40}), "X"}));
    // Slots are handed out in the order in which meters first get a key, not by meter index: index
    // 1 came first and has slot 1, index 0 gets slot 2. Entry 2 of the commands is the slot
    // number, after the zero byte and B; value() gives an empty array if the list is too short.
    EXPECT_EQ(program(0, keyA).value(2), bytes({2}));
    // A meter keeps its slot for the rest of the scan.
    EXPECT_EQ(program(1, keyA).value(2), bytes({1}));
    EXPECT_EQ(rig.meter(0).RadioCrafts_Ind_Tab_Decript, 2);
    EXPECT_EQ(rig.meter(1).RadioCrafts_Ind_Tab_Decript, 1);
    EXPECT_EQ(rig.radio.keySlots.value(1).meterId, idOfB);
    // The second key for this meter has replaced the first in the same slot, so no slot is used up
    // when a key is corrected.
    EXPECT_EQ(rig.radio.keySlots.value(1).key,
              QByteArray(reinterpret_cast<const char *>(keyA.data()), 16));
    EXPECT_EQ(rig.radio.keySlots.value(2).enable, bytes({0x00, 0x40}));

    ASSERT_TRUE(
        rig.hear({wmbus::datagramOf(wmbus::modeFiveFrame(meterA, keyA), rmRadioCrafts)}, 3));
    EXPECT_FALSE(rig.heard[2].meter.Cripted);
    rig.scanner.Stop_Scan();
    ASSERT_TRUE(rig.waitForEnd());
}

TEST(MBusWirelessScan, RadioCraftsRefusesTheSixtyFifthKey)
{
    RadioRig rig(rmRadioCrafts);
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.waitForListening());
    QList<QByteArray> telegrams;
    // Each number differs, so each telegram adds a meter of its own, and indexes 0 to 64 exist
    // when the keys are set. The refusal below is therefore due to the slots and not to an unknown
    // meter.
    for (quint32 id = 1; id <= 65; ++id)
        telegrams.append(wmbus::datagramOf(wmbus::plainFrame({0x0477, id, 1, 7}), rmRadioCrafts));
    ASSERT_TRUE(rig.hear(telegrams, 65));
    for (int index = 0; index < 64; ++index) {
        ASSERT_TRUE(rig.scanner.Insert_Wireless_Key(index, keyA)) << index;
        // Programming one key must be finished before the next is inserted, hence the wait in each
        // round.
        ASSERT_TRUE(rig.waitForListening());
    }
    const qsizetype before = rig.sent().size();
    // The refusal must leave no trace: the module goes on listening, no datagram is sent and the
    // meter is not marked as having a key.
    EXPECT_FALSE(rig.scanner.Insert_Wireless_Key(64, keyA));
    EXPECT_EQ(rig.scanner.Step_Scan(), MBusWirelessScan::radioCraftsListening);
    EXPECT_EQ(rig.sent().size(), before);
    EXPECT_FALSE(rig.meter(64).Enable_Key);
    EXPECT_EQ(rig.radio.keySlots.size(), 64);
    rig.scanner.Stop_Scan();
    ASSERT_TRUE(rig.waitForEnd());
}

// A radio port that cannot be bound (taken here; below 1024 without the privilege on a
// real system) ends the scan at once with Result 2 and says why; nothing is sent.
TEST(MBusWirelessScan, RadioPortThatCannotBeBoundEndsTheScan)
{
    RadioRig rig(rmTelit);
    // Port 0 lets the system choose a free port, which this socket then keeps occupied for as long
    // as the test runs.
    FakeGateway holder(0, QHostAddress(QHostAddress::AnyIPv4));
    ASSERT_TRUE(holder.isListening());
    struct Case
    {
        const char *name;
        std::optional<quint16> localPort;
        quint16 gatewayPort;
        QString said;
    };
    const Case cases[] = {
        {"port taken", holder.port(), rig.gateway.port(), QString::number(holder.port())},
        {"port 0", std::nullopt, 0, QStringLiteral("port")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        rig.scanner.setRadioLocalPort(c.localPort);
        // The start itself succeeds even though the port cannot be used. The failure comes from
        // the scan, so it is found in Result and scanError after the end.
        ASSERT_TRUE(rig.scanner.Start_Scan_Wireless(
            TSelectHard::shEthernet, QStringLiteral("127.0.0.1"), c.gatewayPort, 1, 0, false));
        ASSERT_TRUE(rig.waitForEnd());
        EXPECT_EQ(rig.scanner.Result(), 2);
        EXPECT_TRUE(rig.scanner.scanError().contains(c.said))
            << rig.scanner.scanError().toStdString();
        EXPECT_TRUE(rig.sent().isEmpty());
    }

    // The next scan binds afresh.
    rig.scanner.setRadioLocalPort(0);
    // The same rig is used again on purpose: a failed scan must leave the scanner able to start
    // another, with the old error text cleared.
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.waitForListening());
    EXPECT_TRUE(rig.scanner.scanError().isEmpty());
    EXPECT_FALSE(rig.start()); // one scan at a time
    rig.scanner.Stop_Scan();
    ASSERT_TRUE(rig.waitForEnd());
}

} // namespace
