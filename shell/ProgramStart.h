#pragma once

#include "ShellParts.h"

#include <QApplication>
#include <QList>

#include <functional>
#include <memory>
#include <utility>

class QWidget;
class TFTessalineFirmWare;
struct ProductInfo;
struct ProgramState;

// Every window of the program, created once in start order and kept until the end.
class ProgramWindows
{
public:
    // Creates every window after the main window through create(), in start order, and
    // returns the parts the shell needs of them. The program has one; tests build their
    // own with fakes.
    using Assembly = std::function<ShellParts(ProgramWindows &windows)>;

    // When the windows after the main window are made.
    enum class Rest {
        // Before the constructor returns.
        AtOnce,
        // Once the main window has first been painted, so that it appears no later for
        // them; sooner where the main window needs them first (a button, a change of
        // language). Nothing of them shows before then.
        AfterFirstPaint,
    };

    // The main window comes first: every later window reads the texts, the model code
    // and the paths it has just built. Then assemble runs and the main window is wired.
    ProgramWindows(const QString &exeDir, const ProductInfo &product, const Assembly &assemble,
                   Rest rest = Rest::AtOnce);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows &) = delete;
    ProgramWindows &operator=(const ProgramWindows &) = delete;

    // Creates one window under its object name; it lives as long as the program.
    template <typename W, typename... Args> W *create(const char *objectName, Args &&...args)
    {
        auto *window = new W(std::forward<Args>(args)...);
        adopt(window, objectName);
        return window;
    }

    TFTessalineFirmWare *mainWindow() const { return m_main.get(); }
    // What the windows share, held by the main window; the assembly hands it to each.
    ProgramState &state() const;
    // The windows after the main window, in the order they were created.
    const QList<QWidget *> &windows() const { return m_windows; }

private:
    void adopt(QWidget *window, const char *objectName);
    void assembleRest();

    std::unique_ptr<TFTessalineFirmWare> m_main;
    QList<QWidget *> m_windows;
    Assembly m_assemble;
};

// The application object: an error that escapes an event handler ends that handler
// and shows its message; the program keeps running.
class TessalineApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override;
};
