#pragma once

#include "cli/Command.h"

#include "device/DeviceCheck.h"

#include <chrono>

// tessaline update CONFIG --address A.B.C.D [--no-...]: Update Device without the dialog.
class Update : public Command
{
public:
    static const QCommandLineOption AddressOption;
    // The four check boxes of the update dialog, all ticked unless the option is given.
    static const QCommandLineOption NoFirmwareOption;
    static const QCommandLineOption NoReadFirmwareOption;
    static const QCommandLineOption NoConfigurationOption;
    static const QCommandLineOption NoReadConfigurationOption;

    Update();

    // Test seams, as the update dialog has them: where echo requests go, the clock of the
    // check, what it does between its steps, and how long the updater is waited for.
    ReachabilitySeams &checkSeams() { return m_seams; }
    void setWaitLimit(std::chrono::milliseconds limit) { m_waitLimit = limit; }

protected:
    ExitStatus run(const QCommandLineParser &parser, const ProductInfo &product) override;

private:
    ReachabilitySeams m_seams;
    std::chrono::milliseconds m_waitLimit;
};
