#include "device/UBootTCP.h"
#include "device/UpdateLock.h"

#include "shared/MessageBoxes.h"
#include "shared/RunLock.h"

#include "Contrast.h"
#include "FakeEchoProbe.h"
#include "FakeUpdater.h"
#include "GlobalsFixture.h"
#include "ProductTypes.h"
#include "ProgramStates.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/wait.h>

using namespace std::chrono_literals;

namespace {

// An updater that runs the shell script body.
QString installUpdater(const QString &folder, const QString &name, const QByteArray &body)
{
    const QString path = folder + QLatin1Char('/') + name;
    writeAll(path, "#!/bin/sh\n" + body + "\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Notes its process ID beside itself and runs until a file named as it plus ".go" appears.
const QByteArray runsUntilReleased =
    "echo $$ > \"$0.pid\"\nwhile [ ! -e \"$0.go\" ]; do sleep 0.05; done";

// Notes each start in a file named as it plus ".starts", then runs as runsUntilReleased.
const QByteArray countsItsStarts = "echo started >> \"$0.starts\"\n" + runsUntilReleased;

// A double click's time long enough that a busy machine still lands both clicks, and both
// keys, within it.
[[nodiscard]] auto slowDoubleClicks()
{
    QStyleHints *hints = QGuiApplication::styleHints();
    const int before = hints->mouseDoubleClickInterval();
    hints->setMouseDoubleClickInterval(2000);
    return qScopeGuard([hints, before] { hints->setMouseDoubleClickInterval(before); });
}

// Whether text is pattern, where each "#" in pattern stands for a count of seconds.
bool matchesWithSeconds(const QString &text, const QString &pattern)
{
    QString expression = QRegularExpression::escape(pattern);
    expression.replace(QLatin1String("\\#"), QLatin1String("[0-9]+"));
    return QRegularExpression(QRegularExpression::anchoredPattern(expression)).match(text).hasMatch();
}

// Answers every request at once, or never.
class BootTCPTest : public WindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Blanks and quotes in the paths reach the updater as they are.
        m_state = stateOn(7, m_dir.filePath("Tessaline \"Test\" it's"), "Plant 1");
        m_state.context.settings.Last_IP_Address = QStringLiteral("192.168.2.205");
        QDir().mkpath(projectDir() + "/bin");
        for (const ProductInfo &product : productRows())
            installFirmwareImages(masterDir(), product);
    }

    // The same configuration, of another product type.
    void useType(int type)
    {
        ASSERT_NE(productInfo(type), nullptr);
        m_state.context.product = productInfo(type);
        m_state.configuration = m_state.context.configurationNamed("Plant 1");
    }

    QString exeDir() const { return m_state.context.workspace.Exe_Dir; }
    QString masterDir() const { return m_state.context.workspace.Master_Dir; }
    QString projectDir() const { return m_state.configuration.Project_Dir; }
    QString parGen() const { return m_state.configuration.File_ParGen; }
    QString &lastAddress() { return m_state.context.settings.Last_IP_Address; }

    // A dialog whose check asks a fake device and moves a fake clock by 250 ms a step; with
    // sendError, the system refuses to send the device anything.
    std::unique_ptr<TFBootTCP> makeDialog(bool deviceAnswers, int sendError = 0)
    {
        auto dialog = std::make_unique<TFBootTCP>(m_state);
        dialog->checkSeams() = {
            .probeFactory =
                [this, deviceAnswers, sendError] {
                    return std::make_unique<FakeEchoProbe>(deviceAnswers, &probesOpened,
                                                           sendError);
                },
            .clock = [this] { return now; },
            .idle = [this] { now += 250; },
        };
        dialog->show();
        // The keys and the focus are those of the active window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get(), generousWaitMs));
        return dialog;
    }

    // Runs the check to its end, the window served meanwhile.
    static void check(TFBootTCP &d)
    {
        d.Btn_Ping->click();
        ASSERT_TRUE(QTest::qWaitFor([&d] { return !d.isChecking(); }, generousWaitMs));
    }

    // Starts the updater and waits until the dialog says how it ended.
    static void runUpdate(TFBootTCP &d)
    {
        d.Btn_Update->click();
        ASSERT_TRUE(QTest::qWaitFor([&d] { return !d.isWaiting(); }, generousWaitMs));
    }

    // The dialog's panel: its headline, then its details.
    static QString message(TFBootTCP &d)
    {
        return d.L_Message->text() + '\n' + d.M_Message->toPlainText();
    }

    QString bankFilesLine() const
    {
        return QStringLiteral("The bank files were written to %1/bin.").arg(projectDir());
    }

    static bool onOptionsPage(TFBootTCP &d)
    {
        return d.CB_Firmware->isVisible() && d.Btn_Update->isVisible() && !d.E_IP1->isVisible() &&
               !d.Btn_Next->isVisible();
    }

    // Page 2 once the updater was started: its run in place of the choices.
    static bool onRunPage(TFBootTCP &d)
    {
        return d.P_Message->isVisible() && d.Btn_Update->isVisible() && !d.CB_Firmware->isVisible()
               && !d.E_IP1->isVisible();
    }

    QStringList edits(TFBootTCP &d) const
    {
        return {d.E_IP1->text(), d.E_IP2->text(), d.E_IP3->text(), d.E_IP4->text()};
    }

    // Until the buttons of the page just shown take clicks.
    static void waitUntilArmed(TFBootTCP &d)
    {
        ASSERT_TRUE(QTest::qWaitFor([&d] { return !d.isArming(); }, generousWaitMs));
    }

    // Checks the device and goes to the options page, whose buttons then take clicks.
    void checkAndNext(TFBootTCP &d)
    {
        ASSERT_NO_FATAL_FAILURE(check(d));
        ASSERT_TRUE(d.Esegui_Ping);
        d.Btn_Next->click();
        ASSERT_TRUE(onOptionsPage(d));
        ASSERT_NO_FATAL_FAILURE(waitUntilArmed(d));
    }

    // Back, once the page's buttons take clicks.
    static void back(TFBootTCP &d)
    {
        ASSERT_NO_FATAL_FAILURE(waitUntilArmed(d));
        ASSERT_TRUE(d.Btn_Back->isEnabled());
        d.Btn_Back->click();
        ASSERT_NO_FATAL_FAILURE(waitUntilArmed(d));
    }

    void setChoices(TFBootTCP &d, bool fw, bool fr, bool pw, bool pr)
    {
        d.CB_Firmware->setChecked(fw);
        d.CB_Read_Firm->setChecked(fr);
        d.CB_Conf->setChecked(pw);
        d.CB_Read_Conf->setChecked(pr);
    }

    QTemporaryDir m_dir;
    ProgramState m_state;
    qint64 now = 0;
    QList<uint32_t> probesOpened;
};

TEST_F(BootTCPTest, LayoutNamesAndTexts)
{
    TFBootTCP dialog(m_state);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("FBootTCP"));
    EXPECT_EQ(applyGeometry(&dialog, TFBootTCP::geometry()), QStringList());
    EXPECT_EQ(dialog.size(), QSize(350, 233));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Update Firmware from Etherner (UDP)"));
    EXPECT_EQ(dialog.L_SW_Code->text(), QStringLiteral("CFG-PnNmea"));
    EXPECT_EQ(dialog.L_SW_Code->font().pointSize(), 24);
    EXPECT_EQ(dialog.L_SW_Desc->text(), QStringLiteral("Update Firmware from Etherner (UDP)"));
    EXPECT_EQ(dialog.L_IP_Address->text(), QStringLiteral("Insert the IP Address of GW-PnNmea"));
    EXPECT_EQ(dialog.Btn_Update->text(), QStringLiteral("Execute update firmware"));
    for (QCheckBox *box :
         {dialog.CB_Firmware, dialog.CB_Read_Firm, dialog.CB_Conf, dialog.CB_Read_Conf})
        EXPECT_TRUE(box->isChecked());

    useType(2004);
    TFBootTCP edition(m_state);
    EXPECT_EQ(edition.L_SW_Code->font().pointSize(), 18);
    edition.show();
    EXPECT_EQ(edition.L_IP_Address->text(),
              QStringLiteral("Insert the IP Address of XL-NW193MDT-311913"));
}

TEST_F(BootTCPTest, ShowingTakesTheStoredAddressOnlyWhenValid)
{
    TFBootTCP dialog(m_state);
    dialog.show();
    EXPECT_EQ(edits(dialog), QStringList({"192", "168", "2", "205"}));
    dialog.hide();
    for (const char *stored : {"192.168.2", "10.0.0.256", "a.b.c.d", ""}) {
        SCOPED_TRACE(stored);
        lastAddress() = QString::fromLatin1(stored);
        dialog.show();
        EXPECT_EQ(edits(dialog), QStringList({"192", "168", "2", "205"}));
        dialog.hide();
    }
    lastAddress() = QStringLiteral(" 10 . 0 .0.7 ");
    dialog.show();
    EXPECT_EQ(edits(dialog), QStringList({"10", "0", "0", "7"}));
}

TEST_F(BootTCPTest, DotMovesToTheNextOctet)
{
    auto dialog = makeDialog(true);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get(), generousWaitMs));
    const std::pair<QLineEdit *, QLineEdit *> moves[] = {{dialog->E_IP1, dialog->E_IP2},
                                                         {dialog->E_IP2, dialog->E_IP3},
                                                         {dialog->E_IP3, dialog->E_IP4}};
    for (const auto &[from, to] : moves) {
        SCOPED_TRACE(from->objectName().toStdString());
        from->setFocus();
        from->setText("2");
        from->end(false);
        QTest::keyClick(from, '.');
        EXPECT_EQ(from->text(), QStringLiteral("2"));
        EXPECT_TRUE(to->hasFocus());
    }
    dialog->E_IP4->setText("205");
    dialog->E_IP4->end(false);
    QTest::keyClick(dialog->E_IP4, '.');
    EXPECT_EQ(dialog->E_IP4->text(), QStringLiteral("205."));
}

TEST_F(BootTCPTest, NextIsEnabledOnlyAfterTheDeviceWasFound)
{
    auto silent = makeDialog(false);
    EXPECT_FALSE(silent->Btn_Next->isEnabled());

    // After a check that found nothing.
    ASSERT_NO_FATAL_FAILURE(check(*silent));
    EXPECT_EQ(silent->LPing->text(), QStringLiteral("Device Not Found!"));
    // Red, and readable on the window's colour.
    const QPalette notFound = silent->LPing->palette();
    EXPECT_EQ(notFound.color(QPalette::WindowText).hue(), 0);
    EXPECT_GE(contrast(notFound.color(QPalette::WindowText), notFound.color(QPalette::Window)), 4.5);
    EXPECT_GT(now, 10000);
    EXPECT_FALSE(silent->Btn_Next->isEnabled());
    EXPECT_FALSE(onOptionsPage(*silent));
    EXPECT_EQ(lastAddress(), QStringLiteral("192.168.2.205"));

    // An address that is none: nothing is sent.
    auto answering = makeDialog(true);
    probesOpened.clear();
    answering->E_IP4->setText("300");
    ASSERT_NO_FATAL_FAILURE(check(*answering));
    EXPECT_EQ(answering->LPing->text(), QStringLiteral("Error!!! Check the Ip Address"));
    EXPECT_EQ(answering->LPing->palette().color(QPalette::WindowText),
              notFound.color(QPalette::WindowText));
    EXPECT_TRUE(probesOpened.isEmpty());
    EXPECT_FALSE(answering->Btn_Next->isEnabled());

    // Found, then the address edited: the device found is not the one typed.
    answering->E_IP4->setText("205");
    ASSERT_NO_FATAL_FAILURE(check(*answering));
    EXPECT_EQ(answering->LPing->text(), QStringLiteral("Device Found!"));
    EXPECT_TRUE(answering->Btn_Next->isEnabled());
    QTest::keyClicks(answering->E_IP4, "6");
    EXPECT_FALSE(answering->Esegui_Ping);
    EXPECT_FALSE(answering->Btn_Next->isEnabled());
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
}

// A sound address the system has no route to: the system's reason, with the address, and
// what to check, in the dialog; not the words for an address that cannot be.
TEST_F(BootTCPTest, AddressWithoutARouteShowsTheSystemsReason)
{
    auto dialog = makeDialog(true, ENETUNREACH);
    dialog->E_IP1->setText("10");
    dialog->E_IP2->setText("1");
    dialog->E_IP3->setText("2");
    dialog->E_IP4->setText("3");
    ASSERT_NO_FATAL_FAILURE(check(*dialog));
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
    EXPECT_EQ(dialog->L_PingHint->text(),
              QStringLiteral("Cannot send an echo request to 10.1.2.3: Network is unreachable\n"
                             "Check this computer's network settings: its address, network mask "
                             "and routes must lead to 10.1.2.3."));
    // The reason is read whole: the hint's room holds every line of it.
    EXPECT_TRUE(dialog->L_PingHint->isVisible());
    EXPECT_GE(dialog->L_PingHint->height(),
              dialog->L_PingHint->heightForWidth(dialog->L_PingHint->width()));
    EXPECT_LE(dialog->L_PingHint->geometry().bottom(), dialog->P_Button->y());
    EXPECT_EQ(dialog->LPing->text(), QString());
    EXPECT_FALSE(dialog->Btn_Next->isEnabled());
    EXPECT_FALSE(dialog->Esegui_Ping);
    EXPECT_TRUE(dialog->Btn_Ping->isEnabled());
}

TEST_F(BootTCPTest, FoundDeviceLeadsToTheOptionsAndIsRemembered)
{
    auto dialog = makeDialog(true);
    dialog->E_IP1->setText(" 010");
    dialog->E_IP2->setText("0");
    dialog->E_IP3->setText("0");
    dialog->E_IP4->setText("1 ");
    ASSERT_NO_FATAL_FAILURE(check(*dialog));
    EXPECT_EQ(dialog->LPing->text(), QStringLiteral("Device Found!"));
    // Green, and readable on the window's colour.
    const QPalette found = dialog->LPing->palette();
    EXPECT_EQ(found.color(QPalette::WindowText).hue(), 120);
    EXPECT_GE(contrast(found.color(QPalette::WindowText), found.color(QPalette::Window)), 4.5);
    EXPECT_LT(now, 1000);
    dialog->Btn_Next->click();
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
    EXPECT_TRUE(onOptionsPage(*dialog));
    // The address that answered, as the updater and the settings file will see it.
    EXPECT_EQ(lastAddress(), QStringLiteral("10.0.0.1"));

    // The choices stay for the run; each showing starts on page 1 again.
    dialog->CB_Read_Conf->setChecked(false);
    dialog->hide();
    dialog->show();
    EXPECT_FALSE(onOptionsPage(*dialog));
    EXPECT_FALSE(dialog->Esegui_Ping);
    EXPECT_TRUE(dialog->LPing->text().isEmpty());
    EXPECT_FALSE(dialog->CB_Read_Conf->isChecked());
    EXPECT_TRUE(dialog->CB_Firmware->isChecked());
}

// A device that never answers keeps the check going for 10 s; the dialog says what it checks,
// keeps Next shut and lets the user leave at once, whichever way they leave.
TEST_F(BootTCPTest, LeavingDuringTheCheckOfASilentPeerEndsItAtOnce)
{
    struct Case
    {
        const char *name;
        std::function<void(TFBootTCP &)> leave;
    };
    const Case cases[] = {
        {"Cancel", [](TFBootTCP &d) { QTest::mouseClick(d.Btn_Cancel, Qt::LeftButton); }},
        {"Escape", [](TFBootTCP &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](TFBootTCP &d) { d.close(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TFBootTCP dialog(m_state);
        // The real clock: nothing here moves time on for the check.
        dialog.checkSeams().probeFactory = [this] {
            return std::make_unique<FakeEchoProbe>(false, &probesOpened);
        };
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, generousWaitMs));
        dialog.Btn_Ping->click();
        // The check runs from the event loop, which goes on serving the window.
        QApplication::processEvents();
        EXPECT_EQ(dialog.LPing->text(), QStringLiteral("Checking 192.168.2.205... 0 s"));
        EXPECT_TRUE(dialog.isChecking());
        EXPECT_FALSE(dialog.Btn_Next->isEnabled());
        EXPECT_FALSE(dialog.Btn_Ping->isEnabled());
        EXPECT_TRUE(dialog.Btn_Cancel->isEnabled());

        QElapsedTimer leaving;
        leaving.start();
        c.leave(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(dialog.isChecking());
        EXPECT_LT(leaving.elapsed(), 1000);
        EXPECT_FALSE(dialog.Esegui_Ping);
    }
}

TEST_F(BootTCPTest, UpdateStartsTheCommandLineUpdaterWithTheChoices)
{
    const QString program = installFakeUpdater(exeDir(), "TCP_PnNmea_Update.exe");
    auto dialog = makeDialog(true);
    checkAndNext(*dialog);
    ASSERT_NO_FATAL_FAILURE(runUpdate(*dialog));
    const QString image = masterDir() + "/simPnNmea.sim";
    const QString bin = projectDir() + "/bin";
    EXPECT_EQ(recordedArguments(program),
              QStringList({"192.168.2.205", "2007", "FW", "FR", "PW", "PR", image, bin}));
    // In the workspace that holds it, wherever the program was started.
    EXPECT_EQ(recordedWorkingDirectory(program), QFileInfo(exeDir()).canonicalFilePath());

    // Back to the choices, only the read-back boxes; the dialog may start again.
    EXPECT_TRUE(onRunPage(*dialog));
    ASSERT_NO_FATAL_FAILURE(back(*dialog));
    EXPECT_TRUE(onOptionsPage(*dialog));
    setChoices(*dialog, false, true, false, true);
    ASSERT_NO_FATAL_FAILURE(runUpdate(*dialog));
    EXPECT_EQ(recordedArguments(program),
              QStringList({"192.168.2.205", "2007", "NO", "FR", "NO", "PR", image, bin}));
    EXPECT_TRUE(onRunPage(*dialog));
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());

    // Back twice leads to the address, where Next still leads on to the device found.
    ASSERT_NO_FATAL_FAILURE(back(*dialog));
    ASSERT_NO_FATAL_FAILURE(back(*dialog));
    EXPECT_TRUE(dialog->E_IP1->isVisible());
    EXPECT_TRUE(dialog->Btn_Next->isEnabled());
}

TEST_F(BootTCPTest, UpdateWritesTheJobFileAndStartsItsUpdater)
{
    useType(18);
    const QString program = installFakeUpdater(exeDir(), "Ethernet_Update.exe");
    ASSERT_TRUE(writeAll(parGen(), "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>"));
    auto dialog = makeDialog(true);
    checkAndNext(*dialog);
    setChoices(*dialog, false, false, false, false);
    ASSERT_NO_FATAL_FAILURE(runUpdate(*dialog));
    EXPECT_TRUE(fakeUpdaterRan(program));
    EXPECT_EQ(recordedArguments(program), QStringList());
    // Beside its job file, wherever the program was started.
    EXPECT_EQ(recordedWorkingDirectory(program), QFileInfo(exeDir()).canonicalFilePath());
    const QByteArray job = readAll(exeDir() + "/Ethernet_Update.xml");
    EXPECT_TRUE(job.contains("<IP_Address_Dev>192.168.2.205</IP_Address_Dev>"));
    EXPECT_TRUE(job.contains("<Operations/>"));
    EXPECT_EQ(dialog->map_type_ModMSnmp, 0);
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
}

TEST_F(BootTCPTest, FailuresAreShownInTheDialogAndStartNothing)
{
    struct Case
    {
        const char *name;
        int type;
        std::function<void(const QString &exeDir)> breakIt;
        const char *errorNames;
    };
    const Case cases[] = {
        {"missing updater", 7,
         [](const QString &exe) { QFile::remove(exe + "/TCP_PnNmea_Update.exe"); },
         "TCP_PnNmea_Update.exe"},
        {"unwritable job file", 4,
         [](const QString &exe) { QDir().mkpath(exe + "/Ethernet_Update.xml"); },
         "Ethernet_Update.xml"},
        {"unreadable ParGen.xml", 16, [this](const QString &) { writeAll(parGen(), "<Par_Gen>"); },
         "ParGen.xml"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        useType(c.type);
        QDir(exeDir() + "/Ethernet_Update.xml").removeRecursively();
        QFile::remove(parGen());
        const QString nmea = installFakeUpdater(exeDir(), "TCP_PnNmea_Update.exe");
        const QString ethernet = installFakeUpdater(exeDir(), "Ethernet_Update.exe");
        c.breakIt(exeDir());
        auto dialog = makeDialog(true);
        checkAndNext(*dialog);
        ASSERT_NO_FATAL_FAILURE(runUpdate(*dialog));
        EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
        const QString shown = message(*dialog);
        EXPECT_TRUE(shown.startsWith(QStringLiteral("The update could not start.\n")))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(QLatin1String(c.errorNames))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(bankFilesLine())) << shown.toStdString();
        EXPECT_FALSE(fakeUpdaterRan(nmea));
        EXPECT_FALSE(fakeUpdaterRan(ethernet));
    }
}

// However the updater ends, the dialog says so in its own panel, with the status, what the
// updater printed and where the bank files are; a wait past the limit or left by the user
// leaves the updater running.
TEST_F(BootTCPTest, TheUpdatersOutcomeIsShownInTheDialog)
{
    const QString name = QStringLiteral("TCP_PnNmea_Update.exe");
    struct Case
    {
        const char *name;
        QByteArray script; // empty: a file that cannot be executed
        std::chrono::milliseconds limit;
        bool stopWaiting;
        QString headline;
        QString output;
        bool runsOn;
        bool started = true;
    };
    const Case cases[] = {
        {"status 0", "exit 0", 150s, false,
         "The update has finished: TCP_PnNmea_Update.exe ended with status 0.", "", false},
        {"status 3 with its output", "echo 'Device 192.168.2.205 refused the image' >&2; exit 3",
         150s, false, "The update failed: TCP_PnNmea_Update.exe ended with status 3.",
         "Device 192.168.2.205 refused the image", false},
        {"killed by a signal", "echo erasing; kill -KILL $$", 150s, false,
         "The update did not finish: TCP_PnNmea_Update.exe was ended by signal 9 (Killed).",
         "erasing", false},
        {"past the limit", runsUntilReleased, 300ms, false,
         "TCP_PnNmea_Update.exe is still running after 0.3 s. It goes on by itself; whether the "
         "update worked cannot be told here.",
         "", true},
        {"the user stops waiting", runsUntilReleased, 150s, true,
         "No longer waiting for TCP_PnNmea_Update.exe after # s. It goes on by itself; whether "
         "the update worked cannot be told here.",
         "", true},
        {"not started", "", 150s, false,
         QStringLiteral("The update could not start.\nCannot start %1/%2: Permission denied")
             .arg(exeDir(), name),
         "", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString program = installUpdater(exeDir(), name, c.script);
        QFile::remove(program + ".go");
        QFile::remove(program + ".pid");
        if (c.script.isEmpty())
            QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner);
        auto dialog = makeDialog(true);
        dialog->setWaitLimit(c.limit);
        checkAndNext(*dialog);
        dialog->Btn_Update->click();
        if (c.stopWaiting) {
            // The time against the limit while it runs; the rest of the dialog waits with it.
            ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(program + ".pid"); },
                                        generousWaitMs));
            EXPECT_TRUE(matchesWithSeconds(message(*dialog),
                                           "Waiting for TCP_PnNmea_Update.exe: # s of at most 150 "
                                           "s.\n" + bankFilesLine()))
                << message(*dialog).toStdString();
            EXPECT_TRUE(dialog->Btn_StopWait->isVisible());
            EXPECT_FALSE(dialog->Btn_Update->isEnabled());
            EXPECT_FALSE(dialog->Btn_Back->isEnabled());
            QTest::mouseClick(dialog->Btn_StopWait, Qt::LeftButton);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isWaiting(); }, generousWaitMs));

        QString expected = c.headline + "\n" + bankFilesLine();
        if (!c.output.isEmpty())
            expected += "\nWhat TCP_PnNmea_Update.exe wrote:\n" + c.output;
        EXPECT_TRUE(matchesWithSeconds(message(*dialog), expected))
            << message(*dialog).toStdString();
        EXPECT_TRUE(onRunPage(*dialog));
        EXPECT_FALSE(dialog->Btn_StopWait->isVisible());
        // Writing the device again takes Back to the choices; the dialog is done with.
        EXPECT_FALSE(dialog->Btn_Update->isEnabled());
        EXPECT_TRUE(dialog->Btn_Back->isEnabled());
        EXPECT_EQ(dialog->Btn_Cancel->text(), c.started ? QStringLiteral("Close")
                                                        : QStringLiteral("Cancel"));
        EXPECT_TRUE(dialog->isAncestorOf(QApplication::focusWidget()));
        EXPECT_NE(QApplication::focusWidget(), dialog->Btn_Cancel);
        EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
        ASSERT_NO_FATAL_FAILURE(back(*dialog));
        EXPECT_TRUE(onOptionsPage(*dialog));
        EXPECT_TRUE(dialog->Btn_Update->isEnabled());
        EXPECT_TRUE(dialog->Btn_Update->isDefault());

        if (c.runsOn) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(program + ".pid"); },
                                        generousWaitMs));
            const auto pid = static_cast<pid_t>(readAll(program + ".pid").trimmed().toLongLong());
            ASSERT_GT(pid, 0);
            // The dialog no longer reaps it: the test does, once it has let it end.
            EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), 0) << "the updater was stopped";
            writeAll(program + ".go", "");
            EXPECT_TRUE(QTest::qWaitFor([pid] { return ::waitpid(pid, nullptr, WNOHANG) == pid; },
                                        generousWaitMs));
        }
    }
}

// An open dialog holds nothing; the dialog holds the workspace and the bank files for as
// long as its updater runs, and meets another update's hold with the holder's name.
TEST_F(BootTCPTest, TheDialogHoldsTheUpdateLockOnlyWhileItsUpdaterRuns)
{
    useType(4);
    const QString bin = projectDir() + "/bin";
    const QString program = installUpdater(exeDir(), "Ethernet_Update.exe", runsUntilReleased);
    auto dialog = makeDialog(true);
    checkAndNext(*dialog);
    {
        UpdateLock other;
        QString error;
        EXPECT_TRUE(other.lock(productRow(4), exeDir(), bin, &error)) << error.toStdString();
    }

    dialog->Btn_Update->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(program + ".pid"); }, generousWaitMs));
    {
        UpdateLock other;
        QString error;
        EXPECT_FALSE(other.lock(productRow(4), exeDir(), bin, &error));
        EXPECT_EQ(error, QStringLiteral("Another update is running in this workspace (process %1). "
                                        "Give each device its own --workspace to update devices "
                                        "side by side.")
                             .arg(QCoreApplication::applicationPid()));
    }
    writeAll(program + ".go", "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isWaiting(); }, generousWaitMs));
    {
        UpdateLock other;
        QString error;
        EXPECT_TRUE(other.lock(productRow(4), exeDir(), bin, &error)) << error.toStdString();
    }

    // Another update holds the workspace: the dialog names it and starts nothing.
    QFile::remove(program + ".pid");
    RunLock other(exeDir() + "/Ethernet_Update.xml.lock");
    ASSERT_EQ(other.lock(0ms, nullptr), RunLock::Result::Locked);
    ASSERT_NO_FATAL_FAILURE(back(*dialog));
    dialog->Btn_Update->click();
    EXPECT_FALSE(dialog->isWaiting());
    EXPECT_EQ(message(*dialog),
              QStringLiteral("The update could not start.\nAnother update is running in this "
                             "workspace (process %1). Try again once it has ended.\n")
                      .arg(QCoreApplication::applicationPid())
                  + bankFilesLine());
    EXPECT_FALSE(QFile::exists(program + ".pid"));
}

// A silent peer: the check counts its seconds as it waits, then says what to check.
TEST_F(BootTCPTest, CheckOfASilentPeerCountsItsSecondsAndEndsWithWhatToCheck)
{
    auto dialog = makeDialog(false);
    QStringList shown;
    dialog->checkSeams().idle = [&] {
        if (shown.isEmpty() || shown.last() != dialog->LPing->text())
            shown.append(dialog->LPing->text());
        now += 250;
    };
    ASSERT_NO_FATAL_FAILURE(check(*dialog));
    QStringList counted;
    for (int second = 0; second <= 10; ++second)
        counted.append(QStringLiteral("Checking 192.168.2.205... %1 s").arg(second));
    EXPECT_EQ(shown, counted);
    EXPECT_EQ(dialog->LPing->text(), QStringLiteral("Device Not Found!"));
    EXPECT_EQ(dialog->L_PingHint->text(),
              QStringLiteral("Check that the device is switched on and cabled, that its address is "
                             "192.168.2.205, and that this computer has an address in the same "
                             "network."));
    EXPECT_TRUE(dialog->L_PingHint->isVisible());
    // Found at last: the hint goes.
    dialog->checkSeams().probeFactory = [this] {
        return std::make_unique<FakeEchoProbe>(true, &probesOpened);
    };
    ASSERT_NO_FATAL_FAILURE(check(*dialog));
    EXPECT_EQ(dialog->LPing->text(), QStringLiteral("Device Found!"));
    EXPECT_EQ(dialog->L_PingHint->text(), QString());
}

// Enter presses each page's default button: Ping from the address, Next once the device was
// found (the focus moves to it), the update on the choices once their buttons take keys.
// It never closes the dialog, and the focus never lands on Cancel by itself.
TEST_F(BootTCPTest, EnterOnEachPagePressesItsDefaultButtonAndNeverCancels)
{
    const auto slow = slowDoubleClicks();
    const QString program = installFakeUpdater(exeDir(), "TCP_PnNmea_Update.exe");
    const auto enter = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); };

    // A device that does not answer: Enter checks again, and again.
    auto silent = makeDialog(false);
    ASSERT_TRUE(QTest::qWaitForWindowActive(silent.get(), generousWaitMs));
    silent->E_IP4->setFocus();
    EXPECT_TRUE(silent->Btn_Ping->isDefault());
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        enter();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !silent->isChecking(); }, generousWaitMs));
        EXPECT_EQ(silent->LPing->text(), QStringLiteral("Device Not Found!"));
        EXPECT_EQ(probesOpened.size(), round);
        EXPECT_EQ(QApplication::focusWidget(), silent->E_IP4);
        EXPECT_TRUE(silent->isVisible());
    }
    silent->close();

    auto dialog = makeDialog(true);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get(), generousWaitMs));
    EXPECT_EQ(QApplication::focusWidget(), dialog->E_IP1);
    dialog->E_IP4->setFocus();
    enter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isChecking(); }, generousWaitMs));
    EXPECT_EQ(dialog->LPing->text(), QStringLiteral("Device Found!"));
    EXPECT_EQ(QApplication::focusWidget(), dialog->Btn_Next);
    EXPECT_TRUE(dialog->Btn_Next->isDefault());
    enter();
    ASSERT_TRUE(onOptionsPage(*dialog));
    EXPECT_EQ(lastAddress(), QStringLiteral("192.168.2.205"));

    // The choices as they appear: Enter waits with the update's button.
    EXPECT_NE(QApplication::focusWidget(), dialog->Btn_Cancel);
    EXPECT_TRUE(dialog->Btn_Update->isDefault());
    enter();
    EXPECT_TRUE(onOptionsPage(*dialog));
    EXPECT_FALSE(dialog->isWaiting());
    ASSERT_NO_FATAL_FAILURE(waitUntilArmed(*dialog));
    EXPECT_NE(QApplication::focusWidget(), dialog->Btn_Cancel);
    enter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isWaiting(); }, generousWaitMs));
    EXPECT_TRUE(fakeUpdaterRan(program));
    EXPECT_TRUE(onRunPage(*dialog));

    // After the run Enter neither closes the dialog nor writes the device again.
    EXPECT_NE(QApplication::focusWidget(), dialog->Btn_Cancel);
    QFile::remove(program + ".args");
    enter();
    EXPECT_FALSE(dialog->isWaiting());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
    // Back to the address: Enter goes on to the device found, never to Cancel.
    ASSERT_NO_FATAL_FAILURE(back(*dialog));
    ASSERT_NO_FATAL_FAILURE(back(*dialog));
    EXPECT_TRUE(dialog->Btn_Next->isDefault());
    EXPECT_NE(QApplication::focusWidget(), dialog->Btn_Cancel);
    enter();
    EXPECT_TRUE(onOptionsPage(*dialog));
    EXPECT_FALSE(fakeUpdaterRan(program));
}

// Tab goes through the page shown in reading order, to the update's button too, which the
// first page hides: the keyboard reaches it whatever Enter does on a check box.
TEST_F(BootTCPTest, TabReachesEveryControlOfTheChoicesInReadingOrder)
{
    auto dialog = makeDialog(true);
    ASSERT_NO_FATAL_FAILURE(checkAndNext(*dialog));
    ASSERT_EQ(QApplication::focusWidget(), dialog->CB_Firmware);
    QList<QWidget *> stops;
    for (int i = 0; i < 20 && !stops.contains(QApplication::focusWidget()); ++i) {
        stops.append(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    const QList<QWidget *> expected{dialog->CB_Firmware, dialog->CB_Read_Firm, dialog->CB_Conf,
                                    dialog->CB_Read_Conf, dialog->Btn_Back,    dialog->Btn_Update,
                                    dialog->Btn_Cancel};
    QStringList names;
    for (const QWidget *w : stops)
        names.append(w->objectName());
    EXPECT_EQ(stops, expected) << names.join(' ').toStdString();
}

// The buttons keep a wizard's places: Back, then Next or the update in its place, then
// Cancel. A double click on Next shows the choices and nothing more: the second click meets
// the update, which takes no click yet. A double click on the update starts it once.
TEST_F(BootTCPTest, DoubleClickOnNextNeitherCancelsNorStartsTheUpdate)
{
    const auto slow = slowDoubleClicks();
    const QString program = installUpdater(exeDir(), "TCP_PnNmea_Update.exe", countsItsStarts);
    auto dialog = makeDialog(true);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get(), generousWaitMs));
    ASSERT_NO_FATAL_FAILURE(check(*dialog));
    const auto inDialog = [&](QWidget *w) { return QRect(w->mapTo(dialog.get(), QPoint()), w->size()); };
    const QRect next = inDialog(dialog->Btn_Next);
    const QRect back = inDialog(dialog->Btn_Back);
    const QRect cancel = inDialog(dialog->Btn_Cancel);
    EXPECT_LT(back.right(), next.left());
    EXPECT_LT(next.right(), cancel.left());

    // Two clicks where the first went, the second as soon as the first has been handled.
    const auto doubleClick = [&](QWidget *first) {
        const QPoint at = first->mapTo(dialog.get(), first->rect().center());
        QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
        QWidget *second = dialog->childAt(at);
        if (second)
            QTest::mouseClick(second, Qt::LeftButton, {}, second->mapFrom(dialog.get(), at));
        return second;
    };

    EXPECT_EQ(doubleClick(dialog->Btn_Next), dialog->Btn_Update);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(onOptionsPage(*dialog));
    EXPECT_FALSE(dialog->isWaiting());
    EXPECT_FALSE(QFile::exists(program + ".starts"));
    EXPECT_EQ(inDialog(dialog->Btn_Back), back);
    EXPECT_EQ(inDialog(dialog->Btn_Cancel), cancel);
    EXPECT_TRUE(inDialog(dialog->Btn_Update).contains(next));
    EXPECT_EQ(inDialog(dialog->Btn_Update).right(), next.right());

    ASSERT_NO_FATAL_FAILURE(waitUntilArmed(*dialog));
    EXPECT_EQ(doubleClick(dialog->Btn_Update), dialog->Btn_Update);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isWaiting());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(program + ".pid"); }, generousWaitMs));
    EXPECT_EQ(readAll(program + ".starts"), QByteArray("started\n"));
    writeAll(program + ".go", "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isWaiting(); }, generousWaitMs));
    EXPECT_EQ(readAll(program + ".starts"), QByteArray("started\n"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
}

// Escape, Cancel and the close box while the updater runs ask first, keep waiting being
// Enter's answer; only No leaves the wait, and the updater runs on.
TEST_F(BootTCPTest, LeavingWhileTheUpdaterRunsAsksFirst)
{
    struct Case
    {
        const char *name;
        std::function<void(TFBootTCP &)> leave;
    };
    const Case cases[] = {
        {"Escape", [](TFBootTCP &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"Cancel", [](TFBootTCP &d) { QTest::mouseClick(d.Btn_Cancel, Qt::LeftButton); }},
        {"close box", [](TFBootTCP &d) { d.close(); }},
    };
    const QString program = installUpdater(exeDir(), "TCP_PnNmea_Update.exe", runsUntilReleased);
    const QString question = QStringLiteral(
        "TCP_PnNmea_Update.exe is still writing the device. Keep waiting for it? No closes "
        "this window: the update goes on by itself, and how it ends is not shown.");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(program + ".go");
        QFile::remove(program + ".pid");
        auto dialog = makeDialog(true);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get(), generousWaitMs));
        checkAndNext(*dialog);
        dialog->Btn_Update->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(program + ".pid"); },
                                    generousWaitMs));
        const auto pid = static_cast<pid_t>(readAll(program + ".pid").trimmed().toLongLong());
        ASSERT_GT(pid, 0);

        c.leave(*dialog);
        EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{question});
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->isWaiting());

        MessageBoxes::queueAnswer(MessageBoxes::Answer::No);
        c.leave(*dialog);
        EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{question});
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(dialog->isWaiting());
        EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), 0) << "the updater was stopped";
        writeAll(program + ".go", "");
        EXPECT_TRUE(QTest::qWaitFor([pid] { return ::waitpid(pid, nullptr, WNOHANG) == pid; },
                                    generousWaitMs));
    }
}

// The outcome panel takes the room the dialog grows by, the buttons staying at the bottom
// right, and Copy puts the whole of it on the clipboard.
TEST_F(BootTCPTest, OutcomePanelGrowsWithTheDialogAndIsCopiedWhole)
{
    installUpdater(exeDir(), "TCP_PnNmea_Update.exe",
                   "i=1; while [ $i -le 40 ]; do echo \"block $i written\"; i=$((i+1)); done; exit 3");
    auto dialog = makeDialog(true);
    checkAndNext(*dialog);
    ASSERT_NO_FATAL_FAILURE(runUpdate(*dialog));
    EXPECT_TRUE(message(*dialog).contains("\nblock 1 written\n"));
    EXPECT_TRUE(message(*dialog).endsWith("\nblock 40 written"));

    const QSize panel = dialog->P_Message->size();
    const int details = dialog->M_Message->height();
    const QSize grown(300, 200);
    dialog->resize(dialog->size() + grown);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->P_Message->size() == panel + grown; },
                                generousWaitMs));
    EXPECT_EQ(dialog->P_Button->geometry().bottom(), dialog->height() - 1);
    EXPECT_EQ(dialog->P_Button->width(), dialog->width());
    const QPoint cancelEnd =
        dialog->Btn_Cancel->mapTo(dialog.get(), dialog->Btn_Cancel->rect().bottomRight());
    EXPECT_GT(cancelEnd.x(), dialog->width() - 16);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return dialog->M_Message->height() >= details + grown.height(); }, generousWaitMs));

    QApplication::clipboard()->clear();
    dialog->Btn_Copy->click();
    EXPECT_EQ(QApplication::clipboard()->text(), message(*dialog));
}

// After Stop Waiting the updater this window started still holds the update: Execute names
// it, with its process, as the window's own, and offers to wait for it, not another update.
TEST_F(BootTCPTest, AfterStopWaitingTheWindowNamesItsOwnUpdater)
{
    for (const int type : {7, 4}) {
        SCOPED_TRACE(type);
        useType(type);
        const QString name = QLatin1String(productRow(type).updater.program);
        const QString program = installUpdater(exeDir(), name, runsUntilReleased);
        QFile::remove(program + ".go");
        QFile::remove(program + ".pid");
        auto dialog = makeDialog(true);
        checkAndNext(*dialog);
        dialog->Btn_Update->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(program + ".pid"); },
                                    generousWaitMs));
        const qint64 pid = readAll(program + ".pid").trimmed().toLongLong();
        dialog->Btn_StopWait->click();
        ASSERT_FALSE(dialog->isWaiting());
        const QString holds =
            QStringLiteral("The updater this window started, %1 (process %2), still holds the "
                           "update.")
                .arg(name)
                .arg(pid);

        // Not waited for: named, and nothing starts.
        ASSERT_NO_FATAL_FAILURE(back(*dialog));
        MessageBoxes::queueAnswer(MessageBoxes::Answer::No);
        dialog->Btn_Update->click();
        EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{holds + " Wait for it to end?"});
        EXPECT_EQ(message(*dialog), QStringLiteral("The update could not start.\n") + holds +
                                        " Try again once it has ended.\n" + bankFilesLine());
        EXPECT_FALSE(dialog->isWaiting());

        // Enter's answer waits for it again, until it ends.
        ASSERT_NO_FATAL_FAILURE(back(*dialog));
        dialog->Btn_Update->click();
        EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{holds + " Wait for it to end?"});
        EXPECT_TRUE(dialog->isWaiting());
        EXPECT_TRUE(dialog->Btn_StopWait->isVisible());
        EXPECT_TRUE(matchesWithSeconds(dialog->L_Message->text(),
                                       "Waiting for " + name + ": # s of at most 150 s."))
            << dialog->L_Message->text().toStdString();
        writeAll(program + ".go", "");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isWaiting(); }, generousWaitMs));
        EXPECT_EQ(dialog->L_Message->text(),
                  "The update has finished: " + name + " ended with status 0.");

        // It has ended: the next update starts as any other.
        ASSERT_NO_FATAL_FAILURE(back(*dialog));
        QFile::remove(program + ".pid");
        dialog->Btn_Update->click();
        EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(program + ".pid"); },
                                    generousWaitMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isWaiting(); }, generousWaitMs));
    }
}

// With Firmware ticked, the images the updater would write must be in MASTER: the missing
// ones are named and nothing starts. Without Firmware none is needed.
TEST_F(BootTCPTest, MissingFirmwareImagesAreNamedAndStartNothing)
{
    struct Case
    {
        int type;
        QStringList images;
    };
    const Case cases[] = {
        {7, {"simPnNmea.sim"}},
        {4, {"SimPnModM.sim", "SimPnModM_K64.sim"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        useType(c.type);
        QFile::remove(exeDir() + "/Ethernet_Update.xml");
        const QString program =
            installFakeUpdater(exeDir(), QLatin1String(productRow(c.type).updater.program));
        QDir(masterDir()).removeRecursively();
        auto dialog = makeDialog(true);
        checkAndNext(*dialog);
        ASSERT_NO_FATAL_FAILURE(runUpdate(*dialog));
        QString expected = QStringLiteral("The update could not start.\n");
        for (const QString &image : c.images)
            expected += QStringLiteral("Missing firmware image: %1/%2\n").arg(masterDir(), image);
        expected += QStringLiteral("Copy the firmware images into %1, or untick \"Firmware\" to "
                                   "update without writing the firmware.\n")
                        .arg(masterDir()) +
                    bankFilesLine();
        EXPECT_EQ(message(*dialog), expected);
        EXPECT_FALSE(fakeUpdaterRan(program));
        EXPECT_FALSE(QFile::exists(exeDir() + "/Ethernet_Update.xml"));

        ASSERT_NO_FATAL_FAILURE(back(*dialog));
        dialog->CB_Firmware->setChecked(false);
        ASSERT_NO_FATAL_FAILURE(runUpdate(*dialog));
        EXPECT_TRUE(fakeUpdaterRan(program));
        EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
    }
}

} // namespace
