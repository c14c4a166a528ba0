/*
 * Drives the main window from start to close: its layout, the New and Open dialogs, the settings
 * file, the language change and the step buttons. Each start builds a program on the folder m_dir,
 * either with the shell's own windows alone or with fakes that log their names in m_log. Tests
 * that need a remembered configuration write Tessaline.xml first and start afterwards. Message
 * boxes are collected and read with takeShownTexts(), which also empties the list, so each check
 * sees only what came since the last one. Expectations come partly from the product table and
 * partly from literal values.
 */
#include "shared/Errors.h"
#include "shared/FileDialogs.h"
#include "shared/MessageBoxes.h"
#include "shared/ProductTable.h"
#include "shared/ULanguage.h"
#include "shared/WindowLook.h"
#include "shared/Workspace.h"
#include "shell/ProgramStart.h"
#include "shell/TFNew_Project.h"
#include "shell/TFOpenConf.h"
#include "shell/TFTessalineFirmWare.h"

#include "ModalHelper.h"
#include "ProductTypes.h"
#include "ProgramFixture.h"
#include "ShellFakes.h"
#include "TestSupport.h"

#include <QAccessible>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class MainWindowTest : public ProgramFixture
{
protected:
    // Both overloads wire the shell's own windows unless told otherwise. With those parts the
    // subsystem windows and operations are null.
    void start(const ProductInfo &row, const ProgramWindows::Assembly &assemble = shellOnlyParts)
    {
        startProgram(row, assemble);
    }
    void start(int type = 7, const ProgramWindows::Assembly &assemble = shellOnlyParts)
    {
        startProgram(type, assemble);
    }
    // Every subsystem window a fake and every operation logging to m_log.
    void startWithFakes(const ProductInfo &row,
                        const std::function<void(ShellParts &)> &adjust = {})
    {
        // The log has to exist before start(), because fakeParts() copies this pointer into the
        // fakes. A new log for each start keeps entries of an earlier program out.
        m_log = std::make_shared<FakeLog>();
        // The lambda holds adjust by reference, so it may run only while this call lasts. adjust
        // comes after fakeParts() because it replaces entries of the finished set.
        start(row, [this, &adjust](ProgramWindows &windows) {
            ShellParts parts = fakeParts(windows, m_log);
            if (adjust)
                adjust(parts);
            return parts;
        });
    }

    TFTessalineFirmWare *main() const { return mainWindow(); }
    static QString accessibleName(QWidget *widget)
    {
        // Asks the accessibility layer what a screen reader would be told, which can differ from
        // the text on the button.
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    }
    QString label(const char *name) const
    {
        // The name must be that of an existing QLabel, since the result of findChild() is used
        // unchecked.
        return main()->findChild<QLabel *>(QLatin1String(name))->text();
    }

    void startWithFakes(int type, const std::function<void(ShellParts &)> &adjust = {})
    {
        // An unknown type fails here, before productRow() is asked for it. The assertion leaves
        // only this function, so the calling test goes on unless it checks for fatal failures.
        ASSERT_NE(productInfo(type), nullptr);
        startWithFakes(productRow(type), adjust);
    }

    // Null until startWithFakes() has run, which EveryStepButtonOfEveryTypeOpensWhatItsRowSays
    // uses to tell its two modes apart.
    std::shared_ptr<FakeLog> m_log;
};

// A label is as wide as its text in its own font: none is cut short, whether or not the
// language gives it a text (the steps beyond the language file's keep their built-in one).
TEST_F(MainWindowTest, LabelsFitTheirTexts)
{
    for (const ProductInfo &row : productRows()) {
        SCOPED_TRACE(row.type);
        start(row);
        for (QLabel *label : main()->findChildren<QLabel *>()) {
            // sizeHint() of a label follows from its text and font, so a smaller width means cut
            // text. Hidden and empty labels have nothing to cut.
            if (label->isVisible() && !label->text().isEmpty())
                EXPECT_GE(label->width(), label->sizeHint().width())
                    << label->objectName().toStdString();
        }
    }
}

TEST_F(MainWindowTest, TypeSevenWindow)
{
    // One row spelled out in literal values. The test of all rows compares the window with the
    // table, so it would not notice a wrong entry in the table itself.
    start(7);
    EXPECT_EQ(main()->windowTitle(), "Korvan - Tessaline CFG-PnNmea - PROFINET / NMEA 2000 ");
    EXPECT_EQ(main()->size(), QSize(694, 484));
    EXPECT_EQ(label("L_SW_Code"), "CFG-PnNmea");
    EXPECT_EQ(label("L_SW_Desc"), "PROFINET / NMEA 2000 - Converter");
    EXPECT_EQ(main()->Btn_NMEA_Rec_Frame->text(), "Receive NMEA");
    EXPECT_EQ(main()->Btn_NMEA_Send_Frame->text(), "Send NMEA");
    EXPECT_EQ(main()->Btn_CreateBin->text(), "Update Device");
    EXPECT_EQ(main()->Btn_Info->toolTip(), "Information");
    // A screen reader names the picture buttons by their tips.
    for (QPushButton *button : {main()->Btn_Info, main()->Btn_Opz, main()->Btn_Close}) {
        EXPECT_FALSE(button->toolTip().isEmpty());
        EXPECT_EQ(accessibleName(button), button->toolTip()) << button->objectName().toStdString();
    }
    EXPECT_EQ(label("L_Name_Conf"), "None Configuration Opened ");
    EXPECT_EQ(label("L_Name_Conf_L2"), "Use Step1 to open or create new configuration");
    for (const char *folder : {"MASTER", "PROJECTS", "LANGUAGE"})
        EXPECT_TRUE(QFileInfo(m_dir.filePath(folder)).isDir()) << folder;
    EXPECT_FALSE(main()->Timer_Update->isActive());
    // Fixed, with only the system menu and the close box, in the middle of the screen.
    const Qt::WindowFlags flags = main()->windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    const QRect screen = main()->screen()->availableGeometry();
    // QRect::center() gives whole pixels: a window 694 wide at x = 0 spans 0 to 693 and has its
    // center at 346, not 346.5. One pixel of difference is therefore allowed.
    EXPECT_LE(std::abs(main()->geometry().center().x() - screen.center().x()), 1);
    // On a screen lower than the window the vertical center is not asked for.
    if (screen.height() >= main()->height()) {
        EXPECT_LE(std::abs(main()->geometry().center().y() - screen.center().y()), 1);
    }
    if (qEnvironmentVariableIsSet("TESSALINE_SNAPSHOT_DIR"))
        main()->grab().save(qEnvironmentVariable("TESSALINE_SNAPSHOT_DIR") + "/main_window_7.png");
}

TEST_F(MainWindowTest, EveryTypeIsLaidOutAsItsTableSays)
{
    for (const ProductInfo &row : productRows()) {
        SCOPED_TRACE(row.type);
        start(row);
        const MainWindowLayout layout = mainWindowLayout(row);
        EXPECT_EQ(main()->size(), layout.clientSize);
        EXPECT_EQ(main()->windowTitle(), QString::fromLatin1(row.mainTitle));
        EXPECT_EQ(label("L_SW_Code"), QString::fromLatin1(row.swCode));
        for (const ControlPlacement &c : layout.controls) {
            auto *widget = main()->findChild<QWidget *>(c.name);
            ASSERT_NE(widget, nullptr) << c.name.toStdString();
            EXPECT_EQ(widget->isVisible(), c.visible) << c.name.toStdString();
            // For a hidden control only the visibility counts; its place is not compared.
            if (!c.visible)
                continue;
            if (c.name == "L_Korvan") {
                // At its place, or moved left as far as a longer address needs.
                EXPECT_EQ(widget->y(), c.geometry.y());
                EXPECT_LE(widget->x(), c.geometry.x());
                EXPECT_LE(widget->geometry().right(), layout.clientSize.width());
            } else if (c.geometry.width() > 0) {
                EXPECT_EQ(widget->geometry(), c.geometry) << c.name.toStdString();
            } else {
                // A placement without a width fixes only the top left corner, so the size the
                // control takes is left open.
                EXPECT_EQ(widget->pos(), c.geometry.topLeft()) << c.name.toStdString();
            }
        }
    }
}

TEST_F(MainWindowTest, ConfigurationButtonsRefuseWhileNoneIsOpen)
{
    for (const ProductInfo &row : productRows()) {
        SCOPED_TRACE(row.type);
        // No configuration is created or remembered in this test, so every start comes up with
        // none open.
        start(row);
        for (QPushButton *b : main()->findChildren<QPushButton *>()) {
            const QString name = b->objectName();
            // A disabled button takes no click (the SNMP buttons without the variable map).
            if (!b->isVisible() || !b->isEnabled() || name == "Btn_New" || name == "Btn_Open" ||
                name == "Btn_Info" || name == "Btn_Opz" || name == "Btn_Close")
                continue;
            QTest::mouseClick(b, Qt::LeftButton);
            // The list must hold exactly this one text. A button that said nothing, or that went
            // on and showed a second message, would fail.
            EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{"Error! Project not Valid"})
                << name.toStdString();
        }
    }
}

TEST_F(MainWindowTest, NewRefusesBadNames)
{
    start(7);
    const QString projects = workspace().Projects_Dir;
    ASSERT_TRUE(QDir().mkpath(projects + "/Existing"));
    // A plain file of that name is no configuration folder: creating the folder fails.
    ASSERT_TRUE(writeAll(projects + "/AFile", "x"));
    struct Case
    {
        const char *name;
        const char *message;
    };
    // The empty name and the existing folder have messages of their own. The others share one,
    // whether the name holds a separator, is "." or "..", or is an ordinary name already taken by
    // a plain file.
    const Case cases[] = {
        {"", "Error! Name Project is not valid"},
        {"Existing", "Error! Name project is not valid because directory already exists"},
        {"AFile", "Error! Name project is not valid"},
        {"a/b", "Error! Name project is not valid"},
        {"a\\b", "Error! Name project is not valid"},
        {"..", "Error! Name project is not valid"},
        {".", "Error! Name project is not valid"},
        {"../Outside", "Error! Name project is not valid"},
    };
    auto *dialog = main()->parts().FNew_Project.get();
    ASSERT_NE(dialog, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set up before the click, because the click opens a modal dialog and comes back only when
        // that is closed. What happens inside the dialog therefore has to run from this callback,
        // which also has to close it.
        WhenModalOpens onOpen1([&c, dialog](QWidget *) {
            dialog->E_New_Proj->setText(QString::fromUtf8(c.name));
            QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
            // The dialog stays open with the typed name.
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(dialog->E_New_Proj->text(), QString::fromUtf8(c.name));
            QTest::mouseClick(dialog->Btn_Cancel, Qt::LeftButton);
        });
        click(&TFTessalineFirmWare::Btn_New);
        // One message for the whole round: the refused OK shows it and Cancel adds none.
        EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList{c.message});
        EXPECT_FALSE(configuration().isOpen());
    }
    // From the projects folder "../Outside" leads to this place, so it would exist if the name had
    // been used as a path.
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("Outside")));
    // Neither "a/b" nor "a\b" may leave a folder behind, not even the "a" on the way to it.
    EXPECT_EQ(QDir(projects).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Existing"});
    EXPECT_EQ(readAll(projects + "/AFile"), QByteArray("x"));
}

TEST_F(MainWindowTest, NewCreatesAndOpensTheConfiguration)
{
    start(7);
    auto *dialog = main()->parts().FNew_Project.get();
    // The name is typed key by key and confirmed with Return, so the keyboard path is covered here
    // while other tests click OK.
    WhenModalOpens onOpen2([dialog](QWidget *) {
        QTest::keyClicks(dialog->E_New_Proj, "Plant 1");
        QTest::keyClick(dialog->E_New_Proj, Qt::Key_Return);
    });
    click(&TFTessalineFirmWare::Btn_New);
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
    const QString projects = workspace().Projects_Dir;
    EXPECT_TRUE(QFileInfo(projects + "/Plant 1/bin").isDir());
    // Compares the open configuration as a whole with the one derived from the name, so a path
    // missed when opening shows up here. The next lines spell out two of those paths.
    EXPECT_EQ(configuration(), state().context.configurationNamed("Plant 1"));
    EXPECT_EQ(configuration().Project_Dir, projects + "/Plant 1");
    EXPECT_EQ(configuration().File_NMEA_Rec_Frames, projects + "/Plant 1/NMEA_Rec_Frames.xml");
    EXPECT_EQ(label("L_Name_Conf"), "Opened Configuration of the Converter : ");
    EXPECT_EQ(label("L_Name_Conf_L2"), "Plant 1");
    // Nothing but the bin folder is written until an editor saves.
    EXPECT_EQ(QDir(configuration().Project_Dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"bin"});
}

TEST_F(MainWindowTest, OpenListsAndOpensAConfiguration)
{
    start(7);
    const QString projects = workspace().Projects_Dir;
    // Created out of order and in mixed case, so that the sorted list cannot come from the order
    // of creation.
    for (const char *name : {"beta", "Alpha", "gamma"})
        ASSERT_TRUE(QDir().mkpath(projects + "/" + name));
    ASSERT_TRUE(writeAll(projects + "/not_a_folder.xml", "x"));
    auto *dialog = main()->parts().FOpenConf.get();
    ASSERT_NE(dialog, nullptr);
    QStringList listed;
    WhenModalOpens onOpen3([dialog, &listed](QWidget *) {
        for (int i = 0; i < dialog->ListBox1->count(); ++i)
            listed.append(dialog->ListBox1->item(i)->text());
        // Nothing open yet: the first entry is preselected.
        EXPECT_EQ(dialog->ListBox1->currentRow(), 0);
        dialog->ListBox1->setCurrentRow(2);
        QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
    });
    click(&TFTessalineFirmWare::Btn_Open);
    // The folders come sorted, and the plain file not_a_folder.xml is left out.
    EXPECT_EQ(listed, (QStringList{"Alpha", "beta", "gamma"}));
    EXPECT_EQ(configuration().Project_Name, "gamma");
    EXPECT_EQ(configuration().Project_Dir, projects + "/gamma");
    EXPECT_EQ(label("L_Name_Conf_L2"), "gamma");

    // The open configuration is preselected, ignoring letter case.
    state().configuration.Project_Dir = projects + "/BETA";
    WhenModalOpens onOpen4([dialog](QWidget *) {
        // The folder on disk is "beta" while the open path ends in "BETA", so a comparison that
        // minds letter case would not find it.
        EXPECT_EQ(dialog->ListBox1->currentItem()->text(), "beta");
        QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
    });
    click(&TFTessalineFirmWare::Btn_Open);
    // The name comes from the chosen entry, so it is "beta" as on disk and not the "BETA" put into
    // the path above.
    EXPECT_EQ(configuration().Project_Name, "beta");

    // Cancel changes nothing.
    WhenModalOpens onOpen5([dialog](QWidget *) {
        dialog->ListBox1->setCurrentRow(0);
        // Row 0 is "Alpha". Selecting it first means that a Cancel which still took the selection
        // would change the name.
        QTest::mouseClick(dialog->Btn_Cancel, Qt::LeftButton);
    });
    click(&TFTessalineFirmWare::Btn_Open);
    EXPECT_EQ(configuration().Project_Name, "beta");
}

TEST_F(MainWindowTest, OpenWithNoConfigurationsLeavesNoneOpen)
{
    start(7);
    auto *dialog = main()->parts().FOpenConf.get();
    WhenModalOpens onOpen6([dialog](QWidget *) {
        EXPECT_EQ(dialog->ListBox1->count(), 0);
        // OK without an entry to choose must end the dialog and leave the program without a
        // configuration.
        QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
    });
    click(&TFTessalineFirmWare::Btn_Open);
    EXPECT_FALSE(configuration().isOpen());
    EXPECT_EQ(label("L_Name_Conf"), "None Configuration Opened ");
}

TEST_F(MainWindowTest, RestartReopensTheRememberedConfiguration)
{
    start(7);
    ASSERT_NO_FATAL_FAILURE(openNewConfiguration("Plant"));
    // Changed only in memory, so the file can hold it only through the write at the close.
    state().context.settings.Last_IP_Address = "10.1.2.3";
    main()->close();
    const QByteArray settings = readAll(m_dir.filePath("Tessaline.xml"));
    EXPECT_TRUE(settings.contains("<projectname>Plant</projectname>"));
    EXPECT_TRUE(settings.contains("<ipaddress>10.1.2.3</ipaddress>"));

    // A copy taken now, since the next start builds a new program with a workspace of its own.
    const QString projects = workspace().Projects_Dir;
    start(7);
    EXPECT_EQ(configuration(), state().context.configurationNamed("Plant"));
    EXPECT_EQ(label("L_Name_Conf_L2"), "Plant");
    EXPECT_EQ(configuration().File_ParGen, projects + "/Plant/ParGen.xml");
    EXPECT_EQ(state().context.settings.Last_IP_Address, "10.1.2.3");

    // A remembered folder that is gone leaves none open, and the name is kept.
    m_program.reset();
    ASSERT_TRUE(QDir(projects + "/Plant").removeRecursively());
    start(7);
    EXPECT_FALSE(configuration().isOpen());
    // The paths stay empty as well, so nothing can be read from or written to the folder that is
    // gone.
    EXPECT_EQ(configuration().File_ParGen, "");
    EXPECT_EQ(label("L_Name_Conf"), "None Configuration Opened ");
    main()->close();
    // The close keeps the name, so the configuration can be reopened in a later run if its folder
    // comes back.
    EXPECT_TRUE(
        readAll(m_dir.filePath("Tessaline.xml")).contains("<projectname>Plant</projectname>"));
}

// A remembered name that is no single folder name opens nothing, not even a folder that
// exists where it points; the settings go on remembering it as it was.
TEST_F(MainWindowTest, RestartOpensNoFolderOutsideTheProjects)
{
    // Both targets exist on purpose. Were they missing, the start would open nothing anyway and
    // the check of the name would go untested.
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath("Outside")));
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath("PROJECTS/a/b")));
    // Seen from the projects folder, "../Outside" and ".." lead out of it, "a/b" leads two levels
    // down and "." is the folder itself. Each of them names an existing folder.
    for (const char *name : {"../Outside", "a/b", "..", "."}) {
        SCOPED_TRACE(name);
        const QByteArray remembered = "<projectname>" + QByteArray(name) + "</projectname>";
        ASSERT_TRUE(
            writeAll(m_dir.filePath("Tessaline.xml"),
                     "<Conf_Settings><lastproj>" + remembered + "</lastproj></Conf_Settings>"));
        start(7);
        EXPECT_FALSE(configuration().isOpen());
        EXPECT_EQ(configuration().File_ParGen, "");
        EXPECT_EQ(label("L_Name_Conf"), "None Configuration Opened ");
        main()->close();
        // Refusing to open must not clear or rewrite the remembered name.
        EXPECT_TRUE(readAll(m_dir.filePath("Tessaline.xml")).contains(remembered));
    }
}

// The configuration opened or created is in the settings file as soon as it is open, with
// every other setting as it was: a run that ends without a close (killed, a crash, a power
// cut) reopens it all the same.
TEST_F(MainWindowTest, ConfigurationOpenedOrCreatedIsInTheSettingsFileAtOnce)
{
    struct Case
    {
        const char *name;
        // Only the way to "Plant 2" differs between the cases. The preparation and the checks
        // around it are shared in the loop below.
        std::function<void()> open;
    };
    const Case cases[] = {
        {"created",
         [this] {
             auto *dialog = main()->parts().FNew_Project.get();
             WhenModalOpens onOpen([dialog](QWidget *) {
                 QTest::keyClicks(dialog->E_New_Proj, "Plant 2");
                 QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
             });
             click(&TFTessalineFirmWare::Btn_New);
         }},
        {"opened",
         [this] {
             // The folder is made while the program runs, so the Open dialog has to read the
             // folders when it opens.
             ASSERT_TRUE(QDir().mkpath(workspace().Projects_Dir + "/Plant 2"));
             auto *dialog = main()->parts().FOpenConf.get();
             WhenModalOpens onOpen([dialog](QWidget *) {
                 const QList<QListWidgetItem *> found =
                     dialog->ListBox1->findItems("Plant 2", Qt::MatchExactly);
                 ASSERT_EQ(found.size(), 1);
                 dialog->ListBox1->setCurrentItem(found.first());
                 QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
             });
             click(&TFTessalineFirmWare::Btn_Open);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before leaves "Plant 2" behind. Clearing the folder starts every case with
        // "Plant 1" alone.
        ASSERT_TRUE(QDir(m_dir.filePath("PROJECTS")).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath("PROJECTS/Plant 1")));
        // Three settings get values of their own, so that a write which dropped or reset one of
        // them would differ from the expected bytes.
        ProgramSettings before = defaultSettings();
        before.lastConfiguration = "Plant 1";
        before.Last_IP_Address = "10.1.2.3";
        before.Enable_Jump_Field_Tables = true;
        ASSERT_TRUE(writeAll(m_dir.filePath("Tessaline.xml"), settingsFileBytes(before)));
        start(7);
        ASSERT_EQ(configuration().Project_Name, "Plant 1");

        // An assertion inside the function leaves only that function; this wrapper ends the test
        // as well.
        ASSERT_NO_FATAL_FAILURE(c.open());
        EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
        ASSERT_EQ(configuration().Project_Name, "Plant 2");
        EXPECT_TRUE(main()->isVisible());
        ProgramSettings after = before;
        after.lastConfiguration = "Plant 2";
        // Read while the window is still open, so the close cannot have written it. The whole file
        // is compared, with the configuration name as the one difference from the state before.
        EXPECT_EQ(readAll(m_dir.filePath("Tessaline.xml")), settingsFileBytes(after));
    }
}

// A settings file that cannot be written is named, as every failed write of the window is;
// the configuration stays open, and the next chance (here the close) writes it.
TEST_F(MainWindowTest, FailedSettingsWriteIsShownAndTheCloseWritesThem)
{
    const QString settingsFile = m_dir.filePath("Tessaline.xml");
    // A folder in the place of the settings file makes every write to that path fail, whatever
    // rights the user running the test has.
    ASSERT_TRUE(QDir().mkpath(settingsFile));
    start(7);
    ASSERT_NO_FATAL_FAILURE(openNewConfiguration("Plant"));
    const QStringList shown = MessageBoxes::takeShownTexts();
    // Opening writes the settings once, so one failure gives one message, and it must contain the
    // path of the file.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(settingsFile)) << shown.first().toStdString();
    EXPECT_EQ(configuration().Project_Name, "Plant");
    EXPECT_EQ(label("L_Name_Conf_L2"), "Plant");

    // With the empty folder gone the path can be written again. Nothing else changes, so the close
    // must still know that the earlier write is owed.
    ASSERT_TRUE(QDir().rmdir(settingsFile));
    main()->close();
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
    const std::optional<ProgramSettings> stored = readSettings(settingsFile);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->lastConfiguration, "Plant");
}

// A close with nothing changed leaves the settings file as its writer left it, by hand
// or by another run; a close with a change since the last write writes it.
TEST_F(MainWindowTest, CloseWritesTheSettingsOnlyWhenTheFileLacksThem)
{
    const QString settingsFile = m_dir.filePath("Tessaline.xml");
    // Holds only one setting and its own line breaks, so a rewrite by the program would change the
    // bytes even with equal values.
    const QByteArray byHand = "<Conf_Settings>\n  <lastipadd><ipaddress>10.1.2.3</ipaddress>"
                              "</lastipadd>\n</Conf_Settings>\n";
    ASSERT_TRUE(writeAll(settingsFile, byHand));
    start(7);
    main()->close();
    EXPECT_EQ(readAll(settingsFile), byHand);

    start(7);
    // A change in memory alone must be enough for the close to write.
    state().context.settings.Last_IP_Address = "10.9.9.9";
    main()->close();
    EXPECT_EQ(readSettings(settingsFile)->Last_IP_Address, "10.9.9.9");

    // Without a settings file the close leaves one.
    ASSERT_TRUE(QFile::remove(settingsFile));
    start(7);
    main()->close();
    // No setting was changed here; the missing file alone is the reason to write, and it then
    // holds the defaults.
    EXPECT_EQ(readAll(settingsFile), settingsFileBytes(defaultSettings()));
}

TEST_F(MainWindowTest, TimerFollowsTheInternetFlags)
{
    // Both flags are set before the start. TypeSevenWindow covers the other side, where the timer
    // stays off without a settings file.
    ASSERT_TRUE(writeAll(m_dir.filePath("Tessaline.xml"),
                         "<Conf_Settings><lastinternet><enable_internet>1</enable_internet>"
                         "<enable_update>1</enable_update></lastinternet></Conf_Settings>"));
    start(7);
    EXPECT_TRUE(main()->Timer_Update->isActive());
    // The interval is in milliseconds, so the timer fires once a minute.
    EXPECT_EQ(main()->Timer_Update->interval(), 60000);
}

TEST_F(MainWindowTest, LanguageChangeReachesEveryWindow)
{
    start(7);
    // Written after the start, which creates the language folder. Each line gives one text by
    // number: STR17 goes to Btn_New, STR31 to Btn_NMEA_Rec_Frame, STR38 and STR46 to the titles of
    // the two dialogs, STR9 to L_Name_Conf and STR12 to the tip of Btn_Info.
    ASSERT_TRUE(writeAll(workspace().Language_Dir + "/Deutsch.lng",
                         "STR17 = Neue Konfiguration\r\nSTR31 = NMEA empfangen\r\n"
                         "STR38 = Neue Konfiguration anlegen\r\nSTR46 = Konfiguration oeffnen\r\n"
                         "STR9 = Keine Konfiguration\r\nSTR12 = Informationen\r\n"));
    QString language = "Deutsch";
    // The order matters: the texts are read into the context, then installed, and only then does
    // Change_Language() put them on the windows.
    state().context.UI_Texts = languageTexts(state().context.workspace.Language_Dir, language);
    installUiTexts(state().context.UI_Texts);
    main()->Change_Language();
    EXPECT_EQ(main()->Btn_New->text(), "Neue Konfiguration");
    EXPECT_EQ(main()->Btn_NMEA_Rec_Frame->text(), "NMEA empfangen");
    EXPECT_EQ(label("L_Name_Conf"), "Keine Konfiguration");
    // The name for screen readers must follow the new tip and not keep the one from the start.
    EXPECT_EQ(accessibleName(main()->Btn_Info), "Informationen");
    EXPECT_EQ(main()->parts().FNew_Project.get()->windowTitle(), "Neue Konfiguration anlegen");
    EXPECT_EQ(main()->parts().FOpenConf.get()->windowTitle(), "Konfiguration oeffnen");
    // Captions without a UI text keep theirs.
    EXPECT_EQ(label("L_Step_9"), "Step 9");
}

TEST_F(MainWindowTest, FailingCompileShowsItsMessageAndNoUpdateDialog)
{
    bool fails = true;
    startWithFakes(7, [this, &fails](ShellParts &parts) {
        // The log pointer is copied into the operation, but fails is held by reference, so setting
        // it to false further down changes what the same operation does on the second click.
        parts.Compile_Project = [log = m_log, &fails](QWidget *) {
            log->opened.append("Compile_Project");
            if (fails)
                throw TessalineError("NMEA_Send_Frames.xml, row 3: Priority is missing");
        };
    });
    ASSERT_NO_FATAL_FAILURE(openNewConfiguration("Plant"));
    click(&TFTessalineFirmWare::Btn_CreateBin);
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"NMEA_Send_Frames.xml, row 3: Priority is missing"});
    // The exception ends the chain: neither Write_Bank_Files nor FBootTCP follows a failed
    // compile.
    EXPECT_EQ(m_log->opened, QStringList{"Compile_Project"});

    fails = false;
    m_log->opened.clear();
    click(&TFTessalineFirmWare::Btn_CreateBin);
    // The same button after the failure, now with the whole chain in its order: compile, write the
    // files, open the update window.
    EXPECT_EQ(m_log->opened, (QStringList{"Compile_Project", "Write_Bank_Files", "FBootTCP"}));
}

TEST_F(MainWindowTest, SnmpButtonsFollowTheMapType)
{
    // The gateways whose polls name the SNMP objects read SNMP_MapType; of them, the agent
    // that only has the dynamic map always enables. The agents whose map the user chooses
    // read SNMP_MAP.
    const auto mapTypeAgents = [](SnmpMapChoice map) {
        // The source is tested first, so snmpAgent is followed only for rows that have SNMP
        // buttons of this kind.
        return productTypesWhere([map](const ProductInfo &row) {
            return snmpButtonsSource(row) == SnmpButtonsSource::MapType &&
                   row.snmpAgent->map == map;
        });
    };
    const QList<int> mapType = mapTypeAgents(SnmpMapChoice::MapType);
    const QList<int> dynamicOnly = mapTypeAgents(SnmpMapChoice::DynamicOnly);
    const QList<int> mapElement = productTypesWhere(
        [](const ProductInfo &row) { return snmpButtonsSource(row) == SnmpButtonsSource::Map; });
    // An empty list would make its cases below pass without checking anything.
    ASSERT_FALSE(mapType.isEmpty());
    ASSERT_FALSE(dynamicOnly.isEmpty());
    ASSERT_FALSE(mapElement.isEmpty());
    struct Case
    {
        // A reference to one of the lists above, which live until the end of the test.
        const QList<int> &types;
        const char *parGen; // nullptr: no file
        bool enabled;
    };
    // A missing file and a file without the element differ: for mapType the first enables the
    // buttons and the second does not. A value that is no number, "x", counts as off. For SNMP_MAP
    // spaces and letter case are ignored, so " variable " enables, while a missing file does not.
    const Case cases[] = {
        {mapType, nullptr, true},
        {mapType, "<Par_Gen/>", false},
        {mapType, "<Par_Gen><SNMP_MapType>1</SNMP_MapType></Par_Gen>", true},
        {mapType, "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>", false},
        {mapType, "<Par_Gen><SNMP_MapType>x</SNMP_MapType></Par_Gen>", false},
        {dynamicOnly, "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>", true},
        {mapElement, nullptr, false},
        {mapElement, "<Par_Gen><SNMP_MAP> variable </SNMP_MAP></Par_Gen>", true},
        {mapElement, "<Par_Gen><SNMP_MAP>Fixed</SNMP_MAP></Par_Gen>", false},
    };
    for (const Case &c : cases) {
        for (int type : c.types) {
            SCOPED_TRACE(testing::Message() << type << " " << (c.parGen ? c.parGen : "(none)"));
            ASSERT_TRUE(QDir().mkpath(m_dir.filePath("PROJECTS/Plant")));
            // Removes the file of the case before, so that a case with nullptr really runs without
            // one. The result is not checked, as there may be nothing to remove.
            QFile::remove(m_dir.filePath("PROJECTS/Plant/ParGen.xml"));
            if (c.parGen) {
                ASSERT_TRUE(writeAll(m_dir.filePath("PROJECTS/Plant/ParGen.xml"), c.parGen));
            }
            ASSERT_TRUE(writeAll(m_dir.filePath("Tessaline.xml"),
                                 "<Conf_Settings><lastproj><projectname>Plant<"
                                 "/projectname></lastproj></Conf_Settings>"));
            // The state is checked straight after the start, so it comes from reopening the
            // remembered configuration and not from a click.
            start(type);
            EXPECT_EQ(main()->Btn_SNMP_Trap->isEnabled(), c.enabled);
            EXPECT_EQ(main()->Btn_SNMP_MIB->isEnabled(), c.enabled);
        }
    }
}

// Opening another configuration sets the SNMP buttons by its map, for either kind of
// agent; one whose ParGen.xml cannot be read is opened, says why, and leaves them as they
// were.
TEST_F(MainWindowTest, SnmpButtonsFollowTheConfigurationOpened)
{
    struct Kind
    {
        SnmpButtonsSource source;
        const char *fixed;
        const char *dynamic;
    };
    const Kind kinds[] = {
        {SnmpButtonsSource::MapType, "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>",
         "<Par_Gen><SNMP_MapType>1</SNMP_MapType></Par_Gen>"},
        {SnmpButtonsSource::Map, "<Par_Gen><SNMP_MAP>FIXED</SNMP_MAP></Par_Gen>",
         "<Par_Gen><SNMP_MAP>VARIABLE</SNMP_MAP></Par_Gen>"},
    };
    for (const Kind &kind : kinds) {
        // Types that have only the dynamic map are left out, since their buttons stay enabled
        // whatever the file says and could not show a change.
        const QList<int> types = productTypesWhere([&kind](const ProductInfo &row) {
            return snmpButtonsSource(row) == kind.source &&
                   row.snmpAgent->map != SnmpMapChoice::DynamicOnly;
        });
        ASSERT_FALSE(types.isEmpty());
        SCOPED_TRACE(types.first());
        const auto configurationWith = [this](const char *name, const char *parGen) {
            ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("PROJECTS/") + name)));
            ASSERT_TRUE(writeAll(m_dir.filePath(QStringLiteral("PROJECTS/%1/ParGen.xml").arg(name)),
                                 parGen));
        };
        configurationWith("Fixed", kind.fixed);
        configurationWith("Dynamic", kind.dynamic);
        // The elements are never closed, so this is not well-formed XML and reading it fails for
        // both kinds.
        configurationWith("Broken", "<Par_Gen><SNMP_MapType>1");
        ASSERT_TRUE(writeAll(m_dir.filePath("Tessaline.xml"),
                             "<Conf_Settings><lastproj><projectname>Fixed<"
                             "/projectname></lastproj></Conf_Settings>"));
        start(types.first());
        // "Fixed" is the remembered configuration, so the run begins with the buttons off and the
        // first opening has something to change.
        EXPECT_FALSE(main()->Btn_SNMP_Trap->isEnabled());

        openConfigurationNamed("Dynamic");
        EXPECT_TRUE(main()->Btn_SNMP_Trap->isEnabled());
        EXPECT_TRUE(main()->Btn_SNMP_MIB->isEnabled());
        openConfigurationNamed("Fixed");
        EXPECT_FALSE(main()->Btn_SNMP_Trap->isEnabled());
        EXPECT_FALSE(main()->Btn_SNMP_MIB->isEnabled());
        // Also empties the list, so that the message counted further down can come only from
        // "Broken".
        EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList());

        // Puts the buttons on before the unreadable configuration is opened. If they were off,
        // being left alone could not be told from being switched off.
        openConfigurationNamed("Dynamic");
        openConfigurationNamed("Broken");
        // The unreadable file does not stop the opening; only the map stays unknown.
        EXPECT_EQ(configuration().Project_Name, "Broken");
        const QStringList shown = MessageBoxes::takeShownTexts();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.first().contains("ParGen.xml"));
        EXPECT_TRUE(main()->Btn_SNMP_Trap->isEnabled());
    }
}

TEST_F(MainWindowTest, UnreadableParGenAtStartIsShownAndTheWindowComesUp)
{
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath("PROJECTS/Plant")));
    // Cut off in the middle of an element, so the file exists but cannot be parsed.
    ASSERT_TRUE(writeAll(m_dir.filePath("PROJECTS/Plant/ParGen.xml"), "<Par_Gen><SNMP_MapType>1"));
    ASSERT_TRUE(writeAll(
        m_dir.filePath("Tessaline.xml"),
        "<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj></Conf_Settings>"));
    start(productTypesWhere([](const ProductInfo &row) {
              return snmpButtonsSource(row) == SnmpButtonsSource::MapType;
          }).first());
    EXPECT_TRUE(main()->isVisible());
    const QStringList shown = MessageBoxes::takeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains("ParGen.xml"));
    // Without a readable map type the buttons stay enabled, as they also are for this kind when
    // the file is missing.
    EXPECT_TRUE(main()->Btn_SNMP_Trap->isEnabled());
}

// What a step button opens or runs, by the button table of the main window.
QString expectedRoute(const QString &button, int type)
{
    // A button that starts several things lists them with spaces between, the way the test joins
    // the log: Btn_CreateBin gives "Compile_Project Write_Bank_Files FBootTCP".
    static const QHash<QString, QString> routes = {
        {"Btn_Prm_Gen", "FParGen"},
        {"Btn_CAN_Rec_Frame", "FCAN_Rec_Frames"},
        {"Btn_CAN_Send_Frame", "FCAN_Send_Frame"},
        {"Btn_CAN_Rec_Info", "F_Rec_Info"},
        {"Btn_CAN_Send_Info", "F_Sen_Info"},
        {"Btn_SNMP_Trap", "FSNMP_Trap_Access"},
        {"Btn_SNMP_MIB", "Create_MIB_File"},
        {"Btn_DNet_Net", "FDNet"},
        {"Btn_DNet_Offset", "FDefOffset"},
        {"Btn_PROFIBUS_GSD", "Create_GSD_File"},
        {"Btn_J1939_Rec_Frame", "FReceiveJ1939"},
        {"Btn_J1939_Send_Frame", "FTransmitJ1939"},
        {"Btn_NMEA_Rec_Frame", "FReceiveNMEA"},
        {"Btn_NMEA_Send_Frame", "FTransmitNMEA"},
        {"Btn_SDO_Server_CANopen", "FSet_SDO_Server_Access"},
        {"Btn_SDO_Client_CANopen", "FSet_SDO_Client_Access"},
        {"Btn_PDO_CANopen", "FSet_PDO_Access"},
        {"Btn_ReStart_Devices_CANopen", "FReStart_Devices"},
        {"Btn_NodeGuard_CANopen", "FNodeGuard"},
        {"Btn_CANopen_EDS", "Write_EDS_File"},
        {"Btn_MBus", "FMeter_Bus"},
        {"Btn_DMX_Default", "FDMXDefVal"},
        {"Btn_ScanDecode", "Scan_Decode"},
        {"Btn_PROFINET_XML", "PROFINET_XML"},
        {"Btn_CreateBin", "Compile_Project Write_Bank_Files FBootTCP"},
    };
    // This button alone depends on the product: types that poll over Modbus TCP have a window of
    // their own for it.
    if (button == "Btn_ModM_SetAccess")
        return pollsOverModbusTcp(productRow(type)) ? "FModbus_TCP_Master_Set_Access"
                                                    : "FSetAccess";
    // Never equal to a joined log, which is "" when nothing ran. A visible button missing from the
    // table therefore fails, even if it does nothing.
    return routes.value(button, "(nothing)");
}

TEST_F(MainWindowTest, EveryStepButtonOfEveryTypeOpensWhatItsRowSays)
{
    struct Mode
    {
        const char *name;
        bool wired; // false: every subsystem window and operation absent
    };
    // The second mode checks that a click on a button whose window or operation is null is simply
    // ignored.
    const Mode modes[] = {{"wired to fakes", true}, {"absent", false}};
    for (const Mode &mode : modes) {
        for (const ProductInfo &row : productRows()) {
            SCOPED_TRACE(testing::Message() << mode.name << " " << row.type);
            // Each row gets a configuration of its own: a file written for the row before
            // would decide the state of this one's SNMP buttons.
            ASSERT_TRUE(QDir(m_dir.filePath("PROJECTS/Plant")).removeRecursively());
            if (mode.wired)
                startWithFakes(row);
            else
                start(row);
            ASSERT_NO_FATAL_FAILURE(openNewConfiguration("Plant"));
            switch (snmpButtonsSource(row)) {
            case SnmpButtonsSource::Map:
                // Its SNMP buttons work only with the variable map.
                ASSERT_TRUE(writeAll(configuration().File_ParGen,
                                     "<Par_Gen><SNMP_MAP>VARIABLE</SNMP_MAP></Par_Gen>"));
                // The file was written after the configuration was opened, so the window has to be
                // told to read the map again. Otherwise the buttons would still show the state
                // without a file.
                main()->Select_Map_SNMP();
                break;
            case SnmpButtonsSource::MapType:
                // A new configuration, without "ParGen.xml", has the dynamic map.
                EXPECT_FALSE(QFileInfo::exists(configuration().File_ParGen));
                EXPECT_TRUE(main()->Btn_SNMP_Trap->isEnabled());
                break;
            case SnmpButtonsSource::None:
                break;
            }
            // Scan & Decode would ask before scanning over this; with nothing to run it
            // asks nothing.
            const QString &network = configuration().File_M_Bus;
            // File_M_Bus is empty for products without such a network, and then there is no file
            // to write.
            if (!mode.wired && !network.isEmpty()) {
                ASSERT_TRUE(writeAll(network, "<M-Bus_Network/>"));
            }
            for (QPushButton *b : main()->findChildren<QPushButton *>()) {
                const QString name = b->objectName();
                if (!b->isVisible() || name == "Btn_New" || name == "Btn_Open" ||
                    name == "Btn_Info" || name == "Btn_Opz" || name == "Btn_Close")
                    continue;
                FileDialogs::setTestMode(true);
                // Btn_CANopen_EDS asks for a file name before it runs its operation. The name is
                // queued for every button, so the loop needs no special case for that one.
                FileDialogs::queueFileName(configuration().Project_Dir + "/Plant.eds");
                if (m_log)
                    m_log->opened.clear();
                QTest::mouseClick(b, Qt::LeftButton);
                if (mode.wired) {
                    // The log was cleared before the click, so it holds what this button alone has
                    // opened or run, in order.
                    EXPECT_EQ(m_log->opened.join(' '), expectedRoute(name, row.type))
                        << name.toStdString();
                } else {
                    // Not even the save dialog of the EDS file.
                    EXPECT_EQ(FileDialogs::lastDirectory(), "") << name.toStdString();
                }
                // With a configuration open no button may complain, and in the absent mode nothing
                // may be reported either.
                EXPECT_EQ(MessageBoxes::takeShownTexts(), QStringList()) << name.toStdString();
            }
        }
        // Dropping the log leaves the pointer null for the second mode, where the loop uses that
        // to skip the clearing.
        m_log.reset();
    }
}

TEST_F(MainWindowTest, ScanAndDecodeAsksBeforeScanningOverAnExistingNetwork)
{
    // Finds the types whose layout shows the button instead of naming one. The layout is kept in a
    // local variable because find() gives a pointer that is used after the call.
    const QList<int> scanning = productTypesWhere([](const ProductInfo &row) {
        const MainWindowLayout layout = mainWindowLayout(row);
        const ControlPlacement *button = layout.find("Btn_ScanDecode");
        return button && button->visible;
    });
    ASSERT_FALSE(scanning.isEmpty());
    startWithFakes(scanning.first());
    ASSERT_NO_FATAL_FAILURE(openNewConfiguration("Plant"));
    const QString network = configuration().File_M_Bus;
    ASSERT_FALSE(network.isEmpty());
    // A network file without a single meter is enough to bring up the question, which then reports
    // 0 meters.
    ASSERT_TRUE(writeAll(network, "<M-Bus_Network/>"));

    // The answer is queued before the click, because the question is asked and answered while the
    // click runs.
    MessageBoxes::queueAnswer(MessageBoxes::Answer::No);
    click(&TFTessalineFirmWare::Btn_ScanDecode);
    EXPECT_EQ(MessageBoxes::takeShownTexts(),
              QStringList{"M-Bus network configuration already exists for this configuration. "
                          "Do you want to continue?\n\nMeters in " +
                          QFileInfo(network).absoluteFilePath() +
                          ": 0. The scan window asks again before its \"Save Conf.\" adds to "
                          "them or replaces them."});
    EXPECT_TRUE(m_log->opened.isEmpty());
    // Enter keeps the network and opens nothing.
    click(&TFTessalineFirmWare::Btn_ScanDecode);
    // No answer was queued for this click, so the default button decides, and that has to be the
    // one that keeps the network.
    EXPECT_EQ(MessageBoxes::takeShownTexts().size(), 1);
    EXPECT_TRUE(m_log->opened.isEmpty());

    MessageBoxes::queueAnswer(MessageBoxes::Answer::Yes);
    click(&TFTessalineFirmWare::Btn_ScanDecode);
    EXPECT_EQ(m_log->opened, QStringList{"Scan_Decode"});
    // Answering Yes only starts the operation, here a fake. The button itself must not touch the
    // existing file.
    EXPECT_EQ(readAll(network), QByteArray("<M-Bus_Network/>"));
}

TEST_F(MainWindowTest, LanguageChangeRunsEveryWindowInItsOrder)
{
    // The whole sequence is compared, so a window that is missing, called twice or out of turn
    // fails the test. Each entry is an object name logged by Set_Lang() of a fake or of a
    // TextsLogged window.
    const QStringList order = {
        "FProfinetFileName",
        "FBootTCP",
        "FNew_Project",
        "FOpenConf",
        "FParGen",
        "FSoftOptions",
        "FReceiveNMEA",
        "FTransmitNMEA",
        "FSetAccess",
        "FCAN_Rec_Frames",
        "FCAN_Send_Frame",
        "F_Rec_Info",
        "F_Sen_Info",
        "FSet_PDO_Access",
        "FSet_SDO_Client_Access",
        "FSet_SDO_Server_Access",
        "FReStart_Devices",
        "FNodeGuard",
        "FDefOffset",
        "FDNet",
        "FReceiveJ1939",
        "FTransmitJ1939",
        "FMeter_Bus",
        "FNewIDNode",
        "FAdvanceFunctions",
        "FModbus_TCP_Master_Set_Access",
        "FSNMP_Trap_Access",
        "FSNMP_Trap_Access_MBus",
        "FDMXDefVal",
        "FInsertKeyWireless",
        "FScanModbusStart",
        "FModbusStartAdd_SD",
        "FScanDecode",
    };
    // The windows are created in start order, which differs from this one; the About
    // window has no texts from the table.
    startWithFakes(7);
    // Drops what the windows may have logged while the program started, so that only the change
    // below counts.
    m_log->texts.clear();
    Load_Default_Texts();
    // The main window is not in the log, so one changed text shows that it takes the new texts as
    // well.
    setUiText(0, "Anfang");
    main()->Change_Language();
    EXPECT_EQ(label("L_Begin"), "Anfang");
    EXPECT_EQ(m_log->texts, order);
}

} // namespace
