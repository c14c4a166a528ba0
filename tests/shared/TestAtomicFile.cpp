#include "shared/AtomicFile.h"

#include "TestSupport.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Runs work with files limited to limitBytes, so that a write fails part way through even
// for root, as on a full disk.
template <typename Work> auto withFileSizeLimit(rlim_t limitBytes, Work work)
{
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = limitBytes;
    setrlimit(RLIMIT_FSIZE, &small);
    const auto result = work();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);
    return result;
}

TEST(AtomicFile, ReplacesWholeFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.xml");
    ASSERT_TRUE(writeAll(path, "old content that is longer"));
    QString error;
    ASSERT_TRUE(writeFileWhole(path, "new", &error)) << error.toStdString();
    EXPECT_EQ(readAll(path), QByteArray("new"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.xml"});
}

TEST(AtomicFile, FailedWriteKeepsWhatIsThereAndSaysWhy)
{
    QTemporaryDir dir;
    // A folder where the file should be: cannot be replaced, even by root.
    const QString path = dir.filePath("blocked.xml");
    ASSERT_TRUE(QDir().mkpath(path + "/inside"));
    QString error;
    EXPECT_FALSE(writeFileWhole(path, "new", &error));
    EXPECT_TRUE(error.contains("blocked.xml")) << error.toStdString();
    EXPECT_TRUE(QFileInfo(path + "/inside").isDir());
}

TEST(AtomicFile, WriteFailingPartWayKeepsOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    ASSERT_TRUE(writeAll(path, "old"));
    const QByteArray big(8000, 'x');
    QString error;
    EXPECT_FALSE(withFileSizeLimit(1024, [&] { return writeFileWhole(path, big, &error); }));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_EQ(readAll(path), QByteArray("old"));
    EXPECT_FALSE(withFileSizeLimit(1024, [&] { return writeFilesWhole({{path, big}}, &error); }));
    EXPECT_EQ(readAll(path), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"ParGen.xml"});
}

TEST(AtomicFile, FileSetIsAllOrNothing)
{
    QTemporaryDir dir;
    const QString first = dir.filePath("bank1.bin");
    const QString second = dir.filePath("bank2.bin");
    const QString third = dir.filePath("bank3.bin");
    ASSERT_TRUE(writeAll(first, "old1"));
    ASSERT_TRUE(QDir().mkpath(second + "/inside")); // cannot be replaced
    QString error;
    EXPECT_FALSE(writeFilesWhole({{first, "new1"}, {second, "new2"}, {third, "new3"}}, &error));
    EXPECT_TRUE(error.contains("bank2.bin")) << error.toStdString();
    EXPECT_EQ(readAll(first), QByteArray("old1"));
    EXPECT_FALSE(QFileInfo::exists(third));
    // No temporary or backup files are left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{"bank1.bin", "bank2.bin"}));

    QDir(second).removeRecursively();
    ASSERT_TRUE(writeFilesWhole({{first, "new1"}, {second, "new2"}, {third, "new3"}}, &error))
        << error.toStdString();
    EXPECT_EQ(readAll(first), QByteArray("new1"));
    EXPECT_EQ(readAll(second), QByteArray("new2"));
    EXPECT_EQ(readAll(third), QByteArray("new3"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}

TEST(AtomicFile, MissingFolderIsAnError)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(writeFilesWhole({{dir.filePath("nope/bank.bin"), "x"}}, &error));
    EXPECT_FALSE(error.isEmpty());
}

// A failed write says what the system said: "Unknown error" helps no one with a full disk.
TEST(AtomicFile, FailedWriteGivesTheSystemsReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bank1.bin"));
    const QByteArray big(64 * 1024, 'x');
    const QString expected = QStringLiteral("Cannot write %1: File too large").arg(path);
    struct Case
    {
        const char *name;
        std::function<bool(QString *)> write;
    };
    const Case cases[] = {
        {"replacing", [&](QString *error) { return writeFileWhole(path, big, error); }},
        {"creating", [&](QString *error) { return writeFileWhole(path, big, error, IfExists::Keep); }},
        {"a set", [&](QString *error) { return writeFilesWhole({{path, big}}, error); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(withFileSizeLimit(1024, [&] { return c.write(&error); }));
        EXPECT_EQ(error, expected);
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

TEST(AtomicFile, MissingParentFoldersAreMadeOrTheFileInTheWayNamed)
{
    QTemporaryDir dir;
    const QString deep = dir.filePath(QStringLiteral("a/b/c"));
    QString error;
    EXPECT_TRUE(makeFolder(deep, &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(deep).isDir());
    const QString file = dir.filePath(QStringLiteral("a/file"));
    ASSERT_TRUE(writeAll(file, "x"));
    for (const QString &path : {file, file + QStringLiteral("/d/e")}) {
        EXPECT_FALSE(makeFolder(path, &error));
        EXPECT_EQ(error, QStringLiteral("%1 is a file, not a folder.").arg(file));
    }
}

// However many processes create one file at once, one of them creates it and the others
// keep what it wrote.
TEST(AtomicFile, KeepCreatesOnlyWhereNoFileStands)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("device.xml"));
    QList<pid_t> children;
    for (int n = 0; n < 8; ++n) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            QString error;
            const bool created = writeFileWhole(path, QByteArray::number(n), &error, IfExists::Keep);
            ::_exit(created ? 0 : error == existsAlreadyMessage(path) ? 1 : 2);
        }
        children.append(pid);
    }
    int created = 0;
    int kept = 0;
    for (const pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        created += WEXITSTATUS(status) == 0;
        kept += WEXITSTATUS(status) == 1;
    }
    EXPECT_EQ(created, 1);
    EXPECT_EQ(kept, 7);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"device.xml"});
    EXPECT_EQ(readAll(path).size(), 1);
}

} // namespace

namespace {

const QStringList setNames{"bank.bin", "bank1.bin", "bank2.bin", "bank3.bin"};

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                  QDir::System);
}

QMap<QString, QByteArray> filesIn(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : entriesOf(folder))
        files.insert(name, readAll(folder + '/' + name));
    return files;
}

} // namespace

// The folder is exchanged whole: afterwards it holds the new set and nothing else, and
// nothing is left beside it. What it holds of the user's, or a link that leads nowhere,
// stops the write before anything changes.
TEST(AtomicFile, FolderSetReplacesTheFolderWholeOrNothing)
{
    QTemporaryDir dir;
    const QString elsewhere = dir.filePath("share");
    const QString brokenTarget = dir.filePath("unmounted/bin");
    const QList<std::pair<QString, QByteArray>> newSet{{"bank1.bin", "new1"},
                                                       {"bank2.bin", "new2"}};
    const QMap<QString, QByteArray> expected{{"bank1.bin", "new1"}, {"bank2.bin", "new2"}};
    struct Case
    {
        const char *name;
        std::function<void(const QString &bin)> prepare;
        const char *refusal; // nullptr: written; else what the message holds
    };
    const Case cases[] = {
        {"no folder", [](const QString &) {}, nullptr},
        {"an old set, with a file of another type's",
         [](const QString &bin) {
             QDir().mkpath(bin);
             writeAll(bin + "/bank1.bin", "old1");
             writeAll(bin + "/bank3.bin", "old3");
         },
         nullptr},
        {"a link to the folder",
         [&](const QString &bin) {
             QDir().mkpath(elsewhere);
             writeAll(elsewhere + "/bank1.bin", "old1");
             QFile::link(elsewhere, bin);
         },
         nullptr},
        {"a file of the user's",
         [](const QString &bin) {
             QDir().mkpath(bin);
             writeAll(bin + "/bank1.bin", "old1");
             writeAll(bin + "/notes.txt", "mine");
         },
         "it holds notes.txt, which is not one of its files"},
        {"a link to a bank file",
         [&](const QString &bin) {
             QDir().mkpath(bin);
             writeAll(dir.filePath("kept.bin"), "mine");
             QFile::link(dir.filePath("kept.bin"), bin + "/bank1.bin");
         },
         "it holds bank1.bin, which is not one of its files"},
        {"a link that leads nowhere", [&](const QString &bin) { QFile::link(brokenTarget, bin); },
         "it is a link to "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString bin = dir.filePath("Plant/bin");
        QDir(dir.filePath("Plant")).removeRecursively();
        QDir(elsewhere).removeRecursively();
        QDir().mkpath(dir.filePath("Plant"));
        c.prepare(bin);
        const QMap<QString, QByteArray> before = filesIn(bin);
        QString error;
        const bool written = replaceFolderWhole(bin, newSet, setNames, &error);
        if (c.refusal) {
            EXPECT_FALSE(written);
            EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot write %1: ").arg(bin)) &&
                        error.contains(QLatin1String(c.refusal)))
                << error.toStdString();
            EXPECT_EQ(filesIn(bin), before);
        } else {
            EXPECT_TRUE(written) << error.toStdString();
            EXPECT_EQ(filesIn(bin), expected);
            struct stat status {};
            ASSERT_EQ(::stat(QFile::encodeName(bin + "/bank1.bin").constData(), &status), 0);
            EXPECT_EQ(status.st_mode & 0777, 0644u);
        }
        EXPECT_EQ(entriesOf(dir.filePath("Plant")), QStringList{"bin"});
        if (QFileInfo(bin).isSymLink() && QFileInfo(bin).exists()) {
            EXPECT_EQ(filesIn(elsewhere), expected);
            EXPECT_EQ(entriesOf(dir.path()), (QStringList{"Plant", "share"}));
        }
    }
}

// What a killed run leaves goes; whatever merely looks like it stays.
TEST(AtomicFile, DebrisOfAKilledRunIsRemovedAndNothingElse)
{
    QTemporaryDir dir;
    const QString plant = dir.filePath("Plant");
    const QString bin = plant + "/bin";
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(writeAll(bin + "/bank1.bin", "set"));
    struct Entry
    {
        const char *path; // below Plant
        bool folder;      // a folder holding "bank1.bin"
        bool removed;
    };
    const Entry entries[] = {
        {"bin/bank1.bin.AbC123", false, true},
        {"bin/bank2.bin.old.xYz789", false, true},
        {"bin.set.AbC123", true, true},
        {"bin.set.Q1w2E3", true, true},
        {"bin.set.AbC12", true, false}, // not six letters or digits
        {"bin.set.AbC12-", true, false},
        {"bin.set.file00", false, false}, // a file, no folder
        {"bin2.set.AbC123", true, false}, // another folder's
        {"notes.set.AbC123", true, false},
        {"bin/bank1.bin.bak", false, false}, // only in bin: refused, not removed, by a compile
        {"bin/notes.txt.AbC123", false, false},
    };
    for (const Entry &e : entries) {
        const QString path = plant + '/' + e.path;
        if (e.folder) {
            ASSERT_TRUE(QDir().mkpath(path));
            ASSERT_TRUE(writeAll(path + "/bank1.bin", "old"));
        } else {
            ASSERT_TRUE(writeAll(path, "old"));
        }
    }
    // A folder of the right name that holds something of the user's, and one behind a link.
    ASSERT_TRUE(QDir().mkpath(plant + "/bin.set.mine00"));
    ASSERT_TRUE(writeAll(plant + "/bin.set.mine00/notes.txt", "mine"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("other")));
    ASSERT_TRUE(writeAll(dir.filePath("other/bank1.bin"), "mine"));
    ASSERT_TRUE(QFile::link(dir.filePath("other"), plant + "/bin.set.link00"));

    removeFolderSetDebris(bin, setNames);
    for (const Entry &e : entries) {
        SCOPED_TRACE(e.path);
        EXPECT_NE(QFileInfo::exists(plant + '/' + e.path), e.removed);
    }
    EXPECT_EQ(readAll(bin + "/bank1.bin"), QByteArray("set"));
    EXPECT_EQ(readAll(plant + "/bin.set.mine00/notes.txt"), QByteArray("mine"));
    EXPECT_TRUE(QFileInfo(plant + "/bin.set.link00").isSymLink());
    EXPECT_EQ(readAll(dir.filePath("other/bank1.bin")), QByteArray("mine"));
}

// The old file of a set is set aside under a longer name than the new one is written under:
// where only that name is too long, the message says so, and the old file stays.
TEST(AtomicFile, FailedReserveGivesTheSystemsReasonAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    // ".XXXXXX" still fits in a file name of 255 bytes, ".old.XXXXXX" does not.
    const QString path = dir.filePath(QString(246, 'b'));
    ASSERT_TRUE(writeAll(path, "old"));
    QString error;
    EXPECT_FALSE(writeFilesWhole({{path, "new"}}, &error));
    EXPECT_EQ(error, QStringLiteral("Cannot write %1: File name too long").arg(path));
    EXPECT_EQ(readAll(path), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}
