/*
 * Two process-wide tables, one of windows and one of actions, let code reach either by name. Each
 * is created on first use, and a later entry under the same name replaces the earlier one. Errors
 * thrown by an action pass through its call to whatever guard surrounds it.
 */
#include "WindowRegistry.h"

#include "Errors.h"
#include "MessageBoxes.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace {

// A QPointer turns null once its window is destroyed, so a lookup then gives nullptr.
QHash<QString, QPointer<QWidget>> &windows()
{
    static QHash<QString, QPointer<QWidget>> registry;
    return registry;
}

QHash<QString, ShellAction> &actions()
{
    static QHash<QString, ShellAction> registry;
    return registry;
}

} // namespace

void registerWindow(QWidget *window)
{
    windows().insert(window->objectName(), window);
}

QWidget *findWindow(const QString &objectName)
{
    return windows().value(objectName).data();
}

void unregisterWindow(QWidget *window)
{
    // Matches the pointer, since the object name may have changed after registration; erase
    // already returns the next entry.
    for (auto it = windows().begin(); it != windows().end();) {
        if (it.value() == window)
            it = windows().erase(it);
        else
            ++it;
    }
}

void registerAction(const QString &name, ShellAction action)
{
    actions().insert(name, std::move(action));
}

bool hasAction(const QString &name)
{
    return actions().contains(name);
}

bool runAction(const QString &name, QWidget *owner, const QString &argument)
{
    const auto it = actions().constFind(name);
    if (it == actions().constEnd())
        return false;
    it.value()(owner, argument);
    return true;
}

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
