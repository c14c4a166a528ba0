// The roads of a Modbus master build (product type 4) through the whole program: its
// poll table from the step button, the advanced functions from Options, and Update
// Device compiling the polls.

#include "device/UAdvanceFunctions.h"
#include "program/ProgramAssembly.h"
#include "shell/TFSoftOptions.h"
#include "shell/TFTessalineFirmWare.h"

#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"
#include "shared/Workspace.h"

#include "ModalHelper.h"
#include "ProgramFixture.h"
#include "TestSupport.h"

#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs product type 4 with a fresh configuration named Plant, and adds a lookup for windows the
// program already holds before they are shown. The single test goes from the poll table to the
// options and on to the bank files, collecting the object names of the dialogs in the order they
// open. The poll table is copied in first, as the bank sizes checked at the end depend on its
// polls.
class ModbusRoadsTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProgramFixture::SetUp());
        startProgram(4, assembleProgram);
        ASSERT_NO_FATAL_FAILURE(openNewConfiguration("Plant"));
    }

    // The first window with the name decides: if it is not a W the cast gives null, the same as
    // when no window has the name, so callers test the result before using it.
    template <typename W> W *window(const char *name) const
    {
        for (QWidget *w : m_program->windows()) {
            if (w->objectName() == QLatin1String(name))
                return qobject_cast<W *>(w);
        }
        return nullptr;
    }
};

TEST_F(ModbusRoadsTest, PollTableOptionsAndUpdateDevice)
{
    // QFile::copy never overwrites, so this also fails if the new configuration already has a poll
    // table.
    ASSERT_TRUE(QFile::copy(testDataDir("compiler") + "/modbus_master/ModbusM_SetAccess.xml",
                            configuration().File_ModbusM_SetAccess));

    QStringList opened;
    {
        // The block ends this helper's life before a later click sets up its own.
        WhenModalOpens onOpen([&opened](QWidget *dialog) {
            opened.append(dialog->objectName());
            dialog->close();
        });
        click(&TFTessalineFirmWare::Btn_ModM_SetAccess);
    }
    EXPECT_EQ(opened, QStringList{"FSetAccess"});

    // Options, then its Advanced Functions page, whose dialog binds a free port of
    // 127.0.0.1 here rather than port 5000.
    auto *advance = window<TFAdvanceFunctions>("FAdvanceFunctions");
    ASSERT_NE(advance, nullptr);
    advance->setUdpEndpoints(QStringLiteral("127.0.0.1"), 0, 5000);
    opened.clear();
    {
        WhenModalOpens onOptions([&opened](QWidget *dialog) {
            opened.append(dialog->objectName());
            auto *options = qobject_cast<TFSoftOptions *>(dialog);
            ASSERT_NE(options, nullptr);
            // The page is brought to the front first, so that its button is on show when the mouse
            // click is sent.
            options->PC_Options->setCurrentWidget(options->TS_AdvanceFunctions);
            // Nested because the second dialog opens while the first is still running: closing it
            // lets the mouse click return, and only then does reject end the options.
            WhenModalOpens onAdvance([&opened](QWidget *advanceDialog) {
                opened.append(advanceDialog->objectName());
                advanceDialog->close();
            });
            QTest::mouseClick(options->Btn_Advance_Functions, Qt::LeftButton);
            options->reject();
        });
        click(&TFTessalineFirmWare::Btn_Opz);
    }
    EXPECT_EQ(opened, QStringList({"FSoftOptions", "FAdvanceFunctions"}));
    // Closing the dialog has to give up its port; 0 means none is bound.
    EXPECT_EQ(advance->boundPort(), 0);

    opened.clear();
    {
        WhenModalOpens onOpen([&opened](QWidget *dialog) {
            opened.append(dialog->objectName());
            dialog->close();
        });
        click(&TFTessalineFirmWare::Btn_CreateBin);
    }
    EXPECT_EQ(opened, QStringList{"FBootTCP"});
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
    // The general block and the eight enabled polls.
    EXPECT_EQ(QFileInfo(configuration().Project_Dir + "/bin/bank.bin").size(), 2048 + 8 * 32);
    // 256 bytes, against 2304 for bank.bin: the same 32 bytes for each of the eight polls, without
    // the 2048 of the general block.
    EXPECT_EQ(QFileInfo(configuration().Project_Dir + "/bin/bank2.bin").size(), 8 * 32);
}

} // namespace
