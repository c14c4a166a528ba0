/*
 * Drives the software options dialog by mouse clicks and checks its pages, its language choice,
 * its stored flags and its update check. Most cases start a program on a temporary folder, open
 * the dialog, and compare widgets, live settings and the Tessaline.xml file in that folder. Two
 * ways of opening occur: withOptions() goes through the main window's button and ends with OK or
 * Cancel, while a plain show() and hide() looks at the dialog without storing anything. Web
 * settings, queued message box answers and the browser's test mode are shared outside the fixture,
 * so they have to be in place before the click that uses them.
 */
#include "shared/MessageBoxes.h"
#include "shared/ProductTable.h"
#include "shared/ULanguage.h"
#include "shared/Workspace.h"
#include "shell/ProgramStart.h"
#include "shell/SoftOptions.h"
#include "shell/TFSoftOptions.h"
#include "shell/TFTessalineFirmWare.h"
#include "shell/WebBrowser.h"
#include "shell/WebSettings.h"

#include "GlobalsFixture.h"
#include "LocalHttpServer.h"
#include "ModalHelper.h"
#include "ProductTypes.h"
#include "ProgramStates.h"
#include "ShellFakes.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Gives each test its own folder, a local HTTP server and room for one running program. SetUp()
// starts no program, because tests first write the settings file or choose the product type.
class SoftOptionsTest : public WindowTest
{
protected:
    // The two assertions come first because the later lines rely on them: the server's address is
    // only useful once it listens. The web settings point the update check at this server, and the
    // long time-out keeps a slow machine from turning a reply into a failure.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_server.isListening());
        WebBrowser::setTestMode(true);
        WebSettings settings;
        settings.webSite = m_server.address();
        settings.versionQueryTimeoutMs = generousWaitMs;
        setWebSettings(settings);
    }
    // The program goes first, so its windows are gone before test mode ends and the web settings
    // return to their defaults.
    void TearDown() override
    {
        m_program.reset();
        WebBrowser::setTestMode(false);
        resetWebSettings();
    }

    // Writes a settings file holding just these four flags as 1 or 0, so writeSettings(true, true,
    // true, false) stores 1, 1, 1 and 0 in that order. Call it before start(), which builds the
    // program on this folder.
    void writeSettings(bool internet, bool update, bool jump = false, bool autoSize = false)
    {
        const auto flag = [](bool on) { return on ? QByteArray("1") : QByteArray("0"); };
        ASSERT_TRUE(writeAll(m_dir.filePath("Tessaline.xml"),
                             "<Conf_Settings><lastinternet><enable_internet>" + flag(internet) +
                                 "</enable_internet><enable_update>" + flag(update) +
                                 "</enable_update><enable_jump_field_tables>" + flag(jump) +
                                 "</enable_jump_field_tables><Double_Click_Auto_Size>" +
                                 flag(autoSize) +
                                 "</Double_Click_Auto_Size></lastinternet>"
                                 "</Conf_Settings>"));
    }

    // Ends the old program before building the next, so two never share the folder at once. The
    // files in the folder stay, which lets a test restart on settings it has just written.
    void start(const ProductInfo &row, const ProgramWindows::Assembly &assemble = shellOnlyParts)
    {
        m_program.reset();
        m_program = std::make_unique<ProgramWindows>(m_dir.path(), row, assemble);
        main()->show();
    }

    // Looks the type up before productRow() is asked for it, so an unknown number shows as a
    // failed assertion here.
    void start(int type = 7, const ProgramWindows::Assembly &assemble = shellOnlyParts)
    {
        ASSERT_NE(productInfo(type), nullptr);
        start(productRow(type), assemble);
    }

    // This and the next three accessors need a started program. What they return belongs to that
    // program, so a pointer or reference taken earlier is dead after the next start().
    TFTessalineFirmWare *main() const { return m_program->mainWindow(); }
    // A live reference, not a copy: tests read the result of OK through it and also write flags
    // into it before opening the dialog.
    ProgramSettings &settings() const { return m_program->state().context.settings; }
    QString languageDir() const { return m_program->state().context.workspace.Language_Dir; }
    TFSoftOptions *options() const { return main()->parts().FSoftOptions.get(); }

    // Opens the options dialog from the main window and runs action while it is open;
    // action ends it with OK or Cancel.
    void withOptions(const std::function<void(TFSoftOptions *)> &action)
    {
        TFSoftOptions *dialog = options();
        // Must be set up before the click, because the click returns only after the modal dialog
        // has closed. The action therefore runs inside the click, and the checks below it see the
        // state after OK or Cancel.
        WhenModalOpens onOpen([dialog, &action](QWidget *) { action(dialog); });
        QTest::mouseClick(main()->Btn_Opz, Qt::LeftButton);
        EXPECT_TRUE(onOpen.fired());
        EXPECT_FALSE(dialog->isVisible());
    }

    // The file name without its ending is the name the dialog lists. The default text is enough
    // where only the list matters. The folder comes from the running program, so start() has to
    // come first.
    void addLanguage(const QString &name, const QByteArray &text = "STR0 = x\r\n")
    {
        ASSERT_TRUE(writeAll(languageDir() + "/" + name + ".lng", text));
    }

    // One flat colour without an alpha channel, so a pixel read back from the label can be
    // compared exactly, even if the picture was scaled.
    static void saveFlag(const QString &path, Qt::GlobalColor colour)
    {
        QImage flag(16, 16, QImage::Format_RGB32);
        flag.fill(colour);
        ASSERT_TRUE(flag.save(path, "BMP"));
    }

    // Reads one pixel away from the edge. Any inner pixel would do, since the test flags have a
    // single colour.
    static QColor flagColour(const QLabel *picture)
    {
        return picture->pixmap().toImage().pixelColor(8, 8);
    }

    // Members are destroyed in reverse order, so the program goes before the server and the folder
    // it uses. Keep m_program last.
    QTemporaryDir m_dir;
    LocalHttpServer m_server;
    std::unique_ptr<ProgramWindows> m_program;
};

TEST_F(SoftOptionsTest, PagesShownPerProductType)
{
    // The editions of other makers offer no connection to the maker's server, and so no
    // page beside the language; the maker's show the pages their rows ask for.
    bool seen[3] = {};
    // Walks the whole product table and derives the expected pages from each row, so a new product
    // is covered without a change here.
    for (const ProductInfo &row : productRows()) {
        SCOPED_TRACE(row.type);
        const bool maker = row.brand == ProductBrand::Maker;
        ProgramState state = stateOn(row, m_dir.path());
        // Built straight on a state, without a main window, and not shown: the page visibility
        // checked below is already settled by the constructor.
        TFSoftOptions dialog(state);
        QTabWidget *pages = dialog.PC_Options;
        EXPECT_TRUE(pages->isTabVisible(pages->indexOf(dialog.TS_Language)));
        EXPECT_EQ(pages->isTabVisible(pages->indexOf(dialog.TS_Con_Options)), maker);
        EXPECT_EQ(pages->isTabVisible(pages->indexOf(dialog.TS_AdvanceFunctions)),
                  maker && row.pollCommands);
        EXPECT_EQ(pages->isTabVisible(pages->indexOf(dialog.TS_Soft_Settings)),
                  maker && row.softwareSettingsPage);
        EXPECT_EQ(dialog.L_SW_Code->text(), QString::fromLatin1(row.swCode));
        // A long model code gets 18 points instead of 24.
        EXPECT_EQ(dialog.L_SW_Code->font().pointSize(), row.longModelCode ? 18 : 24);
        seen[0] |= !maker;
        seen[1] |= maker && row.pollCommands;
        seen[2] |= maker && row.softwareSettingsPage;
    }
    // Guards against an empty pass. If the table held no foreign edition, or no maker's row with
    // one of the optional pages, the loop would succeed without having tested that case.
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST_F(SoftOptionsTest, FormMatchesItsGeometryAndTexts)
{
    // Type 15 offers both the connection and the software settings page. The checks up to the
    // snapshot part read the dialog before it is shown.
    start(15);
    TFSoftOptions *dialog = options();
    EXPECT_EQ(dialog->size(), QSize(509, 373));
    EXPECT_EQ(dialog->windowTitle(), "Software Options");
    EXPECT_EQ(dialog->L_SW_Code->text(), "CFG-CanSnmp");
    EXPECT_EQ(dialog->PC_Options->tabText(dialog->PC_Options->indexOf(dialog->TS_Con_Options)),
              "Connection Options");
    EXPECT_EQ(dialog->PC_Options->tabText(dialog->PC_Options->indexOf(dialog->TS_Soft_Settings)),
              "Software Settings");
    EXPECT_EQ(dialog->CB_En_Con->text(), "Enable Internet Connection");
    EXPECT_EQ(dialog->Btn_Check_Update->geometry(), QRect(36, 78, 204, 28));
    EXPECT_EQ(dialog->Btn_Next->geometry(), QRect(379, 205, 110, 28));
    // The lists count from 0, so this is the picture of the second slot, and the next line takes
    // the label of the fourth.
    EXPECT_EQ(dialog->I_L.at(1)->geometry(), QRect(26, 94, 48, 48));
    EXPECT_EQ(dialog->L_L.at(3)->pos(), QPoint(310, 56));

    // Pictures for a person to look at, saved only when the variable names a folder; nothing in
    // this block is asserted. It comes after the checks because it adds languages and shows the
    // dialog.
    if (qEnvironmentVariableIsSet("TESSALINE_SNAPSHOT_DIR")) {
        const QString out = qEnvironmentVariable("TESSALINE_SNAPSHOT_DIR");
        addLanguage("English");
        addLanguage("Deutsch");
        saveFlag(languageDir() + "/Deutsch.bmp", Qt::red);
        saveFlag(languageDir() + "/DefaultFlag.bmp", Qt::blue);
        // Together with English and Deutsch this makes eight languages, more than the six slots of
        // a page, so the paging controls are in the picture too.
        for (int i = 1; i <= 6; ++i)
            addLanguage(QStringLiteral("Sprache%1").arg(i));
        dialog->show();
        for (QWidget *page :
             {dialog->TS_Language, dialog->TS_Con_Options, dialog->TS_Soft_Settings}) {
            dialog->PC_Options->setCurrentWidget(page);
            dialog->grab().save(out + "/options_" + page->objectName() + ".png");
        }
        dialog->hide();
    }
}

TEST_F(SoftOptionsTest, LanguagePagesAndFlags)
{
    start(7);
    // One more than the six slots: page 1 is full and page 2 holds Lang7 alone, which tests both a
    // complete and a partly filled page.
    for (int i = 1; i <= 7; ++i)
        addLanguage(QStringLiteral("Lang%1").arg(i));
    saveFlag(languageDir() + "/Lang1.bmp", Qt::red);
    saveFlag(languageDir() + "/DefaultFlag.bmp", Qt::blue);
    TFSoftOptions *dialog = options();
    // Showing the dialog reads the language folder, so the language files and flags have to be
    // written before this line.
    dialog->show();

    EXPECT_EQ(dialog->L_Page_Lang->text(), "Page 1 / 2");
    EXPECT_FALSE(dialog->Btn_Prev->isVisible());
    EXPECT_TRUE(dialog->Btn_Next->isVisible());
    for (int slot = 1; slot <= 6; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_TRUE(dialog->L_L.at(slot - 1)->isVisible());
        EXPECT_EQ(dialog->L_L.at(slot - 1)->text(), QStringLiteral("Lang%1").arg(slot));
        EXPECT_TRUE(dialog->I_L.at(slot - 1)->isVisible());
    }
    EXPECT_EQ(flagColour(dialog->I_L.at(0)), QColor(Qt::red));
    // Without a flag of its own a language shows the default flag.
    EXPECT_EQ(flagColour(dialog->I_L.at(1)), QColor(Qt::blue));

    QTest::mouseClick(dialog->Btn_Next, Qt::LeftButton);
    EXPECT_EQ(dialog->Show_Page, 2);
    EXPECT_EQ(dialog->L_Page_Lang->text(), "Page 2 / 2");
    EXPECT_TRUE(dialog->Btn_Prev->isVisible());
    EXPECT_FALSE(dialog->Btn_Next->isVisible());
    EXPECT_EQ(dialog->L_L.at(0)->text(), "Lang7");
    EXPECT_TRUE(dialog->L_L.at(0)->isVisible());
    // Slots past the last language are hidden, label and picture alike, so nothing of page 1
    // remains there to be clicked.
    for (int slot = 2; slot <= 6; ++slot) {
        EXPECT_FALSE(dialog->L_L.at(slot - 1)->isVisible()) << slot;
        EXPECT_FALSE(dialog->I_L.at(slot - 1)->isVisible()) << slot;
    }
    QTest::mouseClick(dialog->Btn_Prev, Qt::LeftButton);
    EXPECT_EQ(dialog->L_Page_Lang->text(), "Page 1 / 2");
    dialog->hide();

    // Without the default flag a language without its own shows its name alone; each
    // opening lists the folder afresh and starts at page 1.
    ASSERT_TRUE(QFile::remove(languageDir() + "/DefaultFlag.bmp"));
    QTest::mouseClick(dialog->Btn_Next, Qt::LeftButton);
    dialog->show();
    EXPECT_EQ(dialog->Show_Page, 1);
    EXPECT_TRUE(dialog->I_L.at(0)->isVisible());
    EXPECT_FALSE(dialog->I_L.at(1)->isVisible());
    EXPECT_TRUE(dialog->L_L.at(1)->isVisible());
    dialog->hide();

    struct Case
    {
        int files;
        const char *label;
        bool next;
        int slotCount;
    };
    // The edges of the page count. Six files fill exactly one page and must not open an empty
    // second one; no files still read as page 1 of 1, with all slots hidden.
    const Case cases[] = {
        {0, "Page 1 / 1", false, 0},
        {6, "Page 1 / 1", false, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.files);
        // Clears the files of the previous case, flags included, and makes the folder again for
        // the next listing. The dialog is hidden at this point, so the show() below picks up the
        // new contents.
        QDir(languageDir()).removeRecursively();
        QDir().mkpath(languageDir());
        for (int i = 1; i <= c.files; ++i)
            addLanguage(QStringLiteral("Lang%1").arg(i));
        dialog->show();
        EXPECT_EQ(dialog->L_Page_Lang->text(), c.label);
        EXPECT_FALSE(dialog->Btn_Prev->isVisible());
        EXPECT_EQ(dialog->Btn_Next->isVisible(), c.next);
        for (int slot = 1; slot <= 6; ++slot)
            EXPECT_EQ(dialog->L_L.at(slot - 1)->isVisible(), slot <= c.slotCount) << slot;
        // Nothing to page to.
        QTest::mouseClick(dialog->Btn_Next, Qt::LeftButton);
        EXPECT_EQ(dialog->Show_Page, 1);
        dialog->hide();
    }
}

TEST_F(SoftOptionsTest, LanguageChangeActsAtOnceAndIsStoredOnlyWithOk)
{
    start(7);
    // The bytes C2 B6 are the UTF-8 pilcrow sign. It encloses a text whose blanks at the ends
    // count, and does not appear on screen. STR67, the old name, STR68, the new name and STR69
    // join to "Sprache wechseln von English nach Deutsch?"; without the kept blanks the words
    // would run together.
    addLanguage("Deutsch",
                "STR17 = Neue Konfiguration\r\nSTR38 = Neue Konfiguration anlegen\r\n"
                "STR51 = Software-Optionen\r\nSTR55 = \xC2\xB6Gewaehlte Sprache : \xC2\xB6\r\n"
                "STR67 = \xC2\xB6Sprache wechseln von \xC2\xB6\r\n"
                "STR68 = \xC2\xB6 nach \xC2\xB6\r\nSTR69 = ?\r\n");
    addLanguage("English");
    const QString settingsFile = m_dir.filePath("Tessaline.xml");
    // Makes the later check meaningful: with no file at the start, a file found after Cancel could
    // only have been written by this run.
    ASSERT_FALSE(QFileInfo::exists(settingsFile));

    withOptions([this](TFSoftOptions *dialog) {
        ASSERT_EQ(dialog->L_L.at(0)->text(), "Deutsch");
        EXPECT_EQ(dialog->L_Sel_Lang->text(), "Selected Language : English");

        // No: nothing changes.
        MessageBoxes::queueAnswer(MessageBoxes::Answer::No);
        // The question appears and is answered within this click, so the answer has to be in the
        // queue beforehand.
        QTest::mouseClick(dialog->L_L.at(0), Qt::LeftButton);
        // Taking the texts also empties the list, which is why the next question can be counted as
        // exactly one.
        EXPECT_EQ(MessageBoxes::takeShownTexts(),
                  QStringList{"Do you want to change the Language from English to Deutsch?"});
        EXPECT_EQ(dialog->Language_In_Use, "English");
        EXPECT_EQ(main()->Btn_New->text(), "New Configuration");
        EXPECT_EQ(dialog->windowTitle(), "Software Options");

        // Yes, on the flag this time: every window changes its texts at once.
        MessageBoxes::queueAnswer(MessageBoxes::Answer::Yes);
        QTest::mouseClick(dialog->I_L.at(0), Qt::LeftButton);
        EXPECT_EQ(MessageBoxes::takeShownTexts().size(), 1);
        EXPECT_EQ(dialog->Language_In_Use, "Deutsch");
        EXPECT_EQ(main()->Btn_New->text(), "Neue Konfiguration");
        EXPECT_EQ(main()->parts().FNew_Project.get()->windowTitle(), "Neue Konfiguration anlegen");
        EXPECT_EQ(dialog->windowTitle(), "Software-Optionen");
        EXPECT_EQ(dialog->L_Sel_Lang->text(), "Gewaehlte Sprache : Deutsch");
        // Two values are in play: Language_In_Use changes with Yes, while the stored name waits
        // for OK. Here they differ, Deutsch against English.
        EXPECT_EQ(settings().Language_Name, "English");
        QTest::mouseClick(dialog->Btn_Cancel, Qt::LeftButton);
    });
    // Cancel keeps the stored language; the texts stay as chosen for this run.
    EXPECT_EQ(settings().Language_Name, "English");
    EXPECT_FALSE(QFileInfo::exists(settingsFile));
    EXPECT_EQ(main()->Btn_New->text(), "Neue Konfiguration");

    withOptions([](TFSoftOptions *dialog) {
        // The dialog names the stored language again, in the texts in use.
        EXPECT_EQ(dialog->L_Sel_Lang->text(), "Gewaehlte Sprache : English");
        MessageBoxes::queueAnswer(MessageBoxes::Answer::Yes);
        // The program already shows Deutsch texts, but the question starts from the stored
        // English. Choosing Deutsch again is therefore still a change, and OK can store it.
        QTest::mouseClick(dialog->L_L.at(0), Qt::LeftButton);
        EXPECT_EQ(MessageBoxes::takeShownTexts(),
                  QStringList{"Sprache wechseln von English nach Deutsch?"});
        QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
    });
    EXPECT_EQ(settings().Language_Name, "Deutsch");
    EXPECT_TRUE(readAll(settingsFile).contains("<language>Deutsch</language>"));
}

TEST_F(SoftOptionsTest, CheckBoxRules)
{
    struct Case
    {
        bool internet;
        bool update;
        bool updateEnabled;
        bool checkEnabled;
    };
    // All four combinations. The update box is enabled by the internet flag alone; the check
    // button needs both flags. The second row is the telling one: update is ticked, yet both
    // controls stay disabled.
    const Case cases[] = {
        {false, false, false, false},
        {false, true, false, false},
        {true, false, true, false},
        {true, true, true, true},
    };
    start(7);
    TFSoftOptions *dialog = options();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.internet << c.update);
        // As opened from the stored flags...
        settings().Enable_Internet = c.internet;
        settings().Enable_Update = c.update;
        // Opening copies the stored flags into the boxes, so changing the settings while the
        // dialog is hidden is enough to set up a case.
        dialog->show();
        EXPECT_EQ(dialog->CB_En_Con->isChecked(), c.internet);
        EXPECT_EQ(dialog->CB_Update->isChecked(), c.update);
        EXPECT_EQ(dialog->CB_Update->isEnabled(), c.updateEnabled);
        EXPECT_EQ(dialog->Btn_Check_Update->isEnabled(), c.checkEnabled);
        dialog->hide();
        // ...and as ticked by the user.
        settings().Enable_Internet = false;
        settings().Enable_Update = false;
        dialog->show();
        dialog->PC_Options->setCurrentWidget(dialog->TS_Con_Options);
        // Both boxes start clear here, so one click brings the internet box to the wanted state
        // and no click leaves it off.
        if (c.internet)
            QTest::mouseClick(dialog->CB_En_Con, Qt::LeftButton);
        if (c.update) {
            // A disabled box takes no click; it keeps a tick it already has.
            dialog->CB_Update->setChecked(true);
        }
        EXPECT_EQ(dialog->CB_Update->isEnabled(), c.updateEnabled);
        EXPECT_EQ(dialog->Btn_Check_Update->isEnabled(), c.checkEnabled);
        dialog->hide();
    }
}

TEST_F(SoftOptionsTest, OkStoresTheFlagsAndSetsTheTimer)
{
    // Written before start(), so the program comes up with both flags on and its update timer
    // already running, as the assertion below requires.
    writeSettings(true, true, true, false);
    start(7);
    ASSERT_TRUE(main()->Timer_Update->isActive());

    // Unticking the internet box disables the update box, whose tick is stored all the
    // same; the boxes of the hidden Software Settings page keep their flags.
    withOptions([](TFSoftOptions *dialog) {
        dialog->PC_Options->setCurrentWidget(dialog->TS_Con_Options);
        QTest::mouseClick(dialog->CB_En_Con, Qt::LeftButton);
        EXPECT_FALSE(dialog->CB_Update->isEnabled());
        EXPECT_FALSE(dialog->Btn_Check_Update->isEnabled());
        QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
    });
    // Internet is now 0 and update still 1. The two are stored separately, and the timer needs
    // both, so it stops.
    EXPECT_FALSE(settings().Enable_Internet);
    EXPECT_TRUE(settings().Enable_Update);
    EXPECT_TRUE(settings().Enable_Jump_Field_Tables);
    EXPECT_FALSE(settings().Enable_DblClick_AutoSize);
    EXPECT_FALSE(main()->Timer_Update->isActive());
    const QByteArray stored = readAll(m_dir.filePath("Tessaline.xml"));
    EXPECT_TRUE(
        stored.contains("<enable_internet>0</enable_internet><enable_update>1</enable_update>"
                        "<enable_jump_field_tables>1</enable_jump_field_tables>"));

    // Cancel changes neither the flags nor the timer nor the file.
    ASSERT_TRUE(QFile::remove(m_dir.filePath("Tessaline.xml")));
    // The stored state is internet 0, update 1. If Cancel let the new tick through, both would be
    // on and the timer would run, so the stopped timer and the missing file each prove that
    // nothing was taken over.
    withOptions([](TFSoftOptions *dialog) {
        QTest::mouseClick(dialog->CB_En_Con, Qt::LeftButton);
        QTest::mouseClick(dialog->Btn_Cancel, Qt::LeftButton);
    });
    EXPECT_FALSE(settings().Enable_Internet);
    EXPECT_FALSE(main()->Timer_Update->isActive());
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("Tessaline.xml")));

    // Both on again: the timer runs, with the first check a minute away.
    withOptions([](TFSoftOptions *dialog) {
        dialog->PC_Options->setCurrentWidget(dialog->TS_Con_Options);
        // One click is enough for both: the update tick was kept while its box was disabled, so
        // the check button becomes usable at once.
        QTest::mouseClick(dialog->CB_En_Con, Qt::LeftButton);
        EXPECT_TRUE(dialog->Btn_Check_Update->isEnabled());
        QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
    });
    EXPECT_TRUE(main()->Timer_Update->isActive());
    // In milliseconds, so 60000 is the minute.
    EXPECT_EQ(main()->Timer_Update->interval(), 60000);
}

TEST_F(SoftOptionsTest, SoftwareSettingsPageStoresItsBoxes)
{
    // The two flags start opposite and each box gets one click: jump goes from 1 to 0 and auto
    // size from 0 to 1. Boxes that took each other's flag would fail here.
    writeSettings(false, false, true, false);
    start(15);
    withOptions([](TFSoftOptions *dialog) {
        dialog->PC_Options->setCurrentWidget(dialog->TS_Soft_Settings);
        EXPECT_TRUE(dialog->CB_Soft_Set_Jump_Table->isChecked());
        QTest::mouseClick(dialog->CB_Soft_Set_Jump_Table, Qt::LeftButton);
        QTest::mouseClick(dialog->CB_DoubleClick_Auto_Size, Qt::LeftButton);
        QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
    });
    EXPECT_FALSE(settings().Enable_Jump_Field_Tables);
    EXPECT_TRUE(settings().Enable_DblClick_AutoSize);
}

// Each option kept is in the settings file as soon as OK is clicked, with every other
// setting as it was: a run that ends without a close (killed, a crash, a power cut) keeps it.
TEST_F(SoftOptionsTest, EachOptionIsInTheSettingsFileAtOnce)
{
    // Picks product types that show both pages, so each box in the cases below can be reached in
    // one program. The list must not be empty, as its first entry is started.
    const QList<int> everyPage = productTypesWhere([](const ProductInfo &row) {
        const SoftOptionsPages pages = softOptionsPages(row);
        return pages.connectionOptions && pages.softwareSettings;
    });
    ASSERT_FALSE(everyPage.isEmpty());
    // One option each: change works the dialog as a user would, changed makes the same alteration
    // to the expected settings.
    struct Case
    {
        const char *name;
        std::function<void(TFSoftOptions *)> change;
        std::function<void(ProgramSettings &)> changed;
    };
    using D = TFSoftOptions;
    // A click on a box, on its page.
    const auto clickBox = [](QWidget *D::*page, QCheckBox *D::*box) {
        // The page and box are held as pointers to members because the cases are set up before any
        // dialog exists, and each case starts a program with a new one.
        return [page, box](D *dialog) {
            dialog->PC_Options->setCurrentWidget(dialog->*page);
            QTest::mouseClick(dialog->*box, Qt::LeftButton);
        };
    };
    const Case cases[] = {
        {"language",
         [](TFSoftOptions *dialog) {
             MessageBoxes::queueAnswer(MessageBoxes::Answer::Yes);
             QTest::mouseClick(dialog->L_L.at(0), Qt::LeftButton);
             EXPECT_EQ(MessageBoxes::takeShownTexts().size(), 1);
         },
         [](ProgramSettings &s) { s.Language_Name = "Deutsch"; }},
        {"internet", clickBox(&D::TS_Con_Options, &D::CB_En_Con),
         [](ProgramSettings &s) { s.Enable_Internet = false; }},
        {"update", clickBox(&D::TS_Con_Options, &D::CB_Update),
         [](ProgramSettings &s) { s.Enable_Update = true; }},
        {"jump field tables", clickBox(&D::TS_Soft_Settings, &D::CB_Soft_Set_Jump_Table),
         [](ProgramSettings &s) { s.Enable_Jump_Field_Tables = true; }},
        {"double click auto size", clickBox(&D::TS_Soft_Settings, &D::CB_DoubleClick_Auto_Size),
         [](ProgramSettings &s) { s.Enable_DblClick_AutoSize = true; }},
    };
    ProgramSettings before = defaultSettings();
    // This and the next value belong to settings the dialog does not offer. They differ from
    // blanks so that a save which dropped them would show.
    before.lastConfiguration = "Plant";
    before.Last_IP_Address = "10.1.2.3";
    // Needed by the update case: its box takes a click only while internet is on. It also gives
    // the internet case something to switch off.
    before.Enable_Internet = true;
    const QString settingsFile = m_dir.filePath("Tessaline.xml");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins from the same file again, written before the program starts, so a
        // change kept by the case before cannot leak into this one.
        ASSERT_TRUE(writeAll(settingsFile, settingsFileBytes(before)));
        start(everyPage.first());
        addLanguage("Deutsch");
        withOptions([&c](TFSoftOptions *dialog) {
            c.change(dialog);
            QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
        });
        // The expected result is the old settings with a single change. Comparing the whole of it,
        // and then the file byte for byte, also catches a setting altered by accident.
        ProgramSettings after = before;
        c.changed(after);
        ASSERT_EQ(settings(), after);
        // The program is still open at this point, so the file contents checked next come from OK
        // and not from saving on close.
        EXPECT_TRUE(main()->isVisible());
        EXPECT_EQ(readAll(settingsFile), settingsFileBytes(after));
    }
}

TEST_F(SoftOptionsTest, CheckButtonShowsTheResult)
{
    writeSettings(true, true);
    start(7);
    TFSoftOptions *dialog = options();
    dialog->show();
    dialog->PC_Options->setCurrentWidget(dialog->TS_Con_Options);
    EXPECT_FALSE(dialog->LL_Check_Update->isVisible());

    // One step above 1.004, which the cases below treat as the program's own version, so an update
    // is offered.
    m_server.setBody("VER. 1.005");
    QTest::mouseClick(dialog->Btn_Check_Update, Qt::LeftButton);
    // One click asks the server exactly once.
    EXPECT_EQ(m_server.requests.size(), 1);
    EXPECT_TRUE(dialog->LL_Check_Update->isVisible());
    const QString download = m_server.address() + "/Home/download/download.asp#GW-PnNmea";
    EXPECT_EQ(dialog->LL_Check_Update->text(),
              "<a href=\"" + download +
                  "\">New Version Available. Click Here for more Details</a>");
    if (qEnvironmentVariableIsSet("TESSALINE_SNAPSHOT_DIR"))
        dialog->grab().save(qEnvironmentVariable("TESSALINE_SNAPSHOT_DIR") +
                            "/options_check_update.png");
    // Raises the link's signal directly, which avoids having to find the link's place inside the
    // label. Test mode, switched on in SetUp(), records the page.
    emit dialog->LL_Check_Update->linkActivated(download);
    EXPECT_EQ(WebBrowser::takeOpenedPages(), QStringList{download});

    // Only a server that answered can say there is no update; the wait names the server.
    enum class Server { Replies, Silent, Refuses };
    struct Case
    {
        const char *name;
        Server server;
        QByteArray reply;
        const char *shown; // %1: the server
    };
    const QByteArray ok = "HTTP/1.0 200 OK\r\n\r\n";
    // Two kinds of failure are told apart: a refused or silent server could not be reached, while
    // status 503 came from a server that was reached but gave no version. Version 0.000 counts as
    // no update, not as an error.
    const Case cases[] = {
        {"same version", Server::Replies, ok + "VER. 1.004", "No Update Available"},
        {"no version known", Server::Replies, ok + "VER. 0.000", "No Update Available"},
        {"server down", Server::Refuses, "",
         "The update server %1 could not be reached: Connection refused"},
        {"server silent", Server::Silent, "",
         "The update server %1 could not be reached: No reply within 1000 ms"},
        {"error status", Server::Replies, "HTTP/1.0 503 Service Unavailable\r\n\r\n",
         "The update server %1 gave no version: The server answered with status 503"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WebSettings settings = webSettings();
        settings.webSite = c.server == Server::Refuses ? refusingAddress() : m_server.address();
        // Keeps the silent case to one second, and is the number its message must quote.
        settings.versionQueryTimeoutMs = 1000;
        setWebSettings(settings);
        // Drops the seven characters of the scheme and its slashes, because the messages name the
        // server without them.
        const QString server = settings.webSite.mid(7);
        if (c.server == Server::Silent)
            m_server.setSilent();
        else
            m_server.setReply(c.reply);
        QString duringWait;
        // The click returns only when the check has ended, so the text shown meanwhile has to be
        // caught from inside. This timer fires as soon as the waiting check lets events run.
        QTimer::singleShot(0, dialog, [&] { duringWait = dialog->LL_Check_Update->text(); });
        QTest::mouseClick(dialog->Btn_Check_Update, Qt::LeftButton);
        // A server that keeps silent holds the check for its whole time-out.
        if (c.server == Server::Silent)
            EXPECT_EQ(duringWait, "Asking the update server " + server + "...");
        EXPECT_TRUE(dialog->LL_Check_Update->isVisible());
        // Failure messages are plain text, unlike the update offer above, which needs markup for
        // its link.
        EXPECT_EQ(dialog->LL_Check_Update->textFormat(), Qt::PlainText);
        EXPECT_EQ(dialog->LL_Check_Update->text(), QString::fromLatin1(c.shown).arg(server));
        // A long line stays on the page.
        EXPECT_LE(dialog->LL_Check_Update->geometry().right(), dialog->TS_Con_Options->width());
        if (qEnvironmentVariableIsSet("TESSALINE_SNAPSHOT_DIR"))
            dialog->grab().save(qEnvironmentVariable("TESSALINE_SNAPSHOT_DIR") + "/options_check_" +
                                QString::fromLatin1(c.name).replace(' ', '_') + ".png");
    }
    // All results, failures included, appear on the page itself; no message box interrupts the
    // user.
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());

    // A language file's text is shown as text, never as markup.
    setWebSettings({m_server.address(), 3000});
    m_server.setBody("VER. 9.999");
    // Text 65 is the wording inside the link. Version 9.999 makes sure the offer is shown, the one
    // result built as markup, where the brackets of a translated text must be escaped.
    setUiText(65, "<b>Neu</b>");
    QTest::mouseClick(dialog->Btn_Check_Update, Qt::LeftButton);
    EXPECT_TRUE(dialog->LL_Check_Update->text().contains("&lt;b&gt;Neu&lt;/b&gt;"));

    // Each opening hides the last result.
    dialog->hide();
    dialog->show();
    dialog->PC_Options->setCurrentWidget(dialog->TS_Con_Options);
    EXPECT_FALSE(dialog->LL_Check_Update->isVisible());
    dialog->hide();
}

TEST_F(SoftOptionsTest, AdvancedFunctionsButtonOpensThatDialog)
{
    // A program without the advanced functions: the button does nothing.
    start(4);
    TFSoftOptions *dialog = options();
    dialog->show();
    dialog->PC_Options->setCurrentWidget(dialog->TS_AdvanceFunctions);
    EXPECT_EQ(dialog->Btn_Advance_Functions->text(), "Open Advance Functions Page");
    if (qEnvironmentVariableIsSet("TESSALINE_SNAPSHOT_DIR"))
        dialog->grab().save(qEnvironmentVariable("TESSALINE_SNAPSHOT_DIR") +
                            "/options_advanced_4.png");
    QTest::mouseClick(dialog->Btn_Advance_Functions, Qt::LeftButton);
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
    dialog->hide();

    // Shared ownership, since the function that assembles the parts keeps its own copy while the
    // test reads the log after the click.
    auto log = std::make_shared<FakeLog>();
    start(4, [log](ProgramWindows &windows) { return fakeParts(windows, log); });
    // The second start() destroyed the first program together with its dialog, so the pointer has
    // to be fetched again before use.
    dialog = options();
    dialog->show();
    dialog->PC_Options->setCurrentWidget(dialog->TS_AdvanceFunctions);
    QTest::mouseClick(dialog->Btn_Advance_Functions, Qt::LeftButton);
    // The comparison with the whole list also proves that the window was opened just once and no
    // other with it.
    EXPECT_EQ(log->opened, QStringList{"FAdvanceFunctions"});
    EXPECT_TRUE(dialog->isVisible());
    dialog->hide();
}

} // namespace
