#pragma once

#include <QIODevice>
#include <QString>

class QFile;

// Opens path for reading when it is a regular file (a symbolic link to one included).
// A FIFO, socket or device is refused at once with "PATH is not a regular file.": opening
// one for reading could wait for a writer forever, or read without end. Any other failure
// gives "Cannot read PATH: reason". The file is opened without ever blocking, in mode
// besides ReadOnly.
bool openRegularFile(QFile &file, const QString &path, QString *error,
                     QIODevice::OpenMode mode = {});

// Whether anything stands at path (a regular file or not, a link that leads nowhere too): a
// reader that takes a missing file for its defaults must refuse, not skip, a FIFO or a
// dangling link in its file's place, and the reader then says why.
bool pathExists(const QString &path);

// Why path, a symbolic link, leads to no file: "it is a link to TARGET, which does not
// exist" (or whose links go round in a loop). Empty where path is no link, or one that leads
// somewhere. A link to a share that is not mounted must not read as a missing file.
QString brokenLinkReason(const QString &path);

// What stands at path once its links are followed, as messages name it: "a file" (a regular
// one), "a folder", "a FIFO", "a character device", "a block device" or "a socket"; empty
// where nothing does, a link that leads nowhere included. A message that refuses /dev/null
// or a FIFO must not call it a file.
QString nodeKindName(const QString &path);
