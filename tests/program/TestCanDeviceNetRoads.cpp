// The roads of the CAN and DeviceNet gateways through the whole program: the step
// buttons of their tables open the editors, and Update Device compiles what they hold.

#include "program/ProgramAssembly.h"
#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"
#include "shared/Workspace.h"
#include "shell/TFTessalineFirmWare.h"

#include "ModalHelper.h"
#include "ProgramFixture.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Starts the assembled program with the product type each test passes in, opens a configuration
// named Gateway and then works the program through its buttons. Each test first checks by window
// name what the table buttons open, then copies a fixture, presses Btn_CreateBin and checks the
// bank files under the project's bin folder. start has to run first, as the clicks need a running
// program and the file paths come from the open configuration.
class CanDeviceNetRoadsTest : public ProgramFixture
{
protected:
    void start(int type)
    {
        startProgram(type, assembleProgram);
        ASSERT_NO_FATAL_FAILURE(openNewConfiguration("Gateway"));
    }
};

TEST_F(CanDeviceNetRoadsTest, CanGateway)
{
    start(0);
    EXPECT_EQ(opens(&TFTessalineFirmWare::Btn_CAN_Rec_Frame), "FCAN_Rec_Frames");
    EXPECT_EQ(opens(&TFTessalineFirmWare::Btn_CAN_Send_Frame), "FCAN_Send_Frame");
    EXPECT_EQ(opens(&TFTessalineFirmWare::Btn_CAN_Rec_Info), "F_Rec_Info");
    EXPECT_EQ(opens(&TFTessalineFirmWare::Btn_CAN_Send_Info), "F_Sen_Info");
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());

    // The fixture goes in after the editor checks and before Btn_CreateBin, so the bank sizes
    // below are measured with it in place.
    copyFixture("can_frames");
    EXPECT_EQ(opens(&TFTessalineFirmWare::Btn_CreateBin), "FBootTCP");
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
    EXPECT_EQ(QFileInfo(configuration().Project_Dir + "/bin/bank1.bin").size(), 2048);
    EXPECT_EQ(QFileInfo(configuration().Project_Dir + "/bin/bank2.bin").size(), 4 * 32);
    EXPECT_EQ(QFileInfo(configuration().Project_Dir + "/bin/bank3.bin").size(), 2048);
}

TEST_F(CanDeviceNetRoadsTest, DeviceNetMaster)
{
    start(1);
    EXPECT_EQ(opens(&TFTessalineFirmWare::Btn_DNet_Net), "FDNet");
    EXPECT_EQ(opens(&TFTessalineFirmWare::Btn_DNet_Offset), "FDefOffset");
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());

    copyFixture("dnet_master");
    EXPECT_EQ(opens(&TFTessalineFirmWare::Btn_CreateBin), "FBootTCP");
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
    const QByteArray bank = readAll(configuration().Project_Dir + "/bin/bank.bin");
    // Fatal rather than EXPECT, because at(16) below needs an index inside the array and a shorter
    // bank would be read out of range.
    ASSERT_EQ(bank.size(), 16384);
    EXPECT_EQ(bank.at(16), char(10)); // the second slave's node record
}

} // namespace
