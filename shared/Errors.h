#pragma once

#include <QString>

#include <cstring>
#include <exception>

// The one exception type of the configurator: a message for the user. Core code that
// stops deep inside (a compile, a reader without a fallback) throws it; the handler
// that started the action catches it and shows the message in an error box.
class TessalineError : public std::exception
{
public:
    explicit TessalineError(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8())
    {
    }

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// What the system says of an error number ("No space left on device"), as messages end.
inline QString systemErrorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}
