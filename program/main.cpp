#include "cli/CommandLine.h"
#include "program/ProgramAssembly.h"
#include "shared/ProgramContext.h"
#include "shared/Termination.h"
#include "shared/WindowLook.h"
#include "shell/TFTessalineFirmWare.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A standard stream the program was started without (">&-") would otherwise be the first
// file the program opens: the results or messages would be written into a lock file or
// Qt's event descriptor. Each is held by /dev/null opened for reading, so that a write to
// it fails with the system's reason ("Bad file descriptor") and lands nowhere.
void holdClosedStandardStreams()
{
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) == -1) {
            const int opened = ::open("/dev/null", O_RDONLY);
            if (opened >= 0 && opened != fd) {
                ::dup2(opened, fd);
                ::close(opened);
            }
        }
    }
}

// Whether the windows have somewhere to go. Without, Qt would abort with a list of its
// platform plugins and leave a core file.
bool hasDisplay()
{
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char *value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    holdClosedStandardStreams();
    // A signal never ends the program halfway through replacing files, nor leaves a lock.
    Termination::install();
    // The updater's exit status is read with waitpid: a parent that started us with SIGCHLD
    // ignored would have the system throw it away.
    std::signal(SIGCHLD, SIG_DFL);

    // A command works without a window: a QCoreApplication needs no display and loads no
    // platform plugin, so it runs in a CI job or over a plain SSH session. Whatever is not
    // for the windows goes there, a mistyped option included, which is bad use there.
    QStringList arguments;
    for (int k = 0; k < argc; ++k)
        arguments.append(QString::fromLocal8Bit(argv[k]));
    if (!startsTheWindows(arguments)) {
        // A reader of our output that has gone (a closed pipe) fails the write, which the run
        // reports, instead of ending a compile or an update halfway. The updater inherits
        // it ignored too: nothing it prints is worth a device half written.
        std::signal(SIGPIPE, SIG_IGN);
        QCoreApplication app(argc, argv);
        return static_cast<int>(runCommandLine(QCoreApplication::arguments(), buildProduct()));
    }
    if (!hasDisplay()) {
        std::fputs("tessaline: no display to show the windows on (neither DISPLAY nor "
                   "WAYLAND_DISPLAY is set); \"tessaline --help\" lists the commands, which "
                   "need none.\n",
                   stderr);
        return static_cast<int>(ExitStatus::BadUse);
    }
    // The arguments, if any, are Qt's own (-style, -session, ...).
    TessalineApplication app(argc, argv);
    useWindowLookStyle();
    // Portable: everything the configurator keeps lives beside the executable. The other
    // windows are made once the main window is on the screen.
    ProgramWindows program(QCoreApplication::applicationDirPath(), buildProduct(),
                           assembleProgram, ProgramWindows::Rest::AfterFirstPaint);
    program.mainWindow()->show();
    return app.exec();
}
