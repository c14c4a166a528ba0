#pragma once

#include <QString>

class QFile;

// Opens path for reading when it is a regular file (a symbolic link to one included).
// A FIFO, socket or device is refused at once with "PATH is not a regular file.": opening
// one for reading could wait for a writer forever, or read without end. Any other failure
// gives "Cannot read PATH: reason". The file is opened without ever blocking.
bool openRegularFile(QFile &file, const QString &path, QString *error);

// Whether anything stands at path (a regular file or not): a reader that takes a missing
// file for its defaults must refuse, not skip, a FIFO in its file's place.
bool pathExists(const QString &path);
