#include "WindowBasics.h"

#include "Errors.h"
#include "MessageBoxes.h"

#include <QWidget>

bool runGuarded(QWidget *parent, const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const TessalineError &error) {
        MessageBoxes::showError(parent, error.message());
    } catch (const std::exception &error) {
        MessageBoxes::showError(parent, QString::fromUtf8(error.what()));
    }
    return false;
}
