#include "cli/CommandLine.h"
#include "program/ProgramAssembly.h"
#include "shared/Termination.h"
#include "shared/WindowLook.h"
#include "shell/TFTessalineFirmWare.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    // A signal never ends the program halfway through replacing files, nor leaves a lock.
    Termination::install();
    // A command works without a window: a QCoreApplication needs no display and loads no
    // platform plugin, so it runs in a CI job or over a plain SSH session.
    if (argc > 1) {
        QCoreApplication app(argc, argv);
        return static_cast<int>(runCommandLine(QCoreApplication::arguments()));
    }
    TessalineApplication app(argc, argv);
    useWindowLookStyle();
    // Portable: everything the configurator keeps lives beside the executable. The other
    // windows are made once the main window is on the screen.
    ProgramWindows program(QCoreApplication::applicationDirPath(), assembleProgram,
                           ProgramWindows::Rest::AfterFirstPaint);
    program.mainWindow()->show();
    return app.exec();
}
