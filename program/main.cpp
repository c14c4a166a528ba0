#include "program/ProgramAssembly.h"
#include "shared/WindowLook.h"
#include "shell/TFTessalineFirmWare.h"

int main(int argc, char *argv[])
{
    TessalineApplication app(argc, argv);
    useWindowLookStyle();
    // Portable: everything the configurator keeps lives beside the executable. The other
    // windows are made once the main window is on the screen.
    ProgramWindows program(QCoreApplication::applicationDirPath(), assembleProgram,
                           ProgramWindows::Rest::AfterFirstPaint);
    program.mainWindow()->show();
    return app.exec();
}
