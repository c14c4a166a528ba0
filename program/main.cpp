#include "program/ProgramAssembly.h"
#include "shared/WindowLook.h"
#include "shell/TFTessalineFirmWare.h"

#ifdef TESSALINE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <thread>

int main(int argc, char *argv[])
{
#ifdef TESSALINE_FONTCONFIG
    // The system's font configuration, which the first text of the main window needs, is
    // long to read; it is read while the application connects to the display.
    std::thread fontConfiguration([] { FcInit(); });
#endif
    TessalineApplication app(argc, argv);
    // The main window's icons, slow to find and decode, are made while it creates its
    // first controls, which need none.
    prepareStandardIcons(TFTessalineFirmWare::pictures());
    // Portable: everything the configurator keeps lives beside the executable.
    ProgramWindows program(QCoreApplication::applicationDirPath(), assembleProgram);
#ifdef TESSALINE_FONTCONFIG
    fontConfiguration.join();
#endif
    program.mainWindow()->show();
    return app.exec();
}
