// The roads of a PROFINET / CANopen gateway through the program: its table buttons open
// their editors, "EDS File" writes the file the user chose, "Update Device" compiles.

#include "program/ProgramAssembly.h"
#include "shell/TFTessalineFirmWare.h"

#include "shared/FileDialogs.h"
#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"
#include "shared/Workspace.h"

#include "ModalHelper.h"
#include "ProgramFixture.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs product type 8 with a fresh configuration named Drives for every test, so no test depends
// on another's files. One test walks a table of buttons and expected window names; the other
// exports a file through a queued file name and then builds the bank files. Both also check the
// message box texts, so an unexpected message fails them even where the right window opened.
class CanopenRoadsTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProgramFixture::SetUp());
        startProgram(8, assembleProgram);
        ASSERT_NO_FATAL_FAILURE(openNewConfiguration("Drives"));
    }
};

TEST_F(CanopenRoadsTest, TableButtonsOpenTheirEditors)
{
    const std::pair<QPushButton *TFTessalineFirmWare::*, const char *> steps[] = {
        {&TFTessalineFirmWare::Btn_SDO_Server_CANopen, "FSet_SDO_Server_Access"},
        {&TFTessalineFirmWare::Btn_SDO_Client_CANopen, "FSet_SDO_Client_Access"},
        {&TFTessalineFirmWare::Btn_PDO_CANopen, "FSet_PDO_Access"},
        {&TFTessalineFirmWare::Btn_ReStart_Devices_CANopen, "FReStart_Devices"},
        {&TFTessalineFirmWare::Btn_NodeGuard_CANopen, "FNodeGuard"},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports each button that opens the
    // wrong window.
    for (const auto &[button, window] : steps)
        EXPECT_EQ(opens(button), window);
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
}

TEST_F(CanopenRoadsTest, EdsFileAndUpdateDevice)
{
    const QString eds = configuration().Project_Dir + "/Drives.eds";
    // Queued before the click, because the export asks for its file name while the click is being
    // handled.
    FileDialogs::queueFileName(eds);
    click(&TFTessalineFirmWare::Btn_CANopen_EDS);
    EXPECT_EQ(FileDialogs::lastDirectory(), configuration().Project_Dir);
    // The FileName entry inside stays PROFINET_CANopen.eds although the file is saved as
    // Drives.eds, and the lines end in CRLF.
    EXPECT_TRUE(readAll(eds).startsWith("[FileInfo]\r\nFileName=PROFINET_CANopen.eds\r\n"));
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"The EDS file was written to\n" + QFileInfo(eds).absoluteFilePath()});

    QString opened;
    // Set up before the click, since a modal dialog holds the click until something closes it.
    WhenModalOpens onOpen([&opened](QWidget *dialog) {
        opened = dialog->objectName();
        dialog->close();
    });
    click(&TFTessalineFirmWare::Btn_CreateBin);
    EXPECT_EQ(opened, "FBootTCP");
    EXPECT_EQ(QFileInfo(configuration().Project_Dir + "/bin/bank1.bin").size(), 2560);
    EXPECT_EQ(QFileInfo(configuration().Project_Dir + "/bin/bank4.bin").size(), 57856);
}

} // namespace
