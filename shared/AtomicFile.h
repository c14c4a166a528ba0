#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// Replaces the file at path with bytes as a whole: the old file stays untouched
// unless the new one was written completely. Returns false with a message naming
// the file when it could not be written.
bool writeFileWhole(const QString &path, const QByteArray &bytes, QString *error);

// Replaces several files that belong together, all or nothing: every file is first
// written beside its target, and the targets are replaced only when all of them
// were written. A failure while replacing restores the files already replaced.
bool writeFilesWhole(const QList<std::pair<QString, QByteArray>> &files, QString *error);
