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
