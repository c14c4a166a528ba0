#pragma once

#include "device/ReachabilityCheck.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The reachability check as Update Device runs it, in the update dialog and in
// "tessaline update" alike: what it sends echo requests through, its clock, and what it
// does between its steps. Tests put their own in place.
struct ReachabilitySeams
{
    using ProbeFactory = std::function<std::unique_ptr<EchoProbe>()>;

    ProbeFactory probeFactory = systemProbe;
    ReachabilityCheck::Clock clock = ReachabilityCheck::steadyClock();
    // Between two steps; by default sleeps 10 ms (the dialog's timer spaces its steps, and it
    // does nothing here).
    std::function<void()> idle = sleep10Ms;

    static std::unique_ptr<EchoProbe> systemProbe();
    static void sleep10Ms();
};

// Runs the whole check of the device at the address in octets: the state it ends in, with
// *error saying why where it Failed.
CheckState checkDevice(const ReachabilitySeams &seams, const QStringList &octets, QString *error);
