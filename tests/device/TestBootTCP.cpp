#include "device/UBootTCP.h"

#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"

#include "FakeEchoProbe.h"
#include "FakeUpdater.h"
#include "GlobalsFixture.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Answers every request at once, or never.
class BootTCPTest : public WindowTest
{
protected:
    void SetUp() override
    {
        Load_Default_Texts();
        Product_Type = 7;
        SW_Code = QStringLiteral("CFG-PnNmea");
        Last_IP_Address = QStringLiteral("192.168.2.205");
        ASSERT_TRUE(m_dir.isValid());
        Exe_Dir = m_dir.filePath("Tessaline \"Test\" it's");
        Master_Dir = Exe_Dir + "/MASTER";
        Project_Dir = Exe_Dir + "/PROJECTS/Plant 1";
        File_ParGen = Project_Dir + "/ParGen.xml";
        QDir().mkpath(Master_Dir);
        QDir().mkpath(Project_Dir + "/bin");
    }

    // A dialog whose check asks a fake device and moves a fake clock by 50 ms a step.
    std::unique_ptr<TFBootTCP> makeDialog(bool deviceAnswers)
    {
        auto dialog = std::make_unique<TFBootTCP>();
        dialog->checkSeams() = {
            .probeFactory =
                [this, deviceAnswers] {
                    return std::make_unique<FakeEchoProbe>(deviceAnswers, &probesOpened);
                },
            .clock = [this] { return now; },
            .idle =
                [this] {
                    now += 50;
                    QApplication::processEvents();
                },
        };
        dialog->show();
        return dialog;
    }

    static bool onOptionsPage(TFBootTCP &d)
    {
        return d.CB_Firmware->isVisible() && d.Btn_Update->isVisible() && !d.E_IP1->isVisible() &&
               !d.Btn_Next->isVisible();
    }

    QStringList edits(TFBootTCP &d) const
    {
        return {d.E_IP1->text(), d.E_IP2->text(), d.E_IP3->text(), d.E_IP4->text()};
    }

    // Checks the device and goes to the options page.
    void checkAndNext(TFBootTCP &d)
    {
        d.Btn_Ping->click();
        ASSERT_TRUE(d.Esegui_Ping);
        d.Btn_Next->click();
        ASSERT_TRUE(onOptionsPage(d));
    }

    void setChoices(TFBootTCP &d, bool fw, bool fr, bool pw, bool pr)
    {
        d.CB_Firmware->setChecked(fw);
        d.CB_Read_Firm->setChecked(fr);
        d.CB_Conf->setChecked(pw);
        d.CB_Read_Conf->setChecked(pr);
    }

    QTemporaryDir m_dir;
    qint64 now = 0;
    QList<uint32_t> probesOpened;
};

TEST_F(BootTCPTest, LayoutNamesAndTexts)
{
    TFBootTCP dialog;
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

    Product_Type = 2004;
    TFBootTCP edition;
    EXPECT_EQ(edition.L_SW_Code->font().pointSize(), 18);
    edition.show();
    EXPECT_EQ(edition.L_IP_Address->text(),
              QStringLiteral("Insert the IP Address of XL-NW193MDT-311913"));
}

TEST_F(BootTCPTest, ShowingTakesTheStoredAddressOnlyWhenValid)
{
    TFBootTCP dialog;
    dialog.show();
    EXPECT_EQ(edits(dialog), QStringList({"192", "168", "2", "205"}));
    dialog.hide();
    for (const char *stored : {"192.168.2", "10.0.0.256", "a.b.c.d", ""}) {
        SCOPED_TRACE(stored);
        Last_IP_Address = QString::fromLatin1(stored);
        dialog.show();
        EXPECT_EQ(edits(dialog), QStringList({"192", "168", "2", "205"}));
        dialog.hide();
    }
    Last_IP_Address = QStringLiteral(" 10 . 0 .0.7 ");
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

TEST_F(BootTCPTest, NextIsRefusedWithoutAFoundDevice)
{
    auto silent = makeDialog(false);
    // Before any check.
    silent->Btn_Next->click();
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{"Device not found in network"});
    EXPECT_FALSE(onOptionsPage(*silent));

    // After a check that found nothing.
    silent->Btn_Ping->click();
    EXPECT_EQ(silent->LPing->text(), QStringLiteral("Device Not Found!"));
    EXPECT_EQ(silent->LPing->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_GT(now, 10000);
    silent->Btn_Next->click();
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{"Device not found in network"});
    EXPECT_FALSE(onOptionsPage(*silent));
    EXPECT_EQ(Last_IP_Address, QStringLiteral("192.168.2.205"));

    // An address that is none: nothing is sent.
    auto answering = makeDialog(true);
    probesOpened.clear();
    answering->E_IP4->setText("300");
    answering->Btn_Ping->click();
    EXPECT_EQ(answering->LPing->text(), QStringLiteral("Error!!! Check the Ip Address"));
    EXPECT_EQ(answering->LPing->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_TRUE(probesOpened.isEmpty());
    answering->Btn_Next->click();
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{"Device not found in network"});

    // Found, then the address edited: the device found is not the one typed.
    answering->E_IP4->setText("205");
    answering->Btn_Ping->click();
    EXPECT_EQ(answering->LPing->text(), QStringLiteral("Device Found!"));
    QTest::keyClicks(answering->E_IP4, "6");
    EXPECT_FALSE(answering->Esegui_Ping);
    answering->Btn_Next->click();
    EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{"Device not found in network"});
    EXPECT_FALSE(onOptionsPage(*answering));
}

TEST_F(BootTCPTest, FoundDeviceLeadsToTheOptionsAndIsRemembered)
{
    auto dialog = makeDialog(true);
    dialog->E_IP1->setText(" 010");
    dialog->E_IP2->setText("0");
    dialog->E_IP3->setText("0");
    dialog->E_IP4->setText("1 ");
    dialog->Btn_Ping->click();
    EXPECT_EQ(dialog->LPing->text(), QStringLiteral("Device Found!"));
    EXPECT_EQ(dialog->LPing->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_LT(now, 1000);
    dialog->Btn_Next->click();
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
    EXPECT_TRUE(onOptionsPage(*dialog));
    // The address that answered, as the updater and the settings file will see it.
    EXPECT_EQ(Last_IP_Address, QStringLiteral("10.0.0.1"));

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

TEST_F(BootTCPTest, TheCheckCannotBeCancelledHalfway)
{
    auto dialog = makeDialog(false);
    int steps = 0;
    dialog->checkSeams() = {
        .probeFactory = [this] { return std::make_unique<FakeEchoProbe>(false, &probesOpened); },
        .clock = [this] { return now; },
        .idle =
            [&] {
                now += 50;
                if (++steps == 3) {
                    dialog->Btn_Cancel->click();
                    dialog->reject();
                    dialog->close();
                }
            },
    };
    dialog->Btn_Ping->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->LPing->text(), QStringLiteral("Device Not Found!"));
    EXPECT_TRUE(dialog->Btn_Cancel->isEnabled());
}

TEST_F(BootTCPTest, UpdateStartsTheCommandLineUpdaterWithTheChoices)
{
    const QString program = installFakeUpdater(Exe_Dir, "TCP_PnNmea_Update.exe");
    auto dialog = makeDialog(true);
    checkAndNext(*dialog);
    dialog->Btn_Update->click();
    const QString image = Master_Dir + "/simPnNmea.sim";
    const QString bin = Project_Dir + "/bin";
    EXPECT_EQ(recordedArguments(program),
              QStringList({"192.168.2.205", "2007", "FW", "FR", "PW", "PR", image, bin}));

    // Only the read-back boxes; the dialog stays on page 2 and may start again.
    setChoices(*dialog, false, true, false, true);
    dialog->Btn_Update->click();
    EXPECT_EQ(recordedArguments(program),
              QStringList({"192.168.2.205", "2007", "NO", "FR", "NO", "PR", image, bin}));
    EXPECT_TRUE(onOptionsPage(*dialog));
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
}

TEST_F(BootTCPTest, UpdateWritesTheJobFileAndStartsItsUpdater)
{
    Product_Type = 18;
    const QString program = installFakeUpdater(Exe_Dir, "Ethernet_Update.exe");
    ASSERT_TRUE(writeAll(File_ParGen, "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>"));
    auto dialog = makeDialog(true);
    checkAndNext(*dialog);
    setChoices(*dialog, false, false, false, false);
    dialog->Btn_Update->click();
    EXPECT_TRUE(fakeUpdaterRan(program));
    EXPECT_EQ(recordedArguments(program), QStringList());
    const QByteArray job = readAll(Exe_Dir + "/Ethernet_Update.xml");
    EXPECT_TRUE(job.contains("<IP_Address_Dev>192.168.2.205</IP_Address_Dev>"));
    EXPECT_TRUE(job.contains("<Operations/>"));
    EXPECT_EQ(dialog->map_type_ModMSnmp, 0);
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
}

TEST_F(BootTCPTest, FailuresShowAnErrorAndStartNothing)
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
        {"unreadable ParGen.xml", 16, [](const QString &) { writeAll(File_ParGen, "<Par_Gen>"); },
         "ParGen.xml"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Product_Type = c.type;
        QDir(Exe_Dir + "/Ethernet_Update.xml").removeRecursively();
        QFile::remove(File_ParGen);
        const QString nmea = installFakeUpdater(Exe_Dir, "TCP_PnNmea_Update.exe");
        const QString ethernet = installFakeUpdater(Exe_Dir, "Ethernet_Update.exe");
        c.breakIt(Exe_Dir);
        auto dialog = makeDialog(true);
        checkAndNext(*dialog);
        dialog->Btn_Update->click();
        const QStringList shown = MessageBoxes::takeShownTexts();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.first().contains(QLatin1String(c.errorNames)))
            << shown.first().toStdString();
        EXPECT_FALSE(fakeUpdaterRan(nmea));
        EXPECT_FALSE(fakeUpdaterRan(ethernet));
    }
}

} // namespace
