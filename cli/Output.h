#pragma once

#include <QString>

// Where a command writes: results (the paths written) on stdout, messages on stderr, one
// line each. Tests catch both in strings instead.
namespace Output {

void printResult(const QString &line);
void printError(const QString &line);
// Text that is one or more whole lines already (the help), to stdout.
void printText(const QString &text);

// Why a write to stdout failed (a full disk, a closed pipe); empty while none has. A script
// must not take a run whose results were lost for one that succeeded.
QString resultsWriteFailure();

// Test seam: while set, results and messages are appended to *out and *err instead.
// Both nullptr: stdout and stderr again.
void captureForTests(QString *out, QString *err);

} // namespace Output
