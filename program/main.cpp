#include "program/ProgramAssembly.h"
#include "shell/TFTessalineFirmWare.h"

int main(int argc, char *argv[])
{
    TessalineApplication app(argc, argv);
    // Portable: everything the configurator keeps lives beside the executable.
    ProgramWindows program(QCoreApplication::applicationDirPath(), assembleProgram);
    program.mainWindow()->show();
    return app.exec();
}
