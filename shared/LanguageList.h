#pragma once

#include <QString>
#include <QStringList>

// The language files of the LANGUAGE folder as the options dialog offers them: six
// to a page, each with its flag picture.

inline constexpr int languagesPerPage = 6;

// The names (extension included) of the regular files in dir whose name ends in
// ".lng" in any letter case, sorted ignoring letter case. Folders, and names that
// cannot stand as one file name once the extension is removed, are left out. Empty
// when dir does not exist.
QStringList listLanguageFiles(const QString &dir);

// The number of pages for fileCount files; page 1 of 1 while there is none.
int languagePageCount(int fileCount);

// What one page shows. Page numbers count from 1.
struct LanguagePage
{
    int pageCount = 1;
    bool showPrevious = false;
    bool showNext = false;
    QStringList names; // the languages of slots 1 to 6 in order, without ".lng"
};

LanguagePage languagePage(const QStringList &files, int page);

// The language of slot (1 to 6) on page, without ".lng"; empty for an empty slot.
QString languageNameAt(const QStringList &files, int page, int slot);

// What may stand at a found file's path: a regular file (a link to one included) or anything.
enum class FoundKind { RegularFile, Anything };

// The file in dir named baseName + extension, the extension matched in any letter
// case (an exact match first); empty when there is none. With FoundKind::Anything, a FIFO,
// a device or a link that leads nowhere counts as well.
QString findFileIgnoringExtensionCase(const QString &dir, const QString &baseName,
                                      const QString &extension,
                                      FoundKind kind = FoundKind::RegularFile);

// The language file of a language in dir; empty when there is none. Anything in the file's
// place counts as the file (its reader says what is wrong with it): "there is no language
// file" would send the user looking for one that is there.
QString languageFilePath(const QString &dir, const QString &language);

// The flag picture of a language: its own "<language>.bmp", else "DefaultFlag.bmp";
// empty when neither exists.
QString languageFlagPath(const QString &dir, const QString &language);
