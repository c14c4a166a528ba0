// The reachability check's test of a datagram read from an ICMP socket: every length is
// checked before a byte is read, and only the reply to our own request counts. The first
// byte chooses the socket kind (with or without the IPv4 header) and whether the
// datagram's source is the address asked.

#include "device/IcmpEcho.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const bool withIpHeader = data[0] & 1;
    const uint32_t asked = 0x7F000001;
    const uint32_t from = (data[0] & 2) ? asked : 0x7F000002;
    // An exact copy of the datagram's length, so that a read past its end is seen.
    const std::vector<uint8_t> datagram(data + 1, data + size);
    const Icmp::ExpectedReply expected{asked, 0x1234, 7};
    const bool accepted =
        Icmp::isExpectedEchoReply(datagram.data(), datagram.size(), withIpHeader, from, expected);
    if (accepted && from != asked)
        __builtin_trap(); // a reply from elsewhere never counts
    return 0;
}
