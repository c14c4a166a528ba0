#include "Output.h"

#include <QTextStream>

#include <cstdio>

namespace {

QString *capturedOut = nullptr;
QString *capturedErr = nullptr;

void write(FILE *stream, QString *captured, const QString &text)
{
    if (captured) {
        captured->append(text);
        return;
    }
    // Flushed at once: a script that reads both streams sees the lines in their order.
    QTextStream(stream) << text << Qt::flush;
}

} // namespace

namespace Output {

void printResult(const QString &line)
{
    write(stdout, capturedOut, line + QLatin1Char('\n'));
}

void printError(const QString &line)
{
    write(stderr, capturedErr, line + QLatin1Char('\n'));
}

void printText(const QString &text)
{
    write(stdout, capturedOut, text);
}

void captureForTests(QString *out, QString *err)
{
    capturedOut = out;
    capturedErr = err;
}

} // namespace Output
