#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <ostream>

// The bound of every wait for a condition: it only keeps a broken test from hanging, and is
// generous enough for a machine whose every core is busy.
constexpr int generousWaitMs = 30000;

// Readable failure output for Qt strings and bytes.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    *os << '"' << bytes.toStdString() << '"';
}

// Folder of the checked-in test data of a subsystem or layer ("shared", "compiler", ...).
inline QString testDataDir(const char *subsystem)
{
    return QStringLiteral(TESSALINE_TEST_DATA_ROOT) + QLatin1Char('/') + QLatin1String(subsystem) +
           QStringLiteral("/data");
}

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

inline bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
