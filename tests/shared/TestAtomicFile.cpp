#include "shared/AtomicFile.h"

#include "TestSupport.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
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
    // A device or a FIFO is no file: the message names it as what it is.
    const QString fifo = dir.filePath(QStringLiteral("a/fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const std::pair<QString, const char *> nodes[] = {{QStringLiteral("/dev/null"), "a character device"},
                                                      {fifo, "a FIFO"}};
    for (const auto &[node, kind] : nodes) {
        EXPECT_FALSE(makeFolder(node + QStringLiteral("/d"), &error));
        EXPECT_EQ(error, QStringLiteral("%1 is %2, not a folder.").arg(node, QLatin1String(kind)));
    }
}

// A FIFO is written into as it stands, for the program that reads it; where no program
// reads it, the write gives up after a short wait rather than wait for good, which would
// freeze a window that saves into it.
TEST(AtomicFile, AFifoIsWrittenForItsReaderAndNoReaderIsNamed)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("ParGen.xml"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QString error;
    EXPECT_FALSE(writeFileWhole(fifo, "<Par_Gen/>", &error));
    EXPECT_EQ(error,
              QStringLiteral("Cannot write %1: it is a FIFO that no program reads").arg(fifo));
    struct stat status
    {
    };
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));

    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(writeFileWhole(fifo, "<Par_Gen/>", &error)) << error.toStdString();
    char read[32] = {};
    EXPECT_EQ(::read(reader, read, sizeof read), 10);
    EXPECT_STREQ(read, "<Par_Gen/>");
    ::close(reader);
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
