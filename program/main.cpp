#include "program/ProgramAssembly.h"
#include "shared/WindowLook.h"
#include "shell/TFTessalineFirmWare.h"

#ifdef TESSALINE_DBUS
#include <QDBusConnection>
#endif

#include <thread>

int main(int argc, char *argv[])
{
    TessalineApplication app(argc, argv);
    useWindowLookStyle();
#ifdef TESSALINE_DBUS
    // The first text the main window sets asks whether assistive technology listens, which
    // takes a connection to the session bus; it is made while the window creates its
    // first controls. Where there is no bus, Qt finds that out here as it would there.
    std::thread sessionBus([] { QDBusConnection::sessionBus(); });
#endif
    // Portable: everything the configurator keeps lives beside the executable. The other
    // windows are made once the main window is on the screen.
    ProgramWindows program(QCoreApplication::applicationDirPath(), assembleProgram,
                           ProgramWindows::Rest::AfterFirstPaint);
#ifdef TESSALINE_DBUS
    sessionBus.join();
#endif
    program.mainWindow()->show();
    return app.exec();
}
