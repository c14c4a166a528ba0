/*
 * Runs a reachability check from start to end with the probe, clock and idle step it is given, and
 * supplies the system's own.
 */
#include "DeviceCheck.h"

#include "device/IcmpEcho.h"

#include <QThread>

std::unique_ptr<EchoProbe> ReachabilitySeams::systemProbe()
{
    return std::make_unique<IcmpEchoProbe>();
}

void ReachabilitySeams::sleep10Ms()
{
    QThread::msleep(10);
}

CheckState checkDevice(const ReachabilitySeams &seams, const QStringList &octets, QString *error)
{
    // The check works on this probe by reference, so the probe is declared first and destroyed
    // last.
    std::unique_ptr<EchoProbe> probe = seams.probeFactory();
    ReachabilityCheck check(*probe, seams.clock ? seams.clock : ReachabilityCheck::steadyClock());
    check.start(octets);
    const CheckState state = check.run(seams.idle);
    if (error)
        *error = check.errorString();
    return state;
}
