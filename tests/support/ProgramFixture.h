#pragma once

#include "shared/ULanguage.h"
#include "shared/Workspace.h"
#include "shell/ProgramStart.h"
#include "shell/TFTessalineFirmWare.h"

#include "GlobalsFixture.h"
#include "ModalHelper.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// A whole program in a folder of its own, as the tests of the main window and of the roads
// through the program start it.
class ProgramFixture : public WindowTest
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // The program goes first: its windows may still read the open configuration.
    void TearDown() override { m_program.reset(); }

    // Starts the program anew as the given product type, in the fixture's folder, with its
    // main window shown.
    void startProgram(int type, const ProgramWindows::Assembly &assemble)
    {
        m_program.reset();
        m_program = std::make_unique<ProgramWindows>(m_dir.path(), *productInfo(type), assemble);
        mainWindow()->show();
    }

    // Creates a configuration with its bin folder under the projects folder and opens it, in
    // the running program's state as well: the windows handed that state read it from there.
    void openNewConfiguration(const QString &name)
    {
        ASSERT_TRUE(QDir().mkpath(Projects_Dir + "/" + name + "/bin"));
        const Configuration configuration = openConfiguration(name);
        if (m_program)
            m_program->state().configuration = configuration;
    }

    // Copies one file of the compiler's test data, from the named folder, into a folder:
    // the open configuration's unless told otherwise.
    static void copyFixture(const char *folder, const char *file, const QString &into = Project_Dir)
    {
        ASSERT_TRUE(
            QFile::copy(testDataDir("compiler") + "/" + folder + "/" + file, into + "/" + file));
    }

    // Copies every file of a folder of the compiler's test data into the open configuration.
    static void copyFixture(const char *folder)
    {
        const QDir fixture(testDataDir("compiler") + "/" + folder);
        for (const QString &name : fixture.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(fixture.filePath(name), Project_Dir + "/" + name));
    }

    TFTessalineFirmWare *mainWindow() const { return m_program->mainWindow(); }

    // Clicks a button of the main window; a modal window it opens has closed on return.
    void click(QPushButton *TFTessalineFirmWare::*button)
    {
        QTest::mouseClick(mainWindow()->*button, Qt::LeftButton);
    }

    // Clicks a button of the main window and closes the modal window it opens; the object
    // name of that window, "" when none opened.
    QString opens(QPushButton *TFTessalineFirmWare::*button)
    {
        QString opened;
        WhenModalOpens onOpen([&opened](QWidget *dialog) {
            opened = dialog->objectName();
            dialog->close();
        });
        click(button);
        return opened;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<ProgramWindows> m_program;
};
