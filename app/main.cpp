#include "app/Errors.h"
#include "app/ProgramStart.h"
#include "app/TFNew_Project.h"
#include "app/TFOpenConf.h"
#include "app/TFTessalineFirmWare.h"
#include "compiler/USaveBincc.h"
#include "device/UBootTCP.h"
#include "export/CreateProfinetXml.h"
#include "export/UProfinetFileName.h"

namespace {

// Every window after the main window, in start order. Each lives until the end; the
// windows of features this product type does not use are created all the same.
QList<WindowFactory> startOrder()
{
    return {
        {"FNew_Project", [] { return new TFNew_Project; }},
        {"FOpenConf", [] { return new TFOpenConf; }},
        {"FBootTCP", [] { return new TFBootTCP; }},
        {"FProfinetFileName", [] { return new TFProfinetFileName; }},
    };
}

// Update Device compiles into these images, then writes them as the bank files.
void registerCompilerActions()
{
    static BankImages images;
    registerAction(QStringLiteral("Compile_Project"), [](QWidget *, const QString &) {
        QString error;
        if (!Compile_Project(&images, &error))
            throw TessalineError(error);
    });
    registerAction(QStringLiteral("Write_Bank_Files"), [](QWidget *, const QString &) {
        QString error;
        if (!Write_Bank_Files(images, &error))
            throw TessalineError(error);
    });
}

} // namespace

int main(int argc, char *argv[])
{
    TessalineApplication app(argc, argv);
    registerCompilerActions();
    registerProfinetXmlAction();
    // Portable: everything the configurator keeps lives beside the executable.
    ProgramWindows program(QCoreApplication::applicationDirPath(), startOrder());
    program.mainWindow()->show();
    return app.exec();
}
