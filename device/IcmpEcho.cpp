/*
 * Sends ICMP echo requests and recognises the replies to them. The Icmp functions build and test
 * message bytes without touching a socket, while IcmpEchoProbe owns the socket and the address,
 * identifier and sequence that a reply has to match. The calls go in the order open, sendRequest,
 * then replied as often as needed; each request takes a new sequence number and forgets the
 * earlier reply. The socket is non-blocking, so replied returns at once and the caller does the
 * waiting.
 */
#include "IcmpEcho.h"

#include "DeviceAddress.h"

#include "shared/Errors.h"

#include <QRandomGenerator>

#include <arpa/inet.h>
#include <cerrno>
#include <linux/icmp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Icmp {

namespace {

uint16_t readBigEndian16(const uint8_t *p)
{
    return uint16_t((uint16_t(p[0]) << 8) | p[1]);
}

uint32_t readBigEndian32(const uint8_t *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

constexpr size_t ipv4MinimumHeader = 20;
constexpr uint8_t icmpProtocol = 1;

} // namespace

// Adds the data as big-endian 16-bit words, folds the carries back in and inverts the result. The
// bytes FF FF 00 02 add up to 0x10001, fold to 0x0002 and give 0xFFFD. An odd last byte counts as
// the high half of a word.
uint16_t checksum(const uint8_t *data, size_t size)
{
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + 1 < size; i += 2)
        sum += readBigEndian16(data + i);
    if (i < size)
        sum += uint32_t(data[i]) << 8;
    // One fold can produce a new carry, so it repeats until the sum fits 16 bits.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return uint16_t(~sum);
}

QByteArray echoRequest(uint16_t identifier, uint16_t sequence)
{
    QByteArray message(int(echoMessageSize), '\0');
    auto *p = reinterpret_cast<uint8_t *>(message.data());
    p[0] = echoRequestType;
    p[1] = 0;
    p[4] = uint8_t(identifier >> 8);
    p[5] = uint8_t(identifier);
    p[6] = uint8_t(sequence >> 8);
    p[7] = uint8_t(sequence);
    for (size_t i = headerSize; i < echoMessageSize; ++i)
        p[i] = uint8_t(i);
    // The checksum covers its own two bytes, so they must still be zero here and are filled in
    // last.
    const uint16_t sum = checksum(p, echoMessageSize);
    p[2] = uint8_t(sum >> 8);
    p[3] = uint8_t(sum);
    return message;
}

// The tests run from the outside in, and each length is checked before the bytes behind it are
// read, so a short or damaged packet gives false.
bool isExpectedEchoReply(const uint8_t *data, size_t size, bool withIpHeader, uint32_t fromAddress,
                         const ExpectedReply &expected)
{
    if (fromAddress != expected.source)
        return false;
    const uint8_t *icmp = data;
    size_t icmpSize = size;
    if (withIpHeader) {
        if (size < ipv4MinimumHeader)
            return false;
        if ((data[0] >> 4) != 4)
            return false;
        // The low half of the first byte counts 32-bit words: 0x45 means 5 words, or 20 bytes.
        // Options make the header longer, so the ICMP part cannot be assumed to begin at byte 20.
        const size_t headerLength = size_t(data[0] & 0x0F) * 4;
        if (headerLength < ipv4MinimumHeader || headerLength > size)
            return false;
        if (data[9] != icmpProtocol || readBigEndian32(data + 12) != expected.source)
            return false;
        icmp = data + headerLength;
        icmpSize = size - headerLength;
    }
    if (icmpSize < headerSize)
        return false;
    if (icmp[0] != echoReplyType || icmp[1] != 0)
        return false;
    // Summing a message together with its correct checksum gives 0xFFFF, which inverts to 0.
    if (checksum(icmp, icmpSize) != 0)
        return false;
    return readBigEndian16(icmp + 4) == expected.identifier
           && readBigEndian16(icmp + 6) == expected.sequence;
}

} // namespace Icmp

IcmpEchoProbe::IcmpEchoProbe(SocketKind kind)
    : m_kind(kind)
{
}

IcmpEchoProbe::~IcmpEchoProbe()
{
    closeSocket();
}

// Can be called repeatedly: the descriptor is set to -1, so it is not closed a second time.
void IcmpEchoProbe::closeSocket()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_opened = SocketKind::Any;
}

// Tries the datagram socket first and the raw one only if that failed, unless m_kind demands one
// of them. A probe can be opened again, since the old socket is closed first. When both attempts
// fail, the error describes the raw one.
bool IcmpEchoProbe::open(uint32_t address, QString *error)
{
    closeSocket();
    m_address = address;
    m_replied = false;
    int lastErrno = 0;
    if (m_kind != SocketKind::Raw) {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (m_fd >= 0) {
            // The kernel puts the socket's own identifier into every request and hands
            // the socket only the replies that carry it; bind now to learn it.
            sockaddr_in local{};
            local.sin_family = AF_INET;
            socklen_t length = sizeof local;
            if (::bind(m_fd, reinterpret_cast<const sockaddr *>(&local), sizeof local) == 0
                && ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&local), &length) == 0) {
                // For an ICMP datagram socket the local port is the echo identifier. Binding with
                // port 0 lets the kernel choose it, and getsockname reads it back.
                m_identifier = ntohs(local.sin_port);
                m_opened = SocketKind::Datagram;
            } else {
                // Saved before closeSocket, because close may change errno.
                lastErrno = errno;
                closeSocket();
            }
        } else {
            lastErrno = errno;
        }
    }
    if (m_fd < 0 && m_kind != SocketKind::Datagram) {
        m_fd = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (m_fd >= 0) {
            // A raw socket sees every ICMP message of the host: keep only echo replies.
            icmp_filter filter{};
            // A set bit blocks the ICMP type of that number. Echo reply is type 0, so the mask
            // 0xFFFFFFFE lets just that type through.
            filter.data = ~(1u << ICMP_ECHOREPLY);
            ::setsockopt(m_fd, SOL_RAW, ICMP_FILTER, &filter, sizeof filter);
            m_identifier = uint16_t(QRandomGenerator::global()->generate());
            m_opened = SocketKind::Raw;
        } else {
            lastErrno = errno;
        }
    }
    if (m_fd < 0) {
        if (error)
            *error = icmpSocketError(lastErrno);
        return false;
    }
    m_sequence = uint16_t(QRandomGenerator::global()->generate());
    return true;
}

QString icmpSocketError(int code)
{
    QString message = QStringLiteral("Cannot open an ICMP socket: %1")
                          .arg(systemErrorText(code));
    // The system refuses only for want of the right: say what gives it.
    if (code == EPERM || code == EACCES)
        message += QStringLiteral(". Sending ICMP echo requests takes the right to: run as root, "
                                  "hold the capability CAP_NET_RAW, or belong to a group within "
                                  "net.ipv4.ping_group_range.");
    return message;
}

QString echoRequestError(uint32_t address, int code)
{
    // Splits the number back into octets, highest first, the reverse of addressValue.
    const std::array<uint8_t, 4> octets{uint8_t(address >> 24), uint8_t(address >> 16),
                                        uint8_t(address >> 8), uint8_t(address)};
    return QStringLiteral("Cannot send an echo request to %1: %2")
        .arg(dottedAddress(octets), systemErrorText(code));
}

bool IcmpEchoProbe::sendRequest(QString *error)
{
    if (m_fd < 0) {
        if (error)
            *error = QStringLiteral("The ICMP socket is not open");
        return false;
    }
    // Drop whatever is still queued: only the reply to this request may count.
    replied();
    // The number changes only after the queue was emptied under the old one, and m_replied is
    // cleared after that too, since the emptying may have set it. After 65535 the sequence
    // continues at 0.
    ++m_sequence;
    m_replied = false;
    const QByteArray request = Icmp::echoRequest(m_identifier, m_sequence);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(m_address);
    const ssize_t sent = ::sendto(m_fd, request.constData(), size_t(request.size()), 0,
                                  reinterpret_cast<const sockaddr *>(&to), sizeof to);
    if (sent != request.size()) {
        // A short send sets no errno, so EMSGSIZE stands in for it.
        if (error)
            *error = echoRequestError(m_address, sent < 0 ? errno : EMSGSIZE);
        return false;
    }
    return true;
}

// Reads what is queued and remembers a match in m_replied, so later calls stay true until the next
// sendRequest or open.
bool IcmpEchoProbe::replied()
{
    if (m_fd < 0)
        return false;
    const Icmp::ExpectedReply expected{m_address, m_identifier, m_sequence};
    // An IPv4 packet has at most 65535 bytes, so none is cut off. The pointer is taken after the
    // resize, which may move the data.
    m_buffer.resize(65536);
    auto *buffer = reinterpret_cast<uint8_t *>(m_buffer.data());
    // Bounded, so that a socket that keeps reporting errors cannot hold the caller.
    for (int reads = 0; reads < 256; ++reads) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t received = ::recvfrom(m_fd, buffer, size_t(m_buffer.size()), 0,
                                            reinterpret_cast<sockaddr *>(&from), &fromLength);
        if (received < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break; // nothing more queued
            // EINTR, or an error the socket reports for an earlier request: read on.
            continue;
        }
        if (fromLength < sizeof from || from.sin_family != AF_INET)
            continue;
        // A raw socket delivers the IP header in front of the ICMP message and a datagram socket
        // does not, so the test has to know which one was opened.
        if (Icmp::isExpectedEchoReply(buffer, size_t(received), m_opened == SocketKind::Raw,
                                      ntohl(from.sin_addr.s_addr), expected))
            m_replied = true;
    }
    return m_replied;
}
