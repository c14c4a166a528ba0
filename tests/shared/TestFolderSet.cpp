#include "shared/AtomicFile.h"
#include "shared/FolderSet.h"

#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using FileSet = QMap<QString, QByteArray>;

const QStringList setNames{"bank.bin", "bank1.bin", "bank2.bin", "bank3.bin"};
const QList<std::pair<QString, QByteArray>> newSet{{"bank1.bin", "new1"}, {"bank2.bin", "new2"}};
const FileSet newFiles{{"bank1.bin", "new1"}, {"bank2.bin", "new2"}};
// An earlier compile's set: one file the new set has too, and one of another type's.
const FileSet oldFiles{{"bank1.bin", "old1"}, {"bank3.bin", "old3"}};

// "nobody" and "nogroup" on Debian: a user and a group that own nothing of the test's.
constexpr uid_t scratchUser = 65534;
constexpr gid_t scratchGroup = 65534;

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                  QDir::System);
}

FileSet filesIn(const QString &folder)
{
    FileSet files;
    for (const QString &name : entriesOf(folder))
        files.insert(name, readAll(folder + '/' + name));
    return files;
}

void putFiles(const QString &folder, const FileSet &files)
{
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        ASSERT_TRUE(writeAll(folder + '/' + it.key(), it.value()));
}

// The bytes of every regular file below folder, wherever they stand.
QList<QByteArray> everyFileBelow(const QString &folder)
{
    QList<QByteArray> contents;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        contents.append(readAll(it.next()));
    return contents;
}

// Runs work in a child process: the code it exits with, or minus the signal that ended it.
int inChild(const std::function<int()> &work)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(work());
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

struct stat statusOf(const QString &path)
{
    struct stat status
    {
    };
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status;
}

class FolderSetTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    const QString plant = dir.filePath("Plant");
    const QString bin = plant + "/bin";
};

// Both ways of replacing a folder: the exchange of two folders, and the files in place.
class FolderSetWaysTest : public FolderSetTest, public ::testing::WithParamInterface<bool>
{
protected:
    FolderSetSeam seam() const { return {GetParam(), {}}; }
};

INSTANTIATE_TEST_SUITE_P(Ways, FolderSetWaysTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "InPlace" : "Exchange"; });

// Afterwards the folder holds the new set and nothing else, and nothing is left beside it.
// What it holds of the user's, or a link that leads nowhere, stops the write before
// anything changes.
TEST_P(FolderSetWaysTest, ReplacesTheFolderWholeOrNothing)
{
    const QString elsewhere = dir.filePath("share");
    const QString brokenTarget = dir.filePath("unmounted/bin");
    struct Case
    {
        const char *name;
        std::function<void()> prepare;
        const char *refusal; // nullptr: written; else what the message holds
    };
    const Case cases[] = {
        {"no folder", [] {}, nullptr},
        {"an old set, with a file of another type's", [&] { putFiles(bin, oldFiles); }, nullptr},
        {"a link to the folder",
         [&] {
             putFiles(elsewhere, {{"bank1.bin", "old1"}});
             QFile::link(elsewhere, bin);
         },
         nullptr},
        {"a file of the user's",
         [&] {
             putFiles(bin, {{"bank1.bin", "old1"}, {"notes.txt", "mine"}});
         },
         "it holds notes.txt, which is not one of its files"},
        {"a link to a bank file",
         [&] {
             putFiles(bin, {});
             writeAll(dir.filePath("kept.bin"), "mine");
             QFile::link(dir.filePath("kept.bin"), bin + "/bank1.bin");
         },
         "it holds bank1.bin, which is not one of its files"},
        {"a link that leads nowhere", [&] { QFile::link(brokenTarget, bin); }, "it is a link to "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(plant).removeRecursively();
        QDir(elsewhere).removeRecursively();
        QDir().mkpath(plant);
        c.prepare();
        const FileSet before = filesIn(bin);
        QString error;
        const bool written = replaceFolderWhole(bin, newSet, setNames, &error, seam());
        if (c.refusal) {
            EXPECT_FALSE(written);
            EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot write %1: ").arg(bin)) &&
                        error.contains(QLatin1String(c.refusal)))
                << error.toStdString();
            EXPECT_EQ(filesIn(bin), before);
        } else {
            EXPECT_TRUE(written) << error.toStdString();
            EXPECT_EQ(filesIn(bin), newFiles);
            EXPECT_EQ(statusOf(bin + "/bank1.bin").st_mode & 0777, 0644u);
        }
        EXPECT_EQ(entriesOf(plant), QStringList{"bin"});
        if (QFileInfo(bin).isSymLink() && QFileInfo(bin).exists()) {
            EXPECT_EQ(filesIn(elsewhere), newFiles);
            EXPECT_EQ(entriesOf(dir.path()), (QStringList{"Plant", "share"}));
        }
    }
}

// SIGKILL after every step of a replacement, then the next run: the old files are kept until
// the new set is whole, the next run finds the old set or the new one, and removes what
// the killed run made.
TEST_P(FolderSetWaysTest, KillAfterEveryStepLeavesTheOldSetOrTheNew)
{
    QStringList steps;
    putFiles(bin, oldFiles);
    QString error;
    ASSERT_TRUE(replaceFolderWhole(bin, newSet, setNames, &error,
                                   {GetParam(), [&](const QString &step) { steps.append(step); }}))
        << error.toStdString();
    // The journal, each new file, the flushes, and each old file set aside or exchanged away.
    EXPECT_GE(steps.size(), 8) << steps.join(", ").toStdString();

    int leftOld = 0;
    int leftNew = 0;
    for (qsizetype k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE(QStringLiteral("killed after \"%1\"").arg(steps[k]).toStdString());
        QDir(plant).removeRecursively();
        putFiles(bin, oldFiles);
        const int end = inChild([&] {
            qsizetype count = 0;
            const FolderSetSeam killing{GetParam(), [&](const QString &) {
                                            if (count++ == k)
                                                ::raise(SIGKILL);
                                        }};
            QString ignored;
            replaceFolderWhole(bin, newSet, setNames, &ignored, killing);
            return 0;
        });
        ASSERT_EQ(end, -SIGKILL);

        const FileSet afterKill = filesIn(bin);
        const bool newWhole = afterKill == newFiles;
        if (!GetParam())
            EXPECT_TRUE(afterKill == oldFiles || newWhole);
        if (!newWhole) {
            const QList<QByteArray> kept = everyFileBelow(plant);
            for (const QByteArray &old : oldFiles)
                EXPECT_TRUE(kept.contains(old)) << old.toStdString();
        }

        ASSERT_TRUE(recoverFolderSet(bin, setNames, &error)) << error.toStdString();
        const FileSet recovered = filesIn(bin);
        EXPECT_TRUE(recovered == oldFiles || recovered == newFiles)
            << QStringList(recovered.keys()).join(' ').toStdString();
        leftOld += recovered == oldFiles;
        leftNew += recovered == newFiles;
        EXPECT_EQ(entriesOf(plant), QStringList{"bin"});

        ASSERT_TRUE(replaceFolderWhole(bin, newSet, setNames, &error, seam()))
            << error.toStdString();
        EXPECT_EQ(filesIn(bin), newFiles);
        EXPECT_EQ(entriesOf(plant), QStringList{"bin"});
    }
    // The kills fell before the new set was whole and after.
    EXPECT_GT(leftOld, 0);
    EXPECT_GT(leftNew, 0);
}

// Where the old set cannot be put back, the run says that the set is mixed, names what is
// left, and keeps the journal: the next run puts it back once it can.
TEST_F(FolderSetTest, SetThatCannotBePutBackIsNamedAndItsJournalKept)
{
    putFiles(bin, oldFiles);
    const int end = inChild([&] {
        const FolderSetSeam killing{true, [](const QString &step) {
                                        if (step == QLatin1String("put in place bank1.bin"))
                                            ::raise(SIGKILL);
                                    }};
        QString ignored;
        replaceFolderWhole(bin, newSet, setNames, &ignored, killing);
        return 0;
    });
    ASSERT_EQ(end, -SIGKILL);
    const QStringList setAside =
        QDir(bin).entryList({".bank1.bin.tessaline-old.*"}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(setAside.size(), 1);
    // Something the run cannot rename stands where it set the old file aside.
    const QString backup = bin + '/' + setAside.first();
    ASSERT_TRUE(QFile::rename(backup, dir.filePath("kept")));
    ASSERT_TRUE(QDir().mkpath(backup));

    QString error;
    EXPECT_FALSE(recoverFolderSet(bin, setNames, &error));
    EXPECT_TRUE(error.contains(QLatin1String(
                    "the set is mixed. Left in place: bank1.bin (the old file is ")) &&
                error.contains(plant + "/bin.journal"))
        << error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(plant + "/bin.journal"));

    ASSERT_TRUE(QDir().rmdir(backup));
    ASSERT_TRUE(QFile::rename(dir.filePath("kept"), backup));
    ASSERT_TRUE(recoverFolderSet(bin, setNames, &error)) << error.toStdString();
    EXPECT_EQ(filesIn(bin), oldFiles);
    EXPECT_EQ(entriesOf(plant), QStringList{"bin"});
}

// Only what a journal names is ever removed: names that merely look like a killed run's
// temporary files, or exactly like them, are the user's. In the folder they are named and
// the folder is left as it is; beside it they are left alone.
TEST_F(FolderSetTest, NamesThatLookLikeLeftoversAreNeverRemoved)
{
    const char *inFolder[] = {
        "bank1.bin.backup",
        "bank1.bin.241218",
        "bank2.bin.old.before",
        "bank1.bin.bak",
        ".bank1.bin.tessaline-old.AbC123",
        ".bank1.bin.tessaline-new.AbC123",
    };
    for (const char *name : inFolder) {
        SCOPED_TRACE(name);
        putFiles(bin, {{"bank1.bin", "old1"}, {name, "mine"}});
        QString error;
        EXPECT_FALSE(replaceFolderWhole(bin, newSet, setNames, &error));
        EXPECT_TRUE(error.contains(
            QStringLiteral("it holds %1, which is not one of its files").arg(QLatin1String(name))))
            << error.toStdString();
        EXPECT_EQ(filesIn(bin), (FileSet{{"bank1.bin", "old1"}, {name, "mine"}}));
    }

    const char *besideFolder[] = {"bin.set.backup", "bin.set.AbC123", ".tessaline-set.AbC123"};
    putFiles(bin, oldFiles);
    for (const char *name : besideFolder)
        putFiles(plant + '/' + name, {{"bank1.bin", "mine"}});
    QString error;
    ASSERT_TRUE(replaceFolderWhole(bin, newSet, setNames, &error)) << error.toStdString();
    EXPECT_EQ(filesIn(bin), newFiles);
    for (const char *name : besideFolder)
        EXPECT_EQ(filesIn(plant + '/' + name), (FileSet{{"bank1.bin", "mine"}})) << name;
}

// What stands at the journal's path is followed only where it is a journal of ours: a file of
// the user's is named and left, and so is a journal that names what no run makes. A journal
// cut short was written before anything was made, and goes.
TEST_F(FolderSetTest, OnlyAJournalOfOursIsFollowed)
{
    const QString journal = plant + "/bin.journal";
    const QByteArray header = "tessaline folder set journal 1\n";
    struct Case
    {
        const char *name;
        std::function<void()> put;
        const char *refusal; // nullptr: removed, and the set written
    };
    const Case cases[] = {
        {"a file of the user's", [&] { writeAll(journal, "my notes\n"); },
         "bin.journal is a file, not a journal of this program; it is left as it is."},
        {"a link", [&] { QFile::link(dir.filePath("elsewhere"), journal); },
         "bin.journal is no regular file, not a journal of this program"},
        {"a journal that leads out of its folder",
         [&] { writeAll(journal, header + "folder bin\nexchange ..%2F..%2Fetc\nend\n"); },
         "it names a folder no run of this program makes"},
        {"a journal that names a file of the user's",
         [&] {
             writeAll(journal,
                      header +
                          "folder bin\nfile notes.txt - .notes.txt.tessaline-old.AbC123\nend\n");
         },
         "it names a file no run of this program makes"},
        {"the journal of another folder",
         [&] { writeAll(journal, header + "folder bin2\nexchange .tessaline-set.AbC123\nend\n"); },
         "it is the journal of another folder"},
        {"a journal cut short", [&] { writeAll(journal, header + "folder bin\nexch"); }, nullptr},
        {"a journal cut in its first line", [&] { writeAll(journal, "tessaline fol"); }, nullptr},
        {"an empty journal", [&] { writeAll(journal, ""); }, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(plant).removeRecursively();
        putFiles(bin, oldFiles);
        c.put();
        const QByteArray before = readAll(journal);
        QString error;
        const bool written = replaceFolderWhole(bin, newSet, setNames, &error);
        if (c.refusal) {
            EXPECT_FALSE(written);
            EXPECT_TRUE(error.contains(QLatin1String(c.refusal))) << error.toStdString();
            EXPECT_EQ(filesIn(bin), oldFiles);
            EXPECT_TRUE(QFileInfo(journal).isSymLink() || readAll(journal) == before);
        } else {
            EXPECT_TRUE(written) << error.toStdString();
            EXPECT_EQ(filesIn(bin), newFiles);
            EXPECT_EQ(entriesOf(plant), QStringList{"bin"});
        }
    }
}

// A folder shared by a group keeps its owner, group and mode: the exchanged folder is given
// them, and where the program may not give them, the files are replaced in place.
TEST_F(FolderSetTest, SharedFolderKeepsItsOwnerGroupAndMode)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user takes root";
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    struct Case
    {
        const char *name;
        uid_t owner;
        bool asScratchUser; // written by the scratch user, who may not give the owner
    };
    const Case cases[] = {
        {"the group's folder, written by root", scratchUser, false},
        {"another user's folder, written by a member of its group", 4242, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(plant).removeRecursively();
        putFiles(bin, oldFiles);
        // The lock and the journal stand beside the folder, where its writers may write.
        ASSERT_EQ(::chown(QFile::encodeName(plant).constData(), scratchUser, scratchGroup), 0);
        ASSERT_EQ(::chown(QFile::encodeName(bin).constData(), c.owner, scratchGroup), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(bin).constData(), 02770), 0);
        for (const QString &name : oldFiles.keys())
            ASSERT_EQ(
                ::chown(QFile::encodeName(bin + '/' + name).constData(), c.owner, scratchGroup), 0);
        const ino_t folderBefore = statusOf(bin).st_ino;
        const int end = inChild([&] {
            if (c.asScratchUser && (::setgroups(0, nullptr) != 0 || ::setgid(scratchGroup) != 0 ||
                                    ::setuid(scratchUser) != 0))
                return 2;
            QString error;
            if (replaceFolderWhole(bin, newSet, setNames, &error))
                return 0;
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        });
        ASSERT_EQ(end, 0);
        const struct stat after = statusOf(bin);
        EXPECT_EQ(after.st_uid, c.owner);
        EXPECT_EQ(after.st_gid, scratchGroup);
        EXPECT_EQ(after.st_mode & 07777, 02770u);
        // Root gives the new folder the old one's owner and exchanges the two; the scratch user
        // replaces the files in the folder as it is.
        if (c.asScratchUser)
            EXPECT_EQ(after.st_ino, folderBefore);
        else
            EXPECT_NE(after.st_ino, folderBefore);
        EXPECT_EQ(filesIn(bin), newFiles);
        EXPECT_EQ(entriesOf(plant), QStringList{"bin"});
    }
}

// The folder the caller stands in is replaced in place: exchanged, it would leave the caller
// in the old folder, and the path "./bank1.bin" it was told would lead nowhere.
TEST_F(FolderSetTest, WorkingFolderStaysWhereTheCallerStands)
{
    putFiles(bin, oldFiles);
    const ino_t before = statusOf(bin).st_ino;
    const int end = inChild([&] {
        QString error;
        if (::chdir(QFile::encodeName(bin).constData()) != 0 ||
            !replaceFolderWhole(QStringLiteral("."), newSet, setNames, &error))
            return 1;
        return readAll(QStringLiteral("./bank1.bin")) == "new1" ? 0 : 3;
    });
    EXPECT_EQ(end, 0);
    EXPECT_EQ(statusOf(bin).st_ino, before);
    EXPECT_EQ(filesIn(bin), newFiles);
    EXPECT_EQ(entriesOf(plant), QStringList{"bin"});
}

// A folder name takes every byte the file system allows but those its lock and journal add
// beside it; a longer one is refused with a message that says how long it may be.
TEST_F(FolderSetTest, FolderNamesUpToTheLimitOfTheirJournal)
{
    QDir().mkpath(plant);
    const long longest = ::pathconf(QFile::encodeName(plant).constData(), _PC_NAME_MAX);
    ASSERT_GT(longest, 8);
    const int room = int(longest) - int(QByteArray(".journal").size());
    const QString fits = plant + '/' + QString(room, 'b');
    QString error;
    EXPECT_TRUE(replaceFolderWhole(fits, newSet, setNames, &error)) << error.toStdString();
    EXPECT_EQ(filesIn(fits), newFiles);

    const QString tooLong = plant + '/' + QString(room + 1, 'b');
    EXPECT_FALSE(replaceFolderWhole(tooLong, newSet, setNames, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("need it to be at most %1 bytes").arg(room)))
        << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tooLong));
}

} // namespace
