// The wireless telegram reader: a datagram from the radio module, read for the meter's
// identity and opened with a key. Every header field and encrypted region is checked
// against the frame before it is read. The first byte of the input chooses the module
// (bit 0), whether a key follows in the next 16 bytes (bit 1) and whether the L field is
// set to match the datagram's length (bit 2), so that most inputs reach the layouts
// rather than the length rule.

#include "mbus_scan/WirelessTelegram.h"

#include <QByteArray>

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t choice = data[0];
    ++data;
    --size;
    const TRadioModule module = (choice & 1) ? TRadioModule::rmRadioCrafts : TRadioModule::rmTelit;

    AesKey key{};
    const bool withKey = choice & 2;
    if (withKey) {
        if (size < key.size())
            return 0;
        std::copy_n(data, key.size(), key.begin());
        data += key.size();
        size -= key.size();
    }

    QByteArray datagram(reinterpret_cast<const char *>(data), qsizetype(size));
    if ((choice & 4) && !datagram.isEmpty()) {
        const qsizetype added = module == TRadioModule::rmTelit ? 3 : 1;
        datagram[0] = char(qMax<qsizetype>(0, datagram.size() - added));
    }

    const std::optional<WirelessTelegram> telegram = readWirelessTelegram(datagram, module);
    if (!telegram)
        return 0;
    const qsizetype trailing = module == TRadioModule::rmTelit ? 2 : 1;
    if (telegram->frame.size() != datagram.size() - trailing || telegram->frame.size() < 11)
        __builtin_trap();

    const TelegramContent content = openWirelessTelegram(*telegram, withKey ? &key : nullptr);
    // Only a key can prove a telegram's key wrong; records come only from a plain frame.
    if (content.outcome == TelegramOutcome::Dropped && !withKey)
        __builtin_trap();
    if (content.outcome != TelegramOutcome::Plain && !content.records.isEmpty())
        __builtin_trap();
    if (content.records.size() > telegram->frame.size())
        __builtin_trap();
    return 0;
}
