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
    // The icon theme's index is long to read; it is read while the main window creates
    // its first controls, which need no icons.
    startReadingIconTheme();
    // Portable: everything the configurator keeps lives beside the executable.
    ProgramWindows program(QCoreApplication::applicationDirPath(), assembleProgram);
#ifdef TESSALINE_FONTCONFIG
    fontConfiguration.join();
#endif
    program.mainWindow()->show();
    return app.exec();
}
