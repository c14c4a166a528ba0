#pragma once

#include <QString>
#include <QStringList>

#include <QList>

#include <chrono>
#include <functional>

enum class ProgramOutcome {
    Exited,     // the program ended within the limit with its exit status
    Signalled,  // a signal ended the program within the limit
    EndedUnseen, // the program ended, but how cannot be told: something else reaped it
    TimedOut,   // the limit passed; the program was left running
    NotStarted, // the program could not be started
};

struct ProgramRun
{
    ProgramOutcome outcome = ProgramOutcome::NotStarted;
    qint64 pid = 0;
    int exitStatus = 0; // Exited
    int signal = 0;     // Signalled
    QString error;      // NotStarted: why
};

constexpr std::chrono::milliseconds updaterWaitLimit{150000};

// Starts the program as Start_Program does and returns at once: NotStarted with the error
// and no process ID where it could not start, else its process ID, to be watched with
// programHasEnded.
// outputFd receives what the program prints (stdout and stderr); -1 for our stderr. The
// program inherits the descriptors inherited, as Start_Program hands them on, and starts in
// workingDirectory (ours where empty).
ProgramRun startProgramUnwaited(const QString &program, const QStringList &arguments,
                                int outputFd = -1, const QList<int> &inherited = {},
                                const QString &workingDirectory = QString());

// Whether a program that startProgramUnwaited started has ended; never blocks. Where it has,
// run->outcome tells how (Exited, Signalled or EndedUnseen).
bool programHasEnded(ProgramRun *run);

// An unnamed temporary file that takes what a started program prints: it needs no reading
// while the program runs, so the program never blocks on it, and it goes with the last
// descriptor, ours or the program's, so a program that outlives the wait writes on.
class ProgramOutputFile
{
public:
    ProgramOutputFile();
    ~ProgramOutputFile();
    ProgramOutputFile(const ProgramOutputFile &) = delete;
    ProgramOutputFile &operator=(const ProgramOutputFile &) = delete;

    // -1 where no temporary file could be made; the program then prints to our stderr.
    int descriptor() const { return m_fd; }
    // The whole lines among the last maxBytes of what was printed so far, as the program's
    // locale wrote them.
    QString tail(qint64 maxBytes) const;

private:
    int m_fd = -1;
};

// Starts NomeSW with the arguments Parameter, never through a shell, and waits until
// it ends or limit has passed, checking every 10 ms and calling whileWaiting each time
// (the caller keeps its window painted there). The program is never stopped: after
// the limit it runs on by itself, in a session of its own, so that neither our end nor a
// Ctrl-C or hang-up of our terminal reaches it. What it prints goes to our stderr, so
// that our stdout holds our own results only. The program inherits the descriptors
// inherited: the locks they hold stay held until it ends, whenever we end. It starts in
// workingDirectory, ours where empty.
ProgramRun Start_Program(const QString &NomeSW, const QStringList &Parameter,
                         std::chrono::milliseconds limit = updaterWaitLimit,
                         const std::function<void()> &whileWaiting = {},
                         const QList<int> &inherited = {},
                         const QString &workingDirectory = QString());
