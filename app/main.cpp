#include "app/ProgramStart.h"
#include "app/TFTessalineFirmWare.h"

int main(int argc, char *argv[])
{
    TessalineApplication app(argc, argv);

    // Windows in start order after the main window; every window lives until the end.
    QList<WindowFactory> windows = shellWindowFactories();

    // Portable: everything the configurator keeps lives beside the executable.
    ProgramWindows program(QCoreApplication::applicationDirPath(), windows);
    program.mainWindow()->show();
    return app.exec();
}
