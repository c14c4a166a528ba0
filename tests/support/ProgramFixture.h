#pragma once

#include "shared/ProductTable.h"
#include "shared/ProgramContext.h"
#include "shared/Workspace.h"
#include "shell/ProgramStart.h"
#include "shell/TFTessalineFirmWare.h"

#include "GlobalsFixture.h"
#include "ModalHelper.h"
#include "ProductTypes.h"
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

    // The program goes first: its windows use the fixture's folder.
    void TearDown() override { m_program.reset(); }

    // Starts the program anew on a row of the product table, in the fixture's folder, with
    // its main window shown.
    void startProgram(const ProductInfo &row, const ProgramWindows::Assembly &assemble)
    {
        m_program.reset();
        m_program = std::make_unique<ProgramWindows>(m_dir.path(), row, assemble);
        mainWindow()->show();
    }
    void startProgram(int type, const ProgramWindows::Assembly &assemble)
    {
        ASSERT_NE(productInfo(type), nullptr) << type;
        startProgram(productRow(type), assemble);
    }

    // The program's window of that object name; a failure where there is none.
    QWidget *window(const char *name) const
    {
        for (QWidget *w : m_program->windows()) {
            if (w->objectName() == QLatin1String(name))
                return w;
        }
        ADD_FAILURE() << "no window " << name;
        return nullptr;
    }

    // The run's state, which the main window holds.
    ProgramState &state() const { return m_program->state(); }
    const Configuration &configuration() const { return state().configuration; }
    const WorkspacePaths &workspace() const { return state().context.workspace; }

    // Opens the configuration named name in the program's state, as the main window opens
    // the one chosen in Open Configuration.
    void openConfigurationNamed(const QString &name) { mainWindow()->openConfigurationNamed(name); }

    // Creates a configuration with its bin folder under the projects folder and opens it.
    void openNewConfiguration(const QString &name)
    {
        ASSERT_TRUE(QDir().mkpath(workspace().Projects_Dir + "/" + name + "/bin"));
        openConfigurationNamed(name);
    }

    // Copies one file of the compiler's test data, from the named folder, into a folder.
    static void copyFixtureInto(const QString &into, const char *folder, const char *file)
    {
        ASSERT_TRUE(
            QFile::copy(testDataDir("compiler") + "/" + folder + "/" + file, into + "/" + file));
    }
    // The same into the open configuration.
    void copyFixture(const char *folder, const char *file)
    {
        copyFixtureInto(configuration().Project_Dir, folder, file);
    }

    // Copies every file of a folder of the compiler's test data into the open configuration.
    void copyFixture(const char *folder)
    {
        const QDir fixture(testDataDir("compiler") + "/" + folder);
        for (const QString &name : fixture.entryList(QDir::Files))
            ASSERT_TRUE(
                QFile::copy(fixture.filePath(name), configuration().Project_Dir + "/" + name));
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
