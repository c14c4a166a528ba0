#pragma once

#include <QApplication>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QWidget;
class TFTessalineFirmWare;

// One window created at program start, by its object name.
struct WindowFactory
{
    const char *objectName;
    std::function<QWidget *()> create;
};

// Every window of the program, created once in start order and kept until the end.
class ProgramWindows
{
public:
    ProgramWindows(const QString &exeDir, const QList<WindowFactory> &factories);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows &) = delete;
    ProgramWindows &operator=(const ProgramWindows &) = delete;

    TFTessalineFirmWare *mainWindow() const { return m_main.get(); }

private:
    std::unique_ptr<TFTessalineFirmWare> m_main;
    QList<QWidget *> m_windows;
};

// The windows of the shell itself that the program creates after the main window.
QList<WindowFactory> shellWindowFactories();

// The application object: an error that escapes an event handler ends that handler
// and shows its message; the program keeps running.
class TessalineApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override;
};
