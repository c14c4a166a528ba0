#pragma once

#include <functional>

class QWidget;

// What every window of the program stands on: the hook that copies texts again after a
// language change, and the guard around a handler that may fail.

// Every window with texts from the UI text table copies them again on a language
// change through Set_Lang.
class LangWindow
{
public:
    virtual ~LangWindow() = default;
    virtual void Set_Lang() = 0;
};

// Runs work and shows the message of an error that escapes it in an error box, so
// that the handler ends and the program keeps running. Returns false after an error.
bool runGuarded(QWidget *parent, const std::function<void()> &work);

class QDialog;

// Keeps a dialog's edits from a single key: Escape and the window's close box close it
// only once the user has agreed to throw its edits away, when changed() says there are
// any; the question's safe answer, keep editing, is the one Enter gives. An unchanged
// dialog closes at once. Buttons and code that close the dialog are left to it.
// question: the UI text that asks, where the dialog's Cancel asks in words of its own.
void askBeforeDiscardingEdits(QDialog *dialog, std::function<bool()> changed,
                              int question = 187);
