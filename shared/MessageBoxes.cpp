#include "MessageBoxes.h"

#include <QMessageBox>
#include <QQueue>

namespace MessageBoxes {

namespace {

struct TestSeam
{
    bool on = false;
    QQueue<Answer> answers;
    QStringList shown;
};

TestSeam &seam()
{
    static TestSeam s;
    return s;
}

Answer fromButton(int button)
{
    switch (button) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        return Answer::Ok;
    }
}

Answer run(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
           QMessageBox::StandardButtons buttons, Answer testDefault)
{
    if (seam().on) {
        seam().shown.append(text);
        return seam().answers.isEmpty() ? testDefault : seam().answers.dequeue();
    }
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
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

Answer ask(QWidget *parent, const QString &text, bool warning, bool withCancel)
{
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel)
        buttons |= QMessageBox::Cancel;
    return run(parent, warning ? QMessageBox::Warning : QMessageBox::Question,
               warning ? QStringLiteral("Warning") : QStringLiteral("Confirm"), text, buttons,
               Answer::No);
}

void setTestMode(bool on)
{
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
