#pragma once

#include <QString>

#include <exception>

// The one error a compile step raises: a value it cannot read, a row or text that does
// not fit its table or field, a file it cannot load. Compile_Project catches it and
// returns its message; it never leaves the compiler.
class CompileError : public std::exception
{
public:
    explicit CompileError(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8())
    {
    }

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
