/*
 * Reads the direction first, since it decides which element holds the channel count and which
 * fallback applies.
 */
#include "DmxChannels.h"

#include "shared/IntText.h"

DmxChannels readDmxChannels(const ParGenElementText &text)
{
    const auto number = [&text](const char *element, qint32 fallback) {
        const std::optional<QString> value = text(element);
        return value ? intTextOr(*value, fallback) : fallback;
    };
    DmxChannels channels;
    // "0" with a PROFINET_NB_OUT of "64" gives In and 64; no elements at all give Out and 512.
    if (number("DMX_TYPE", 1) == 0) {
        channels.direction = DmxDirection::In;
        channels.count = number("PROFINET_NB_OUT", 1);
    } else {
        channels.direction = DmxDirection::Out;
        channels.count = number("PROFINET_NB_IN", 512);
    }
    return channels;
}
