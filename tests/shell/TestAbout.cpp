/*
 * Checks what the About window shows for a product and what clicks in it do. The window gets one
 * ProgramState when it is built; a test then points context.product at a row and calls show(), so
 * the product has to be read at each showing. WebBrowser in test mode collects the pages that
 * clicks ask for, and takeOpenedPages() hands them over. Expected texts come from the product
 * table in one test and from literal strings in another, so a wrong table entry can show up too.
 */
#include "shared/ProductTable.h"
#include "shared/ProgramContext.h"
#include "shell/TFAbout.h"
#include "shell/WebBrowser.h"
#include "shell/WebSettings.h"

#include "GlobalsFixture.h"
#include "TestSupport.h"

#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class AboutTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        WebBrowser::setTestMode(true);
        WebSettings settings;
        settings.webSite = "http://www.example.test";
        setWebSettings(settings);
    }
    void TearDown() override
    {
        WebBrowser::setTestMode(false);
        resetWebSettings();
    }

    // The texts the window shows, in reading order.
    static QStringList texts(const TFAbout &about)
    {
        return {about.Label1->text(), about.Label2->text(), about.Label6->text(), about.Label9->text(),
                about.Label3->text(), about.Label10->text(), about.Label8->text(),
                about.Label12->text()};
    }

    // The About window shows the product of the state it is handed.
    ProgramState m_state;
};

TEST_F(AboutTest, ShowsTheProductOfEveryType)
{
    TFAbout about(m_state);
    for (const ProductInfo &row : productRows()) {
        SCOPED_TRACE(row.type);
        // The window was built before a product was set, so the row must be in place before
        // show(). The hide() at the end of the round makes the next show() a new showing.
        m_state.context.product = &row;
        about.show();
        const QString code = QString::fromLatin1(row.swCode);
        const bool maker = row.brand == ProductBrand::Maker;
        // The maker's manual follows its model code; the editions have none.
        ASSERT_TRUE(!maker || code.startsWith("CFG-"));
        // The first four characters, "CFG-", are swapped for "DOC-": "CFG-PnNmea" gives
        // "DOC-PnNmea". The assertion above guards this cut, since mid(4) would drop the start of
        // a code with another prefix.
        const QString document = maker ? "DOC-" + code.mid(4) : QString();
        EXPECT_EQ(texts(about), (QStringList{"Software Tessaline ", QString::fromLatin1(row.swDesc),
                                             "Software Code : ", code,
                                             "Version :", QString::fromLatin1(row.version),
                                             "Document Code :", document}));
        EXPECT_EQ(about.size(), QSize(406, 148));
        EXPECT_EQ(about.windowTitle(), "About...");
        EXPECT_EQ(about.Image2->isVisible(), maker);
        EXPECT_EQ(about.Label4->isVisible(), maker);
        EXPECT_EQ(about.I_ZV->isVisible(), row.brand == ProductBrand::Zelvanto);
        EXPECT_EQ(about.I_QRM->isVisible(), row.brand == ProductBrand::Quorrim);
        about.hide();
    }
}

TEST_F(AboutTest, ExplicitRows)
{
    struct Case
    {
        int type;
        QStringList shown; // description, software code, version, document code
    };
    // Two rows of the maker and one of each edition, written out by hand. The editions expect an
    // empty document code.
    const Case cases[] = {
        {35, {"SNMP Agent / EtherNet/IP Slave - Converter", "CFG-SnmpEip", "1.000", "DOC-SnmpEip"}},
        {7, {"PROFINET / NMEA 2000 - Converter", "CFG-PnNmea", "1.004", "DOC-PnNmea"}},
        {1018, {"Modbus Master / SNMP - Converter", "KVT-MSA Station", "1.700", ""}},
        {2004, {"PROFINET / Modbus Master - Converter", "XL-NW193MDT-311913", "1.815", ""}},
    };
    TFAbout about(m_state);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        m_state.context.product = productInfo(c.type);
        // Twice: the content does not depend on an earlier showing.
        for (int round = 0; round < 2; ++round) {
            about.show();
            EXPECT_EQ((QStringList{about.Label2->text(), about.Label9->text(), about.Label10->text(),
                                   about.Label12->text()}),
                      c.shown);
            about.hide();
        }
    }
}

TEST_F(AboutTest, EditionLogosAreDecoded)
{
    struct Case
    {
        int type;
        const char *picture;
        const char *resource;
        QByteArray format;
    };
    const Case cases[] = {
        {7, "Image2", ":/logos/maker.bmp", "bmp"},
        {1018, "I_ZV", ":/logos/zelvanto.png", "png"},
        {2004, "I_QRM", ":/logos/quorrim.jpg", "jpeg"},
    };
    TFAbout about(m_state);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // format() is empty when no image plugin can read the resource, so a missing plugin is
        // reported here apart from faults of the window.
        EXPECT_EQ(QImageReader(c.resource).format(), c.format);
        m_state.context.product = productInfo(c.type);
        about.show();
        auto *picture = about.findChild<QLabel *>(c.picture);
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(picture->isVisible());
        EXPECT_EQ(picture->geometry(), QRect(32, 24, 81, 81));
        // A label can be visible and well placed with an empty pixmap, so the decoded picture
        // itself is checked.
        const QImage image = picture->pixmap().toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(81, 81));
        if (qEnvironmentVariableIsSet("TESSALINE_SNAPSHOT_DIR"))
            about.grab().save(qEnvironmentVariable("TESSALINE_SNAPSHOT_DIR")
                              + QStringLiteral("/about_%1.png").arg(c.type));
        about.hide();
    }
    if (qEnvironmentVariableIsSet("TESSALINE_SNAPSHOT_DIR")) {
        // With the built-in address, which is longer than the test's.
        resetWebSettings();
        // Type 7 is a maker row, so the label with the web address is visible in this picture.
        m_state.context.product = productInfo(7);
        about.show();
        about.grab().save(qEnvironmentVariable("TESSALINE_SNAPSHOT_DIR") + "/about_default_site.png");
        about.hide();
    }
    // The PNG keeps its transparency.
    const QImage zelvanto(":/logos/zelvanto.png");
    EXPECT_TRUE(zelvanto.hasAlphaChannel());
    EXPECT_EQ(zelvanto.pixelColor(0, 0).alpha(), 0);
}

TEST_F(AboutTest, WebAddressOpensTheProductPage)
{
    TFAbout about(m_state);
    m_state.context.product = productInfo(7);
    about.show();
    EXPECT_EQ(about.Label4->text(), "www.example.test");
    EXPECT_EQ(about.Label4->pos(), QPoint(297, 131));
    QTest::mouseClick(about.Label4, Qt::LeftButton);
    QTest::mouseClick(about.Image2, Qt::LeftButton);
    const QString page = "http://www.example.test/HOME/default.asp?frompg=CFG-PnNmea";
    EXPECT_EQ(WebBrowser::takeOpenedPages(), (QStringList{page, page}));
    about.hide();

    // The editions open no page of the maker, not even where its logo would be.
    m_state.context.product = productInfo(1018);
    about.show();
    QTest::mouseClick(about.I_ZV, Qt::LeftButton);
    // Label4 is hidden for an edition, so its handler is called directly in place of a click.
    about.Label4Click();
    EXPECT_TRUE(WebBrowser::takeOpenedPages().isEmpty());

    QTest::mouseClick(about.LbButton1, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

} // namespace
