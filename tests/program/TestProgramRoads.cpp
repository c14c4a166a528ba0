// Whole roads through the program as a user takes them: the main window with every
// window of the program and the operations behind its buttons.

#include "compiler/BankFolderLock.h"
#include "device/UBootTCP.h"
#include "device/UpdateLock.h"
#include "program/ProgramAssembly.h"
#include "shared/RunLock.h"
#include "shared/FileDialogs.h"
#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"
#include "shared/Workspace.h"
#include "shell/TFAbout.h"
#include "shell/TFNew_Project.h"
#include "shell/TFOpenConf.h"
#include "shell/TFSoftOptions.h"
#include "shell/TFTessalineFirmWare.h"

#include "FakeEchoProbe.h"
#include "FakeUpdater.h"
#include "ModalHelper.h"
#include "ProductTypes.h"
#include "ProgramFixture.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/wait.h>

namespace {

// Each test starts with the program running and a fresh configuration named Boat open in it. A
// derived fixture overrides productType() to take the same start with another gateway; the tests
// written for this class are not run again for the derived one.
class ProgramRoadsTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure in a helper only leaves that helper, so it is passed on here: SetUp
        // stops, and googletest then skips the test body instead of running it without a program.
        ASSERT_NO_FATAL_FAILURE(ProgramFixture::SetUp());
        // productType() is virtual and is read here rather than in a constructor, where the
        // derived fixture's override would not be in effect yet.
        startProgram(productType(), assembleProgram);
        ASSERT_NO_FATAL_FAILURE(openNewConfiguration("Boat"));
    }

    // The product type of this build.
    virtual int productType() const { return 7; }

    // Clicks Update Device where it must refuse: no dialog opens. The texts it showed.
    QStringList refusedUpdateDevice()
    {
        QString opened;
        // The handler is there for the case that should not happen: it notes the name of a dialog
        // that opens after all and closes it, so that the test fails on the name instead of
        // hanging in a modal dialog.
        WhenModalOpens onOpen([&opened](QWidget *dialog) {
            opened = dialog->objectName();
            dialog->close();
        });
        click(&TFTessalineFirmWare::Btn_CreateBin);
        // Runs the events the click left in the queue, so that a dialog opened by one of them is
        // noted before the check.
        QCoreApplication::processEvents();
        EXPECT_EQ(opened, "");
        // Taking the texts also empties the list, so the next refusal in the same test is compared
        // with its own messages alone.
        return MessageBoxes::takeShownTexts();
    }
};

TEST_F(ProgramRoadsTest, UpdateDeviceCompilesWritesAndOpensTheUpdateDialog)
{
    // The compile's input: the settings and the received and sent frames of one recorded
    // configuration. The bank sizes expected below belong to these files, so a change to the
    // fixture may change them too.
    for (const char *file : {"ParGen.xml", "NMEA_Rec_Frames.xml", "NMEA_Send_Frames.xml"})
        copyFixture("nmea2000_rows", file);
    QString opened;
    // The dialog is modal, so the test goes on only once the handler has closed it. The name is
    // kept outside the handler for the checks that follow.
    WhenModalOpens onOpen1([&opened](QWidget *dialog) {
        opened = dialog->objectName();
        dialog->close();
    });
    click(&TFTessalineFirmWare::Btn_CreateBin);
    EXPECT_EQ(opened, "FBootTCP");
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
    // QFileInfo reports size 0 for a file that does not exist, so the exact sizes, 2 KiB and 32
    // KiB, also prove that both files were written.
    EXPECT_EQ(QFileInfo(configuration().Project_Dir + "/bin/bank1.bin").size(), 2048);
    EXPECT_EQ(QFileInfo(configuration().Project_Dir + "/bin/bank2.bin").size(), 32768);
}

TEST_F(ProgramRoadsTest, FailingCompileWritesNothingAndOpensNoDialog)
{
    // One bank file is there beforehand and the other is not, so the test sees both kinds of
    // damage a failed compile could do: overwriting bank1.bin and creating bank2.bin.
    ASSERT_TRUE(writeAll(configuration().Project_Dir + "/bin/bank1.bin", "old"));
    // The row carries PGN, SA, FP and TP_NByte but no Priority, and the compile must stop at that;
    // the one message shown has to name the missing value.
    ASSERT_TRUE(writeAll(configuration().Project_Dir + "/NMEA_Send_Frames.xml",
                         "<Receive_NMEA_2000><row PGN=\"127250\" SA=\"0\" FP=\"N\" TP_NByte=\"8\"/>"
                         "</Receive_NMEA_2000>"));
    const QStringList shown = refusedUpdateDevice();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains("Priority")) << shown.first().toStdString();
    EXPECT_EQ(readAll(configuration().Project_Dir + "/bin/bank1.bin"), QByteArray("old"));
    EXPECT_FALSE(QFileInfo::exists(configuration().Project_Dir + "/bin/bank2.bin"));
}

// Update Device holds the configuration's bin folder, and the workspace's job file where the
// updater reads one, while it compiles and writes the bank files, not while its dialog waits
// for the user; where another run holds either, it says which and changes nothing.
TEST_F(ProgramRoadsTest, UpdateDeviceRefusesWhileAnotherRunHoldsTheBankFiles)
{
    ASSERT_TRUE(writeAll(configuration().Project_Dir + "/bin/bank1.bin", "old"));
    {
        // The lock lasts until the end of this block. It has to be gone before the second half of
        // the test, where Update Device must get the folder itself.
        BankFolderLock other(configuration().Project_Dir + "/bin");
        // A wait of 0 ms means one try. Nobody else holds the folder at this point, so anything
        // but success is a fault of the setup.
        ASSERT_TRUE(other.lock(std::chrono::milliseconds(0), nullptr));
        // The lock works between two holders in one process as well. The holder here is the test
        // itself, which is why the message must give this program's own process number.
        EXPECT_EQ(refusedUpdateDevice(),
                  QStringList{QStringLiteral("Another compile or update is writing %1/bin "
                                             "(process %2).")
                                  .arg(configuration().Project_Dir)
                                  .arg(QCoreApplication::applicationPid())});
        EXPECT_EQ(readAll(configuration().Project_Dir + "/bin/bank1.bin"), QByteArray("old"));
    }

    // Let go once the bank files are written: the open dialog runs nothing yet.
    QString whileOpen = QStringLiteral("not opened");
    // The text starts as "not opened" and is cleared on entry, so an empty text afterwards proves
    // two things: the dialog did open, and the lock had no holder to report.
    WhenModalOpens onOpen([this, &whileOpen](QWidget *dialog) {
        whileOpen.clear();
        BankFolderLock other(configuration().Project_Dir + "/bin");
        other.lock(std::chrono::milliseconds(0), &whileOpen);
        dialog->close();
    });
    click(&TFTessalineFirmWare::Btn_CreateBin);
    EXPECT_EQ(whileOpen, QString());
    // With the other lock gone the same click compiles, so the planted "old" has been replaced.
    // This shows that the refusal above came from the lock and not from the configuration.
    EXPECT_NE(readAll(configuration().Project_Dir + "/bin/bank1.bin"), QByteArray("old"));
}

// The address that answered Update Device's check is a setting: it is in the settings file
// as soon as Next takes it, before the updater runs and with no close, so that a run killed
// while the updater works offers it again.
TEST_F(ProgramRoadsTest, UpdateDeviceKeepsTheAddressThatAnsweredAtOnce)
{
    auto *dialog = dynamic_cast<TFBootTCP *>(mainWindow()->parts().FBootTCP->dialog());
    ASSERT_NE(dialog, nullptr);
    QList<uint32_t> probed;
    // Replaces the check's network probe with a fake that answers, so no packet leaves the machine
    // and the result does not depend on a device being there.
    dialog->checkSeams().probeFactory = [&probed] {
        return std::make_unique<FakeEchoProbe>(true, &probed);
    };
    const QString settingsFile = settingsFilePath(workspace());
    const QString before = state().context.settings.Last_IP_Address;
    // If the settings held the test's address from the start, finding it in the file later would
    // prove nothing.
    ASSERT_NE(before, "10.1.2.3");
    QByteArray afterCheck;
    QByteArray afterNext;
    WhenModalOpens onOpen([&](QWidget *) {
        // A failing ASSERT in the handler returns from the handler alone. The guard closes the
        // dialog on every way out; without it the click below would wait for the modal dialog
        // forever.
        const auto closeAtEnd = qScopeGuard([dialog] { dialog->close(); });
        const QStringList octets{"10", "1", "2", "3"};
        QLineEdit *const edits[] = {dialog->E_IP1, dialog->E_IP2, dialog->E_IP3, dialog->E_IP4};
        for (int i = 0; i < 4; ++i)
            edits[i]->setText(octets.at(i));
        QTest::mouseClick(dialog->Btn_Ping, Qt::LeftButton);
        // The check runs on after the click returns, so its result can be read only when
        // isChecking() has gone false; the wait keeps the event loop turning meanwhile.
        ASSERT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isChecking(); }, generousWaitMs));
        ASSERT_TRUE(dialog->Esegui_Ping);
        // The file is read twice, here between the check and Next, and again right after Next,
        // while the dialog is still open. That tells which of the two steps saves the address and
        // leaves closing out of it.
        afterCheck = readAll(settingsFile);
        QTest::mouseClick(dialog->Btn_Next, Qt::LeftButton);
        // The firmware choice showing is the sign that Next accepted the address and went on; the
        // file read after it would mean nothing otherwise.
        ASSERT_TRUE(dialog->CB_Firmware->isVisible());
        afterNext = readAll(settingsFile);
    });
    click(&TFTessalineFirmWare::Btn_CreateBin);
    // The checks in the handler count only if it ran at all.
    ASSERT_TRUE(onOpen.fired());
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
    // The whole file is compared with the settings in memory, byte for byte, so a setting left
    // unsaved or one changed by mistake shows as well as the address.
    ProgramSettings expected = state().context.settings;
    EXPECT_EQ(expected.Last_IP_Address, "10.1.2.3");
    EXPECT_EQ(expected.lastConfiguration, "Boat");
    EXPECT_EQ(afterNext, settingsFileBytes(expected));
    // The check alone keeps nothing: only the address Next goes on with.
    expected.Last_IP_Address = before;
    EXPECT_EQ(afterCheck, settingsFileBytes(expected));
}

// The same start for product type 4. Its update also takes the lock of Ethernet_Update.xml, which
// lies in the workspace's folder and not in the configuration's, so updates of different
// configurations can meet there.
class ModbusMasterProgramRoadsTest : public ProgramRoadsTest
{
protected:
    int productType() const override { return 4; }
};

// An idle Update Device beside an update in the same workspace: the open dialog does not stand
// in the other's way, and the window that meets an update at work names its holder in the
// window's words.
TEST_F(ModbusMasterProgramRoadsTest, UpdateDeviceBesideAnotherUpdateInTheWorkspace)
{
    QString besideIdle = QStringLiteral("not opened");
    WhenModalOpens onOpen([this, &besideIdle](QWidget *dialog) {
        besideIdle.clear();
        // A second update tries for everything it needs while the first dialog stands idle. A
        // refusal would leave its reason in besideIdle; the lock is local to the handler and ends
        // with it.
        UpdateLock other;
        other.lock(*state().context.product, workspace().Exe_Dir,
                   configuration().Project_Dir + "/bin", &besideIdle);
        dialog->close();
    });
    click(&TFTessalineFirmWare::Btn_CreateBin);
    EXPECT_EQ(besideIdle, QString());
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());

    // The first click has left bank files here. They are removed so that the empty folder at the
    // end shows that the refused click wrote none.
    QDir(configuration().Project_Dir + "/bin").removeRecursively();
    // Takes the job file's lock alone and leaves the bin folder free, so the refusal must come
    // from the lock the workspace shares, with the wording for an update rather than for a
    // compile.
    RunLock other(workspace().Exe_Dir + "/Ethernet_Update.xml.lock");
    ASSERT_EQ(other.lock(std::chrono::milliseconds(0), nullptr), RunLock::Result::Locked);
    EXPECT_EQ(refusedUpdateDevice(),
              QStringList{QStringLiteral("Another update is running in this workspace (process "
                                         "%1). Try again once it has ended.")
                              .arg(QCoreApplication::applicationPid())});
    EXPECT_TRUE(QDir(configuration().Project_Dir + "/bin").entryList(QDir::Files).isEmpty());
}

TEST_F(ProgramRoadsTest, StepButtonsOpenTheirWindows)
{
    // Buttons are given as pointers to members, because the table names them without a window;
    // each is paired with the object name of the window it must open.
    const std::pair<QPushButton *TFTessalineFirmWare::*, const char *> steps[] = {
        {&TFTessalineFirmWare::Btn_Prm_Gen, "FParGen"},
        {&TFTessalineFirmWare::Btn_PROFINET_XML, "FProfinetFileName"},
        {&TFTessalineFirmWare::Btn_NMEA_Rec_Frame, "FReceiveNMEA"},
        {&TFTessalineFirmWare::Btn_NMEA_Send_Frame, "FTransmitNMEA"},
        {&TFTessalineFirmWare::Btn_Info, "FAbout"},
        {&TFTessalineFirmWare::Btn_Opz, "FSoftOptions"},
        {&TFTessalineFirmWare::Btn_Open, "FOpenConf"},
        {&TFTessalineFirmWare::Btn_New, "FNew_Project"},
    };
    for (const auto &[button, window] : steps)
        EXPECT_EQ(opens(button), window);
    // Checked once after all the steps: none of the windows may need a message to open on a
    // configuration just created.
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
}

// Every window member of the parts by its name; absent ones are null.
QList<std::pair<QString, QWidget *>> wiredWindows(const ShellParts &p)
{
    // The entries with get() are windows themselves; for the others the member is a part that
    // hands out its window through dialog(). A part is dereferenced here, so it must exist even
    // where its dialog is null.
    return {
        {"FNew_Project", p.FNew_Project.get()},
        {"FOpenConf", p.FOpenConf.get()},
        {"FAbout", p.FAbout.get()},
        {"FParGen", p.FParGen->dialog()},
        {"FBootTCP", p.FBootTCP->dialog()},
        {"F_Rec_Info", p.F_Rec_Info->dialog()},
        {"F_Sen_Info", p.F_Sen_Info->dialog()},
        {"FCAN_Rec_Frames", p.FCAN_Rec_Frames->dialog()},
        {"FCAN_Send_Frame", p.FCAN_Send_Frame->dialog()},
        {"FDefOffset", p.FDefOffset->dialog()},
        {"FDNet", p.FDNet->dialog()},
        {"FProfinetFileName", p.FProfinetFileName->dialog()},
        {"FSetAccess", p.FSetAccess->dialog()},
        {"FReceiveNMEA", p.FReceiveNMEA->dialog()},
        {"FTransmitNMEA", p.FTransmitNMEA->dialog()},
        {"FReceiveJ1939", p.FReceiveJ1939->dialog()},
        {"FTransmitJ1939", p.FTransmitJ1939->dialog()},
        {"FSet_PDO_Access", p.FSet_PDO_Access->dialog()},
        {"FSet_SDO_Client_Access", p.FSet_SDO_Client_Access->dialog()},
        {"FSet_SDO_Server_Access", p.FSet_SDO_Server_Access->dialog()},
        {"FMeter_Bus", p.FMeter_Bus->dialog()},
        {"FNewIDNode", p.FNewIDNode->dialog()},
        {"FSoftOptions", p.FSoftOptions.get()},
        {"FModbus_TCP_Master_Set_Access", p.FModbus_TCP_Master_Set_Access->dialog()},
        {"FAdvanceFunctions", p.FAdvanceFunctions->dialog()},
        {"FDMXDefVal", p.FDMXDefVal->dialog()},
        {"FSNMP_Trap_Access", p.FSNMP_Trap_Access->dialog()},
        {"FInsertKeyWireless", p.FInsertKeyWireless->dialog()},
        {"FModbusStartAdd_SD", p.FModbusStartAdd_SD->dialog()},
        {"FScanDecode", p.FScanDecode->dialog()},
        {"FScanModbusStart", p.FScanModbusStart->dialog()},
        {"FReStart_Devices", p.FReStart_Devices->dialog()},
        {"FNodeGuard", p.FNodeGuard->dialog()},
        {"FSNMP_Trap_Access_MBus", p.FSNMP_Trap_Access_MBus->dialog()},
    };
}

TEST_F(ProgramRoadsTest, WindowsAreCreatedInTheProgramsOrderAndWiredUnderTheirNames)
{
    // Every window of the program after the main window, in creation order; windows of
    // parts not built into this program are skipped, the others keep their places.
    const QStringList order = {
        "FNew_Project",
        "FOpenConf",
        "FAbout",
        "FParGen",
        "FBootTCP",
        "F_Rec_Info",
        "F_Sen_Info",
        "FCAN_Rec_Frames",
        "FCAN_Send_Frame",
        "FDefOffset",
        "FDNet",
        "FProfinetFileName",
        "FSetAccess",
        "FReceiveNMEA",
        "FTransmitNMEA",
        "FReceiveJ1939",
        "FTransmitJ1939",
        "FSet_PDO_Access",
        "FSet_SDO_Client_Access",
        "FSet_SDO_Server_Access",
        "FMeter_Bus",
        "FNewIDNode",
        "FSoftOptions",
        "FModbus_TCP_Master_Set_Access",
        "FAdvanceFunctions",
        "FDMXDefVal",
        "FSNMP_Trap_Access",
        "FInsertKeyWireless",
        "FModbusStartAdd_SD",
        "FScanDecode",
        "FScanModbusStart",
        "FReStart_Devices",
        "FNodeGuard",
        "FSNMP_Trap_Access_MBus",
    };
    // Starting at -1 lets the first name in the list, at place 0, pass. Gaps are allowed and steps
    // back are not: FAbout (2) followed by FBootTCP (4) passes, the reverse fails. A repeated
    // window fails since the place must grow, and so does an unknown one, for which indexOf gives
    // -1.
    int previous = -1;
    for (const QWidget *window : m_program->windows()) {
        const int place = int(order.indexOf(window->objectName()));
        EXPECT_GT(place, previous) << window->objectName().toStdString();
        previous = place;
    }
    // A window wired under another member's name would open behind the wrong button.
    QList<QWidget *> wired;
    // Compares each member's name with the object name of the window behind it, which catches two
    // members swapped in the assembly even though both windows exist.
    for (const auto &[name, window] : wiredWindows(m_program->mainWindow()->parts())) {
        if (!window)
            continue;
        EXPECT_EQ(window->objectName(), name);
        wired.append(window);
    }
    QList<QWidget *> created = m_program->windows();
    // The two lists come in different orders, so both are sorted by address before they are
    // compared. Equal lists mean that no created window was left unwired and that none is wired
    // twice.
    std::sort(created.begin(), created.end());
    std::sort(wired.begin(), wired.end());
    EXPECT_EQ(created, wired);
}

// The M-Bus gateway: its network editor and the byte count of its settings.
class MBusProgramRoadsTest : public ProgramRoadsTest
{
protected:
    int productType() const override { return 10; }

    // Finds a control of an open window by its object name and type. ASSERT cannot be used in a
    // function that returns a value, so a missing control is reported by name and null goes back;
    // callers use the result directly and must name a control that exists.
    template <typename T> T *child(QWidget *window, const char *name)
    {
        T *w = window->findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};

TEST_F(MBusProgramRoadsTest, NetworkEditorSettingsCountAndUpdate)
{
    // M_Bus.xml is the network whose size gives the byte count of 23 and the 162 bytes of
    // bank2.bin checked below.
    for (const char *file : {"ParGen.xml", "M_Bus.xml"})
        copyFixture("mbus_type10", file);

    QString opened;
    WhenModalOpens onEditor([&opened](QWidget *dialog) {
        opened = dialog->objectName();
        dialog->close();
    });
    click(&TFTessalineFirmWare::Btn_MBus);
    EXPECT_EQ(opened, "FMeter_Bus");

    // Ticking the automatic count shows the bytes the network fills.
    QString count;
    WhenModalOpens onSettings([this, &count](QWidget *dialog) {
        // click() toggles the box, so this relies on the fixture's settings having the automatic
        // count off.
        child<QCheckBox>(dialog, "CB_Auto_Calc_Bytes")->click();
        // Read straight after the click, with no wait: the field must be filled while the click is
        // being handled.
        count = child<QLineEdit>(dialog, "E_NB_OUT_PROFINET")->text();
        dialog->close();
    });
    click(&TFTessalineFirmWare::Btn_Prm_Gen);
    EXPECT_EQ(count, QStringLiteral("23"));

    WhenModalOpens onUpdate([&opened](QWidget *dialog) {
        opened = dialog->objectName();
        dialog->close();
    });
    click(&TFTessalineFirmWare::Btn_CreateBin);
    // opened still held FMeter_Bus before this click, so a dialog that failed to open would show
    // up here as the wrong name.
    EXPECT_EQ(opened, "FBootTCP");
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
    EXPECT_EQ(QFileInfo(configuration().Project_Dir + "/bin/bank2.bin").size(), 162);
    EXPECT_EQ(QFileInfo(configuration().Project_Dir + "/bin/bank3.bin").size(), 0);
}

// The steps of the SNMP, DMX and PROFIBUS gateways: their editors and exports.
using ProgramRoadsOfOtherGateways = ProgramFixture;

// Each gateway starts its own program in a folder of its own.
TEST_F(ProgramRoadsOfOtherGateways, EditorAndExportSteps)
{
    // A case sets either window or file and leaves the other null; that choice decides below what
    // is queued, waited for and expected.
    struct Case
    {
        int type;
        QPushButton *TFTessalineFirmWare::*button;
        const char *name;
        const char *window; // the window the step opens; nullptr: an export
        const char *file;   // the file an export writes
    };
    const Case cases[] = {
        {22, &TFTessalineFirmWare::Btn_DMX_Default, "Btn_DMX_Default", "FDMXDefVal", nullptr},
        {18, &TFTessalineFirmWare::Btn_SNMP_Trap, "Btn_SNMP_Trap", "FSNMP_Trap_Access", nullptr},
        {18, &TFTessalineFirmWare::Btn_SNMP_MIB, "Btn_SNMP_MIB", nullptr, "plant.mib"},
        {23, &TFTessalineFirmWare::Btn_PROFIBUS_GSD, "Btn_PROFIBUS_GSD", nullptr, "plant.gsd"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the program, so it is destroyed after it: the folder must outlast the
        // windows that work in it.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // The fixture's own program is not used, since each case needs another product type.
        ProgramWindows program(dir.path(), productRow(c.type), assembleProgram);
        program.mainWindow()->show();
        ProgramState &state = program.state();
        // Sets up the configuration without the New Configuration window: the folder is made
        // first, because the settings file is written into it next.
        ASSERT_TRUE(QDir().mkpath(state.context.workspace.Projects_Dir + "/Plant"));
        state.configuration = state.context.configurationNamed("Plant");
        const Configuration &configuration = state.configuration;
        // One settings file serves all the cases: SNMP_MapType is there for the SNMP steps and
        // PROFIBUS_SLAVE_NB_IN for the GSD export.
        ASSERT_TRUE(writeAll(configuration.File_ParGen,
                             "<Par_Gen><SNMP_MapType>1</SNMP_MapType>"
                             "<PROFIBUS_SLAVE_NB_IN>8</PROFIBUS_SLAVE_NB_IN></Par_Gen>"));
        QString opened;
        WhenModalOpens onOpen([&opened](QWidget *dialog) {
            opened = dialog->objectName();
            dialog->close();
        });
        // The answer must be queued before the click, because the export asks for its file name
        // while the click is being handled.
        if (c.file)
            FileDialogs::queueFileName(configuration.Project_Dir + "/" + c.file);
        QTest::mouseClick(program.mainWindow()->*c.button, Qt::LeftButton);
        // Only an editor is waited for; an export opens no window, and waiting for one would use
        // up the whole time limit.
        if (c.window)
            EXPECT_TRUE(QTest::qWaitFor([&opened] { return !opened.isEmpty(); }, generousWaitMs));
        EXPECT_EQ(opened, c.window ? c.window : "");
        if (c.file)
            EXPECT_TRUE(QFileInfo::exists(configuration.Project_Dir + "/" + c.file));
        // An export says where it wrote; an editor says nothing.
        const QStringList shown = MessageBoxes::takeShownTexts();
        if (c.file) {
            ASSERT_EQ(shown.size(), 1);
            // Only the end of the message is compared, as its beginning differs between exports.
            // The path must be the absolute one.
            EXPECT_TRUE(shown.first().endsWith(" was written to\n" +
                                               QFileInfo(configuration.Project_Dir + "/" + c.file)
                                                   .absoluteFilePath()))
                << shown.first().toStdString();
        } else {
            EXPECT_TRUE(shown.isEmpty());
        }
    }
}

// Left by Escape, the updater the dialog started still holds the update: Update Device names
// it as the window's own, with its process, and offers to wait for it, not "another update".
TEST_F(ModbusMasterProgramRoadsTest, UpdateDeviceNamesTheUpdaterItsDialogLeftRunning)
{
    auto *dialog = dynamic_cast<TFBootTCP *>(mainWindow()->parts().FBootTCP->dialog());
    ASSERT_NE(dialog, nullptr);
    QList<uint32_t> probed;
    dialog->checkSeams().probeFactory = [&probed] {
        return std::make_unique<FakeEchoProbe>(true, &probed);
    };
    // Update Device needs the gateway's firmware images to get as far as starting the updater; the
    // row given must be that of the fixture's product type.
    installFirmwareImages(workspace().Master_Dir, productRow(4));
    const QString program = workspace().Exe_Dir + "/Ethernet_Update.exe";
    // A shell script plays the updater. It writes its process number beside itself, in
    // Ethernet_Update.exe.pid, then loops until Ethernet_Update.exe.go appears and ends with
    // status 0. The test thus decides how long the update lasts.
    ASSERT_TRUE(writeAll(program, "#!/bin/sh\necho $$ > \"$0.pid\"\n"
                                  "while [ ! -e \"$0.go\" ]; do sleep 0.05; done\n"));
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ExeOwner));
    // Should the test stop early, this still creates the .go file, so the script does not loop on
    // after the test.
    const auto release = qScopeGuard([&program] { writeAll(program + ".go", ""); });

    WhenModalOpens onOpen([&](QWidget *) {
        QTest::mouseClick(dialog->Btn_Ping, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isChecking(); }, generousWaitMs));
        QTest::mouseClick(dialog->Btn_Next, Qt::LeftButton);
        // Update can be clicked only when the preparation that Next began is over.
        ASSERT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isArming(); }, generousWaitMs));
        QTest::mouseClick(dialog->Btn_Update, Qt::LeftButton);
        // The process file is the proof that the script is really running before the dialog is
        // left.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(program + ".pid"); },
                                    generousWaitMs));
        // Queued before the key, because the question comes up while Escape is being handled.
        // After No the dialog must be gone and the script still at work.
        MessageBoxes::queueAnswer(MessageBoxes::Answer::No);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    click(&TFTessalineFirmWare::Btn_CreateBin);
    ASSERT_TRUE(onOpen.fired());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(program + ".pid"); }, generousWaitMs));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(MessageBoxes::takeShownTexts().size(), 1);
    const qint64 pid = readAll(program + ".pid").trimmed().toLongLong();
    const QString holds = QStringLiteral("The updater this window started, Ethernet_Update.exe "
                                         "(process %1), still holds the update.")
                              .arg(pid);

    // Not waited for: named, and nothing is compiled.
    const QByteArray bank = readAll(configuration().Project_Dir + "/bin/bank1.bin");
    MessageBoxes::queueAnswer(MessageBoxes::Answer::No);
    // Declining gives two texts in this order: the question, then the refusal. Both must name the
    // process number the script itself wrote.
    EXPECT_EQ(refusedUpdateDevice(), (QStringList{holds + " Wait for it to end?",
                                                  holds + " Try again once it has ended."}));
    EXPECT_EQ(readAll(configuration().Project_Dir + "/bin/bank1.bin"), bank);

    // Enter's answer: the dialog waits for it until it ends.
    bool waited = false;
    QString outcome;
    WhenModalOpens onWait([&](QWidget *) {
        // Read before the .go file is written, while the script is certain to be running;
        // afterwards the wait could already be over.
        waited = dialog->isWaiting();
        writeAll(program + ".go", "");
        // EXPECT rather than ASSERT, so that the dialog is closed even if the wait runs out.
        EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isWaiting(); }, generousWaitMs));
        outcome = dialog->L_Message->text();
        dialog->close();
    });
    click(&TFTessalineFirmWare::Btn_CreateBin);
    EXPECT_TRUE(onWait.fired());
    EXPECT_TRUE(waited);
    EXPECT_EQ(outcome, QStringLiteral("The update has finished: Ethernet_Update.exe ended with "
                                      "status 0."));
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{holds + " Wait for it to end?"});
    // With WNOHANG, waitpid gives 0 for a child still running and the process number for one that
    // has ended but was not collected. The result -1 means there is no such child any more, so no
    // zombie is left behind.
    EXPECT_EQ(::waitpid(pid_t(pid), nullptr, WNOHANG), -1) << "the dialog reaped its updater";
}

} // namespace
