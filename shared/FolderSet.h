#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

// A set of files that must stand whole (the bank files the updater loads together) is a
// folder of its own, replaced as one. Two files stand beside the folder "NAME": its lock,
// "NAME.lock", which a run holds while it writes the folder (RunLock), and, while a
// replacement is under way, its journal, "NAME.journal". The journal is written and flushed
// before the first temporary file or folder is made, and names every one of them, so that
// the next run that holds the lock finishes or undoes a replacement that was killed or lost
// its power, and removes what it made, and nothing else: a name the journal does not give
// is never taken for one of ours, whatever it looks like.

// What a test can ask of a replacement: the files replaced in place even where the folders
// could be exchanged, and a call after each step that changes what is on the disk, with the
// step's name (a test ends the process there, as SIGKILL or a power cut would).
struct FolderSetSeam
{
    bool inPlace = false;
    std::function<void(const QString &step)> afterStep;
};

// Where the folder at path is: its links followed, absolute. A missing folder is named by
// its parent's such path and its own name. Empty where a link on the way leads nowhere or the
// parent is missing.
QString resolvedFolderPath(const QString &path);

// The lock and the journal that stand beside the folder at resolvedFolder.
QString folderLockPath(const QString &resolvedFolder);
QString folderJournalPath(const QString &resolvedFolder);

// Whether the folder's name leaves room for its lock and journal names in its parent's file
// system; false with a message that says how long the name may be.
bool checkFolderSetName(const QString &path, const QString &resolvedFolder, QString *error);

// Replaces the folder at path (where its links lead) by one that holds the files, each a
// name and its bytes, and nothing else. The old folder may hold only regular files named in
// setNames: anything else is named and nothing is written. A missing folder is made; its
// parent must exist. The caller holds the folder's lock (folderLockPath).
//
// The new set is written into a sibling folder ".tessaline-set.XXXXXX" that is given the old
// folder's owner, group and mode; its files and the folder are flushed, then the two
// folders are exchanged in one call and the parent is flushed; the old set is removed last.
// Where that cannot be (a mount point, a file system without the exchange, a folder whose
// owner or group the program may not give, or the caller's working folder, which must stay
// where the caller stands), the files are replaced in place: each is written beside its
// target as ".FILE.tessaline-new.XXXXXX", the old ones are set aside as
// ".FILE.tessaline-old.XXXXXX", the new ones renamed into place, and the old ones removed
// once the journal says the new set is whole. However the program ends, SIGKILL and a power
// cut included, the folder then holds the old set or the new one once recoverFolderSet has
// run, and the old files are kept until the new set is whole.
bool replaceFolderWhole(const QString &path, const QList<std::pair<QString, QByteArray>> &files,
                        const QStringList &setNames, QString *error,
                        const FolderSetSeam &seam = {});

// Finishes what a replacement of the folder at path that did not end left, from its journal,
// before anything else touches the folder: a new set that was whole stays and the old files
// set aside go, otherwise the old set is put back; the journal's temporary files and
// folders are removed. Nothing the journal does not name is touched. Only the holder of the
// folder's lock calls it. True where there is nothing (left) to do; false with a message
// where a file that is not ours stands at the journal's path, or the set stays mixed: the
// message names what is left, and the journal stays for the next run.
bool recoverFolderSet(const QString &path, const QStringList &setNames, QString *error);
