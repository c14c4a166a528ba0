#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>

enum class ProgramOutcome {
    Finished,   // the program ended within the limit
    TimedOut,   // the limit passed; the program was left running
    NotStarted, // the program could not be started
};

struct ProgramRun
{
    ProgramOutcome outcome = ProgramOutcome::NotStarted;
    qint64 pid = 0;
    // Finished: the program's exit status, or -1 where a signal ended it.
    int exitCode = -1;
    QString error; // why it did not start
};

constexpr std::chrono::milliseconds updaterWaitLimit{150000};

// Starts NomeSW with the arguments Parameter, never through a shell, and waits until
// it ends or limit has passed, checking every 10 ms and calling whileWaiting each time
// (the caller keeps its window painted there). The program is never stopped: after
// the limit it runs on by itself, in a session of its own, so that neither our end nor a
// Ctrl-C or hang-up of our terminal reaches it. tipo asks for the program's window to be
// shown (0) or hidden; programs here open their own windows, so it is only passed on in
// name.
ProgramRun Start_Program(const QString &NomeSW, const QStringList &Parameter, uint8_t tipo,
                         std::chrono::milliseconds limit = updaterWaitLimit,
                         const std::function<void()> &whileWaiting = {});
