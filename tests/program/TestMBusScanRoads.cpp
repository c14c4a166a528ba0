// The M-Bus gateway's road from a scan of its bus to its network: the Scan & Decode step
// opens the scan window, a scan of a simulated meter behind a fake gateway on 127.0.0.1
// is saved into "M_Bus.xml", and the network editor shows the meter.

#include "mbus_scan/UMBusScanDecode.h"
#include "mbus_scan/UScanDecode.h"
#include "program/ProgramAssembly.h"
#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"
#include "shared/Workspace.h"
#include "shell/TFTessalineFirmWare.h"
#include "tables_bus/UMeter_Bus.h"

#include "../mbus_scan/DialogueTicks.h"
#include "../mbus_scan/MBusTestFrames.h"
#include "../mbus_scan/SimulatedMBus.h"
#include "FakeGateway.h"
#include "ModalHelper.h"
#include "ProgramFixture.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using MBusScanRoads = ProgramFixture;

TEST_F(MBusScanRoads, ScanOfTheBusBecomesTheNetworkOfTheConfiguration)
{
    startProgram(10, assembleProgram);
    ASSERT_NO_FATAL_FAILURE(openNewConfiguration("Plant"));
    // The scan window proposes the gateway's PROFINET address of the configuration.
    ASSERT_TRUE(writeAll(configuration().File_ParGen,
                         "<Par_Gen><PROFINET_IP1>127</PROFINET_IP1><PROFINET_IP2>0"
                         "</PROFINET_IP2><PROFINET_IP3>0</PROFINET_IP3>"
                         "<PROFINET_IP4>1</PROFINET_IP4></Par_Gen>"));

    FakeGateway gateway;
    SimulatedMBus bus;
    const TestMeter meter{3, 0x12345678, 0x2C2D};
    bus.addMeter(meter, {rspUd(meter, hexBytes("0413"
                                               "10270000"
                                               "025B"
                                               "1500"))});
    const auto ticks = std::make_shared<DialogueTicks>();
    ticks->serve(gateway, [&bus](const QByteArray &request) { return bus.respond(request); });
    auto *scanWindow = static_cast<TFScanDecode *>(mainWindow()->parts().FScanDecode->dialog());
    ScannerSetup setup;
    setup.clock = ScanClock(100, ticks);
    setup.gatewayPort = gateway.port();
    setup.pollMsecs = 20;
    scanWindow->setScannerSetup(setup);

    int code = -1;
    int page = 0;
    WhenModalOpens onScan([&](QWidget *dialog) {
        ASSERT_EQ(dialog, scanWindow);
        code = scanWindow->XML_Code_Dev;
        scanWindow->CB_ScanBy->setCurrentIndex(1);
        QTest::mouseClick(scanWindow->Btn_StartScan, Qt::LeftButton);
        processEventsUntil([scanWindow] { return scanWindow->page() == 3; }, wholeScanBound);
        page = scanWindow->page();
        QTest::mouseClick(scanWindow->Btn_SaveConf, Qt::LeftButton);
        dialog->close();
    });
    click(&TFTessalineFirmWare::Btn_ScanDecode);
    EXPECT_TRUE(onScan.fired());
    EXPECT_EQ(code, 11);
    EXPECT_EQ(page, 3);
    EXPECT_EQ(MessageBoxes::takeShownTexts().size(), 1) << "the save's confirmation only";
    ASSERT_TRUE(QFileInfo::exists(configuration().File_M_Bus));

    // With a network there, the step asks first; No opens nothing.
    MessageBoxes::queueAnswer(MessageBoxes::Answer::No);
    {
        WhenModalOpens unexpected([](QWidget *dialog) { dialog->close(); });
        click(&TFTessalineFirmWare::Btn_ScanDecode);
        QCoreApplication::processEvents();
        EXPECT_FALSE(unexpected.fired());
    }
    // What is there and what a save would do with it.
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"M-Bus network configuration already exists for this "
                          "configuration. Do you want to continue?\n\nMeters in " +
                          QFileInfo(configuration().File_M_Bus).absoluteFilePath() +
                          ": 1. The scan window asks again before its \"Save Conf.\" adds to "
                          "them or replaces them."});
    // Enter leaves the network alone and opens nothing.
    {
        WhenModalOpens unexpected([](QWidget *dialog) { dialog->close(); });
        click(&TFTessalineFirmWare::Btn_ScanDecode);
        QCoreApplication::processEvents();
        EXPECT_FALSE(unexpected.fired());
    }
    EXPECT_EQ(MessageBoxes::takeShownTexts().size(), 1);

    QString node;
    int variables = -1;
    WhenModalOpens onEditor([&](QWidget *dialog) {
        auto *tree = dialog->findChild<QTreeWidget *>("TW");
        QTreeWidgetItem *first = tree ? tree->topLevelItem(0)->child(0) : nullptr;
        if (first) {
            node = first->text(0);
            variables = first->childCount();
        }
        dialog->close();
    });
    click(&TFTessalineFirmWare::Btn_MBus);
    // Found by its identification number, it is known by it.
    EXPECT_EQ(node, "ID 12345678 - KAM");
    EXPECT_EQ(variables, 2);
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
}

} // namespace
