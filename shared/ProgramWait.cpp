#include "ProgramWait.h"

#include "shared/MessageBoxes.h"
#include "shared/WindowLook.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>


namespace {

// Modal, without a close box, deaf to Escape and Alt+F4: the wait ends only with
// the program or the limit.
class ProgramWaitWindow : public QDialog
{
public:
    ProgramWaitWindow(QWidget *parent, const QString &program)
        : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
        setObjectName(QStringLiteral("ProgramWait"));
        setWindowModality(Qt::ApplicationModal);
        applyWindowLook(this);
        const QString name = QFileInfo(program).fileName();
        setWindowTitle(name);
        auto *layout = new QVBoxLayout(this);
        QLabel *label = createLabel(this, QStringLiteral("L_Program"),
                                    QStringLiteral("Waiting for %1 to finish...").arg(name));
        layout->addWidget(label);
        auto *bar = new QProgressBar(this);
        bar->setObjectName(QStringLiteral("PB_Wait"));
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        layout->addWidget(bar);
        setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
    }

    void reject() override {}

protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

} // namespace

ProgramRun startProgramAndWait(QWidget *parent, const QString &program, const QStringList &arguments,
                               std::chrono::milliseconds limit, const QList<int> &inherited)
{
    QPointer<ProgramWaitWindow> window;
    // The window opens with the first poll: a program that does not start shows none.
    const ProgramRun run = Start_Program(program, arguments, limit, [&] {
        if (!window) {
            window = new ProgramWaitWindow(parent, program);
            window->show();
        }
        // Input to every other window is blocked by the modal window; only painting,
        // timers and the like are served.
        QApplication::processEvents();
    }, inherited);
    delete window.data();
    if (run.outcome == ProgramOutcome::NotStarted)
        MessageBoxes::showError(parent, run.error);
    return run;
}
