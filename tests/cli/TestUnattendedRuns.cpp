// The built executable as a CI job or a fleet script runs it unattended: eight runs at once
// into one folder, and a signal or a failed write at every step of a compile's commit. The
// build's own product type is the one these runs see.

#include "cli/Export.h"

#include "shared/ProductTable.h"
#include "shared/Workspace.h"

#include "CommandTestSupport.h"

#include <QProcess>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <csignal>
#include <memory>
#include <sys/stat.h>

namespace {

constexpr int runsAtOnce = 8;

class UnattendedRunTest : public CommandTest
{
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        program = workspace + QStringLiteral("/tessaline");
        ASSERT_TRUE(QFile::copy(QStringLiteral(TESSALINE_EXE), program));
        config = makeConfiguration(QStringLiteral("Plant 1"));
    }

    // Starts every command line at once and gives how each ended.
    QList<ChildRun> runAtOnce(const QList<QStringList> &commandLines) const
    {
        std::vector<std::unique_ptr<QProcess>> children;
        for (const QStringList &arguments : commandLines) {
            children.push_back(std::make_unique<QProcess>());
            startExecutable(*children.back(), program, workspace, arguments);
        }
        QList<ChildRun> runs;
        for (const auto &child : children) {
            ChildRun run;
            if (child->waitForFinished(generousWaitMs) &&
                child->exitStatus() == QProcess::NormalExit)
                run.exitCode = child->exitCode();
            run.out = QString::fromUtf8(child->readAllStandardOutput());
            run.err = QString::fromUtf8(child->readAllStandardError());
            runs.append(run);
        }
        return runs;
    }

    QString program;
    QString config;
};

TEST_F(UnattendedRunTest, CompilesIntoOneFolderAtOnceNeverFailEachOther)
{
    const QString output = workspace + QStringLiteral("/build/Plant 1");
    const CompiledBankFiles expected = compileInProcess(QStringLiteral("Plant 1"), output);
    const QStringList compile{QStringLiteral("compile"), QStringLiteral("Plant 1"),
                              QStringLiteral("--output"), output};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (const ChildRun &run : runAtOnce(QList<QStringList>(runsAtOnce, compile))) {
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_EQ(run.out, expected.printed);
            EXPECT_EQ(run.err, QString());
        }
        // The set of the last one to finish, whole, and nothing beside it.
        EXPECT_EQ(filesBelow(output), expected.files);
        EXPECT_EQ(QDir(workspace + QStringLiteral("/build")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("Plant 1")});
    }
}

// A link to the output folder and the folder itself are one folder: runs through either take
// one lock and wait for each other, so every one of them succeeds and one whole set stands.
TEST_F(UnattendedRunTest, CompilesThroughALinkAndThroughTheFolderTakeOneLock)
{
    const QString output = workspace + QStringLiteral("/build/Plant 1");
    const QString link = workspace + QStringLiteral("/latest");
    const CompiledBankFiles expected = compileInProcess(QStringLiteral("Plant 1"), output);
    // A link that leads nowhere is an error: the folder is there, empty, before the runs.
    ASSERT_TRUE(QDir().mkpath(output));
    ASSERT_TRUE(QFile::link(output, link));
    QList<QStringList> compiles;
    for (int k = 0; k < runsAtOnce; ++k)
        compiles.append({QStringLiteral("compile"), QStringLiteral("Plant 1"),
                         QStringLiteral("--output"), k % 2 ? link : output});
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (const ChildRun &run : runAtOnce(compiles)) {
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_EQ(run.err, QString());
        }
        EXPECT_EQ(filesBelow(output), expected.files);
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(QDir(workspace + QStringLiteral("/build")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("Plant 1")});
    }
}

// "--output ." names the folder the caller stands in. Its files are replaced where they
// stand: an exchange would leave the caller in the old folder, removed, where the paths the
// run printed lead nowhere.
TEST_F(UnattendedRunTest, OutputIntoTheWorkingFolderKeepsTheCallerInIt)
{
    const QString here = workspace + QStringLiteral("/here");
    const CompiledBankFiles expected = compileInProcess(QStringLiteral("Plant 1"), QStringLiteral("."));
    ASSERT_TRUE(QDir().mkpath(here));
    for (auto it = expected.files.cbegin(); it != expected.files.cend(); ++it)
        ASSERT_TRUE(writeAll(here + QLatin1Char('/') + it.key(), "old"));
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(here).constData(), &before), 0);

    const ChildRun run = runExecutable(program, here,
                                       {QStringLiteral("compile"), QStringLiteral("Plant 1"),
                                        QStringLiteral("--output"), QStringLiteral(".")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, expected.printed);
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(here).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(filesBelow(here), expected.files);
    EXPECT_EQ(QDir(workspace).entryList({QStringLiteral("here*")}, QDir::AllEntries | QDir::Hidden),
              QStringList{QStringLiteral("here")});
}

TEST_F(UnattendedRunTest, ExportsToOneNewPathAtOnceCreateItOnce)
{
    QString kind;
    for (const char *name : {"gsdml", "gsd", "eds", "mib"}) {
        if (productHasExport(row(), QLatin1String(name))) {
            kind = QLatin1String(name);
            break;
        }
    }
    ASSERT_FALSE(kind.isEmpty());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const QString folder = workspace + QStringLiteral("/exports%1").arg(round);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/device.file");
        const QStringList exportLine{QStringLiteral("export"), kind, QStringLiteral("Plant 1"),
                                     QStringLiteral("--output"), path};
        int created = 0;
        for (const ChildRun &run : runAtOnce(QList<QStringList>(runsAtOnce, exportLine))) {
            if (run.exitCode == 0) {
                ++created;
                EXPECT_EQ(run.out, path + QLatin1Char('\n'));
                continue;
            }
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err, QStringLiteral("%1 exists already; --force replaces it.\n").arg(path));
        }
        EXPECT_EQ(created, 1);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{QStringLiteral("device.file")});

        // With --force each replaces it whole.
        const QByteArray first = readAll(path);
        for (const ChildRun &run : runAtOnce(
                 QList<QStringList>(runsAtOnce, exportLine + QStringList{QStringLiteral("--force")})))
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(readAll(path).size(), first.size());
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{QStringLiteral("device.file")});
    }
}

// Under strace, which counts the system calls of a set and sends a signal, or fails the
// call, at the n-th one.
class CommitStepTest : public UnattendedRunTest
{
protected:
    void SetUp() override
    {
        UnattendedRunTest::SetUp();
        // Without strace this test cannot do its work; ./test.sh installs it.
        ASSERT_EQ(QProcess::execute(QStringLiteral("strace"),
                                    {QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                     QStringLiteral("true")}),
                  0)
            << "strace cannot trace here";
        bin = config + QStringLiteral("/bin");
        newSet = compileInProcess(QStringLiteral("Plant 1"), bin).files;
        ASSERT_FALSE(newSet.isEmpty());
        // An earlier compile's set: the same files with other bytes.
        for (auto it = newSet.cbegin(); it != newSet.cend(); ++it)
            oldSet.insert(it.key(), "old " + it.key().toLatin1());
    }

    void putOldSet() const
    {
        QDir(bin).removeRecursively();
        QDir().mkpath(bin);
        for (auto it = oldSet.cbegin(); it != oldSet.cend(); ++it)
            writeAll(bin + QLatin1Char('/') + it.key(), it.value());
    }

    // strace with options, then "tessaline compile Plant 1"; how the run ended.
    QProcess::ExitStatus compileUnder(const QStringList &straceOptions, int *exitCode) const
    {
        QProcess strace;
        QProcessEnvironment environment = environmentWithoutDisplay();
        // LeakSanitizer cannot work under a tracer, and would fail every run of a sanitized
        // build.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        strace.setProcessEnvironment(environment);
        strace.setWorkingDirectory(workspace);
        strace.start(QStringLiteral("strace"),
                     straceOptions + QStringList{program, QStringLiteral("compile"),
                                                 QStringLiteral("Plant 1")});
        EXPECT_TRUE(strace.waitForFinished(generousWaitMs));
        *exitCode = strace.exitCode();
        return strace.exitStatus();
    }

    // compileUnder with one fault strace injects ("write:error=ENOSPC:when=3"), untraced.
    QProcess::ExitStatus compileInjecting(const QString &fault, int *exitCode) const
    {
        return compileUnder({QStringLiteral("-f"), QStringLiteral("-o"),
                             QStringLiteral("/dev/null"), QStringLiteral("-e"),
                             QStringLiteral("inject=") + fault},
                            exitCode);
    }

    // Each call of the set that one compile over the old set makes, as the name of the call
    // and its count among the calls of that name; strace counts each name on its own. With
    // naming, only calls whose arguments hold it count as steps (a path, or "<" and a path
    // for a descriptor): a sanitized build also writes to pipes of its own, to probe memory.
    QList<std::pair<QString, int>> stepsOf(const QStringList &calls,
                                           const QString &naming = QString()) const
    {
        putOldSet();
        const QString log = workspace + QStringLiteral("/strace.log");
        int exitCode = -1;
        compileUnder({QStringLiteral("-f"), QStringLiteral("-y"), QStringLiteral("-o"), log,
                      QStringLiteral("-e"),
                      QStringLiteral("trace=") + calls.join(QLatin1Char(','))},
                     &exitCode);
        EXPECT_EQ(exitCode, 0);
        const QString text = QString::fromUtf8(readAll(log));
        QFile::remove(log);
        static const QRegularExpression call(QStringLiteral("^(?:\\d+ +)?(\\w+)\\((.*)$"),
                                             QRegularExpression::MultilineOption);
        QList<std::pair<QString, int>> steps;
        QHash<QString, int> counts;
        for (const QRegularExpressionMatch &match : call.globalMatch(text)) {
            const int count = ++counts[match.captured(1)];
            if (naming.isEmpty() || match.captured(2).contains(naming))
                steps.append({match.captured(1), count});
        }
        return steps;
    }

    // The configuration holds its files and the old set or the new one, whole: nothing
    // half-written, no temporary file, no lock.
    void expectOneWholeSet(bool *isNew) const
    {
        const QMap<QString, QByteArray> now = filesBelow(bin);
        EXPECT_TRUE(now == oldSet || now == newSet) << QStringList(now.keys()).join(' ').toStdString();
        *isNew = now == newSet;
        EXPECT_EQ(QDir(config).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                         QDir::System),
                  QStringList{QStringLiteral("bin")});
    }

    QString bin;
    QMap<QString, QByteArray> newSet;
    QMap<QString, QByteArray> oldSet;
};

TEST_F(CommitStepTest, SignalAtEveryRenameLinkAndUnlinkLeavesOneWholeSet)
{
    const auto steps =
        stepsOf({"rename", "renameat", "renameat2", "link", "linkat", "unlink", "unlinkat"});
    // The two folders are exchanged, and each old file and the old folder removed.
    EXPECT_GE(steps.size(), newSet.size() + 2);
    for (const auto &[call, count] : steps) {
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(QStringLiteral("signal %1 at %2 number %3")
                             .arg(signal)
                             .arg(call)
                             .arg(count)
                             .toStdString());
            putOldSet();
            int exitCode = -1;
            const QProcess::ExitStatus end = compileInjecting(
                QStringLiteral("%1:signal=%2:when=%3").arg(call).arg(signal).arg(count), &exitCode);
            // The signal ends the run, as it would without these guarantees; strace ends by
            // the same signal.
            EXPECT_EQ(end, QProcess::CrashExit);
            EXPECT_EQ(exitCode, signal);
            bool isNew = false;
            expectOneWholeSet(&isNew);
        }
    }
}

TEST_F(CommitStepTest, FailedWriteAtEveryStepLeavesOneWholeSet)
{
    // The bank files, the folder they are made in, the lock and the journal all stand in the
    // configuration's folder.
    const auto steps = stepsOf({"write", "pwrite64", "writev"}, QLatin1Char('<') + config + '/');
    EXPECT_GE(steps.size(), newSet.size());
    for (const auto &[call, count] : steps) {
        SCOPED_TRACE(QStringLiteral("%1 number %2 fails").arg(call).arg(count).toStdString());
        putOldSet();
        int exitCode = -1;
        const QProcess::ExitStatus end = compileInjecting(
            QStringLiteral("%1:error=ENOSPC:when=%2").arg(call).arg(count), &exitCode);
        EXPECT_EQ(end, QProcess::NormalExit);
        bool isNew = false;
        expectOneWholeSet(&isNew);
        // A run that says it is done has put the new set in place.
        if (exitCode == 0)
            EXPECT_TRUE(isNew);
        else
            EXPECT_EQ(exitCode, 1);
    }
}

// SIGKILL cannot be waited for, nor can a power cut: at every step of the commit the folder
// holds one whole set, and the next run, which holds the folder's lock, removes what the
// killed one left.
TEST_F(CommitStepTest, KillAtEveryStepLeavesOneWholeSetAndTheNextRunNoDebris)
{
    const auto steps =
        stepsOf({"mkdir", "mkdirat", "openat", "write", "fchmod", "fsync", "fdatasync", "rename",
                 "renameat", "renameat2", "unlink", "unlinkat", "rmdir"},
                config);
    // Made, each file written and flushed, the folder flushed, exchanged, the parent
    // flushed, the old set removed.
    EXPECT_GE(steps.size(), 4 * newSet.size() + 5);
    int leftOld = 0;
    int leftNew = 0;
    for (const auto &[call, count] : steps) {
        SCOPED_TRACE(QStringLiteral("SIGKILL at %1 number %2").arg(call).arg(count).toStdString());
        putOldSet();
        int exitCode = -1;
        const QProcess::ExitStatus end = compileInjecting(
            QStringLiteral("%1:signal=SIGKILL:when=%2").arg(call).arg(count), &exitCode);
        EXPECT_EQ(end, QProcess::CrashExit);
        EXPECT_EQ(exitCode, SIGKILL);
        const QMap<QString, QByteArray> afterKill = filesBelow(bin);
        EXPECT_TRUE(afterKill == oldSet || afterKill == newSet)
            << QStringList(afterKill.keys()).join(' ').toStdString();
        leftOld += afterKill == oldSet;
        leftNew += afterKill == newSet;

        const ChildRun next = runExecutable(program, workspace,
                                            {QStringLiteral("compile"), QStringLiteral("Plant 1")});
        EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
        bool isNew = false;
        expectOneWholeSet(&isNew);
        EXPECT_TRUE(isNew);
    }
    // The kills fell before the exchange and after it.
    EXPECT_GT(leftOld, 0);
    EXPECT_GT(leftNew, 0);
}

// The journal is on the disk before the folder of the new set is made, the new set's files
// and its folder before the set is published, and the exchange itself is flushed: a power
// cut cannot leave empty files behind whole names, nor a folder of ours that no journal
// names.
TEST_F(CommitStepTest, FilesAndFoldersAreFlushedBeforeTheSetIsPublished)
{
    putOldSet();
    const QString log = workspace + QStringLiteral("/strace.log");
    int exitCode = -1;
    compileUnder({QStringLiteral("-f"), QStringLiteral("-y"), QStringLiteral("-o"), log,
                  QStringLiteral("-e"), QStringLiteral("trace=fsync,fdatasync,renameat2,linkat,mkdirat")},
                 &exitCode);
    ASSERT_EQ(exitCode, 0);
    QStringList calls;
    static const QRegularExpression call(
        QStringLiteral("^(?:\\d+ +)?((?:fsync|fdatasync|renameat2|linkat|mkdirat)\\(.*)$"),
        QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch &match : call.globalMatch(QString::fromUtf8(readAll(log))))
        calls.append(match.captured(1));
    qsizetype exchange = -1;
    for (qsizetype k = 0; k < calls.size(); ++k) {
        if (calls[k].startsWith(QLatin1String("renameat2(")) &&
            calls[k].contains(QLatin1String("RENAME_EXCHANGE")) && calls[k].contains(config))
            exchange = k;
    }
    ASSERT_GE(exchange, 0) << calls.join('\n').toStdString();
    const QStringList before = calls.mid(0, exchange);
    const QString made = QRegularExpression::escape(config) +
                         QStringLiteral("/\\.tessaline-set\\.[A-Za-z0-9]{6}");
    const auto flushed = [](const QStringList &lines, const QString &pattern) {
        const QRegularExpression flush(
            QStringLiteral("^(?:fsync|fdatasync)\\(\\d+<%1>\\) += 0").arg(pattern));
        return std::any_of(lines.cbegin(), lines.cend(),
                           [&](const QString &line) { return flush.match(line).hasMatch(); });
    };
    for (auto it = newSet.cbegin(); it != newSet.cend(); ++it)
        EXPECT_TRUE(flushed(before, made + '/' + QRegularExpression::escape(it.key())))
            << it.key().toStdString() << "\n"
            << calls.join('\n').toStdString();
    EXPECT_TRUE(flushed(before, made)) << calls.join('\n').toStdString();
    qsizetype journal = -1;
    qsizetype madeAt = -1;
    for (qsizetype k = 0; k < calls.size(); ++k) {
        if (calls[k].startsWith(QLatin1String("linkat(")) &&
            calls[k].contains(QLatin1String("\"bin.journal\"")))
            journal = k;
        if (calls[k].startsWith(QLatin1String("mkdirat(")) &&
            calls[k].contains(QLatin1String(".tessaline-set.")) && madeAt < 0)
            madeAt = k;
    }
    ASSERT_GE(journal, 0) << calls.join('\n').toStdString();
    ASSERT_GT(madeAt, journal) << calls.join('\n').toStdString();
    EXPECT_TRUE(flushed(calls.mid(journal + 1, madeAt - journal - 1), QRegularExpression::escape(config)))
        << calls.join('\n').toStdString();
    EXPECT_TRUE(flushed(calls.mid(exchange + 1), QRegularExpression::escape(config)))
        << calls.join('\n').toStdString();
}

} // namespace
