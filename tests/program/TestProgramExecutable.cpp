// The configurator is one file: copied alone into an empty folder it finds every library
// it needs on the system, Qt Network and libcrypto among them, and starts there, making
// the folders it keeps beside itself. Killed there, it has kept every change made before.

#include "shared/ProgramContext.h"
#include "shared/Workspace.h"

#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The executable copied alone into the empty folder; its path.
QString copyProgramInto(const QTemporaryDir &folder)
{
    const QString program = folder.filePath(QStringLiteral("tessaline"));
    EXPECT_TRUE(QFile::copy(QStringLiteral(TESSALINE_EXE), program));
    return program;
}

TEST(ProgramExecutable, StartsCopiedAloneIntoAnEmptyFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString program = copyProgramInto(folder);

    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {program});
    ASSERT_TRUE(ldd.waitForFinished(generousWaitMs));
    const QByteArray libraries = ldd.readAllStandardOutput();
    EXPECT_TRUE(libraries.contains("libQt6Network.so")) << libraries.toStdString();
    EXPECT_TRUE(libraries.contains("libcrypto.so")) << libraries.toStdString();
    EXPECT_FALSE(libraries.contains("not found")) << libraries.toStdString();

    // Offscreen, as every test here runs.
    QProcess started;
    started.setWorkingDirectory(folder.path());
    started.start(program, {});
    ASSERT_TRUE(started.waitForStarted(generousWaitMs)) << started.errorString().toStdString();
    const QDir dir(folder.path());
    const auto madeItsFolders = [&dir] {
        return dir.exists(QStringLiteral("MASTER")) && dir.exists(QStringLiteral("PROJECTS")) &&
               dir.exists(QStringLiteral("LANGUAGE"));
    };
    // Waits for the folders or for the end of the program, whichever comes first.
    QDeadlineTimer deadline(generousWaitMs);
    while (!madeItsFolders() && !deadline.hasExpired() && !started.waitForFinished(50)) {
    }
    EXPECT_TRUE(madeItsFolders());
    EXPECT_EQ(started.state(), QProcess::Running) << started.readAllStandardError().toStdString();
    started.kill();
    started.waitForFinished(generousWaitMs);
}

// The program is killed (SIGKILL: no close, no destructor, nothing of Qt's shutdown) right
// after a user created a configuration in it; the settings file holds that configuration,
// whole. The user is a Qt input plugin that the program
// loads (see UserStandIn.cpp): it clicks New Configuration, types the name and clicks OK.
TEST(ProgramExecutable, KilledRightAfterAConfigurationIsCreatedKeepsItInTheSettings)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString program = copyProgramInto(folder);
    const QString settingsFile = folder.filePath(QStringLiteral("Tessaline.xml"));

    QProcess started;
    started.setWorkingDirectory(folder.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(USER_STAND_IN_PLUGINS));
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"),
                       QStringLiteral("tessalineuser:Plant 1"));
    started.setProcessEnvironment(environment);
    started.start(program, {});
    ASSERT_TRUE(started.waitForStarted(generousWaitMs)) << started.errorString().toStdString();

    // Waits for the stand-in to be done, or for the end of the program.
    QByteArray said;
    QDeadlineTimer deadline(generousWaitMs);
    while (!said.contains("created Plant 1\n") && !deadline.hasExpired() &&
           started.state() == QProcess::Running) {
        started.waitForReadyRead(50);
        said += started.readAllStandardOutput();
    }
    ASSERT_TRUE(said.contains("created Plant 1\n"))
        << said.toStdString() << started.readAllStandardError().toStdString();
    ASSERT_EQ(started.state(), QProcess::Running) << started.readAllStandardError().toStdString();

    started.kill();
    ASSERT_TRUE(started.waitForFinished(generousWaitMs));
    EXPECT_EQ(started.exitStatus(), QProcess::CrashExit);

    ProgramSettings expected = defaultSettings();
    expected.lastConfiguration = QStringLiteral("Plant 1");
    EXPECT_EQ(readAll(settingsFile), settingsFileBytes(expected));
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("PROJECTS/Plant 1/bin"))).isDir());
    // Nothing half-written is left beside it.
    QStringList entries =
        QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    entries.sort();
    EXPECT_EQ(entries,
              (QStringList{"LANGUAGE", "MASTER", "PROJECTS", "Tessaline.xml", "tessaline"}));
}

} // namespace
