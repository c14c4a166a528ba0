/*
 * Checks how files are opened for reading: what is refused, with which message, and what is
 * accepted. openRegularFile is tested directly, and the XML and language readers are tested on the
 * same special files to show that they refuse them too. pathExists is checked beside it, because a
 * path can be unreadable and still be occupied.
 */
#include "shared/RegularFile.h"
#include "shared/ULanguage.h"
#include "shared/XmlFile.h"

#include "SpecialFiles.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Does nothing with elements, as the read is expected to fail before there are any.
class NoHandler : public XmlFileHandler
{
public:
    void startElement(int, QStringView, const QXmlStreamAttributes &) override {}
};

// Every reader goes through the same opening, so a FIFO in a file's place is refused at
// once instead of waiting for a writer that never comes.
TEST(RegularFile, SpecialFilesAreRefusedAtOnceByEveryReader)
{
    for (const SpecialFile kind : allSpecialFiles) {
        SCOPED_TRACE(specialFileName(kind));
        // A new folder for each kind, so that the same file name is free again.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
        ASSERT_TRUE(makeSpecialFile(kind, path));
        const QString expected = path + QStringLiteral(" is not a regular file.");

        QFile file;
        QString error;
        EXPECT_FALSE(openRegularFile(file, path, &error));
        EXPECT_EQ(error, expected);
        EXPECT_FALSE(file.isOpen());
        // Refusing the file must not remove it, and it must still count as present.
        EXPECT_TRUE(pathExists(path));

        NoHandler handler;
        // The next call must produce the same text, so a message left over from the first would
        // hide a reader that sets none.
        error.clear();
        EXPECT_FALSE(readXmlFile(path, handler, &error));
        EXPECT_EQ(error, expected);

        QStringList texts;
        EXPECT_FALSE(applyLanguageFile(texts, path));
    }
}

// The link is followed: both names must open and give the same bytes.
TEST(RegularFile, OpensRegularFilesAndLinksToThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plain.xml"));
    ASSERT_TRUE(writeAll(path, "<r/>"));
    const QString link = dir.filePath(QStringLiteral("link.xml"));
    ASSERT_TRUE(QFile::link(path, link));
    for (const QString &name : {path, link}) {
        QFile file;
        QString error;
        ASSERT_TRUE(openRegularFile(file, name, &error)) << error.toStdString();
        EXPECT_EQ(file.readAll(), QByteArray("<r/>"));
    }
}

TEST(RegularFile, MissingFileAndFolderSayWhy)
{
    QTemporaryDir dir;
    // One path with its exact message and whether pathExists reports it.
    struct Case
    {
        const char *name;
        QString path;
        QString error;
        bool exists;
    };
    const QString missing = dir.filePath(QStringLiteral("missing.xml"));
    const QString dangling = dir.filePath(QStringLiteral("ParGen.xml"));
    // The link is made although its target does not exist.
    ASSERT_TRUE(makeLink(QStringLiteral("/unmounted/share/ParGen.xml"), dangling));
    const QString looping = dir.filePath(QStringLiteral("loop.xml"));
    // The relative target is resolved in the link's own folder, so the link leads to itself.
    ASSERT_TRUE(makeLink(QStringLiteral("loop.xml"), looping));
    const Case cases[] = {
        {"missing", missing,
         QStringLiteral("Cannot read %1: No such file or directory").arg(missing), false},
        {"folder", dir.path(), dir.path() + QStringLiteral(" is not a regular file."), true},
        {"no name", QString(), QStringLiteral("Cannot read : no file is named"), false},
        // Something stands there: a reader must not take it for a missing file.
        {"a link to nothing", dangling,
         QStringLiteral("Cannot read %1: it is a link to /unmounted/share/ParGen.xml, which does "
                        "not exist")
             .arg(dangling),
         true},
        {"a link that loops", looping,
         QStringLiteral("Cannot read %1: it is a link to loop.xml, whose links go round in a loop")
             .arg(looping),
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile file;
        QString error;
        EXPECT_FALSE(openRegularFile(file, c.path, &error));
        EXPECT_EQ(error, c.error);
        // Separate from the error: the folder and both broken links cannot be opened, yet they
        // exist; only the missing file and the empty name do not.
        EXPECT_EQ(pathExists(c.path), c.exists);
    }
}

} // namespace
