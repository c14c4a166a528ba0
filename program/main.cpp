#include "program/ProgramAssembly.h"
#include "shared/WindowLook.h"
#include "shell/TFTessalineFirmWare.h"

int main(int argc, char *argv[])
{
    TessalineApplication app(argc, argv);
    // The icon theme's index is long to read; it is read while the main window creates
    // its first controls, which need no icons.
    startReadingIconTheme();
    // Portable: everything the configurator keeps lives beside the executable.
    ProgramWindows program(QCoreApplication::applicationDirPath(), assembleProgram);
    program.mainWindow()->show();
    return app.exec();
}
