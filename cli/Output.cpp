#include "Output.h"

#include "shared/Errors.h"

#include <cerrno>
#include <cstdio>

namespace {

QString *capturedOut = nullptr;
QString *capturedErr = nullptr;
// Why the first write to stdout failed; empty while none has.
QString resultsFailure;

void write(FILE *stream, QString *captured, const QString &text)
{
    if (captured) {
        captured->append(text);
        return;
    }
    const QByteArray bytes = text.toUtf8();
    // Flushed at once: a script that reads both streams sees the lines in their order.
    errno = 0;
    const bool written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) ==
                             size_t(bytes.size()) &&
                         std::fflush(stream) == 0;
    if (!written && stream == stdout && resultsFailure.isEmpty()) {
        resultsFailure = systemErrorText(errno ? errno : EIO);
        std::clearerr(stream);
    }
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

QString resultsWriteFailure()
{
    return resultsFailure;
}

void captureForTests(QString *out, QString *err)
{
    capturedOut = out;
    capturedErr = err;
}

} // namespace Output
