/*
 * Finds language files and flag pictures in a folder and splits the sorted names into pages. The
 * list from listLanguageFiles keeps the extension; languagePage and languageNameAt cut it off, and
 * the bare name then goes to languageFilePath or languageFlagPath, which search the folder again.
 * Nothing is cached here, so a caller must pass the same list for a page and for its slots.
 */
#include "LanguageList.h"

#include "shared/RegularFile.h"
#include "shared/Workspace.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString languageExtension = QStringLiteral(".lng");

} // namespace

QStringList listLanguageFiles(const QString &dir)
{
    QStringList files;
    // Hidden files count as they did where the configurator came from; there is no
    // other attribute to filter on.
    const QFileInfoList entries = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (!name.endsWith(languageExtension, Qt::CaseInsensitive))
            continue;
        // The language name becomes part of a path again when it is loaded.
        if (!isValidNameComponent(name.chopped(languageExtension.size())))
            continue;
        files.append(name);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(files.begin(), files.end(), [&collator](const QString &a, const QString &b) {
        const int order = collator.compare(a, b);
        // Names equal but for letter case keep a fixed order.
        return order != 0 ? order < 0 : a < b;
    });
    return files;
}

int languagePageCount(int fileCount)
{
    // Rounds up: 7 files give (7 + 5) / 6 = 2 pages. No files give 5 / 6 = 0, which is raised to
    // 1.
    return std::max(1, (fileCount + languagesPerPage - 1) / languagesPerPage);
}

LanguagePage languagePage(const QStringList &files, int page)
{
    LanguagePage result;
    result.pageCount = languagePageCount(int(files.size()));
    result.showPrevious = page > 1;
    result.showNext = page < result.pageCount;
    for (int slot = 1; slot <= languagesPerPage; ++slot) {
        const QString name = languageNameAt(files, page, slot);
        // Slots fill without gaps, so the first empty name ends the page. A page number past the
        // end gives no names.
        if (name.isEmpty())
            break;
        result.names.append(name);
    }
    return result;
}

QString languageNameAt(const QStringList &files, int page, int slot)
{
    if (page < 1 || slot < 1 || slot > languagesPerPage)
        return QString();
    // Page 2, slot 3 gives 6 * 1 + 3 - 1 = 8, the ninth file. The product is formed in qsizetype.
    const qsizetype index = qsizetype(languagesPerPage) * (page - 1) + slot - 1;
    if (index >= files.size())
        return QString();
    // Cuts the length of the extension without looking at it, so files must hold names as
    // listLanguageFiles returns them.
    return files.at(index).chopped(languageExtension.size());
}

QString findFileIgnoringExtensionCase(const QString &dir, const QString &baseName,
                                      const QString &extension, FoundKind kind)
{
    if (dir.isEmpty() || baseName.isEmpty())
        return QString();
    const bool anything = kind == FoundKind::Anything;
    const QString exact = dir + QLatin1Char('/') + baseName + extension;
    // A folder of that name is refused for both kinds.
    if (anything ? pathExists(exact) && !QFileInfo(exact).isDir() : QFileInfo(exact).isFile())
        return exact;
    // Sorting by name settles which file wins when several differ only in the case of the
    // extension.
    const QStringList names = QDir(dir).entryList(
        anything ? QDir::Files | QDir::System | QDir::Hidden : QDir::Files | QDir::Hidden,
        QDir::Name);
    for (const QString &name : names) {
        // The size test leaves no room between the two parts: "German2.lng" is no match for
        // "German". The base name itself is compared with its letter case.
        if (name.size() == baseName.size() + extension.size() && name.startsWith(baseName)
            && name.endsWith(extension, Qt::CaseInsensitive))
            return dir + QLatin1Char('/') + name;
    }
    return QString();
}

QString languageFilePath(const QString &dir, const QString &language)
{
    return findFileIgnoringExtensionCase(dir, language, languageExtension, FoundKind::Anything);
}

QString languageFlagPath(const QString &dir, const QString &language)
{
    const QString own = findFileIgnoringExtensionCase(dir, language, QStringLiteral(".bmp"));
    if (!own.isEmpty())
        return own;
    return findFileIgnoringExtensionCase(dir, QStringLiteral("DefaultFlag"), QStringLiteral(".bmp"));
}
