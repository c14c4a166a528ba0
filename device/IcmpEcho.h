#pragma once

#include "ReachabilityCheck.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// ICMP echo over a Linux ICMP socket: an unprivileged datagram socket
// (SOCK_DGRAM/IPPROTO_ICMP) where the system allows it (net.ipv4.ping_group_range),
// else a raw socket, which needs CAP_NET_RAW.

namespace Icmp {

constexpr uint8_t echoReplyType = 0;
constexpr uint8_t echoRequestType = 8;
constexpr size_t headerSize = 8;
// The gateway has always been checked with 1024-byte echo messages.
constexpr size_t echoMessageSize = 1024;

// The Internet checksum (RFC 1071) of data.
uint16_t checksum(const uint8_t *data, size_t size);

// An echo request of echoMessageSize bytes, checksum set.
QByteArray echoRequest(uint16_t identifier, uint16_t sequence);

// What a received datagram must match to count as the answer to a request.
struct ExpectedReply
{
    uint32_t source; // host byte order
    uint16_t identifier;
    uint16_t sequence;
};

// Whether a datagram read from an ICMP socket is the echo reply expected, sent from
// the expected source (fromAddress, host byte order, as the socket reported it).
// withIpHeader: raw sockets deliver the IPv4 header in front of the ICMP message.
// Every length is checked before a byte is read.
bool isExpectedEchoReply(const uint8_t *data, size_t size, bool withIpHeader, uint32_t fromAddress,
                         const ExpectedReply &expected);

} // namespace Icmp

// The echo probe of the reachability check on a real socket.
// Why no ICMP socket could be opened, from the system's error code; for a refusal, what
// would give the right.
QString icmpSocketError(int code);

// Why no echo request could be sent to address (host byte order), from the system's error
// code: "Cannot send an echo request to 10.1.2.3: Network is unreachable".
QString echoRequestError(uint32_t address, int code);

class IcmpEchoProbe : public EchoProbe
{
public:
    enum class SocketKind { Any, Datagram, Raw };

    // kind Any takes the datagram socket when it may be opened, else the raw one.
    explicit IcmpEchoProbe(SocketKind kind = SocketKind::Any);
    ~IcmpEchoProbe() override;
    IcmpEchoProbe(const IcmpEchoProbe &) = delete;
    IcmpEchoProbe &operator=(const IcmpEchoProbe &) = delete;

    bool open(uint32_t address, QString *error) override;
    bool sendRequest(QString *error) override;
    bool replied() override;

    // The kind of socket opened (Any before open).
    SocketKind openedKind() const { return m_opened; }

private:
    void closeSocket();

    SocketKind m_kind;
    SocketKind m_opened = SocketKind::Any;
    int m_fd = -1;
    uint32_t m_address = 0;
    uint16_t m_identifier = 0;
    uint16_t m_sequence = 0;
    bool m_replied = false;
    QByteArray m_buffer;
};
