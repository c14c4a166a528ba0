// Whole roads through the program as a user takes them: the main window with every
// window of the program and the operations behind its buttons.

#include "shared/MessageBoxes.h"
#include "program/ProgramAssembly.h"
#include "shell/TFTessalineFirmWare.h"
#include "shared/ULanguage.h"
#include "shared/Workspace.h"

#include "ModalHelper.h"
#include "TestSupport.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ProgramRoadsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_savedType = Product_Type;
        Product_Type = 7;
        MessageBoxes::setTestMode(true);
        registerProgramActions();
        m_program = std::make_unique<ProgramWindows>(m_dir.path(), startOrder());
        m_program->mainWindow()->show();
        ASSERT_TRUE(QDir().mkpath(Projects_Dir + "/Boat/bin"));
        openConfiguration("Boat");
    }
    void TearDown() override
    {
        m_program.reset();
        Product_Type = m_savedType;
        MessageBoxes::setTestMode(false);
        Project_Dir.clear();
        Project_Name.clear();
    }

    void copyFixture(const char *folder, const char *file)
    {
        ASSERT_TRUE(QFile::copy(testDataDir("compiler") + "/" + folder + "/" + file,
                                Project_Dir + "/" + file));
    }

    void click(const char *name)
    {
        QTest::mouseClick(m_program->mainWindow()->button(QLatin1String(name)), Qt::LeftButton);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<ProgramWindows> m_program;
    int m_savedType = 7;
};

TEST_F(ProgramRoadsTest, UpdateDeviceCompilesWritesAndOpensTheUpdateDialog)
{
    for (const char *file : {"ParGen.xml", "NMEA_Rec_Frames.xml", "NMEA_Send_Frames.xml"})
        copyFixture("nmea2000_rows", file);
    QString opened;
    WhenModalOpens onOpen1([&opened](QWidget *dialog) {
        opened = dialog->objectName();
        dialog->close();
    });
    click("Btn_CreateBin");
    EXPECT_EQ(opened, "FBootTCP");
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
    EXPECT_EQ(QFileInfo(Project_Dir + "/bin/bank1.bin").size(), 2048);
    EXPECT_EQ(QFileInfo(Project_Dir + "/bin/bank2.bin").size(), 32768);
}

TEST_F(ProgramRoadsTest, FailingCompileWritesNothingAndOpensNoDialog)
{
    ASSERT_TRUE(writeAll(Project_Dir + "/bin/bank1.bin", "old"));
    ASSERT_TRUE(writeAll(Project_Dir + "/NMEA_Send_Frames.xml",
                         "<Receive_NMEA_2000><row PGN=\"127250\" SA=\"0\" FP=\"N\" TP_NByte=\"8\"/>"
                         "</Receive_NMEA_2000>"));
    QString opened;
    WhenModalOpens onOpen2([&opened](QWidget *dialog) {
        opened = dialog->objectName();
        dialog->close();
    });
    click("Btn_CreateBin");
    QTest::qWait(50);
    EXPECT_EQ(opened, "");
    const QStringList shown = MessageBoxes::takeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains("Priority")) << shown.first().toStdString();
    EXPECT_EQ(readAll(Project_Dir + "/bin/bank1.bin"), QByteArray("old"));
    EXPECT_FALSE(QFileInfo::exists(Project_Dir + "/bin/bank2.bin"));
}

TEST_F(ProgramRoadsTest, StepButtonsOpenTheirWindows)
{
    const std::pair<const char *, const char *> steps[] = {
        {"Btn_Prm_Gen", "FParGen"},
        {"Btn_PROFINET_XML", "FProfinetFileName"},
        {"Btn_NMEA_Rec_Frame", "FReceiveNMEA"},
        {"Btn_NMEA_Send_Frame", "FTransmitNMEA"},
        {"Btn_Info", "FAbout"},
        {"Btn_Opz", "FSoftOptions"},
        {"Btn_Open", "FOpenConf"},
        {"Btn_New", "FNew_Project"},
    };
    for (const auto &[buttonName, window] : steps) {
        QString opened;
        WhenModalOpens onOpen([&opened](QWidget *dialog) {
            opened = dialog->objectName();
            dialog->close();
        });
        click(buttonName);
        EXPECT_EQ(opened, window) << buttonName;
    }
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
}

TEST(ProgramStartOrder, WindowsAreCreatedInTheProgramsOrder)
{
    // Every window of the program after the main window, in creation order; windows of
    // parts not built into this program are skipped, the others keep their places.
    const QStringList order = {
        "FNew_Project", "FOpenConf", "FAbout", "FParGen", "FBootTCP", "F_Rec_Info", "F_Sen_Info",
        "FCAN_Rec_Frames", "FCAN_Send_Frame", "FDefOffset", "FDNet", "FProfinetFileName",
        "FSetAccess", "FReceiveNMEA", "FTransmitNMEA", "FReceiveJ1939", "FTransmitJ1939",
        "FSet_PDO_Access", "FSet_SDO_Client_Access", "FSet_SDO_Server_Access", "FMeter_Bus",
        "FNewIDNode", "FSoftOptions", "FModbus_TCP_Master_Set_Access", "FAdvanceFunctions",
        "FDMXDefVal", "FSNMP_Trap_Access", "FInsertKeyWireless", "FModbusStartAdd_SD",
        "FScanDecode", "FScanModbusStart", "FReStart_Devices", "FNodeGuard",
        "FSNMP_Trap_Access_MBus",
    };
    int previous = -1;
    for (const WindowFactory &factory : startOrder()) {
        const int place = int(order.indexOf(QLatin1String(factory.objectName)));
        EXPECT_GT(place, previous) << factory.objectName;
        previous = place;
    }
}

} // namespace
