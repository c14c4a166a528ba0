/*
 * Runs the program's main window against a local server and checks its periodic update check, its
 * links to the web and its About window. Each test calls start, which writes the two internet
 * switches to a settings file and builds the windows for one product type; the test then fires the
 * timer or clicks a label. What happened is read from three places: the requests the server
 * recorded, the pages handed to the browser, and the state of the window's controls.
 */
#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"
#include "shell/ProgramStart.h"
#include "shell/TFAbout.h"
#include "shell/TFTessalineFirmWare.h"
#include "shell/WebBrowser.h"
#include "shell/WebSettings.h"

#include "GlobalsFixture.h"
#include "LocalHttpServer.h"
#include "ProductTypes.h"
#include "ShellFakes.h"
#include "TestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The main window's update timer and its links to the maker's pages.
class WebLinksTest : public WindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_server.isListening());
        // In test mode the pages a link opens are collected for takeOpenedPages, which the tests
        // read instead of watching a real browser.
        WebBrowser::setTestMode(true);
        WebSettings settings;
        settings.webSite = m_server.address();
        settings.versionQueryTimeoutMs = generousWaitMs;
        setWebSettings(settings);
    }
    void TearDown() override
    {
        // The windows go first, while test mode and the local address are still in force, so
        // nothing they do on the way out meets the normal settings.
        m_program.reset();
        WebBrowser::setTestMode(false);
        resetWebSettings();
    }

    // The file has to be written before the windows are built, because the state of the update
    // timer follows from its two switches. May be called several times in one test; pointers into
    // the previous window are invalid afterwards.
    void start(int type, bool internet, bool update)
    {
        ASSERT_TRUE(writeAll(m_dir.filePath("Tessaline.xml"),
                             QByteArray("<Conf_Settings><lastinternet><enable_internet>") +
                                 (internet ? "1" : "0") + "</enable_internet><enable_update>" +
                                 (update ? "1" : "0") +
                                 "</enable_update></lastinternet></Conf_Settings>"));
        // Destroys the old windows before the new ones are made. Assignment alone would build the
        // second set while the first still existed.
        m_program.reset();
        m_program =
            std::make_unique<ProgramWindows>(m_dir.path(), productRow(type), shellOnlyParts);
        // Needed for the visibility checks: a child of a hidden window never counts as visible.
        main()->show();
    }

    TFTessalineFirmWare *main() const { return m_program->mainWindow(); }
    QLabel *label(const char *name) const { return main()->findChild<QLabel *>(name); }

    QTemporaryDir m_dir;
    LocalHttpServer m_server;
    std::unique_ptr<ProgramWindows> m_program;
};

TEST_F(WebLinksTest, TimerChecksAfterAMinuteThenEveryTwoHours)
{
    struct Case
    {
        const char *name;
        bool internet;
        bool update;
        bool runs;
    };
    // Both switches must be on for the timer to run. Its interval is one minute in either case.
    const Case cases[] = {
        {"both on", true, true, true},
        {"internet only", true, false, false},
        {"update only", false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start(7, c.internet, c.update);
        EXPECT_EQ(main()->Timer_Update->isActive(), c.runs);
        EXPECT_EQ(main()->Timer_Update->interval(), 60000);
    }

    // Let the first check come at once: it asks the server, shows the link, and the
    // next check is two hours away.
    start(7, true, true);
    QLabel *link = label("LL_Update");
    EXPECT_FALSE(link->isVisible());
    // For type 7 this counts as newer, although the same text is older than the 1.114 of type 0.
    m_server.setBody("VER. 1.100");
    // Sets the interval to 1 ms as well as restarting the timer, so the wait below can take the
    // change to 7200000 ms, two hours, as the sign that the check has run.
    main()->Timer_Update->start(1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return main()->Timer_Update->interval() == 7200000; },
                                generousWaitMs));
    EXPECT_TRUE(main()->Timer_Update->isActive());
    ASSERT_EQ(m_server.requests.size(), 1);
    EXPECT_TRUE(m_server.requests.first().startsWith(
        "GET /home/download/GetversionSW.asp?nomesw=CFG-PnNmea HTTP/1.0\r\n"));
    const QString download = m_server.address() + "/Home/download/download.asp#GW-PnNmea";
    EXPECT_TRUE(link->isVisible());
    EXPECT_EQ(link->pos(), QPoint(208, 19));
    EXPECT_EQ(link->text(), "<a href=\"" + download +
                                "\">New Version Available. Click Here for more Details</a>");
    // Saves a picture of the window if the environment names a folder; the test's result does not
    // depend on it.
    if (qEnvironmentVariableIsSet("TESSALINE_SNAPSHOT_DIR"))
        main()->grab().save(qEnvironmentVariable("TESSALINE_SNAPSHOT_DIR") +
                            "/main_update_link.png");
    // Raises the signal directly, which avoids having to find the link's place inside the label.
    emit link->linkActivated(download);
    EXPECT_EQ(WebBrowser::takeOpenedPages(), QStringList{download});

    // A later check that finds nothing newer hides the link again, silently.
    m_server.setReply("HTTP/1.0 503 Service Unavailable\r\n\r\n");
    // Calls the handler itself instead of waiting. An error status must hide the link, keep the
    // two-hour rhythm and raise no message box.
    main()->Timer_UpdateTimer();
    EXPECT_FALSE(link->isVisible());
    EXPECT_EQ(main()->Timer_Update->interval(), 7200000);
    EXPECT_TRUE(main()->Timer_Update->isActive());
    EXPECT_TRUE(MessageBoxes::takeShownTexts().isEmpty());
}

TEST_F(WebLinksTest, EditionsCheckTheSoftwareOfTypeZero)
{
    start(2004, true, true);
    EXPECT_TRUE(main()->Timer_Update->isActive());
    m_server.setBody("VER. 1.200");
    main()->Timer_UpdateTimer();
    ASSERT_EQ(m_server.requests.size(), 1);
    EXPECT_TRUE(m_server.requests.first().startsWith(
        "GET /home/download/GetversionSW.asp?nomesw=CFG-PnCan HTTP/1.0\r\n"));
    EXPECT_TRUE(label("LL_Update")->isVisible());
    // The closing quote in the expected text proves that the address ends there.
    EXPECT_TRUE(label("LL_Update")
                    ->text()
                    .contains(m_server.address() + "/Home/download/download.asp#GW-PnCan\""));
}

TEST_F(WebLinksTest, MakerAddressOpensTheProductPage)
{
    start(7, false, false);
    QLabel *maker = label("L_Korvan");
    // The label shows the host without its port, while the page opened keeps the full address.
    EXPECT_EQ(maker->text(), "127.0.0.1");
    QTest::mouseClick(maker, Qt::LeftButton);
    EXPECT_EQ(WebBrowser::takeOpenedPages(),
              QStringList{m_server.address() + "/HOME/default.asp?frompg=CFG-PnNmea"});
    // Nothing but the browser is asked: no request reaches the server.
    EXPECT_TRUE(m_server.requests.isEmpty());

    // Type 1018 has no product page, so the click must open nothing.
    start(1018, false, false);
    main()->L_KorvanClick();
    EXPECT_TRUE(WebBrowser::takeOpenedPages().isEmpty());
}

TEST_F(WebLinksTest, InformationButtonShowsTheAboutWindow)
{
    start(7, false, false);
    TFAbout *about = main()->parts().FAbout.get();
    ASSERT_NE(about, nullptr);
    bool shown = false;
    // Queued before the click because the click returns only after the About window has closed.
    // The timer fires while that window is open, notes that it is visible and presses its button
    // to let the test go on.
    QTimer::singleShot(0, [about, &shown] {
        shown = about->isVisible();
        about->LbButton1->click();
    });
    QTest::mouseClick(main()->Btn_Info, Qt::LeftButton);
    EXPECT_TRUE(shown);
    EXPECT_EQ(about->Label9->text(), "CFG-PnNmea");
}

} // namespace
