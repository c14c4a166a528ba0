// "tessaline compile" against Update Device's own two steps, Compile_Project and
// Write_Bank_Files, for every product type and every compile fixture.

#include "compiler/USaveBincc.h"

#include "shared/ProductTable.h"
#include "shared/Workspace.h"

#include "CommandTestSupport.h"

namespace {

class CompileCommandTest : public CommandTest
{
};

TEST_F(CompileCommandTest, WritesWhatUpdateDeviceWritesOrRefusesWithItsMessage)
{
    // An empty folder compiles with the defaults, as Update Device does.
    QStringList fixtures{QString()};
    fixtures += QDir(testDataDir("compiler")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Both bin folders start with a file a compile may or may not replace.
    const QByteArray oldBank = "bank of an earlier compile";
    int compiled = 0;
    int refused = 0;
    for (const ProductInfo &product : productRows()) {
        const int type = product.type;
        for (const QString &fixture : fixtures) {
            SCOPED_TRACE(
                QStringLiteral("type %1, fixture \"%2\"").arg(type).arg(fixture).toStdString());
            useRow(type);
            const QString name = QStringLiteral("%1-%2").arg(type).arg(fixture);
            const QString byWindow = makeConfiguration(QStringLiteral("window ") + name, fixture);
            const QString byCommand = makeConfiguration(QStringLiteral("command ") + name, fixture);
            ASSERT_TRUE(writeAll(byWindow + QStringLiteral("/bin/bank.bin"), oldBank));
            ASSERT_TRUE(writeAll(byCommand + QStringLiteral("/bin/bank.bin"), oldBank));

            const Configuration configuration =
                configurationNamed(QStringLiteral("window ") + name);
            BankImages images;
            QString error;
            const bool updated = Compile_Project(row(), configuration, &images, &error) &&
                                 Write_Bank_Files(images, configuration, &error);

            const CommandRun run =
                runLine(QStringList{QStringLiteral("compile"), byCommand} + inWorkspace());
            if (updated) {
                ++compiled;
                EXPECT_EQ(run.status, ExitStatus::Done) << run.err.toStdString();
                EXPECT_EQ(filesBelow(byCommand + QStringLiteral("/bin")),
                          filesBelow(byWindow + QStringLiteral("/bin")));
                QString paths;
                for (const BankFileSource &source : bankFileSources(row()))
                    paths += byCommand + QStringLiteral("/bin/") + QLatin1String(source.fileName) +
                             QLatin1Char('\n');
                EXPECT_EQ(run.out, paths);
                EXPECT_EQ(run.err, QString());
            } else {
                ++refused;
                EXPECT_EQ(run.status, ExitStatus::Failed);
                // The same message, naming the command's configuration where it names a file,
                // and by the path it was given where the window gives its name.
                EXPECT_EQ(run.err, QString(error)
                                       .replace(byWindow, byCommand)
                                       .replace(QStringLiteral("window ") + name, byCommand) +
                                       QLatin1Char('\n'));
                EXPECT_EQ(run.out, QString());
                const QMap<QString, QByteArray> untouched{{QStringLiteral("bank.bin"), oldBank}};
                EXPECT_EQ(filesBelow(byCommand + QStringLiteral("/bin")), untouched);
            }
        }
    }
    // The table holds both roads.
    EXPECT_GT(compiled, 0);
    EXPECT_GT(refused, 0);
}

TEST_F(CompileCommandTest, OutputFolderTakesTheBankFilesInPlaceOfBin)
{
    useRow(4);
    const QString config =
        makeConfiguration(QStringLiteral("Plant 1"), QStringLiteral("modbus_master"));
    const QString output = workspace + QStringLiteral("/out/Plant 1");
    const CommandRun run = runLine(QStringList{QStringLiteral("compile"), QStringLiteral("Plant 1"),
                                               QStringLiteral("--output"), output} +
                                   inWorkspace());
    ASSERT_EQ(run.status, ExitStatus::Done) << run.err.toStdString();
    EXPECT_TRUE(filesBelow(config + QStringLiteral("/bin")).isEmpty());

    const CompiledBankFiles expected = compileInProcess(QStringLiteral("Plant 1"), output);
    EXPECT_EQ(filesBelow(output), expected.files);
    EXPECT_EQ(run.out, expected.printed);
}

// A file of the user's where the lock of --output DIR goes is left as it is, and the compile
// is refused naming it, having written nothing.
TEST_F(CompileCommandTest, FileOfTheUsersAtTheLockPathIsLeftAsItIs)
{
    useRow(4);
    makeConfiguration(QStringLiteral("Plant 1"), QStringLiteral("modbus_master"));
    const QString output = workspace + QStringLiteral("/out");
    ASSERT_TRUE(writeAll(output + QStringLiteral(".lock"), "my notes\n"));
    const CommandRun run = runLine(QStringList{QStringLiteral("compile"), QStringLiteral("Plant 1"),
                                               QStringLiteral("--output"), output} +
                                   inWorkspace());
    EXPECT_EQ(run.status, ExitStatus::Failed);
    EXPECT_EQ(run.err, QStringLiteral("Cannot lock: %1.lock is a file, not a lock file of this "
                                      "program; it is left as it is.\n")
                           .arg(output));
    EXPECT_EQ(readAll(output + QStringLiteral(".lock")), QByteArray("my notes\n"));
    EXPECT_FALSE(QFileInfo::exists(output));
}

} // namespace
