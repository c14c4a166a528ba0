// The configurator is one file: copied alone into an empty folder it finds every library
// it needs on the system, Qt Network and libcrypto among them, and starts there, making
// the folders it keeps beside itself.

#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ProgramExecutable, StartsCopiedAloneIntoAnEmptyFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString program = folder.filePath(QStringLiteral("tessaline"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TESSALINE_EXE), program));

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

} // namespace
