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
// replaceFolderWhole cannot.
bool writeFilesWhole(const QList<std::pair<QString, QByteArray>> &files, QString *error);

// Replaces the folder at path (where its links lead) in one step by one that holds the
// files, each a name and its bytes, and nothing else. The new set is written into a sibling
// folder "NAME.set.XXXXXX", its files and the folder are flushed, then the two folders are
// exchanged in one call and the parent is flushed; the old set is removed last. However the
// program ends, SIGKILL and a power cut included, the folder holds exactly the old set or
// exactly the new one; what a killed run leaves beside it, removeFolderSetDebris removes.
// The old folder may hold only regular files named in setNames (and debris of theirs):
// anything else is named and nothing is written. A folder that cannot be exchanged (a mount
// point, a file system without the call) gets writeFilesWhole in place. A missing folder is
// made; its parent must exist.
bool replaceFolderWhole(const QString &path, const QList<std::pair<QString, QByteArray>> &files,
                        const QStringList &setNames, QString *error);

// Removes what a run of replaceFolderWhole or writeFilesWhole that was killed left of the
// folder at path: sibling folders "NAME.set.XXXXXX" that hold nothing but files named in
// setNames, and the temporary files "FILE.XXXXXX" and "FILE.old.XXXXXX" of those names in
// it. Nothing else is touched. Only a run that holds the folder's lock may call it: another
// run's set in the making looks the same.
void removeFolderSetDebris(const QString &path, const QStringList &setNames);

// "PATH is a file, not a folder.": a file stands where a folder is wanted.
QString notAFolderMessage(const QString &path);

// Makes the folder at path with its missing parents. False with notAFolderMessage where a
// file stands in its place or in a parent's, else with the system's reason.
bool makeFolder(const QString &path, QString *error);
