#pragma once

#include "cli/Command.h"

#include "device/ReachabilityCheck.h"

#include <chrono>
#include <functional>
#include <memory>

// tessaline update CONFIG --address A.B.C.D [--no-...]: Update Device without the dialog.
class Update : public Command
{
public:
    Update();
    ExitStatus execute(const QStringList &arguments) override;

    // Test seams, as the update dialog has them: where echo requests go, the clock of the
    // check, what it does between its steps (by default: sleeps 10 ms), and how long the
    // updater is waited for.
    using ProbeFactory = std::function<std::unique_ptr<EchoProbe>()>;
    void setCheckSeams(ProbeFactory probeFactory, ReachabilityCheck::Clock clock,
                       std::function<void()> idle);
    void setWaitLimit(std::chrono::milliseconds limit) { m_waitLimit = limit; }

private:
    ProbeFactory m_probeFactory;
    ReachabilityCheck::Clock m_clock;
    std::function<void()> m_idle;
    std::chrono::milliseconds m_waitLimit;
};
