/*
 * Checks how language files are listed, split into pages of six, matched with a flag picture and
 * read. The paging test works on invented file names and touches no disk. The folder tests write
 * small files into a temporary directory of their own and compare names or full paths. In the flag
 * test the order of steps matters, since each added file changes what the next lookup may find.
 */
#include "shared/LanguageList.h"
#include "shared/ULanguage.h"

#include "GlobalsFixture.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList numberedFiles(int count)
{
    QStringList files;
    // Padding to two digits gives Lang07.lng for 7, so the names also sort in number order up to
    // 99.
    for (int i = 1; i <= count; ++i)
        files.append(QStringLiteral("Lang%1.lng").arg(i, 2, 10, QLatin1Char('0')));
    return files;
}

TEST(LanguageList, PagesOfSix)
{
    struct Case
    {
        const char *name;
        int files;
        // Pages count from 1. With 13 files, page 2 covers the seventh to twelfth names and page 3
        // holds the one left over.
        int page;
        int pageCount;
        bool previous;
        bool next;
        // The names expected on the page, without the .lng extension.
        QStringList names;
    };
    const Case cases[] = {
        {"no file: page 1 of 1, no paging", 0, 1, 1, false, false, {}},
        {"six files: one full page", 6, 1, 1, false, false,
         {"Lang01", "Lang02", "Lang03", "Lang04", "Lang05", "Lang06"}},
        {"seven files, page 1", 7, 1, 2, false, true,
         {"Lang01", "Lang02", "Lang03", "Lang04", "Lang05", "Lang06"}},
        {"seven files, page 2: one language in slot 1", 7, 2, 2, true, false, {"Lang07"}},
        {"thirteen files, middle page", 13, 2, 3, true, true,
         {"Lang07", "Lang08", "Lang09", "Lang10", "Lang11", "Lang12"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LanguagePage page = languagePage(numberedFiles(c.files), c.page);
        EXPECT_EQ(page.pageCount, c.pageCount);
        EXPECT_EQ(page.showPrevious, c.previous);
        EXPECT_EQ(page.showNext, c.next);
        EXPECT_EQ(page.names, c.names);
    }
    // The arguments after the list are page and slot, both from 1: page 2, slot 1 is the seventh
    // file. Slot 2 there lies past the end and gives an empty name.
    EXPECT_EQ(languageNameAt(numberedFiles(7), 2, 1), "Lang07");
    EXPECT_EQ(languageNameAt(numberedFiles(7), 2, 2), "");
    // Slot 7 must not run over into page 2, although a seventh file exists.
    EXPECT_EQ(languageNameAt(numberedFiles(7), 1, 7), "");
}

class LanguageFolderTest : public GlobalsTest
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // The content is the same for flags too, as the tests using it look at names only. A failed
    // assertion here leaves this helper, not the calling test.
    void file(const QString &name) { ASSERT_TRUE(writeAll(m_dir.filePath(name), "STR0 = x\r\n")); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

TEST_F(LanguageFolderTest, ListsLanguageFilesSortedIgnoringCase)
{
    for (const char *name : {"italiano.lng", "Deutsch.LNG", "english.lng", "Zulu.Lng", "aaa.lng",
                             "notes.txt", "Français.lng.bak", ".lng"})
        file(QString::fromUtf8(name));
    // A folder must not be listed even when its name ends in .lng.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("Folder.lng"));
    // A case-sensitive sort would put Deutsch and Zulu before aaa. The bare ".lng" has no base
    // name and is left out.
    EXPECT_EQ(listLanguageFiles(m_dir.path()),
              (QStringList{"aaa.lng", "Deutsch.LNG", "english.lng", "italiano.lng",
                           "Zulu.Lng"}));
    EXPECT_EQ(listLanguageFiles(m_dir.filePath("missing")), QStringList());
}

TEST_F(LanguageFolderTest, FlagOfItsOwnElseTheDefaultElseNone)
{
    file("Deutsch.bmp");
    file("Italiano.BMP");
    EXPECT_EQ(languageFlagPath(m_dir.path(), "Deutsch"), path("Deutsch.bmp"));
    EXPECT_EQ(languageFlagPath(m_dir.path(), "Italiano"), path("Italiano.BMP"));
    // This must come before DefaultFlag.bmp is written, while there is nothing to fall back on.
    EXPECT_EQ(languageFlagPath(m_dir.path(), "Dansk"), "");
    file("DefaultFlag.bmp");
    EXPECT_EQ(languageFlagPath(m_dir.path(), "Dansk"), path("DefaultFlag.bmp"));
    EXPECT_EQ(languageFlagPath(m_dir.path(), "Deutsch"), path("Deutsch.bmp"));
    // The base name must match exactly: a flag of "deutsch" is not the flag of "Deutsch".
    file("dansk.bmp");
    EXPECT_EQ(languageFlagPath(m_dir.path(), "Dansk"), path("DefaultFlag.bmp"));
}

TEST_F(LanguageFolderTest, LanguageWithUpperCaseExtensionLoads)
{
    ASSERT_TRUE(writeAll(path("Deutsch.LNG"), "STR17 = Neue Konfiguration\r\n"));
    QString name = "Deutsch";
    const QStringList texts = languageTexts(m_dir.path(), name);
    EXPECT_EQ(name, "Deutsch");
    // value() gives an empty string for an index past the end, so a short list fails the check
    // without stopping the run.
    EXPECT_EQ(texts.value(17), "Neue Konfiguration");
}

} // namespace
