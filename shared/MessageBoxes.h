#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Modal message boxes of the configurator, with plain text only. Tests queue the
// answers here so that no box blocks; every text asked or shown is recorded then.
namespace MessageBoxes {

enum class Answer { Ok, Yes, No, Cancel };

void showError(QWidget *parent, const QString &text);
void showWarning(QWidget *parent, const QString &text);
void showInformation(QWidget *parent, const QString &text);

// A question with Yes and No (withCancel: and Cancel). warning: the warning icon
// instead of the question mark. defaultAnswer is the button that Enter presses: No
// unless the caller says otherwise, so that a Yes that drops or replaces data is never
// one keystroke away.
Answer ask(QWidget *parent, const QString &text, bool warning = false, bool withCancel = false,
           Answer defaultAnswer = Answer::No);

// Test seam. While test mode is on, no box is shown: each one records its text and
// takes the next queued answer (Ok for a plain message, No for a question when none
// is queued). queueEnter queues the answer that Enter gives: the box's default button.
void setTestMode(bool on);
void queueAnswer(Answer answer);
void queueEnter();
QStringList takeShownTexts();

} // namespace MessageBoxes
