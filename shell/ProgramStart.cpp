#include "ProgramStart.h"

#include "shared/Errors.h"
#include "shared/MessageBoxes.h"
#include "TFAbout.h"
#include "TFNew_Project.h"
#include "TFOpenConf.h"
#include "TFSoftOptions.h"
#include "TFTessalineFirmWare.h"
#include "shared/WindowRegistry.h"

ProgramWindows::ProgramWindows(const QString &exeDir, const QList<WindowFactory> &factories)
    : m_main(std::make_unique<TFTessalineFirmWare>(exeDir))
{
    // The main window comes first: every later window reads the texts, the model code
    // and the paths it has just built.
    for (const WindowFactory &factory : factories) {
        QWidget *window = factory.create();
        window->setObjectName(QLatin1String(factory.objectName));
        registerWindow(window);
        m_windows.append(window);
    }
}

ProgramWindows::~ProgramWindows()
{
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) {
        unregisterWindow(*it);
        delete *it;
    }
}

QList<WindowFactory> shellWindowFactories()
{
    return {
        {"FNew_Project", [] { return new TFNew_Project; }},
        {"FOpenConf", [] { return new TFOpenConf; }},
        {"FAbout", [] { return new TFAbout; }},
        {"FSoftOptions", [] { return new TFSoftOptions; }},
    };
}

bool TessalineApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const TessalineError &error) {
        MessageBoxes::showError(nullptr, error.message());
    } catch (const std::exception &error) {
        MessageBoxes::showError(nullptr, QString::fromUtf8(error.what()));
    }
    return false;
}
