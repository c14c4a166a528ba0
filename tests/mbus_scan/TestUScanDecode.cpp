// The scan window and its dialogs driven as a user drives them, with the scanner thread
// talking to a simulated M-Bus behind a fake gateway on 127.0.0.1.

#include "mbus_scan/ScanResultModels.h"
#include "mbus_scan/UInsertKeyWireless.h"
#include "mbus_scan/UMBusScanDecode.h"
#include "mbus_scan/UModbusStartAdd_SD.h"
#include "mbus_scan/UScanDecode.h"
#include "mbus_scan/UScanModbusStart.h"

#include "shared/GridModel.h"
#include "shared/GridView.h"
#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"

#include "../tables_bus/PlantState.h"
#include "DialogueTicks.h"
#include "EditorDriving.h"
#include "FakeGateway.h"
#include "GlobalsFixture.h"
#include "MBusTestFrames.h"
#include "ModalHelper.h"
#include "ProductTypes.h"
#include "SimulatedMBus.h"
#include "SimulatedRadio.h"
#include "TestSupport.h"
#include "WirelessTestTelegrams.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The first M-Bus gateway of the product table.
int mbusGateway()
{
    // The product table must hold at least one M-Bus product, since first() needs a list that is
    // not empty.
    return productTypesWhere([](const ProductInfo &p) { return p.has(ProductFamily::MBus); })
        .first();
}

const QByteArray volume = hexBytes("0413"
                                   "10270000");
// The wired scan test finds this record again in the tree: 5B as its VIF, 1500 as its DATA and 21
// as its value, since the low byte comes first and 0x0015 is 21.
const QByteArray temperature = hexBytes("025B"
                                        "1500");
// Tests compare this with the datagrams the gateway received, to see that a scan has taken its
// leave and how often it tried.
const QByteArray disableCommand("Korvan_Disable_Analyzer_Mode");

// The window with its dialogs, a gateway with meters behind it, and a configuration.
class ScanWindowTest : public WindowTest
{
protected:
    // Tests count on exactly these two meters: addresses 3 and 9 for a primary scan, 12345678 and
    // 00000042 for a secondary one. Bus and gateway are ready before the window is made, because
    // its setup needs the gateway's port.
    void SetUp() override
    {
        // A fatal failure here skips the test body but still runs TearDown(), which copes with a
        // window that was never made.
        ASSERT_TRUE(m_dir.isValid());
        // The bus is asked anew for each request, so a test can change its replies or remove its
        // meters after this point and the next request sees the change.
        ticks->serve(gateway, [this](const QByteArray &request) { return bus.respond(request); });
        // Two records, volume first: the tests reach the temperature as row 1 under this meter,
        // and the saved file gives it Position 2.
        bus.addMeter({3, 0x12345678, 0x2C2D},
                     {rspUd({3, 0x12345678, 0x2C2D}, volume + temperature)});
        // With its single record, this meter shows that unticking a whole meter also reaches the
        // records under it.
        bus.addMeter({9, 0x00000042}, {rspUd({9, 0x00000042}, volume)});

        ScannerSetup setup;
        setup.clock = ScanClock(100, ticks);
        // The port is known at run time only, so expected messages are built from gateway.port()
        // as well.
        setup.gatewayPort = gateway.port();
        setup.pollMsecs = 20;
        makeWindow(setup);
    }

    // Can be called again within a test that needs another setup; the earlier window is then
    // destroyed and the dialogs are handed to the new one.
    void makeWindow(const ScannerSetup &setup)
    {
        // The testers watch models of the previous window, so they go before that window is
        // replaced.
        m_testers.clear();
        window = std::make_unique<TFScanDecode>(state, setup);
        // The window gets plain pointers to the fixture's dialogs, which are declared before it
        // and so outlive it.
        window->setDialogs(&keyDialog, &startAddresses, &startRegister);
        // The device code decides which save buttons are offered and what a save asks. Tests that
        // need another code set it before open().
        window->XML_Code_Dev = 11;
        // The file does not exist at first, so a save asks nothing unless the test has put
        // something there.
        window->FileName_MBus = m_dir.filePath("M_Bus.xml");
        // The result models keep to the rules of item models through every change.
        for (QAbstractItemModel *model : std::initializer_list<QAbstractItemModel *>{
                 &window->wiredResults(), &window->wirelessTree(), &window->wirelessGrid()}) {
            // In Fatal mode a broken model rule ends the whole test program at the faulty change,
            // instead of being noted as a failed expectation.
            m_testers.push_back(std::make_unique<QAbstractItemModelTester>(
                model, QAbstractItemModelTester::FailureReportingMode::Fatal));
        }
    }
    // Testers go before the window whose models they watch. Messages still waiting are taken last,
    // so that they don't turn up in the next test's list.
    void TearDown() override
    {
        m_testers.clear();
        window.reset();
        MessageBoxes::takeShownTexts();
    }

    // Opens the window on the gateway at 127.0.0.1.
    void open()
    {
        // Shown before the address boxes are filled, because each showing fills them from the
        // settings or the configuration and would overwrite a text set earlier.
        window->show();
        // An ASSERT in a helper returns from the helper alone; the calling test carries on with
        // its next line.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), generousWaitMs));
        window->E_IP1->setText("127");
        window->E_IP2->setText("0");
        window->E_IP3->setText("0");
        window->E_IP4->setText("1");
    }

    // A page may come at the end of a whole scan: 251 addresses asked in turn.
    bool waitForPage(int page)
    {
        // Gives false when the time runs out, so callers wrap it in ASSERT_TRUE rather than go on
        // with the wrong page.
        return processEventsUntil([this, page] { return window->page() == page; }, wholeScanBound);
    }

    // A whole scan from Start to its result page.
    void scan(int scanBy = 0)
    {
        // Entry 0 scans by primary address, entry 1 by secondary address. The choice has to be
        // made before Start is clicked.
        window->CB_ScanBy->setCurrentIndex(scanBy);
        QTest::mouseClick(window->Btn_StartScan, Qt::LeftButton);
        // Page 2 is the running wired scan and must be there as soon as the click returns; page 3,
        // the wired result, comes once the scanner has finished.
        ASSERT_EQ(window->page(), 2);
        ASSERT_TRUE(waitForPage(3));
    }

    // Read from the list widget itself, so it can be called while a scan is still adding lines;
    // several tests use its length to tell how far the scan has come.
    QStringList progressLines() const
    {
        QStringList lines;
        for (int i = 0; i < window->LB_AvailableDevice->count(); ++i)
            lines.append(window->LB_AvailableDevice->item(i)->text());
        return lines;
    }

    // The names come in the fixed order of this list, not in screen order, and expected lists must
    // follow it. isVisible() also needs the window itself to be shown, so before open() the result
    // is empty.
    QStringList visibleButtons() const
    {
        QStringList names;
        for (QPushButton *button :
             {window->Btn_StartScan, window->Btn_StopScan, window->Btn_AbortScan,
              window->Btn_NewScan, window->Btn_SaveConf, window->Btn_SaveConfManual}) {
            if (button->isVisible())
                names.append(button->objectName());
        }
        return names;
    }

    // Ticks or unticks an entry of the wired tree with the space bar.
    void toggle(const QModelIndex &index)
    {
        // The view sends the key to its current entry, so the entry is made current first.
        window->VST->setCurrentIndex(index);
        QTest::keyClick(window->VST, Qt::Key_Space);
    }

    // Reads the file anew at each call, so a result taken before a save is not changed by it.
    QByteArray savedFile() const { return readAll(window->FileName_MBus); }

    // A double click on a cell of the list of wireless meters: the view takes it only
    // after a press there.
    void doubleClick(const QModelIndex &cell)
    {
        // visualRect() counts in viewport coordinates, which is why the mouse events go to the
        // viewport and not to the view.
        const QPoint at = window->ASG_Wireless->visualRect(cell).center();
        QTest::mouseClick(window->ASG_Wireless->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(window->ASG_Wireless->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(window->ASG_Wireless->viewport(), Qt::LeftButton, {}, at);
    }

    // Members are constructed in the order they stand here, and the state below needs this
    // folder's path, so the folder has to come first.
    QTemporaryDir m_dir;
    // The run's state on an M-Bus gateway's row, with a configuration open.
    ProgramState state = plantState(mbusGateway(), m_dir.path());
    // The windows take their texts when they are made, as at program start.
    struct Texts
    {
        // A member rather than a call in SetUp(), because the dialogs below are members too and
        // are constructed before SetUp() runs.
        Texts() { Load_Default_Texts(); }
    } m_texts;
    FakeGateway gateway;
    SimulatedMBus bus;
    // Shared between the fixture and the scanner's clock. The wireless scan test puts a fresh
    // object here before it makes its own window.
    std::shared_ptr<DialogueTicks> ticks = std::make_shared<DialogueTicks>();
    TFInsertKeyWireless keyDialog;
    TFModbusStartAdd_SD startAddresses{state};
    TFScanModbusStart startRegister{state};
    std::unique_ptr<TFScanDecode> window;
    // Declared after the window and so destroyed before it, the same order that TearDown() keeps.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> m_testers;
};

TEST_F(ScanWindowTest, WiredScanFromStartToTheResultTree)
{
    open();
    // Page 1 is the settings page, where Start is the one button offered.
    EXPECT_EQ(window->page(), 1);
    EXPECT_EQ(visibleButtons(), QStringList{"Btn_StartScan"});
    scan();

    const QStringList lines = progressLines();
    // Addresses 0 to 250 make 251 lines, and the line number equals the address.
    ASSERT_EQ(lines.size(), 251);
    EXPECT_EQ(lines[0], "ID = 0\t[NOT FOUND]");
    // For a meter that answers, the text after the tab stays empty instead of saying NOT FOUND.
    EXPECT_EQ(lines[3], "ID = 3\t");
    EXPECT_EQ(lines[9], "ID = 9\t");
    EXPECT_EQ(lines[250], "ID = 250\t[NOT FOUND]");
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());

    EXPECT_EQ(window->L_ScanProgress->text(), "Number of Slaves");
    EXPECT_EQ(window->L_Num_Slave->text(), "2");
    EXPECT_TRUE(window->VST->isVisible());
    EXPECT_FALSE(window->LB_AvailableDevice->isVisible());
    // Device code 11 saves no per-meter start addresses.
    EXPECT_EQ(visibleButtons(), (QStringList{"Btn_NewScan", "Btn_SaveConf"}));

    // The same model pointer is used again after New Scan below, which works because the results
    // are emptied and the model is not replaced.
    QAbstractItemModel *tree = window->VST->model();
    ASSERT_EQ(tree->rowCount(), 2);
    const QModelIndex first = tree->index(0, 0);
    // The manufacturer number 0x2C2D is 11309. Its letters are packed five bits each: K = 11, A =
    // 1 and M = 13 give 11 * 1024 + 1 * 32 + 13 = 11309.
    EXPECT_EQ(first.data().toString(), "Primary Address = 3 - Secondary Address = 12345678 - "
                                       "Manufacturer = KAM(11309) - Version = 1 - Type = 7");
    // Everything found starts ticked, so saving without touching the tree enables all of it.
    EXPECT_EQ(first.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    ASSERT_EQ(tree->rowCount(first), 2);
    // Three levels: meter, record, field. Row 1 under the meter is its second record, the
    // temperature.
    const QModelIndex record = tree->index(1, 0, first);
    EXPECT_TRUE(record.data().toString().startsWith("Value = 21 - Type = "))
        << record.data().toString().toStdString();
    // Twelve fields make rows 0 to 11, so the DATA row checked below is the last one.
    ASSERT_EQ(tree->rowCount(record), 12);
    EXPECT_EQ(tree->index(8, 0, record).data().toString(), "VIF = $5B");
    EXPECT_EQ(tree->index(11, 0, record).data().toString(), "DATA = $1500");
    // Fields have nothing under them.
    EXPECT_EQ(tree->rowCount(tree->index(0, 0, record)), 0);

    // New Scan empties the wired results.
    QTest::mouseClick(window->Btn_NewScan, Qt::LeftButton);
    EXPECT_EQ(window->page(), 1);
    EXPECT_EQ(tree->rowCount(), 0);
    // The list of meters behind the tree is emptied too, so nothing of the old scan could be
    // saved.
    EXPECT_TRUE(window->wiredSlaves().isEmpty());
}

TEST_F(ScanWindowTest, SecondaryScanListsTheMetersByIdentificationNumber)
{
    open();
    scan(1);
    // Meters come in ascending order of their number, although the bus was given 12345678 first.
    // There are no NOT FOUND lines here, just a line at the start and one at the end.
    EXPECT_EQ(progressLines(), (QStringList{"Start Scan By Secondary Address", "ID = 00000042",
                                            "ID = 12345678", "Finish Scan By Secondary Address"}));
    EXPECT_EQ(window->VST->model()->rowCount(), 2);
}

// While a wired scan runs, the window names the gateway it asks, then the address the scan
// is at and the meters found so far; sampled as the window shows it between events.
TEST_F(ScanWindowTest, ScanShowsTheAddressItIsAtAndTheMetersFound)
{
    struct Case
    {
        const char *name;
        int scanBy;
        const char *pattern; // captures the address and the meters found
        // Whether the count fits the address: the meters answer at 3 and 9, and as
        // 00000042 and 12345678.
        std::function<bool(const QString &address, int found)> fits;
    };
    const Case cases[] = {
        {"primary", 0, "^Primary address (\\d+) of 250 - meters found: (\\d)$",
         [](const QString &text, int found) {
             // Meters below the current address must have been counted. At 5 the count has to be
             // 1, at 10 it has to be 2.
             const int address = text.toInt();
             const int before = (address > 3 ? 1 : 0) + (address > 9 ? 1 : 0);
             // At a meter's own address the sample may fall before or after its answer, so at 3
             // both 0 and 1 fit, and at 9 both 1 and 2.
             const int at = address == 3 || address == 9 ? 1 : 0;
             return found == before || found == before + at;
         }},
        // Digits not yet chosen are the F of the selection frame.
        {"secondary", 1, "^Secondary address ([0-9]{1,8}F{0,7}) - meters found: (\\d)$",
         [](const QString &text, int found) { return text.size() == 8 && found <= 2; }},
    };
    open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        window->CB_ScanBy->setCurrentIndex(c.scanBy);
        QTest::mouseClick(window->Btn_StartScan, Qt::LeftButton);
        ASSERT_EQ(window->page(), 2);
        // The pointer is taken once and read at each sample below, as the label stays the same
        // while its text changes.
        const QLabel *line = window->scanAddressLabel();
        EXPECT_TRUE(line->isVisible());
        // This text stands until the scan reports its first address; the pattern below does not
        // match it, so it is not counted as a sample.
        EXPECT_EQ(line->text(),
                  QStringLiteral("Asking the gateway at 127.0.0.1, UDP port %1...").arg(gateway.port()));

        const QRegularExpression shown(QLatin1String(c.pattern));
        QSet<int> counts;
        // The condition does the sampling: it looks at the label each time it is evaluated and
        // ends the wait when the result page is reached.
        ASSERT_TRUE(processEventsUntil(
            [&] {
                const QRegularExpressionMatch match = shown.match(line->text());
                if (match.hasMatch()) {
                    const int found = match.captured(2).toInt();
                    EXPECT_TRUE(c.fits(match.captured(1), found)) << line->text().toStdString();
                    // Saves a picture once per case, at the first sample with both meters found,
                    // and only when the variable names a folder. The count is inserted after this
                    // check, or the condition could not hold.
                    if (found == 2 && !counts.contains(2) &&
                        qEnvironmentVariableIsSet("TESSALINE_SNAPSHOT_DIR"))
                        window->grab().save(qEnvironmentVariable("TESSALINE_SNAPSHOT_DIR") +
                                            "/scan_progress_" + c.name + ".png");
                    counts.insert(found);
                }
                return window->page() == 3;
            },
            wholeScanBound));
        // The start and the end of the count must both have been seen. A count of 1 is checked
        // when it is sampled but not demanded.
        EXPECT_TRUE(counts.contains(0));
        EXPECT_TRUE(counts.contains(2));
        // On the result page the address line gives way to the results.
        EXPECT_FALSE(line->isVisible());
        // Back to the settings page, from which the next case starts its scan.
        QTest::mouseClick(window->Btn_NewScan, Qt::LeftButton);
    }
}

TEST_F(ScanWindowTest, LinkFailureReturnsToTheSettingsWithItsMessage)
{
    struct Case
    {
        const char *name;
        // Runs right before its own scan. What it changes stays in force for later cases, which
        // does no harm here because a silent gateway sends no reply at all, right or wrong.
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"wrong enable reply",
         [this] { bus.enableReply = QByteArray("\n\rAnalyzer_Mode Enabled?\n\r"); }},
        {"gateway silent", [this] { gateway.setSilent(); }},
    };
    open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        QTest::mouseClick(window->Btn_StartScan, Qt::LeftButton);
        // The window must find its way back to the settings by itself, since no button is clicked
        // after Start.
        ASSERT_TRUE(waitForPage(1));
        const QStringList shown = MessageBoxes::takeShownTexts();
        // One failed scan gives one message. The size is asserted because the lines below index
        // into the list.
        ASSERT_EQ(shown.size(), 1);
        // What to check next comes last.
        EXPECT_EQ(shown[0], QStringLiteral("Error! Device Analyzer not found\n"
                                           "No answer as a device analyzer from 127.0.0.1, "
                                           "UDP port %1\n\n")
                                    .arg(gateway.port()) +
                                uiText(2080));
        EXPECT_TRUE(shown[0].contains("Update Device"));
        // The window is ready for another try: Stop and Abort are gone and Start is back.
        EXPECT_EQ(visibleButtons(), QStringList{"Btn_StartScan"});
    }
}

TEST_F(ScanWindowTest, StartDuringAScanIsRefusedAndTheScanGoesOn)
{
    open();
    QTest::mouseClick(window->Btn_StartScan, Qt::LeftButton);
    ASSERT_EQ(window->page(), 2);
    // The start button is hidden while scanning; the window refuses however it is asked.
    window->StartScan();
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"Another Scan Operation in Progress. Try again when finish"});
    EXPECT_EQ(window->page(), 2);
    // Five lines mean that addresses 0 to 4 are done, so the meter at 3 has been found by the time
    // Stop is clicked.
    ASSERT_TRUE(processEventsUntil([this] { return progressLines().size() >= 5; }));
    // Stop keeps what was found and leads to the result page, although the scan did not reach its
    // last address.
    QTest::mouseClick(window->Btn_StopScan, Qt::LeftButton);
    ASSERT_TRUE(waitForPage(3));
    EXPECT_LT(progressLines().size(), 251);
    // One meter: the scan was past 3 but had not come to 9.
    EXPECT_EQ(window->VST->model()->rowCount(), 1);
}

TEST_F(ScanWindowTest, UntickedMetersAndRecordsAreSavedDisabled)
{
    open();
    scan();
    QAbstractItemModel *tree = window->VST->model();
    const QModelIndex first = tree->index(0, 0);
    // One record of the first meter unticked: the meter stays enabled, partly ticked.
    toggle(tree->index(1, 0, first));
    // Unticking a record changes its meter's tick as well. Partly ticked still counts as enabled,
    // as the file shows below.
    EXPECT_EQ(first.data(Qt::CheckStateRole).toInt(), Qt::PartiallyChecked);
    // The second meter unticked whole.
    const QModelIndex second = tree->index(1, 0);
    // On a meter the tick goes the other way and spreads to the records under it.
    toggle(second);
    EXPECT_EQ(tree->index(0, 0, second).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

    QTest::mouseClick(window->Btn_SaveConf, Qt::LeftButton);
    EXPECT_EQ(
        MessageBoxes::takeShownTexts(),
        QStringList{"Configuration saved! To do a new Scan press \"New Scan\" button otherwise "
                    "press top-right \"X\" to close the page"});
    const QString file = QString::fromUtf8(savedFile());
    // The first piece is what stands before the first meter, so two meters give three pieces and
    // nodes[1] is the meter at address 3.
    const QStringList nodes = file.split("<Nodo ", Qt::SkipEmptyParts);
    ASSERT_EQ(nodes.size(), 3) << file.toStdString();
    EXPECT_TRUE(nodes[1].startsWith("Enable_Node=\"1\" ID_Primary=\"3\""));
    EXPECT_TRUE(nodes[1].contains("<Variabile Enable=\"1\" Position=\"1\""));
    // Position counts from 1 while tree rows count from 0, so the record unticked at row 1 is
    // saved as Position 2.
    EXPECT_TRUE(nodes[1].contains("<Variabile Enable=\"0\" Position=\"2\""));
    EXPECT_TRUE(nodes[2].startsWith("Enable_Node=\"0\" ID_Primary=\"9\""));
    // Unticking the meter disabled its record as well as the node.
    EXPECT_TRUE(nodes[2].contains("<Variabile Enable=\"0\" Position=\"1\""));

    // Ticking the record again ticks its meter whole.
    toggle(tree->index(1, 0, first));
    // With every record ticked again the meter goes from partly ticked back to ticked; the save in
    // between has not ended the editing.
    EXPECT_EQ(first.data(Qt::CheckStateRole).toInt(), Qt::Checked);
}

TEST_F(ScanWindowTest, SaveAsksBeforeTouchingAnExistingFile)
{
    open();
    scan();
    // One meter, at an address the scan does not find, so that kept and replaced meters give
    // different counts.
    const QByteArray old =
        "<M-Bus_Network><Nodo Enable_Node=\"1\" ID_Primary=\"1\"/></M-Bus_Network>";
    struct Case
    {
        // None: Enter, which leaves the file as it is, since both Yes and No change it.
        std::optional<MessageBoxes::Answer> answer;
        int nodes; // in the file afterwards; 0: unchanged
    };
    // The old file holds one meter and the scan found two. No replaces and leaves 2, Yes adds and
    // leaves 1 + 2 = 3, and Cancel or Enter leaves the file byte for byte.
    for (const Case &c : {Case{MessageBoxes::Answer::Cancel, 0}, Case{MessageBoxes::Answer::No, 2},
                          Case{MessageBoxes::Answer::Yes, 3}, Case{std::nullopt, 0}}) {
        // Written again for each case, since the case before may have changed it.
        ASSERT_TRUE(writeAll(window->FileName_MBus, old));
        if (c.answer)
            MessageBoxes::queueAnswer(*c.answer);
        QTest::mouseClick(window->Btn_SaveConf, Qt::LeftButton);
        const QStringList shown = MessageBoxes::takeShownTexts();
        // Must hold before shown[0] is read.
        ASSERT_GE(shown.size(), 1);
        // What is replaced: the file, whole, and how many meters it holds.
        EXPECT_EQ(shown[0], "File XML already exists. Do you want to add to this file?\n\n"
                            "Meters in " + QFileInfo(window->FileName_MBus).absoluteFilePath() +
                                ": 1. Yes adds the meters of this scan to them, No replaces "
                                "them with these; Cancel saves nothing.");
        // A save that goes through shows a second message, the confirmation; one given up shows
        // the question alone.
        EXPECT_EQ(shown.size(), c.nodes == 0 ? 1 : 2);
        if (c.nodes == 0)
            EXPECT_EQ(savedFile(), old);
        else
            EXPECT_EQ(savedFile().count("<Nodo "), c.nodes);
    }

    // Nothing to save: no file and no message.
    QFile::remove(window->FileName_MBus);
    QTest::mouseClick(window->Btn_NewScan, Qt::LeftButton);
    // With no meters on the bus the next scan still ends on its result page, but with nothing to
    // save.
    bus.meters.clear();
    scan(1);
    QTest::mouseClick(window->Btn_SaveConf, Qt::LeftButton);
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(window->FileName_MBus));
}

TEST_F(ScanWindowTest, SaveThatCannotWriteShowsTheWritersError)
{
    open();
    scan(1);
    // A folder where the file should be.
    ASSERT_TRUE(QDir().mkpath(window->FileName_MBus));
    // The folder counts as an existing file, so the question comes first. It needs an answer other
    // than Cancel for the save to reach the writer.
    MessageBoxes::queueAnswer(MessageBoxes::Answer::No);
    QTest::mouseClick(window->Btn_SaveConf, Qt::LeftButton);
    const QStringList shown = MessageBoxes::takeShownTexts();
    // The question, then the writer's error in place of the confirmation.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].contains("M_Bus.xml")) << shown[1].toStdString();
    // The result page stays, so the scan is not lost and can be saved again.
    EXPECT_EQ(window->page(), 3);
}

TEST_F(ScanWindowTest, StartRegistersAskedForTheModbusDevices)
{
    // Set before the window is opened. Unlike code 11, this code offers the per-meter save on the
    // wired result page.
    window->XML_Code_Dev = 0;
    open();
    scan(1);
    EXPECT_EQ(visibleButtons(), (QStringList{"Btn_NewScan", "Btn_SaveConf", "Btn_SaveConfManual"}));

    // Adding with "Save Conf." asks the first register.
    ASSERT_TRUE(writeAll(window->FileName_MBus, "<M-Bus_Network/>"));
    // An existing file makes the save ask first, and the answer must be queued before the click,
    // because the click does not return until the save is through.
    MessageBoxes::queueAnswer(MessageBoxes::Answer::Yes);
    QStringList refused;
    // Set up before the click too: the dialog is modal and holds the click until it closes, so its
    // controls have to be worked from this callback.
    WhenModalOpens onRegister([&refused](QWidget *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>("E_StartModAdd");
        auto *ok = dialog->findChild<QPushButton *>("Btn_OK");
        // Three values that are refused, then one that is accepted and closes the dialog. 65536 is
        // one more than 16 bits can hold.
        for (const char *text : {"0", "65536", "x", "300"}) {
            edit->setText(text);
            QTest::mouseClick(ok, Qt::LeftButton);
            // A dialog still open after OK has refused the value.
            if (dialog->isVisible())
                refused.append(text);
        }
    });
    QTest::mouseClick(window->Btn_SaveConf, Qt::LeftButton);
    EXPECT_EQ(refused, (QStringList{"0", "65536", "x"}));
    EXPECT_EQ(startRegister.StartModAdd, 300);
    EXPECT_TRUE(savedFile().contains("ModReg=\"300\"")) << savedFile().toStdString();
    // Cleared so that the errors collected below come from the address dialog alone.
    MessageBoxes::takeShownTexts();

    // "Save Node Add. Conf." shows a start address per meter; a bad one names its row.
    QFile::remove(window->FileName_MBus);
    // With the file removed above, the second save has no question to ask before its dialog.
    QStringList ids;
    QStringList errors;
    // The cast relies on the per-meter address dialog being the one that opens for this button.
    WhenModalOpens onAddresses([&](QWidget *dialog) {
        auto &d = *static_cast<TFModbusStartAdd_SD *>(dialog);
        for (int row = 0; row < d.grid().rowCount(); ++row)
            ids.append(d.grid().cell(row, 0) + "=" + d.grid().cell(row, 1));
        // Emptied: select the cell, open it, select all and delete.
        d.sga->setCurrentIndex(d.grid().index(1, 1));
        // Typing alone would replace the cell's text and could not leave it empty, so the editor
        // is opened and its text deleted.
        d.sga->edit(d.sga->currentIndex());
        QWidget *edit = d.sga->indexWidget(d.sga->currentIndex());
        // Within this callback a failed ASSERT returns from the callback and not from the test.
        ASSERT_NE(edit, nullptr);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClick(edit, Qt::Key_Return);
        // OK must not be clicked while the cell is still being edited, or the emptied text might
        // not be in the grid yet.
        EXPECT_TRUE(QTest::qWaitFor([&d] { return !d.sga->isEditing(); }, generousWaitMs));
        QTest::mouseClick(d.Btn_OK, Qt::LeftButton);
        errors.append(MessageBoxes::takeShownTexts());
        // Just above the upper limit of 59999. The dialog is still open here, because the empty
        // cell was refused.
        typeIntoCell(*d.sga, 1, 1, "60000");
        QTest::mouseClick(d.Btn_OK, Qt::LeftButton);
        errors.append(MessageBoxes::takeShownTexts());
        // A valid address at last. Row 1 of the grid is the row that the messages call 2.
        typeIntoCell(*d.sga, 1, 1, "500");
        // With this box ticked, the file also gets the Node_State checked at the end of the test.
        d.CB_En_NodeState->setChecked(true);
        QTest::mouseClick(d.Btn_OK, Qt::LeftButton);
    });
    QTest::mouseClick(window->Btn_SaveConfManual, Qt::LeftButton);
    // Rows follow the order in which the secondary scan found the meters. Each is named by primary
    // address and identification number, without leading zeros, and starts at 1.
    EXPECT_EQ(ids, (QStringList{"9 - 42=1", "3 - 12345678=1"}));
    EXPECT_EQ(errors,
              (QStringList{"Error row 2!! Modbus Start Address cannot be empty",
                           "Error row 2!! Modbus Start Address must be between 1 and 59999"}));
    const QByteArray file = savedFile();
    EXPECT_TRUE(file.contains("ID_Primary=\"3\" ID_Secondary=\"12345678\" Node_ID_Type=\"1\""))
        << file.toStdString();
    EXPECT_TRUE(file.contains("Node_State=\"500\"")) << file.toStdString();
}

TEST_F(ScanWindowTest, NodeAddressSaveOfOtherDevicesUsesTheGridAsItStands)
{
    // Code 10 offers the button but asks nothing: the per-meter grid as it was last filled.
    window->XML_Code_Dev = 10;
    // Two rows with names of no meaning, as many as the scan will find meters. The value in row 1
    // must survive the scan and the save.
    startAddresses.setMeters({"a", "b"});
    startAddresses.grid().setCell(1, 1, "77");
    open();
    scan(1);
    // Closes a dialog that should not appear, so that a failure shows in fired() and the click
    // does not hang in a modal loop.
    WhenModalOpens unexpected([](QWidget *dialog) { dialog->close(); });
    QTest::mouseClick(window->Btn_SaveConfManual, Qt::LeftButton);
    EXPECT_FALSE(unexpected.fired());
    EXPECT_TRUE(savedFile().contains("ModReg=\"77\"")) << savedFile().toStdString();
}

// The window grows as the table editors do: the lists and trees take the room, the
// buttons keep to the bottom edge; it is never made smaller than it starts.
TEST_F(ScanWindowTest, TheWindowGrowsAndItsListsTakeTheRoom)
{
    open();
    const QSize start = window->size();
    // The size at opening is also the minimum, which the last resize below relies on.
    EXPECT_EQ(window->minimumSize(), start);
    const QSize list = window->LB_AvailableDevice->size();
    const QSize tree = window->VST->size();
    const QSize grown(240, 160);
    window->resize(start + grown);
    // The window system may deliver the new size later, so it is awaited before the sizes inside
    // are compared.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == start + grown; }, generousWaitMs));
    // The list takes the whole growth in both directions, and so does the tree below.
    EXPECT_EQ(window->LB_AvailableDevice->size(), list + grown);
    EXPECT_EQ(window->VST->size(), tree + grown);
    EXPECT_EQ(window->P_Main->width(), window->width());
    // For a QRect, bottom() is top + height - 1, so a panel flush with the window's edge ends at
    // height - 1.
    EXPECT_EQ(window->P_Button->geometry().bottom(), window->height() - 1);
    EXPECT_EQ(window->P_Button->width(), window->width());
    // A scan and its pages in the grown window.
    scan(1);
    // Going through the pages must not put the tree back to its starting size.
    EXPECT_EQ(window->VST->size(), tree + grown);
    window->resize(start - QSize(50, 50));
    // The request is smaller than the minimum by 50 each way and is held at the minimum, so the
    // window ends at its starting size.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == start; }, generousWaitMs));
    EXPECT_EQ(window->LB_AvailableDevice->size(), list);
}

TEST_F(ScanWindowTest, AddressComesFromTheConfigurationAtEveryShowing)
{
    // No device reached yet.
    state.context.settings.Last_IP_Address.clear();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), generousWaitMs));
    // Reads the boxes at each call, so one helper serves all the showings below.
    const auto address = [this] {
        return QStringList{window->E_IP1->text(), window->E_IP2->text(), window->E_IP3->text(),
                           window->E_IP4->text()}
            .join('.');
    };
    // With no address reached and none in the configuration, the window falls back on a fixed one.
    EXPECT_EQ(address(), "192.168.2.205");
    // Closed and shown again, since the address is read at the moment of showing and a file
    // written while the window is open changes nothing.
    window->close();

    // PROFINET_IP3 is left out on purpose: the third box then keeps its part of the fallback
    // address, the 2 expected below.
    ASSERT_TRUE(writeAll(state.configuration.File_ParGen,
                         "<Par_Gen><PROFINET_IP1>10</PROFINET_IP1><PROFINET_IP2>1"
                         "</PROFINET_IP2><PROFINET_IP4>9</PROFINET_IP4></Par_Gen>"));
    window->show();
    EXPECT_EQ(address(), "10.1.2.9");
    // A "." is never typed into a box, the last one included.
    window->E_IP1->selectAll();
    // The three digits are taken and the dot is dropped; it does not reach the second box, which
    // keeps its 1.
    QTest::keyClicks(window->E_IP1, "127.");
    window->E_IP4->selectAll();
    QTest::keyClicks(window->E_IP4, "5.");
    EXPECT_EQ(address(), "127.1.2.5");
    window->close();

    // Another configuration opened meanwhile: its address.
    state.configuration = state.context.configurationNamed("Harbour");
    // The other configuration's folder may not exist yet, and its file cannot be written without
    // it.
    ASSERT_TRUE(QDir().mkpath(state.configuration.Project_Dir));
    ASSERT_TRUE(writeAll(state.configuration.File_ParGen,
                         "<Par_Gen><PROFINET_IP1>172</PROFINET_IP1><PROFINET_IP2>16</PROFINET_IP2>"
                         "<PROFINET_IP3>0</PROFINET_IP3><PROFINET_IP4>3</PROFINET_IP4></Par_Gen>"));
    window->show();
    EXPECT_EQ(address(), "172.16.0.3");
    window->close();

    // Where Update Device last reached the gateway, that address comes first.
    state.context.settings.Last_IP_Address = "127.0.0.1";
    window->show();
    EXPECT_EQ(address(), "127.0.0.1");
    // A text that is no address and the value the settings start with both count as never reached,
    // so the configuration's address is used again.
    for (const QString &notReached : {QString("not an address"), defaultSettings().Last_IP_Address}) {
        window->close();
        state.context.settings.Last_IP_Address = notReached;
        window->show();
        EXPECT_EQ(address(), "172.16.0.3");
    }
}

TEST_F(ScanWindowTest, ClosingDuringAScanTakesLeaveOfTheGatewayAndAScanStartsAgain)
{
    open();
    QTest::mouseClick(window->Btn_StartScan, Qt::LeftButton);
    // Waits until the scanner is truly in the middle of its addresses, so that the close
    // interrupts a running scan.
    ASSERT_TRUE(processEventsUntil([this] { return progressLines().size() >= 3; }));
    window->close();
    // The window goes at once and does not wait for the gateway.
    EXPECT_FALSE(window->isVisible());
    // The gateway is taken out of analyzer mode in the background.
    ASSERT_TRUE(processEventsUntil([this] { return !window->isLeavingScan(); }));
    EXPECT_FALSE(window->scanner()->InScan());
    // Nothing may be sent after the disable command, or the gateway would still be talked to after
    // the leave.
    EXPECT_EQ(gateway.received().last().data, disableCommand);
    // The scanner thread is told to stop once the leave is over; the scan below shows that it can
    // be started again.
    EXPECT_FALSE(window->scanner()->Event_Run.isSet());

    // The same window object is opened again and must show the settings, not the scan that was
    // broken off.
    open();
    EXPECT_EQ(window->page(), 1);
    scan(1);
    EXPECT_EQ(window->VST->model()->rowCount(), 2);
}

TEST_F(ScanWindowTest, ClosedWindowStopsTheScannerOnlyAfterItsLeave)
{
    // A gateway slow to leave analyzer mode: the scanner must not stop halfway.
    bus.disableReply.reset();
    open();
    QTest::mouseClick(window->Btn_StartScan, Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([this] { return progressLines().size() >= 2; }));
    window->close();
    // Checked right after the close: the run flag is still set while the leave is going on.
    ASSERT_TRUE(window->scanner()->Event_Run.isSet());
    ASSERT_TRUE(processEventsUntil([this] { return !window->isLeavingScan(); }));
    int disables = 0;
    for (const FakeGateway::Datagram &d : gateway.received())
        disables += d.data == disableCommand ? 1 : 0;
    // Each unanswered disable command is sent again, three in all, and the flag is cleared only
    // after that. Stopping at once would have left fewer.
    EXPECT_EQ(disables, 3);
    EXPECT_FALSE(window->scanner()->Event_Run.isSet());
}

TEST_F(ScanWindowTest, WirelessFormLayoutAndPortCheck)
{
    // This form type offers the choice between wired and wireless scanning. It is set before
    // open(), because the window lays itself out when shown.
    window->Form_Type = 1;
    window->XML_Code_Dev = 18;
    open();
    EXPECT_TRUE(window->CB_ScanMethod->isVisible());
    EXPECT_FALSE(window->E_Port->isVisible());
    EXPECT_TRUE(window->CB_MBus_Baud->isVisible());
    // Entry 1 is wireless: the port and the radio channel appear, the baud rate and the
    // application reset go.
    window->CB_ScanMethod->setCurrentIndex(1);
    EXPECT_TRUE(window->E_Port->isVisible());
    EXPECT_EQ(window->E_Port->text(), "10001");
    EXPECT_FALSE(window->E_Port->isReadOnly());
    EXPECT_FALSE(window->CB_MBus_Baud->isVisible());
    EXPECT_FALSE(window->CB_Opt_App_Reset->isVisible());
    EXPECT_TRUE(window->CB_wMBus_Radio_Channel->isVisible());
    EXPECT_EQ(window->height(), 571);

    // One value too high, one below zero and one that is no number; all three get the same
    // message.
    for (const char *port : {"70000", "-1", "radio"}) {
        window->E_Port->setText(port);
        QTest::mouseClick(window->Btn_StartScan, Qt::LeftButton);
        EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{"Port must be between 0 and 65535"})
            << port;
        // The scan is refused before it starts, so the page does not change.
        EXPECT_EQ(window->page(), 1);
    }
}

TEST_F(ScanWindowTest, WirelessMeterRowsFollowTheirTelegramsAndKeepTheUsersChoices)
{
    window->Form_Type = 1;
    open();
    window->CB_ScanMethod->setCurrentIndex(1);
    // Goes straight to the wireless result page, so the rows can be checked without a scanner or a
    // radio.
    window->Form_Style(5);
    // Left with its defaults, this record is no real value; the tree shows it as Idle Filler.
    TVariable_MBus filler;
    TVariable_MBus energy;
    energy.Real_Wireless_Var = true;
    energy.ValueStr = "12";
    energy.Desc_Type_Data = "Energy";
    {
        // The scanner thread can share this list, so it is changed under its mutex. The block ends
        // before Show_Wireless_Row() is called, so the lock is not held during that call.
        QMutexLocker locker(&window->wirelessSlaves().mutex);
        TSlave_wMBus plain;
        plain.ALA_Manu_str = "ABC";
        plain.ALA_Address = 0x11;
        plain.List_Var = {filler, energy};
        TSlave_wMBus secret;
        secret.Cripted = true;
        window->wirelessSlaves().slaves = {plain, secret};
    }
    // The second meter is shown first, to see the grid grow to two rows while only one of them
    // holds a meter.
    window->Show_Wireless_Row(1);
    window->Show_Wireless_Row(7); // no such meter (an earlier scan's): nothing
    WirelessMeterGridModel &grid = window->wirelessGrid();
    ASSERT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.meterRowCount(), 1);
    // Column 0 counts from 1, so the meter at index 1 shows 2.
    EXPECT_EQ(grid.index(1, 0).data().toString(), "2");
    // Reddish for a meter whose telegrams are encrypted, greenish for a readable one, as row 0
    // shows below.
    EXPECT_EQ(grid.index(1, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 187, 185));
    EXPECT_FALSE(grid.index(1, 12).data(Qt::DecorationRole).value<QIcon>().isNull());
    window->Show_Wireless_Row(0);
    EXPECT_EQ(grid.index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(168, 255, 168));

    // A click on the row shows the meter's tree; unticking its record is kept through the
    // next telegram, which brings new records.
    QTest::mouseClick(window->ASG_Wireless->viewport(), Qt::LeftButton, {},
                      window->ASG_Wireless->visualRect(grid.index(0, 2)).center());
    QAbstractItemModel *tree = window->VST_Wireless->model();
    ASSERT_EQ(tree->rowCount(), 1);
    const QModelIndex meter = tree->index(0, 0);
    EXPECT_TRUE(meter.data().toString().startsWith("Manufacturer = ABC - Address = 00000011"));
    ASSERT_EQ(tree->rowCount(meter), 2);
    EXPECT_EQ(tree->index(0, 0, meter).data().toString(), "Idle Filler");
    // Row 1 is the energy record; the filler takes row 0.
    window->VST_Wireless->setCurrentIndex(tree->index(1, 0, meter));
    QTest::keyClick(window->VST_Wireless, Qt::Key_Space);
    EXPECT_EQ(meter.data(Qt::CheckStateRole).toInt(), Qt::PartiallyChecked);
    {
        QMutexLocker locker(&window->wirelessSlaves().mutex);
        // The tick is kept in the meter's own record and not just in the tree, so it can be
        // carried over to the next telegram.
        EXPECT_FALSE(window->wirelessSlaves().slaves[0].List_Var[1].Enable);
        // The new records come enabled by default. Without carrying the choice over,
        // Show_Wireless_Row() would bring the unticked one back.
        window->wirelessSlaves().slaves[0].List_Var = {filler, energy}; // the next telegram
    }
    window->Show_Wireless_Row(0);
    {
        QMutexLocker locker(&window->wirelessSlaves().mutex);
        EXPECT_FALSE(window->wirelessSlaves().slaves[0].List_Var[1].Enable);
        EXPECT_TRUE(window->wirelessSlaves().slaves[0].Enable);
    }

    // A double click on a plain meter opens no key dialog.
    WhenModalOpens unexpected([](QWidget *dialog) { dialog->close(); });
    doubleClick(grid.index(0, 4));
    // Row 5 does not exist, as the grid has two rows; the call must do nothing.
    window->ASG_WirelessDblClickCell(5);
    EXPECT_FALSE(unexpected.fired());
}

TEST_F(ScanWindowTest, WirelessScanListsTelegramsTakesKeysAndSavesWithoutThem)
{
    // The gateway's radio link with a Telit module inside.
    FakeGateway radioGateway;
    SimulatedRadio radio(TRadioModule::rmTelit);
    ticks = std::make_shared<DialogueTicks>();
    ticks->serve(radioGateway,
                 [&radio](const QByteArray &request) { return radio.respond(request); });
    ScannerSetup setup;
    setup.clock = ScanClock(100, ticks);
    // Port 0 lets the system pick a free local port, so the test cannot collide with another
    // program. The port picked is read from the first datagram below.
    setup.radioLocalPort = 0;
    setup.pollMsecs = 20;
    makeWindow(setup);
    window->Form_Type = 1;
    open();
    window->CB_ScanMethod->setCurrentIndex(1);
    window->E_Port->setText(QString::number(radioGateway.port()));
    QTest::mouseClick(window->Btn_StartScan, Qt::LeftButton);
    // Page 4 is the running wireless scan and page 5 its result, as pages 2 and 3 are for the
    // wired one.
    EXPECT_EQ(window->page(), 4);
    EXPECT_EQ(visibleButtons(), (QStringList{"Btn_StopScan", "Btn_AbortScan"}));
    // Used after the start and again after the key is entered: a telegram is sent only when the
    // scanner has finished setting up the module.
    const auto listening = [this] {
        return processEventsUntil(
            [this] { return window->scanner()->Step_Scan() == MBusWirelessScan::telitListening; });
    };
    ASSERT_TRUE(listening());

    // The file writes these fields in decimal: 0x12345678 becomes 305419896, 0x1B becomes 27 and
    // 0x16 becomes 22.
    const WirelessAddress secret{0x2C2D, 0x12345678, 0x1B, 0x16};
    const WirelessAddress plain{0x0477, 0x00000042, 0x01, 0x07};
    // The same sixteen bytes are typed into the key dialog below; if the two differed, the
    // telegram could not be read.
    const AesKey key = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                        0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
    const QByteArray secretTelegram =
        wmbus::datagramOf(wmbus::modeFiveFrame(secret, key), TRadioModule::rmTelit);
    // The scanner's local port was chosen at run time, so it is taken from the first datagram the
    // scanner sent.
    const quint16 scannerPort = radioGateway.received().first().fromPort;
    WirelessMeterGridModel &grid = window->wirelessGrid();
    // Sends the telegram once, then processes events until its effect shows; a telegram that is
    // lost makes the wait time out.
    const auto hear = [&](const QByteArray &datagram, const std::function<bool()> &done) {
        radioGateway.send(datagram, QHostAddress::LocalHost, scannerPort);
        return processEventsUntil(done);
    };
    ASSERT_TRUE(hear(secretTelegram, [&grid] { return grid.meterRowCount() == 1; }));
    ASSERT_TRUE(hear(wmbus::datagramOf(wmbus::plainFrame(plain), TRadioModule::rmTelit),
                     [&grid] { return grid.meterRowCount() == 2; }));
    // Rows follow the order in which the meters were first heard, so row 0 is the encrypted one.
    EXPECT_TRUE(grid.isCrypted(0));
    EXPECT_FALSE(grid.isCrypted(1));
    EXPECT_EQ(grid.index(0, 8).data().toString(), "12345678");
    EXPECT_EQ(grid.index(1, 11).data().toString(), "-82");

    // The key of the encrypted meter, typed into the dialog its row opens.
    // The dialog opens at the mouse, kept inside the window near its corner.
    const QRect client(window->mapToGlobal(QPoint(0, 0)), window->size());
    // So close to the corner the dialog would stick out if opened at the mouse. Moved inside, its
    // corner must meet the window's, as checked below.
    QCursor::setPos(client.bottomRight() - QPoint(5, 5));
    QRect keyPlace;
    WhenModalOpens onKey([&keyPlace](QWidget *dialog) {
        keyPlace = dialog->geometry();
        auto *edit = dialog->findChild<QLineEdit *>("E_Key");
        QTest::keyClicks(edit, "0123456789abcdeffedcba9876543210");
        QTest::mouseClick(dialog->findChild<QPushButton *>("Btn_OK"), Qt::LeftButton);
    });
    doubleClick(grid.index(0, 3));
    ASSERT_TRUE(onKey.fired());
    EXPECT_EQ(keyPlace.bottomRight(), client.bottomRight());
    // The dialog keeps no trace of the key once it is closed.
    EXPECT_EQ(keyDialog.E_Key->text(), "");
    // Right after the dialog the scanner may still be in the listening step from before. Waiting
    // for this register first makes sure the key has been taken up, so the listening() that
    // follows is the new one.
    ASSERT_TRUE(processEventsUntil([&radio] { return radio.registers.value(485) == 0x10; }));
    ASSERT_TRUE(listening());
    // Its next telegram is read with the key.
    ASSERT_TRUE(hear(secretTelegram, [&grid] { return !grid.isCrypted(0); }));
    QTest::mouseClick(window->ASG_Wireless->viewport(), Qt::LeftButton, {},
                      window->ASG_Wireless->visualRect(grid.index(0, 3)).center());
    // Records under the meter show that the telegram was really decoded, beyond the mark in the
    // grid having changed.
    EXPECT_GT(window->VST_Wireless->model()->rowCount(window->VST_Wireless->model()->index(0, 0)),
              0);

    QTest::mouseClick(window->Btn_StopScan, Qt::LeftButton);
    ASSERT_TRUE(waitForPage(5));
    // A radio scan takes its leave with a command of its own, different from the one used after a
    // wired scan.
    EXPECT_EQ(radioGateway.received().last().data, "Korvan_Disable_Configuration_Mode");
    // Device code 11 offers the per-meter save on the wireless result page.
    EXPECT_EQ(visibleButtons(), (QStringList{"Btn_NewScan", "Btn_SaveConf", "Btn_SaveConfManual"}));
    QTest::mouseClick(window->Btn_SaveConf, Qt::LeftButton);
    const QByteArray file = savedFile();
    EXPECT_EQ(file.count("<Nodo "), 2);
    EXPECT_TRUE(file.contains("wMBus_Add=\"305419896\" wMBus_Ver=\"27\" wMBus_DevType=\"22\" "
                              "wMBus_En_Key=\"1\""))
        << file.toStdString();
    // Looks for the first half of the key, in upper case, so that neither spelling of the digits
    // can slip through.
    EXPECT_FALSE(file.toUpper().contains("0123456789ABCDEF")) << "no key in the file";
}

TEST(InsertKeyWireless, KeyIsCheckedAndNeverShownAgain)
{
    // There is no fixture here, so the texts are loaded before the dialog is made and the test
    // mode of the message boxes is switched on and off by hand.
    Load_Default_Texts();
    MessageBoxes::setTestMode(true);
    TFInsertKeyWireless dialog;
    dialog.show();
    struct Case
    {
        const char *typed;
        const char *error; // empty: accepted
    };
    // In order: 31 characters, 32 with one that is no hex digit, and a correct key in lower case.
    // Refused keys leave the dialog open for the next case.
    const Case cases[] = {
        {"0123456789ABCDEF0123456789ABCDE",
         "Error!! The Key must contain 16 bytes (32 characters in HEX)"},
        {"0123456789ABCDEF0123456789ABCDEG",
         "Error!! Acceptable characters are from 0 to 9 and from A to F"},
        {"0123456789abcdef0123456789abcdef", ""},
    };
    for (const Case &c : cases) {
        dialog.E_Key->setText(QString());
        // Typed key by key, so that the text passes through the field's own input handling, which
        // setText() would go round.
        QTest::keyClicks(dialog.E_Key, c.typed);
        QTest::mouseClick(dialog.Btn_OK, Qt::LeftButton);
        const QStringList shown = MessageBoxes::takeShownTexts();
        if (*c.error) {
            EXPECT_EQ(shown, QStringList{c.error});
            EXPECT_TRUE(dialog.isVisible());
        } else {
            EXPECT_TRUE(shown.isEmpty());
            EXPECT_FALSE(dialog.isVisible());
        }
    }
    EXPECT_EQ(dialog.E_Key->text(), "");
    dialog.E_Key->undo();
    EXPECT_EQ(dialog.E_Key->text(), "") << "no undo brings the key back";
    // The key is taken after the dialog has closed and its field is empty, so it has been stored
    // apart from the text.
    const std::optional<AesKey> key = dialog.takeKey();
    ASSERT_TRUE(key);
    // First and last byte show that the digits are read in pairs from the left: 01 comes first, EF
    // last.
    EXPECT_EQ((*key)[0], 0x01);
    EXPECT_EQ((*key)[15], 0xEF);
    EXPECT_FALSE(dialog.takeKey()) << "handed over once";

    dialog.show();
    QTest::keyClicks(dialog.E_Key, "ab");
    // Small letters turn into capitals while they are typed.
    EXPECT_EQ(dialog.E_Key->text(), "AB");
    QTest::mouseClick(dialog.Btn_Cancel, Qt::LeftButton);
    EXPECT_EQ(dialog.E_Key->text(), "");
    // Cancel gives no key, neither the half-typed one nor the one accepted earlier.
    EXPECT_FALSE(dialog.takeKey());
    MessageBoxes::setTestMode(false);
}

TEST_F(ScanWindowTest, LanguageChangeRefillsTheListsAndTexts)
{
    window->Form_Type = 1;
    open();
    // Both lists are moved off their first entry, so that the reset by the language change can be
    // seen.
    window->CB_ScanBy->setCurrentIndex(1);
    window->CB_ScanMethod->setCurrentIndex(1);
    setUiText(1203, "Suchen nach");
    setUiText(1232, "Kabel");
    setUiText(1300, "Schluessel");
    setUiText(1504, "Zaehler");
    // The dialogs are told separately; the window does not pass the change on to them here.
    for (LangWindow *w : std::initializer_list<LangWindow *>{window.get(), &keyDialog,
                                                             &startAddresses, &startRegister})
        w->Set_Lang();
    EXPECT_EQ(window->L_ScanBy->text(), "Suchen nach");
    // Refilling the list puts it back on its first entry, the wired one, now in its new wording.
    EXPECT_EQ(window->CB_ScanMethod->currentText(), "Kabel");
    EXPECT_EQ(window->CB_ScanBy->currentIndex(), 0);
    EXPECT_EQ(window->CB_HardwareType->currentIndex(), 0);
    EXPECT_FALSE(window->E_Port->isVisible()) << "the settings follow the wired choice";
    EXPECT_EQ(keyDialog.L_InsKey->text(), "Schluessel");
    EXPECT_EQ(startAddresses.grid().headerText(0), "Zaehler");
    // Texts that were not replaced keep their wording through the change.
    EXPECT_EQ(window->L_SW_Code->text(), "SCAN & DECODE");
    EXPECT_EQ(startRegister.L_SW_Code->text(), "SCAN & DECODE");
}

TEST(ScanDecodeGeometry, EveryNamedControlExists)
{
    // Without the fixture, the global settings are guarded by this object for the length of the
    // test.
    const ScopedGlobals globals;
    QTemporaryDir dir;
    ProgramState state = plantState(mbusGateway(), dir.path());
    Load_Default_Texts();
    TFScanDecode window(state);
    TFInsertKeyWireless key;
    TFScanModbusStart start(state);
    TFModbusStartAdd_SD addresses(state);
    // applyGeometry() gives back what it could not place, so an empty result means that each entry
    // of the table found its control.
    EXPECT_TRUE(applyGeometry(&window, TFScanDecode::geometry()).isEmpty());
    EXPECT_TRUE(applyGeometry(&key, TFInsertKeyWireless::geometry()).isEmpty());
    EXPECT_TRUE(applyGeometry(&start, TFScanModbusStart::geometry()).isEmpty());
    EXPECT_TRUE(applyGeometry(&addresses, TFModbusStartAdd_SD::geometry()).isEmpty());
    EXPECT_EQ(window.scanner(), nullptr) << "the scanner starts with the first showing";
}

} // namespace
