#include "SourceDate.h"

#include <optional>

namespace {

constexpr char variable[] = "SOURCE_DATE_EPOCH";

// The seconds the variable holds; nullopt where it is unset or empty.
std::optional<qint64> sourceDateEpoch(bool *valid)
{
    *valid = true;
    const QByteArray text = qgetenv(variable);
    if (text.isEmpty())
        return std::nullopt;
    bool number = false;
    const qint64 seconds = text.toLongLong(&number);
    // Up to the end of 9999: every date field of the exported files has four digits.
    constexpr qint64 latest = 253402300799;
    bool digitsOnly = true;
    for (const char c : text)
        digitsOnly = digitsOnly && c >= '0' && c <= '9';
    if (!number || !digitsOnly || seconds > latest) {
        *valid = false;
        return std::nullopt;
    }
    return seconds;
}

} // namespace

bool checkSourceDateEpoch(QString *error)
{
    bool valid = true;
    sourceDateEpoch(&valid);
    if (!valid && error)
        *error = QStringLiteral("SOURCE_DATE_EPOCH is no number of seconds since 1970: \"%1\".")
                     .arg(QString::fromLocal8Bit(qgetenv(variable)).left(40));
    return valid;
}

QDateTime fileTimeNow()
{
    bool valid = true;
    if (const std::optional<qint64> seconds = sourceDateEpoch(&valid))
        return QDateTime::fromSecsSinceEpoch(*seconds, Qt::UTC);
    return QDateTime::currentDateTime();
}
