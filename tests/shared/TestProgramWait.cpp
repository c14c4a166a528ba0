/*
 * Runs startProgramAndWait against real child processes, with a small window as owner. One test
 * uses a script that sleeps and clicks the owner from a timer while the call blocks; the other
 * names a program that does not exist. The message texts collected by MessageBoxes show whether
 * the user was told of an error.
 */
#include "shared/MessageBoxes.h"
#include "shared/ProgramWait.h"

#include "GlobalsFixture.h"
#include "TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Writes an executable script that ends by itself after the given time, so the outcome can be
// Exited without outside help.
QString writeSleeper(const QTemporaryDir &dir, const char *seconds)
{
    const QString path = dir.filePath("Ethernet_Update.exe");
    // With exec the sleep takes the place of the shell, so the process waited for is the sleep
    // itself.
    writeAll(path, QByteArray("#!/bin/sh\nexec sleep ") + seconds + "\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

class ProgramWaitTest : public WindowTest
{
protected:
    void SetUp() override
    {
        owner.resize(200, 100);
        button = new QPushButton(QStringLiteral("Update"), &owner);
        button->setGeometry(10, 10, 100, 30);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        owner.show();
        // The click goes to the native window handle, so the window must be on screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner, generousWaitMs));
    }

    // A click as the window system delivers it, so that modality applies.
    void clickThroughTheWindow()
    {
        QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
    }

    QWidget owner;
    QPushButton *button = nullptr;
    int clicks = 0;
    QTemporaryDir dir;
};

TEST_F(ProgramWaitTest, ModalWindowKeepsServingButTakesNoInput)
{
    // The timer fires at 250 ms, well inside the 600 ms the program runs, and the limit of 60 s is
    // never the reason the wait ends.
    const QString program = writeSleeper(dir, "0.6");
    QString modalName;
    bool painted = false;
    QTimer::singleShot(250, [&] {
        // Timers run during the wait, so the window keeps painting.
        painted = true;
        if (QWidget *modal = QApplication::activeModalWidget())
            modalName = modal->objectName();
        clickThroughTheWindow();
    });
    const ProgramRun run = startProgramAndWait(&owner, program, {}, 60s);
    EXPECT_EQ(run.outcome, ProgramOutcome::Exited);
    EXPECT_TRUE(painted);
    EXPECT_EQ(modalName, QStringLiteral("ProgramWait"));
    // Delivers events still queued, so that a click merely held back until the wait ended would be
    // counted.
    QApplication::processEvents();
    EXPECT_EQ(clicks, 0) << "a click reached the configurator during the wait";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());

    // The same click once the wait is over does reach it.
    clickThroughTheWindow();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ProgramWaitTest, ProgramThatCannotStartGivesAnErrorNamingIt)
{
    // Nothing is written at this path, so the start itself fails.
    const QString missing = dir.filePath("TCP_PnNmea_Update.exe");
    bool modalSeen = false;
    const ProgramRun run = startProgramAndWait(&owner, missing, {"a b"}, 1s);
    modalSeen = QApplication::activeModalWidget() != nullptr;
    EXPECT_EQ(run.outcome, ProgramOutcome::NotStarted);
    EXPECT_FALSE(modalSeen);
    const QStringList shown = MessageBoxes::takeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(missing)) << shown.first().toStdString();
}

} // namespace
