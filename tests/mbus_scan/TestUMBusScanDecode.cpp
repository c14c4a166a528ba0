/*
 * Runs the scanner thread against a simulated gateway and compares the exact datagrams it sends,
 * the progress it reports and the meters it lists. ScanRig ties the parts together: a request from
 * the scanner reaches the fake gateway, the simulated bus works out the answers, and the reports
 * come back to the test's thread through its event loop. The frame builders supply the expected
 * bytes. Scanner and gateway share one tick counter, so time-outs need not be waited out in real
 * time. A test sets up meters, replies and interceptions first, then starts the scan, and waits
 * for its end before it looks at the lists.
 */
#include "mbus_scan/UMBusScanDecode.h"

#include "DialogueTicks.h"
#include "FakeGateway.h"
#include "MBusTestFrames.h"
#include "SimulatedMBus.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace {

// One report, with its fields in the order of the signal's arguments, so a braced list in a test
// reads like the call.
struct Progress
{
    int kind;
    qint64 value;
    int found;
    int scanKind;
    // Lets whole lists of reports be compared in one EXPECT_EQ, which checks their order and
    // number as well.
    friend bool operator==(const Progress &, const Progress &) = default;
};

// GoogleTest finds this through the argument's namespace and prints the four fields in a failure;
// without it the raw bytes would be shown.
void PrintTo(const Progress &p, std::ostream *os)
{
    *os << "(" << p.kind << ", " << p.value << ", " << p.found << ", " << p.scanKind << ")";
}

struct ScanOptions
{
    TScanType type = TScanType::saPrimaryAddress;
    int baud = 2400;
    // An index, not the byte sent: the gateway gets 2 for 1, 1 for 2 and 0 for 0, as the
    // parameters() calls in the tests show.
    int parity = 1;
    bool appReset = false;
    bool sndNke = false;
    int cutAfter = 3;
    bool fixCField = false;
    // Counts only with fixCField: 0 then gives 5B for each request and 53 for each reset. Without
    // it they start at 7B and 73.
    quint8 fixCFieldValue = 0;
};

// Pauses a hundred times shorter; the time-outs pass as the gateway's silences let them.
constexpr int pacingSpeedUp = 100;

// A scanner thread, a gateway on 127.0.0.1 with a simulated M-Bus behind it, and what
// the scanner reported.
class ScanRig
{
public:
    // A start value other than 0 lets a test place the scan just before the tick counter passes a
    // power of two.
    explicit ScanRig(qint64 startTicks = 0)
        : ticks(std::make_shared<DialogueTicks>(startTicks))
        , scanner(slaves, wireless, ScanClock(pacingSpeedUp, ticks), gateway.port())
    {
        // Connected before the thread starts, so that the first command already finds something to
        // answer it.
        ticks->serve(gateway, [this](const QByteArray &request) { return bus.respond(request); });
        // Queued, so the handler runs in the receiver's thread, from its event loop. Called
        // directly from the scanner's thread, it would append to progress while the test may be
        // reading it.
        QObject::connect(
            &scanner, &TMBusScanDecode::Update_Slave_List, &receiver,
            [this](int kind, qint64 value, int found, int scanKind) {
                progress.append({kind, value, found, scanKind});
                // Once false it stays false, so one report on a wrong thread is enough to fail the
                // check at the end.
                onGuiThread = onGuiThread && QThread::currentThread() == receiver.thread();
            },
            Qt::QueuedConnection);
        // The thread blocks on Event_Run until it is set; only then can it take up a scan handed
        // over by Start_Scan.
        scanner.start();
        scanner.Event_Run.set();
    }

    // Passes on the scanner's answer, which is false when it refuses the scan.
    bool start(const ScanOptions &o = {}, const QString &address = QStringLiteral("127.0.0.1"))
    {
        return scanner.Start_Scan(o.type, TSelectHard::shEthernet, address, o.baud, o.parity,
                                  o.appReset, o.sndNke, o.cutAfter, o.fixCField, o.fixCFieldValue,
                                  false);
    }

    // Runs until the scan has ended and its reports have come in.
    bool waitForEnd()
    {
        // False when the scan is still running after the bound, so a hanging scan fails the test
        // instead of blocking it.
        const bool ended = processEventsUntil([this] { return !scanner.InScan(); }, wholeScanBound);
        // The last reports may still be queued when InScan turns false; without this round they
        // would be missing from progress.
        QCoreApplication::processEvents();
        return ended;
    }

    // Only the contents, in order of arrival, for comparison with a list of expected frames.
    QList<QByteArray> sent() const
    {
        QList<QByteArray> data;
        for (const FakeGateway::Datagram &d : gateway.received())
            data.append(d.data);
        return data;
    }

    // The order of the members matters. The scanner takes the gateway's port and references to
    // both lists, so these come before it. On destruction the receiver goes first, which drops the
    // connection, then the scanner, while lists, bus and gateway still exist.
    FakeGateway gateway;
    SimulatedMBus bus;
    std::shared_ptr<DialogueTicks> ticks;
    TSlaveMBusList slaves;
    TSlaveWMBusList wireless;
    TMBusScanDecode scanner;
    QObject receiver;
    QList<Progress> progress;
    bool onGuiThread = true;
};

const QByteArray enableCommand("Korvan_Enable_Analyzer_Mode");
const QByteArray disableCommand("Korvan_Disable_Analyzer_Mode");

// The baud rate goes out as four bytes, highest first, then a comma and the parity as a byte
// value, not as a digit: 2400 is 0x960 and becomes 00 00 09 60.
QByteArray parameters(quint32 baud, char parity)
{
    QByteArray block("Korvan_S_M:");
    block.append(char(baud >> 24)).append(char(baud >> 16)).append(char(baud >> 8));
    block.append(char(baud)).append(',').append(parity);
    return block;
}

// A short frame: start 10, C field 40, address, checksum, stop 16. The checksum is the sum of C
// field and address cut to one byte: for 255 it is 0x40 + 0xFF = 0x13F, sent as 3F.
QByteArray sndNke(quint8 address)
{
    return hexBytes("1040") + char(address) + char(quint8(0x40 + address)) + char(0x16);
}

// The default C field 7B and the alternative 5B differ in the frame count bit, 0x20, which tells a
// meter whether the next answer is wanted. For address 7 and 7B the checksum is 82.
QByteArray reqUd2(quint8 address, quint8 c = 0x7B)
{
    return QByteArray(1, char(0x10)) + char(c) + char(address) + char(quint8(c + address)) +
           char(0x16);
}

// A long frame with three user bytes, hence the length 03 twice. The checksum covers only those
// three: 0x73 + 0xFF + 0x50 = 0x1C2, sent as C2.
QByteArray appReset(quint8 address, quint8 c = 0x73)
{
    return hexBytes("68030368") + char(c) + char(address) + char(0x50) +
           char(quint8(c + address + 0x50)) + char(0x16);
}

// The selection of the identification number mask (BCD nibbles, F wildcard).
QByteArray selection(quint32 mask)
{
    QByteArray user = hexBytes("73FD52");
    // The mask goes out lowest byte first, so 0x0FFFFFFF becomes FF FF FF 0F.
    for (int shift = 0; shift < 32; shift += 8)
        user.append(char(mask >> shift));
    // Manufacturer, version and medium are all wildcards, which leaves the identification number
    // as the only thing that selects.
    user.append(hexBytes("FFFFFFFF"));
    quint8 sum = 0;
    for (const char c : user)
        sum += quint8(c);
    // The length 0B is 11: three bytes of C field, address and CI field, four of mask and four of
    // wildcards.
    return hexBytes("680B0B68") + user + char(sum) + char(0x16);
}

// One record: DIF 04 is a 32-bit integer, VIF 13 a volume, and the value is stored lowest byte
// first, 0x2710 or 10000.
const QByteArray volume = hexBytes("0413"
                                   "10270000");
// A DIF of 1F says that more records follow in the next answer, which makes the scanner ask the
// same meter again.
const QByteArray more = hexBytes("1F");

TEST(UMBusScanDecode, primaryScanAsksEveryAddressAndReadsTheMeters)
{
    ScanRig rig;
    // Meters at 0 and 250 pin both ends of the range of primary addresses.
    rig.bus.addMeter({0, 0x11111111}, {rspUd({0, 0x11111111}, volume)});
    // Announces more records in every answer: read Cut_After times.
    rig.bus.addMeter({7, 0x22222222, 0x2C2D}, {rspUd({7, 0x22222222, 0x2C2D}, volume + more),
                                               rspUd({7, 0x22222222, 0x2C2D}, hexBytes("026C"
                                                                                       "013C") +
                                                                                  more)});
    rig.bus.addMeter({250, 0x33333333}, {rspUd({250, 0x33333333}, volume)});
    ScanOptions options;
    options.parity = 2;
    options.cutAfter = 3;
    ASSERT_TRUE(rig.start(options));
    ASSERT_TRUE(rig.waitForEnd());

    // One SND_NKE to the broadcast address 255 opens the scan; with both options off, nothing but
    // requests follows.
    QList<QByteArray> expected = {enableCommand, parameters(2400, 1), sndNke(255)};
    QList<Progress> reports = {{1, 0, 0, 1}};
    for (int address = 0; address <= 250; ++address) {
        expected.append(reqUd2(quint8(address)));
        // The two further reads of address 7 alternate the frame count bit, 7B, 5B, 7B, and end at
        // the cut of 3 although the meter still announces more. The next address starts at 7B
        // again.
        if (address == 7)
            expected << reqUd2(7, 0x5B) << reqUd2(7, 0x7B);
        const bool found = address == 0 || address == 7 || address == 250;
        // One report for each address however often it was read, so address 7 appears once.
        reports.append({2, address, found ? 1 : 0, 1});
    }
    expected.append(disableCommand);
    reports.append({3, 0, 0, 1});
    EXPECT_EQ(rig.sent(), expected);
    EXPECT_EQ(rig.progress, reports);
    EXPECT_TRUE(rig.onGuiThread);
    EXPECT_EQ(rig.scanner.Result(), 1);

    ASSERT_EQ(rig.slaves.size(), 3);
    EXPECT_EQ(rig.slaves[0].Primary_Addresss, 0);
    EXPECT_EQ(rig.slaves[1].Primary_Addresss, 7);
    EXPECT_EQ(rig.slaves[1].Secondary_Addresss, "22222222");
    EXPECT_EQ(rig.slaves[1].descManufacture, "KAM");
    // Three answers: the first and the second, which then repeats.
    ASSERT_EQ(rig.slaves[1].List_Var.size(), 3);
    // The date 01 3C is 0x3C01: day 1 from the low five bits, month 12 from the low half of the
    // high byte, and year 24 from the remaining bits.
    EXPECT_EQ(rig.slaves[1].List_Var[1].ValueStr, "01/12/24");
    EXPECT_EQ(rig.slaves[2].Primary_Addresss, 250);
}

// Stops the scan when the gateway is asked for address stopAt, before it answers.
void stopAt(ScanRig &rig, quint8 address, bool abort)
{
    rig.bus.intercept = [&rig, address, abort](const QByteArray &request) {
        // Five bytes make a short frame, with the C field at 1 and the address at 2. The mask
        // removes the frame count bits, so 7B and 5B both become 4B, while the 40 of SND_NKE does
        // not match.
        if (request.size() == 5 && quint8(request[2]) == address &&
            (quint8(request[1]) & 0x4F) == 0x4B) {
            if (abort)
                rig.scanner.Abort_Scan();
            else
                rig.scanner.Stop_Scan();
        }
        // No value means that the bus answers as usual, so the address at which the scan is
        // stopped still gets its reply.
        return std::optional<QList<QByteArray>>();
    };
}

TEST(UMBusScanDecode, resetAndSndNkeBeforeEachMeterWithAFixedCField)
{
    ScanRig rig;
    rig.bus.addMeter({1, 0x1}, {rspUd({1, 0x1}, volume + more)});
    // Stop_Scan lets the current address finish: address 1 is read twice and reported, and address
    // 2 is not asked.
    stopAt(rig, 1, false);
    ScanOptions options;
    options.appReset = true;
    options.sndNke = true;
    options.fixCField = true;
    options.fixCFieldValue = 0;
    options.cutAfter = 2;
    options.baud = 9600;
    options.parity = 0;
    ASSERT_TRUE(rig.start(options));
    ASSERT_TRUE(rig.waitForEnd());
    // For each address the reset comes first, then SND_NKE, then the request, also at address 0,
    // where no meter answers. The fixed C field does not alternate, so both reads of address 1
    // send the same frame.
    const QList<QByteArray> expected = {
        enableCommand,   parameters(9600, 0), sndNke(255),       appReset(0, 0x53),
        sndNke(0),       reqUd2(0, 0x5B),     appReset(1, 0x53), sndNke(1),
        reqUd2(1, 0x5B), reqUd2(1, 0x5B),     disableCommand,
    };
    EXPECT_EQ(rig.sent(), expected);
    // A stopped primary scan still reports its end.
    const QList<Progress> reports = {{1, 0, 0, 1}, {2, 0, 0, 1}, {2, 1, 1, 1}, {3, 0, 0, 1}};
    EXPECT_EQ(rig.progress, reports);
    ASSERT_EQ(rig.slaves.size(), 1);
    EXPECT_EQ(rig.slaves[0].List_Var.size(), 2);
}

// The meter announces more records every time, so only the cut ends the reading. A cut of 0 still
// reads once.
TEST(UMBusScanDecode, meterAnswersAreReadUpToCutAfter)
{
    const struct
    {
        int cutAfter;
        int reads;
    } cases[] = {{0, 1}, {1, 1}, {3, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cutAfter);
        ScanRig rig;
        rig.bus.addMeter({0, 0x1}, {rspUd({0, 0x1}, volume + more)});
        stopAt(rig, 0, false);
        ScanOptions options;
        options.cutAfter = c.cutAfter;
        ASSERT_TRUE(rig.start(options));
        ASSERT_TRUE(rig.waitForEnd());
        // Both C fields are counted, because the reads alternate between them.
        EXPECT_EQ(rig.sent().count(reqUd2(0)) + rig.sent().count(reqUd2(0, 0x5B)), c.reads);
        ASSERT_EQ(rig.slaves.size(), 1);
        EXPECT_EQ(rig.slaves[0].List_Var.size(), c.reads);
    }
}

TEST(UMBusScanDecode, abortEndsThroughTheDisableCommandWithoutEndReport)
{
    ScanRig rig;
    stopAt(rig, 2, true);
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.waitForEnd());
    const QList<QByteArray> expected = {enableCommand, parameters(2400, 2), sndNke(255),
                                        reqUd2(0),     reqUd2(1),           reqUd2(2),
                                        disableCommand};
    EXPECT_EQ(rig.sent(), expected);
    // Address 2 was asked but has no report: an abort drops the current address, where a stop
    // would finish it.
    const QList<Progress> reports = {{1, 0, 0, 1}, {2, 0, 0, 1}, {2, 1, 0, 1}};
    EXPECT_EQ(rig.progress, reports);
    EXPECT_EQ(rig.scanner.Result(), 1);
    // The abort request is cleared by the end of the scan.
    EXPECT_FALSE(rig.scanner.AbortScan());
}

// A meter that answers after its time-out: its answer comes in while the next address is
// asked, and must not be taken for that address's meter.
TEST(UMBusScanDecode, lateAnswerIsNotListedUnderTheNextAddress)
{
    const struct
    {
        const char *name;
        bool nextHasMeter;
    } cases[] = {{"next address empty", false}, {"next address has a meter", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScanRig rig;
        const QByteArray late = rspUd({1, 0x1}, volume);
        const QByteArray next = rspUd({2, 0x2}, hexBytes("026C"
                                                         "013C"));
        // An empty list keeps the bus silent, whereas nullopt leaves the request to the usual
        // answer.
        rig.bus.intercept = [&](const QByteArray &request) -> std::optional<QList<QByteArray>> {
            if (request == reqUd2(1))
                return QList<QByteArray>{}; // silent now, answers later
            if (request == reqUd2(2)) {
                rig.scanner.Stop_Scan();
                // The late answer goes out first, so the scanner meets it before the reply that
                // belongs to address 2.
                return QList<QByteArray>{late, c.nextHasMeter ? next : SimulatedMBus::noSlave()};
            }
            return std::nullopt;
        };
        ASSERT_TRUE(rig.start());
        ASSERT_TRUE(rig.waitForEnd());
        ASSERT_EQ(rig.slaves.size(), c.nextHasMeter ? 1 : 0);
        if (c.nextHasMeter) {
            EXPECT_EQ(rig.slaves[0].Primary_Addresss, 2);
            // The date comes from the second meter's frame; a value of 10000 would mean that the
            // late answer had been read in its place.
            EXPECT_EQ(rig.slaves[0].List_Var.value(0).ValueStr, "01/12/24");
        }
        // Address 1 stays reported as not found, and its late answer is not entered afterwards.
        EXPECT_TRUE(rig.progress.contains(Progress{2, 1, 0, 1}));
        EXPECT_TRUE(rig.progress.contains(Progress{2, 2, c.nextHasMeter ? 1 : 0, 1}));
    }
}

// The gateway does not take the scan: no scan frame, the disable command at most three
// times, Result 2, no end report.
TEST(UMBusScanDecode, gatewayThatRefusesOrStaysSilent)
{
    // Without a value there is no reply at all. A reply counts only if it matches completely, line
    // ends included. The disable command goes out once when it is confirmed and three times when
    // it is not, and "wrong" counts as not confirmed.
    const struct
    {
        const char *name;
        std::optional<QByteArray> enableReply;
        std::optional<QByteArray> parametersReply;
        std::optional<QByteArray> disableReply;
        int disables;
        bool parametersSent;
    } cases[] = {
        {"silent", std::nullopt, std::nullopt, std::nullopt, 3, false},
        {"enable reply one character off", QByteArray("\n\rAnalyzer_Mode Enabled?\n\r"),
         std::nullopt, QByteArray("\n\rAnalyzer_Mode Disabled!\n\r"), 1, false},
        {"enable reply without its line end", QByteArray("\n\rAnalyzer_Mode Enabled!"),
         std::nullopt, std::nullopt, 3, false},
        {"settings refused", QByteArray("\n\rAnalyzer_Mode Enabled!\n\r"), QByteArray("Error"),
         QByteArray("\n\rAnalyzer_Mode Disabled!\n\r"), 1, true},
        {"settings not answered", QByteArray("\n\rAnalyzer_Mode Enabled!\n\r"), std::nullopt,
         QByteArray("wrong"), 3, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScanRig rig;
        rig.bus.enableReply = c.enableReply;
        rig.bus.parametersReply = c.parametersReply;
        rig.bus.disableReply = c.disableReply;
        ASSERT_TRUE(rig.start());
        ASSERT_TRUE(rig.waitForEnd());
        // The disable command follows even when the enable command was never confirmed.
        QList<QByteArray> expected = {enableCommand};
        if (c.parametersSent)
            expected.append(parameters(2400, 2));
        for (int i = 0; i < c.disables; ++i)
            expected.append(disableCommand);
        EXPECT_EQ(rig.sent(), expected);
        EXPECT_EQ(rig.scanner.Result(), 2);
        // Not even the start is reported, since the gateway has to accept the settings first.
        EXPECT_TRUE(rig.progress.isEmpty());
    }
}

// An enable reply that comes after its time-out counts as none; when it arrives during
// the closing dialogue it is no reply to the disable command either.
TEST(UMBusScanDecode, lateEnableReplyEndsTheScan)
{
    ScanRig rig;
    rig.bus.enableReply = std::nullopt;
    rig.bus.disableReply = std::nullopt;
    ASSERT_TRUE(rig.start());
    // The enable command has timed out once the first disable command is out.
    ASSERT_TRUE(rig.gateway.waitForReceived(2));
    // The first datagram tells which address and port the scanner sends from, so the late reply
    // reaches the socket that is waiting.
    const FakeGateway::Datagram request = rig.gateway.received().first();
    rig.gateway.send("\n\rAnalyzer_Mode Enabled!\n\r", request.from, request.fromPort);
    ASSERT_TRUE(rig.waitForEnd());
    EXPECT_EQ(rig.scanner.Result(), 2);
    EXPECT_EQ(rig.sent().count(parameters(2400, 2)), 0);
    // Had the late text passed as a reply to the disable command, fewer than three would have been
    // sent.
    EXPECT_EQ(rig.sent().count(disableCommand), 3);
}

// The wait for an answer is as long wherever the tick counter stands, past 2^31 and
// through 2^32 included: not over at its very length, over one tick later.
TEST(UMBusScanDecode, timeOutsDoNotShortenWithLargeTicks)
{
    // Both large values start 30 ticks before the boundary, so that it is crossed during the wait;
    // 0 is the plain case for comparison.
    for (const qint64 start : {qint64(0), (qint64(1) << 31) - 30, (qint64(1) << 32) - 30}) {
        SCOPED_TRACE(start);
        ScanRig rig(start);
        // Keeps the counter from running ahead by itself, so that the wait can be set to its exact
        // length.
        rig.ticks->holdJumps();
        rig.bus.enableReply = std::nullopt;
        ASSERT_TRUE(rig.start());
        ASSERT_TRUE(rig.gateway.waitForReceived(1));

        rig.ticks->advance(GatewayLink::commandTimeout(0));
        // Three more steps have looked at the clock: a time-out would have sent the
        // disable command by then.
        const qint64 reads = rig.ticks->reads();
        // The fourth reading shows that the scanner has gone on from the three before it.
        ASSERT_TRUE(processEventsUntil([&] { return rig.ticks->reads() >= reads + 4; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(rig.sent(), QList<QByteArray>{enableCommand});

        rig.ticks->advance(1);
        ASSERT_TRUE(rig.waitForEnd());
        // Only the enable reply was taken away, so the first disable command is confirmed and not
        // repeated.
        EXPECT_EQ(rig.sent(), (QList<QByteArray>{enableCommand, disableCommand}));
        EXPECT_EQ(rig.scanner.Result(), 2);
    }
}

TEST(UMBusScanDecode, answersOnlyFromTheGatewaysAddressAndNoLargerThanTheBuffer)
{
    {
        SCOPED_TRACE("replies from another address");
        ScanRig rig;
        // The requests still arrive, but replies from another address are ignored, so the scan
        // ends just as with a silent gateway.
        ASSERT_TRUE(rig.gateway.setReplySource(QHostAddress(QStringLiteral("127.0.0.2"))));
        ASSERT_TRUE(rig.start());
        ASSERT_TRUE(rig.waitForEnd());
        EXPECT_EQ(rig.scanner.Result(), 2);
        EXPECT_EQ(rig.sent(), (QList<QByteArray>{enableCommand, disableCommand, disableCommand,
                                                 disableCommand}));
    }
    // A long frame whose fields all agree, padded to the size asked; the length byte is
    // not compared with the datagram, so only the buffer decides.
    const auto paddedAnswer = [](qsizetype size) {
        QByteArray records = volume;
        records.append(QByteArray(size - 21 - records.size(), char(0x2F)));
        QByteArray frame = rspUd({0, 0x1}, records);
        // The two length bytes have to agree with each other. The checksum starts at the C field,
        // so it stays right when they are overwritten.
        frame[1] = frame[2] = char(0xFF);
        return frame;
    };
    // The largest answer that fits and one a byte longer; the longer one counts as no meter, not
    // as a shortened answer.
    for (const qsizetype size :
         {MBusWiredScan::answerBufferSize, MBusWiredScan::answerBufferSize + 1}) {
        SCOPED_TRACE(size);
        ScanRig rig;
        const QByteArray answer = paddedAnswer(size);
        ASSERT_EQ(answer.size(), size);
        rig.bus.addMeter({0, 0x1}, {answer});
        stopAt(rig, 0, false);
        ASSERT_TRUE(rig.start());
        ASSERT_TRUE(rig.waitForEnd());
        const bool fits = size <= MBusWiredScan::answerBufferSize;
        EXPECT_EQ(rig.slaves.size(), fits ? 1 : 0);
        EXPECT_TRUE(rig.progress.contains(Progress{2, 0, fits ? 1 : 0, 1}));
    }
}

TEST(UMBusScanDecode, linkThatCannotBeOpenedEndsTheScan)
{
    ScanRig rig;
    // An address of blanks only. The start itself is accepted; the failure comes when the thread
    // opens the link.
    ASSERT_TRUE(rig.start({}, QStringLiteral("  ")));
    ASSERT_TRUE(rig.waitForEnd());
    EXPECT_EQ(rig.scanner.Result(), 2);
    EXPECT_FALSE(rig.scanner.scanError().isEmpty());
    // With no link there is nothing to close either, so even the disable command is left out.
    EXPECT_TRUE(rig.sent().isEmpty());
    EXPECT_TRUE(rig.progress.isEmpty());

    // The next scan opens its link afresh.
    rig.bus.enableReply = std::nullopt;
    rig.bus.disableReply = std::nullopt;
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.waitForEnd());
    // One enable command and three disable commands, all from the second scan.
    EXPECT_EQ(rig.sent().size(), 4);
    // The error of the first scan must not survive into the next, although this one also fails
    // with Result 2.
    EXPECT_TRUE(rig.scanner.scanError().isEmpty());
}

TEST(UMBusScanDecode, startIsRefusedWhileScanningAndForWhatItCannotDrive)
{
    ScanRig rig;
    rig.bus.enableReply = std::nullopt;
    rig.bus.disableReply = std::nullopt;
    // Everything but the hardware is valid here, so the refusal is due to the serial choice alone.
    EXPECT_FALSE(rig.scanner.Start_Scan(TScanType::saPrimaryAddress, TSelectHard::shSerial,
                                        QStringLiteral("ttyUSB0"), 2400, 1, false, false, 3, false,
                                        0, false));
    ScanOptions noBaud;
    noBaud.baud = 0;
    EXPECT_FALSE(rig.start(noBaud));
    EXPECT_FALSE(rig.scanner.InScan());
    // Still the value from before the first scan: a refused start leaves no result behind.
    EXPECT_EQ(rig.scanner.Result(), -1);

    ASSERT_TRUE(rig.start());
    // True as soon as the start has returned, without waiting for the thread, so a second start
    // right after it is refused.
    EXPECT_TRUE(rig.scanner.InScan());
    EXPECT_FALSE(rig.start());
    ASSERT_TRUE(rig.waitForEnd());
}

TEST(UMBusScanDecode, secondaryScanWalksTheDigitsAndReadsAtTheSelectedAddress)
{
    ScanRig rig;
    rig.bus.addMeter({0, 0x00000001}, {rspUd({0, 0x00000001}, volume)});
    ScanOptions options;
    options.type = TScanType::saSecondaryAddress;
    options.sndNke = true;
    options.appReset = true;
    ASSERT_TRUE(rig.start(options));
    ASSERT_TRUE(rig.waitForEnd());
    // The reset and both SND_NKE go out once before the first selection, not for each meter. The
    // first digit 0 selects the only meter, which is then read through address 253; nothing is
    // asked below that prefix.
    QList<QByteArray> expected = {enableCommand, parameters(2400, 2),   sndNke(253), appReset(255),
                                  sndNke(255),   selection(0x0FFFFFFF), reqUd2(253)};
    // The shift binds tighter than the or, so digit 3 gives 0x3FFFFFFF. The remaining nine digits
    // are tried even after a meter was found.
    for (quint32 digit = 1; digit <= 9; ++digit)
        expected.append(selection(digit << 28 | 0x0FFFFFFF));
    expected.append(disableCommand);
    EXPECT_EQ(rig.sent(), expected);
    const QList<Progress> reports = {{1, 0, 0, 2}, {2, 0x01, 1, 2}, {3, 0, 0, 2}};
    EXPECT_EQ(rig.progress, reports);
    ASSERT_EQ(rig.slaves.size(), 1);
    // The identification number appears without its leading zero bytes.
    EXPECT_EQ(rig.slaves[0].Secondary_Addresss, "01");
}

TEST(UMBusScanDecode, secondaryScanResolvesCollisionsByDescent)
{
    ScanRig rig;
    // The first two differ only in their last digit, so they collide at each prefix they share;
    // the third is alone under 9.
    const QList<quint32> ids = {0x12345678, 0x12345679, 0x90000000};
    for (const quint32 id : ids)
        rig.bus.addMeter({0, id}, {rspUd({0, id}, volume)});
    ScanOptions options;
    options.type = TScanType::saSecondaryAddress;
    ASSERT_TRUE(rig.start(options));
    ASSERT_TRUE(rig.waitForEnd());
    ASSERT_EQ(rig.slaves.size(), 3);
    // Meters are listed in the order of the walk, which rises digit by digit. These numbers have
    // no letters, so the case of the hexadecimal digits does not matter.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rig.slaves[i].Secondary_Addresss, QString::number(ids[i], 16));
    const QList<Progress> reports = {{1, 0, 0, 2},
                                     {2, 0x12345678, 1, 2},
                                     {2, 0x12345679, 1, 2},
                                     {2, 0x90000000, 1, 2},
                                     {3, 0, 0, 2}};
    EXPECT_EQ(rig.progress, reports);
    // The collision under 1 leads down to the last digit; nothing is asked below a prefix
    // that no meter or only one meter answered.
    const QList<QByteArray> sent = rig.sent();
    // Only with seven digits fixed does the eighth tell the two meters apart.
    EXPECT_TRUE(sent.contains(selection(0x1234567F)));
    EXPECT_FALSE(sent.contains(selection(0x90FFFFFF)));
    EXPECT_FALSE(sent.contains(selection(0x20FFFFFF)));
}

TEST(UMBusScanDecode, stoppedSecondaryScanGivesNoEndReport)
{
    ScanRig rig;
    rig.bus.intercept = [&rig](const QByteArray &request) -> std::optional<QList<QByteArray>> {
        // No meter matches this prefix. The stop takes effect before the next digit, so 4 is not
        // selected, but the disable command is still sent.
        if (request == selection(0x3FFFFFFF))
            rig.scanner.Stop_Scan();
        return std::nullopt;
    };
    ScanOptions options;
    options.type = TScanType::saSecondaryAddress;
    ASSERT_TRUE(rig.start(options));
    ASSERT_TRUE(rig.waitForEnd());
    EXPECT_EQ(rig.sent().last(), disableCommand);
    EXPECT_EQ(rig.sent().count(selection(0x4FFFFFFF)), 0);
    // Unlike a stopped primary scan, which does report its end.
    EXPECT_EQ(rig.progress, (QList<Progress>{{1, 0, 0, 2}}));
}

TEST(UMBusScanDecode, scanExportIsWrittenAtTheEndWhenAsked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("scan.xml"));
    // A directory under the name of the export, so the file cannot be written there.
    const QString folder = dir.filePath(QStringLiteral("folder.xml"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.xml")));
    for (const QString &path : {file, folder}) {
        SCOPED_TRACE(path.toStdString());
        ScanRig rig;
        rig.bus.addMeter({0, 0x42}, {rspUd({0, 0x42}, volume)});
        stopAt(rig, 0, false);
        rig.scanner.setSaveXMLFile(path);
        ASSERT_TRUE(rig.start());
        ASSERT_TRUE(rig.waitForEnd());
        if (path == file) {
            EXPECT_TRUE(readAll(file).startsWith(
                "<SCAN_M-Bus_Wired><Node Primary_Address=\"0\" Secondary_Address=\"42\""));
            EXPECT_TRUE(rig.scanner.scanError().isEmpty());
        } else {
            // A failed export sets the error text only; the Result below stays 1, because the scan
            // itself succeeded.
            EXPECT_FALSE(rig.scanner.scanError().isEmpty());
        }
        EXPECT_EQ(rig.scanner.Result(), 1);
    }
}

// Each destruction returns: a thread that waited out its pause or its event would hang
// the test.
TEST(UMBusScanDecode, threadEndsAtDestructionWhereverItWaits)
{
    {
        SCOPED_TRACE("blocked on its event");
        TSlaveMBusList slaves;
        TSlaveWMBusList wireless;
        // The clock has no speed-up here, so a pause would last its full time. No scan is started,
        // so the port is not used.
        TMBusScanDecode scanner(slaves, wireless, ScanClock(), 9);
        scanner.start();
        // Makes sure that the thread has reached its wait before the scanner is destroyed.
        ASSERT_TRUE(processEventsUntil([&] { return scanner.Event_Run.waiting() == 1; }));
    }
    {
        SCOPED_TRACE("in a scan, waiting for the gateway");
        ScanRig rig;
        rig.bus.enableReply = std::nullopt;
        ASSERT_TRUE(rig.start());
        // The command has arrived and gets no reply, so the rig is destroyed while the scan is
        // under way.
        ASSERT_TRUE(rig.gateway.waitForReceived(1));
    }
    {
        SCOPED_TRACE("window hidden during a scan");
        ScanRig rig;
        ASSERT_TRUE(rig.start());
        // Enable command, settings, SND_NKE and the first request: the scan has reached the
        // addresses.
        ASSERT_TRUE(rig.gateway.waitForReceived(4));
        rig.scanner.Leave_Scan();
        rig.scanner.Event_Run.reset();
        // Leave_Scan ends the scan for the caller at once, without a wait for the disable
        // dialogue. With the event reset, the thread may be blocked on it when the destructor has
        // to end it.
        EXPECT_FALSE(rig.scanner.InScan());
    }
}

} // namespace
