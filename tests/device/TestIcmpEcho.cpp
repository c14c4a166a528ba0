/*
 * Tests how ICMP echo messages are built, how replies are told apart from other traffic, and how
 * the real probe behaves on the loopback address. Datagrams are made by hand: one helper builds a
 * reply with a correct checksum, another wraps it in an IPv4 header, and the table rows vary both
 * before asking for a verdict. The loopback tests open real sockets through the probe and skip
 * where the system refuses one. The last test covers the error text for refused sockets.
 */
#include "device/IcmpEcho.h"

#include "TestSupport.h"

#include <cerrno>
#include <QThread>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t device = 0xC0A802CD; // 192.168.2.205
constexpr uint16_t identifier = 0x1234;
constexpr uint16_t sequence = 0x0102;
const Icmp::ExpectedReply expected{device, identifier, sequence};

// Writes network byte order, high byte first: 0x1234 becomes 12 34. The vector must already reach
// at + 2 bytes.
void put16(std::vector<uint8_t> &b, size_t at, uint16_t v)
{
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
}

// An echo reply as the device would send it, checksum set.
std::vector<uint8_t> echoReply(uint16_t id = identifier, uint16_t seq = sequence, size_t payload = 16)
{
    std::vector<uint8_t> b(Icmp::headerSize + payload, 0xA5);
    b[0] = Icmp::echoReplyType;
    b[1] = 0;
    // The checksum covers its own field, which must hold zero while the sum is taken; otherwise
    // the 0xA5 fill would enter it.
    put16(b, 2, 0);
    put16(b, 4, id);
    put16(b, 6, seq);
    put16(b, 2, Icmp::checksum(b.data(), b.size()));
    return b;
}

// The IPv4 header a raw socket puts in front.
std::vector<uint8_t> withIpHeader(const std::vector<uint8_t> &icmp, uint32_t source = device,
                                  uint8_t versionIhl = 0x45, uint8_t protocol = 1)
{
    // Only version, header length, protocol and source are set. The other fields stay zero, and
    // the raw reply expected to match shows that the check doesn't need them.
    std::vector<uint8_t> b(20 + icmp.size(), 0);
    // The high four bits are the version, the low four the header length in 32-bit words: 0x45 is
    // IPv4 with 5 * 4 = 20 bytes.
    b[0] = versionIhl;
    b[9] = protocol;
    b[12] = uint8_t(source >> 24);
    b[13] = uint8_t(source >> 16);
    b[14] = uint8_t(source >> 8);
    b[15] = uint8_t(source);
    for (size_t i = 0; i < icmp.size(); ++i)
        b[20 + i] = icmp[i];
    return b;
}

struct ReplyCase
{
    const char *name;
    std::vector<uint8_t> datagram;
    bool raw;
    // Sender as the socket reports it; for a raw datagram the source within the header must match
    // too.
    uint32_t from;
    bool matches;
};

TEST(IcmpEcho, OnlyTheMatchingEchoReplyFromTheDeviceCounts)
{
    std::vector<uint8_t> badChecksum = echoReply();
    // Byte 10 lies in the payload behind the 8-byte header, so type, identifier and sequence stay
    // right and the checksum alone can refuse the reply.
    badChecksum[10] ^= 0xFF;
    std::vector<uint8_t> request = echoReply();
    request[0] = Icmp::echoRequestType;
    // Summed again after changing the type, so that the row tests the type and not a stale
    // checksum.
    put16(request, 2, 0);
    put16(request, 2, Icmp::checksum(request.data(), request.size()));
    std::vector<uint8_t> code1 = echoReply();
    code1[1] = 1;
    put16(code1, 2, 0);
    put16(code1, 2, Icmp::checksum(code1.data(), code1.size()));
    const std::vector<uint8_t> reply = echoReply();
    const std::vector<uint8_t> shortHeader(reply.begin(), reply.begin() + 7);
    // 0x4F claims 15 * 4 = 60 header bytes. The datagram of 20 + 8 + 16 = 44 bytes grows to 50,
    // still too short to hold them.
    std::vector<uint8_t> ihlBeyond = withIpHeader(reply, device, 0x4F);
    ihlBeyond.resize(50);

    const ReplyCase cases[] = {
        {"datagram socket reply", reply, false, device, true},
        {"raw socket reply", withIpHeader(reply), true, device, true},
        {"odd payload length", echoReply(identifier, sequence, 17), false, device, true},
        {"header only (empty payload)", echoReply(identifier, sequence, 0), false, device, true},
        {"reply from another host", reply, false, device + 1, false},
        {"raw: header names another source", withIpHeader(reply, device + 1), true, device, false},
        {"earlier request's sequence", echoReply(identifier, sequence - 1), false, device, false},
        {"another program's identifier", echoReply(identifier + 1, sequence), false, device, false},
        {"our own request seen on loopback", request, false, device, false},
        {"code not 0", code1, false, device, false},
        {"corrupted checksum", badChecksum, false, device, false},
        {"seven bytes", shortHeader, false, device, false},
        {"eight bytes with bad sum", std::vector<uint8_t>(8, 0), false, device, false},
        {"nothing", {}, false, device, false},
        {"raw: shorter than an IPv4 header", std::vector<uint8_t>(19, 0x45), true, device, false},
        {"raw: header length beyond the datagram", ihlBeyond, true, device, false},
        {"raw: header length below 20", withIpHeader(reply, device, 0x44), true, device, false},
        {"raw: not IPv4", withIpHeader(reply, device, 0x65), true, device, false},
        {"raw: not ICMP", withIpHeader(reply, device, 0x45, 17), true, device, false},
        {"raw: header without ICMP message", withIpHeader({}), true, device, false},
    };
    for (const ReplyCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Icmp::isExpectedEchoReply(c.datagram.data(), c.datagram.size(), c.raw, c.from, expected),
                  c.matches);
    }
}

TEST(IcmpEcho, RequestIsA1024ByteEchoWithValidChecksum)
{
    const QByteArray request = Icmp::echoRequest(identifier, sequence);
    ASSERT_EQ(request.size(), 1024);
    const auto *p = reinterpret_cast<const uint8_t *>(request.constData());
    EXPECT_EQ(p[0], Icmp::echoRequestType);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(Icmp::checksum(p, 1024), 0);
    EXPECT_EQ((p[4] << 8) | p[5], identifier);
    EXPECT_EQ((p[6] << 8) | p[7], sequence);
}

// Also supplies the parameterized test names, so the texts must differ and hold only letters,
// digits or underscores.
const char *kindName(IcmpEchoProbe::SocketKind kind)
{
    switch (kind) {
    case IcmpEchoProbe::SocketKind::Any:
        return "any";
    case IcmpEchoProbe::SocketKind::Datagram:
        return "datagram";
    case IcmpEchoProbe::SocketKind::Raw:
        return "raw";
    }
    return "?";
}

class LoopbackCheck : public ::testing::TestWithParam<IcmpEchoProbe::SocketKind>
{
};

// Real echo requests to 127.0.0.1 and nowhere else.
TEST_P(LoopbackCheck, LoopbackAnswers)
{
    IcmpEchoProbe probe(GetParam());
    QString error;
    // Opened here first to find out whether the environment allows this kind; start opens the
    // probe again, so open has to cope with a second call.
    if (!probe.open(0x7F000001, &error)) {
        GTEST_SKIP() << "No " << kindName(GetParam()) << " ICMP socket in this environment ("
                     << error.toStdString()
                     << "); datagram sockets need net.ipv4.ping_group_range to hold the user's group, "
                        "raw sockets CAP_NET_RAW";
    }
    ReachabilityCheck check(probe, ReachabilityCheck::steadyClock());
    check.start({"127", "0", "0", "1"});
    EXPECT_EQ(check.run([] { QThread::msleep(10); }), CheckState::Found) << check.errorString().toStdString();
    EXPECT_EQ(check.requestsSent(), 2);
    EXPECT_EQ(check.requestsAnswered(), 2);
    // With Any the probe may settle on either kind, so nothing is expected of it.
    if (GetParam() != IcmpEchoProbe::SocketKind::Any) {
        EXPECT_EQ(probe.openedKind(), GetParam());
    }
}

INSTANTIATE_TEST_SUITE_P(Sockets, LoopbackCheck,
                         ::testing::Values(IcmpEchoProbe::SocketKind::Any, IcmpEchoProbe::SocketKind::Datagram,
                                           IcmpEchoProbe::SocketKind::Raw),
                         [](const auto &info) { return std::string(kindName(info.param)); });

} // namespace

namespace {

// Without the right to send ICMP echo, the message says what would give it.
TEST(IcmpEcho, RefusedSocketSaysWhatGivesTheRight)
{
    // Both codes mean a missing right and must get the advice; the file limit below gets the
    // system's text alone.
    for (const int code : {EPERM, EACCES}) {
        const QString message = icmpSocketError(code);
        EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot open an ICMP socket: ")));
        EXPECT_TRUE(message.endsWith(QStringLiteral(
            ". Sending ICMP echo requests takes the right to: run as root, hold the capability "
            "CAP_NET_RAW, or belong to a group within net.ipv4.ping_group_range.")))
            << message.toStdString();
    }
    EXPECT_EQ(icmpSocketError(EMFILE),
              QStringLiteral("Cannot open an ICMP socket: Too many open files"));
}

} // namespace
