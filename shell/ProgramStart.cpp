#include "ProgramStart.h"

#include "TFTessalineFirmWare.h"

#include "shared/Errors.h"
#include "shared/MessageBoxes.h"

#include <QWidget>

ProgramWindows::ProgramWindows(const QString &exeDir, const Assembly &assemble)
    : m_main(std::make_unique<TFTessalineFirmWare>(exeDir))
{
    m_main->setParts(assemble(*this));
}

ProgramWindows::~ProgramWindows()
{
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
        delete *it;
}

void ProgramWindows::adopt(QWidget *window, const char *objectName)
{
    window->setObjectName(QLatin1String(objectName));
    m_windows.append(window);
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
