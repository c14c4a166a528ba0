/*
 * Builds the question in a single arg call with both values, so a "%2" inside the path itself is
 * not replaced, and the path appears with the platform's own separators.
 */
#include "IncompleteLoad.h"

#include <QDir>

namespace {

QString shownText(LoadedContent shown)
{
    switch (shown) {
    case LoadedContent::Rows:
        return QStringLiteral("rows");
    case LoadedContent::Settings:
        return QStringLiteral("settings");
    }
    return {};
}

} // namespace

QString incompleteLoadQuestion(const QString &path, LoadedContent shown)
{
    return QStringLiteral("%1 was not loaded completely. Saving replaces it with the %2 shown "
                          "here, and what was not loaded is lost. Save anyway?")
        .arg(QDir::toNativeSeparators(path), shownText(shown));
}
