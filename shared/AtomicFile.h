#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// What a whole write does with a file that stands at its path when it is done.
enum class IfExists {
    Replace, // replaced in one step
    Keep,    // kept: the new file is created only where none stands, at the very end
};

// Writes the file at path with bytes as a whole: the old file stays untouched unless the
// new one was written completely, and the file and its folder are flushed to the disk.
// Returns false with a message naming the file when it could not be written; with
// IfExists::Keep, where a file stands at path by the end (whenever it came), with
// existsAlreadyMessage(path). A signal that ends the program while the file is written
// waits until it is done or undone: no temporary file is left.
// A symbolic link is followed: what it finally leads to is written, a regular file replaced
// whole in its own folder. A FIFO or a character device there is written into as it stands
// (as cp does), with either IfExists; a folder, a socket, a block device and a link that
// leads nowhere are refused with a message naming them. The path "-" stands for the standard
// output, which the bytes are written to.
bool writeFileWhole(const QString &path, const QByteArray &bytes, QString *error,
                    IfExists ifExists = IfExists::Replace);

QString existsAlreadyMessage(const QString &path);

// Whether writeFileWhole writes into what stands at path (a FIFO or a character device, at
// the end of path's links, or "-") instead of replacing it.
bool isWrittenInto(const QString &path);

// Replaces several files that belong together, all or nothing: every file is first
// written and flushed beside its target, and the targets are replaced only when all of them
// were written. A failure while replacing restores the files already replaced; where that
// fails too, the message says that the set is mixed and names what is left. A signal
// that ends the program waits until the set is whole: the targets hold the old set or the
// new one, and no temporary file is left. Links are followed as by writeFileWhole; a target
// that is no regular file is refused. SIGKILL and a power cut can still leave a mixed set:
// a set that must survive them is a folder of its own (replaceFolderWhole, FolderSet.h).
bool writeFilesWhole(const QList<std::pair<QString, QByteArray>> &files, QString *error);

// "PATH is a file, not a folder.": a file (or "a FIFO", "a character device", ...) stands
// where a folder is wanted.
QString notAFolderMessage(const QString &path);

// Makes the folder at path with its missing parents, each flushed to the disk in its parent.
// False with notAFolderMessage where a file stands in its place or in a parent's, else with
// the system's reason.
bool makeFolder(const QString &path, QString *error);
