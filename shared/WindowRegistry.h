#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Every window with texts from the UI text table copies them again on a language
// change through Set_Lang.
class LangWindow
{
public:
    virtual ~LangWindow() = default;
    virtual void Set_Lang() = 0;
};

// The windows created at program start, by object name ("FParGen", "FBootTCP", ...).
// A window of a feature that has not been built into this program is simply absent.
void registerWindow(QWidget *window);
QWidget *findWindow(const QString &objectName);
void unregisterWindow(QWidget *window);

template <typename T> T *findWindowAs(const QString &objectName)
{
    return dynamic_cast<T *>(findWindow(objectName));
}

// Operations of later parts of the program that the main window calls by name
// ("Compile_Project", "Write_Bank_Files", "PROFINET_XML", ...), with an optional
// argument such as a file name. An action may throw TessalineError; the caller shows
// its message.
using ShellAction = std::function<void(QWidget *owner, const QString &argument)>;
void registerAction(const QString &name, ShellAction action);
bool hasAction(const QString &name);
// Runs the action; false when no action of that name exists.
bool runAction(const QString &name, QWidget *owner, const QString &argument = QString());

// Runs work and shows the message of an error that escapes it in an error box, so
// that the handler ends and the program keeps running. Returns false after an error.
bool runGuarded(QWidget *parent, const std::function<void()> &work);
