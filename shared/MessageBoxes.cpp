/*
 * Shows modal boxes and turns the button pressed into an Answer. The show and ask functions all
 * end in run, which either builds a QMessageBox or, in test mode, records the text and answers by
 * itself. The test state is one object for the whole process, without a lock, so it belongs to the
 * thread that shows the boxes.
 */
#include "MessageBoxes.h"

#include "WindowLook.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QQueue>

#include <utility>

namespace MessageBoxes {

namespace {

struct TestSeam
{
    bool on = false;
    // First in, first out. Each box takes one, plain messages included, so an answer meant for a
    // question must be queued behind those for the messages shown before it.
    QQueue<Answer> answers;
    QStringList shown;
};

TestSeam &seam()
{
    static TestSeam s;
    return s;
}

// Read in both directions by fromButton and toButton, so a new Answer needs a row here.
const std::pair<Answer, QMessageBox::StandardButton> answerButtons[] = {
    {Answer::Ok, QMessageBox::Ok},
    {Answer::Yes, QMessageBox::Yes},
    {Answer::No, QMessageBox::No},
    {Answer::Cancel, QMessageBox::Cancel},
};

Answer fromButton(int button)
{
    for (const auto &[answer, standard] : answerButtons) {
        if (standard == button)
            return answer;
    }
    return Answer::Ok;
}

QMessageBox::StandardButton toButton(Answer answer)
{
    for (const auto &[known, standard] : answerButtons) {
        if (known == answer)
            return standard;
    }
    return QMessageBox::NoButton;
}

// Puts an arrow on top of Qt's stack of override cursors and takes it off again at the end of the
// scope. m_over remembers whether anything was pushed, so that the destructor never pops a cursor
// set by someone else. A copy would pop twice, hence no copying.
class ArrowOverWaitCursor
{
public:
    ArrowOverWaitCursor()
        : m_over(QGuiApplication::overrideCursor() != nullptr)
    {
        if (m_over)
            QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    }
    ~ArrowOverWaitCursor()
    {
        if (m_over)
            QGuiApplication::restoreOverrideCursor();
    }
    ArrowOverWaitCursor(const ArrowOverWaitCursor &) = delete;
    ArrowOverWaitCursor &operator=(const ArrowOverWaitCursor &) = delete;

private:
    bool m_over;
};

Answer run(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
           QMessageBox::StandardButtons buttons, Answer defaultAnswer)
{
    // Returns before any cursor or widget is touched. A queued answer is not checked against the
    // buttons offered.
    if (seam().on) {
        seam().shown.append(text);
        return seam().answers.isEmpty() ? defaultAnswer : seam().answers.dequeue();
    }
    // A box shown while a window loads or saves (WaitCursor) waits for the user under the
    // arrow.
    const ArrowOverWaitCursor arrow;
    QMessageBox box(icon, title, text, buttons, parent);
    // By default Qt guesses the format, and text with tags in it could be taken for markup.
    box.setTextFormat(Qt::PlainText);
    // A box is a window of its own, and the colours of the window it speaks for do not pass
    // on to it: it takes them, or the window look's without one, whatever the desktop's theme.
    box.setPalette(parent ? parent->window()->palette() : windowLookPalette());
    // Without one, the first button, Yes, takes Enter.
    box.setDefaultButton(toButton(defaultAnswer));
    // Escape or closing the box counts as Cancel where that is offered, else as No, and as Ok in a
    // plain message.
    return fromButton(box.exec());
}

} // namespace

void showError(QWidget *parent, const QString &text)
{
    run(parent, QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok, Answer::Ok);
}

void showWarning(QWidget *parent, const QString &text)
{
    run(parent, QMessageBox::Warning, QStringLiteral("Warning"), text, QMessageBox::Ok, Answer::Ok);
}

void showInformation(QWidget *parent, const QString &text)
{
    run(parent, QMessageBox::Information, QStringLiteral("Information"), text, QMessageBox::Ok,
        Answer::Ok);
}

void showFileWritten(QWidget *parent, const QString &what, const QString &path)
{
    showInformation(parent, QStringLiteral("%1 was written to\n%2")
                                .arg(what, QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
}

Answer ask(QWidget *parent, const QString &text, AskOptions options)
{
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (options.withCancel)
        buttons |= QMessageBox::Cancel;
    // onEnter must name a button that is offered; Cancel without withCancel leaves the box without
    // the intended default.
    return run(parent, options.warning ? QMessageBox::Warning : QMessageBox::Question,
               options.warning ? QStringLiteral("Warning") : QStringLiteral("Confirm"), text,
               buttons, options.onEnter);
}

bool askSaveAfterIncompleteLoad(QWidget *parent, const QString &path, LoadedContent shown)
{
    return ask(parent, incompleteLoadQuestion(path, shown), {.warning = true}) == Answer::Yes;
}

void setTestMode(bool on)
{
    // Switching either way empties both lists: queue answers after switching on, and take the
    // texts before switching off.
    seam().on = on;
    seam().answers.clear();
    seam().shown.clear();
}

void queueAnswer(Answer answer)
{
    seam().answers.enqueue(answer);
}

QStringList takeShownTexts()
{
    QStringList texts = seam().shown;
    seam().shown.clear();
    return texts;
}

} // namespace MessageBoxes
