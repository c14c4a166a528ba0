#pragma once

#include <QString>

#include <functional>
#include <optional>

// The DMX side of product types 22 and 29 as "ParGen.xml" holds it. The gateway carries
// its channels one way: "IN" takes DMX in and hands it to PROFINET, "OUT" the reverse.
// The channel count is the byte count of the PROFINET side that carries them,
// PROFINET_NB_OUT for "IN" and PROFINET_NB_IN for "OUT"; the other count is 1.
//
// This is how the compile reads them, and the editors that size themselves by the
// channels read them the same way, so that what they show is what the gateway gets.

enum class DmxDirection {
    In,
    Out,
};

struct DmxChannels
{
    DmxDirection direction = DmxDirection::Out;
    qint32 count = 512; // as read: not bounded
};

// The text of the root's first child element of that name; nullopt when there is none.
using ParGenElementText = std::function<std::optional<QString>(const char *element)>;

// DMX_TYPE as a number: 0 is "IN", anything else "OUT", missing or no number included.
// The count of "IN" defaults to 1, that of "OUT" to 512, where the element is missing or
// holds no number. A configuration without "ParGen.xml" reads as every element missing.
DmxChannels readDmxChannels(const ParGenElementText &text);
