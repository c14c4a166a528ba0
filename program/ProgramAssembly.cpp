#include "program/ProgramAssembly.h"

#include "shared/Errors.h"
#include "shell/TFAbout.h"
#include "shell/TFNew_Project.h"
#include "shell/TFOpenConf.h"
#include "shell/TFSoftOptions.h"
#include "shared/WindowRegistry.h"
#include "comm_settings/UParGen.h"
#include "compiler/USaveBincc.h"
#include "device/UBootTCP.h"
#include "export/CreateProfinetXml.h"
#include "export/UProfinetFileName.h"
#include "tables_can/PgnEditors.h"

namespace {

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

QList<WindowFactory> startOrder()
{
    // The windows of features this product type does not use are created all the same.
    return {
        {"FNew_Project", [] { return new TFNew_Project; }},
        {"FOpenConf", [] { return new TFOpenConf; }},
        {"FAbout", [] { return new TFAbout; }},
        {"FParGen", [] { return new TFParGen; }},
        {"FBootTCP", [] { return new TFBootTCP; }},
        {"FProfinetFileName", [] { return new TFProfinetFileName; }},
        {"FReceiveNMEA", [] { return new TFReceiveNMEA; }},
        {"FTransmitNMEA", [] { return new TFTransmitNMEA; }},
        {"FReceiveJ1939", [] { return new TFReceiveJ1939; }},
        {"FTransmitJ1939", [] { return new TFTransmitJ1939; }},
        {"FSoftOptions", [] { return new TFSoftOptions; }},
    };
}

void registerProgramActions()
{
    registerCompilerActions();
    registerProfinetXmlAction();
}
