#pragma once

#include "IncompleteLoad.h"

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

// How a question looks and which button Enter presses. Named at every call, so that
// the safe answer stands beside the question: `{.withCancel = true, .onEnter = Answer::Yes}`.
struct AskOptions
{
    bool warning = false;    // the warning icon instead of the question mark
    bool withCancel = false; // Cancel beside Yes and No
    // No unless the caller says otherwise, so that a Yes that drops or replaces data is
    // never one keystroke away; a call that makes Yes the default says why.
    Answer onEnter = Answer::No;
};

// Says that an export wrote its file, and where: what ("The GSDML file") and the file's
// full path.
void showFileWritten(QWidget *parent, const QString &what, const QString &path);

// A question with Yes and No, and Cancel where options say so.
Answer ask(QWidget *parent, const QString &text, AskOptions options = {});

// Asked before a save replaces path, which was not loaded whole, with what the window
// shows; true: save. Enter leaves the file alone.
bool askSaveAfterIncompleteLoad(QWidget *parent, const QString &path, LoadedContent shown);

// Test seam. While test mode is on, no box is shown: each one records its text and
// takes the next queued answer or, when none is queued, the answer Enter gives (Ok for
// a plain message, onEnter for a question).
void setTestMode(bool on);
void queueAnswer(Answer answer);
QStringList takeShownTexts();

} // namespace MessageBoxes
