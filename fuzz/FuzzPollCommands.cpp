// The replies of a Modbus master gateway to the poll-control commands: the first byte
// chooses the reply awaited, the rest is the datagram. Every length is checked before a
// byte is read, nothing beyond the polls is taken, and only the reply awaited counts.

#include "device/PollCommands.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const int awaited[] = {PollCommands::noCommand, 0, 2, 4, 5, 6};
    const int lastCommand = awaited[data[0] % 6];
    // An exact copy of the datagram's length, so that a read past its end is seen.
    const std::vector<char> datagram(data + 1, data + size);
    const std::optional<PollCommands::Reply> reply = PollCommands::decodeReply(
        lastCommand, QByteArrayView(datagram.data(), qsizetype(datagram.size())));
    if (!reply)
        return 0;
    if (lastCommand != 0 && lastCommand != 2 && lastCommand != 4)
        __builtin_trap(); // nothing answers the other commands
    if (reply->disabled.size() > PollCommands::pollCount ||
        reply->counters.size() > PollCommands::pollCount)
        __builtin_trap();
    return 0;
}
