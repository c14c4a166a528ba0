/*
 * Checks how a version is read out of a server's reply, how the web addresses are put together,
 * and how the version check behaves when the server answers well, badly or not at all. The tests
 * that need a server point the global web settings at a local one, script its reply, run the check
 * for a row of the product table, then compare both the verdict and the requests the server
 * recorded. Those settings are shared state: the fixture sets them before a test and resets them
 * after it, while the plain address test does both by hand. A test that needs another site or
 * time-out must change the settings before it starts the check.
 */
#include "shared/ProductTable.h"
#include "shared/ULanguage.h"
#include "shell/HttpGet.h"
#include "shell/VersionCheck.h"
#include "shell/WebSettings.h"

#include "GlobalsFixture.h"
#include "LocalHttpServer.h"
#include "ProductTypes.h"
#include "TestSupport.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// Gives a test a listening server and settings that point to it. TearDown resets the settings, so
// a short time-out or a refusing address chosen by one test does not leak into the next.
class VersionCheckTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.isListening());
        useSite(m_server.address());
    }
    void TearDown() override { resetWebSettings(); }

    // Replaces the whole settings object, so calling it again inside a test overrides what SetUp
    // chose, time-out included.
    static void useSite(const QString &site, int timeoutMs = generousWaitMs)
    {
        WebSettings settings;
        settings.webSite = site;
        settings.versionQueryTimeoutMs = timeoutMs;
        setWebSettings(settings);
    }

    LocalHttpServer m_server;
};

TEST(ConvVersion, ReadsTheFourDigitsAfterTheFirstBlank)
{
    struct Case
    {
        const char *name;
        const char *text;
        int expected;
    };
    // The expected numbers are the version without its point: "VER. 1.120" gives 1120. The
    // character after the first digit is skipped whatever it is, so "1x234" gives 1234, while
    // "10.000" fails because a point then stands where a digit must be. -1 means unreadable and
    // differs from 0, which is the valid reading of "0.000".
    const Case cases[] = {
        {"reply", "VER. 1.120", 1120},
        {"bare version text", "1.114", 1114},
        {"lower case word", "ver. 1.120", 1120},
        {"blanks and line ends around the version", "VER. \r\n 1.120 \r\n", 1120},
        {"only the first four digits count", "VER. 1.1209", 1120},
        {"too short", "VER. 1.1", -1},
        {"two-digit major version", "VER. 10.000", -1},
        {"the point is not checked", "VER. 1x234", 1234},
        {"no digits", "VER. a.bcd", -1},
        {"a sign is no version", "VER. -.123", -1},
        {"hexadecimal is no version", "VER. $.abc", -1},
        {"empty", "", -1},
        {"text after the second blank belongs to the version", "VER. 2.000 beta", 2000},
        {"zero version", "VER. 0.000", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Conv_Version(QString::fromLatin1(c.text)), c.expected);
    }
}

TEST(WebAddresses, BeginWithTheWebSite)
{
    WebSettings settings;
    settings.webSite = "http://www.example.test";
    setWebSettings(settings);
    // The three paths spell their first folder differently (home, Home, HOME), and the comparisons
    // are case-sensitive, so the spellings must stay as they are.
    EXPECT_EQ(versionQueryAddress("CFG-PnCan"),
              "http://www.example.test/home/download/GetversionSW.asp?nomesw=CFG-PnCan");
    EXPECT_EQ(downloadPageAddress("GW-PnCan"),
              "http://www.example.test/Home/download/download.asp#GW-PnCan");
    EXPECT_EQ(productPageAddress("CFG-PnNmea"),
              "http://www.example.test/HOME/default.asp?frompg=CFG-PnNmea");
    EXPECT_EQ(makerWebAddressText(), "www.example.test");

    // The editions link to the maker's download page of type 0 and to no product page.
    EXPECT_EQ(downloadPageFor(productRow(2004)),
              "http://www.example.test/Home/download/download.asp#GW-PnCan");
    EXPECT_EQ(downloadPageFor(productRow(7)),
              "http://www.example.test/Home/download/download.asp#GW-PnNmea");
    EXPECT_EQ(productPageFor(productRow(1018)), "");
    EXPECT_EQ(productPageFor(productRow(2004)), "");
    EXPECT_EQ(productPageFor(productRow(35)),
              "http://www.example.test/HOME/default.asp?frompg=CFG-SnmpEip");
    resetWebSettings();

    // Read after the reset, and taken from the defaults rather than from the settings in force.
    // The site must not end in a slash because the paths appended to it begin with one.
    EXPECT_EQ(defaultWebSettings().versionQueryTimeoutMs, 10000);
    EXPECT_TRUE(defaultWebSettings().webSite.startsWith("http://"));
    EXPECT_FALSE(defaultWebSettings().webSite.endsWith("/"));
}

TEST_F(VersionCheckTest, SendsTheExactRequest)
{
    // Version 0 is newer than nothing, so the verdict is false and the test can concentrate on the
    // bytes sent.
    m_server.setBody("VER. 0.000");
    EXPECT_FALSE(checkForNewerVersion(productRow(7)));
    // Must stop the test on failure, since first() on an empty list is not allowed.
    ASSERT_EQ(m_server.requests.size(), 1);
    // Compared as a whole, so the order of the headers, their spelling and the closing blank line
    // all count. The Host header carries the port the server listens on.
    EXPECT_EQ(m_server.requests.first(),
              "GET /home/download/GetversionSW.asp?nomesw=CFG-PnNmea HTTP/1.0\r\n"
              "Host: 127.0.0.1:" +
                  QByteArray::number(m_server.port()) +
                  "\r\n"
                  "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
                  "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
                  "\r\n");

    // The editions ask for the software of type 0.
    const QList<int> editions =
        productTypesWhere([](const ProductInfo &p) { return p.brand != ProductBrand::Maker; });
    // Without this an empty list would let the loop below pass having checked nothing.
    ASSERT_FALSE(editions.isEmpty());
    for (int edition : editions) {
        SCOPED_TRACE(edition);
        // Emptied for each edition, so that the count and first() below refer to this edition's
        // request.
        m_server.requests.clear();
        checkForNewerVersion(productRow(edition));
        ASSERT_EQ(m_server.requests.size(), 1);
        EXPECT_TRUE(m_server.requests.first().startsWith(
            "GET /home/download/GetversionSW.asp?nomesw=CFG-PnCan HTTP/1.0\r\n"));
    }
}

TEST_F(VersionCheckTest, ReadsTheReply)
{
    struct Case
    {
        const char *name;
        int type;
        QByteArray reply;
        bool newer;
    };
    // States no length, so the body lasts until the server closes the connection.
    const QByteArray ok = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n";
    // Type 0 stands at 1.114, hence 1120 is newer while 1114 and 1100 are not. Edition 2004 is
    // offered 1.500, which lies between 1.114 and its own 1.815, so the result shows which of the
    // two is compared. The failing replies carry 9.999: if their body were used despite the status
    // or the missing bytes, the verdict would turn true. In the length case, 10 covers exactly
    // "VER. 1.120"; the two chunks of 5 bytes join to the same text.
    const Case cases[] = {
        {"newer", 0, ok + "VER. 1.120", true},
        {"equal", 0, ok + "VER. 1.114", false},
        {"older", 0, ok + "VER. 1.100", false},
        {"lower case word", 0, ok + "ver. 1.120", true},
        {"blanks and line ends around", 0, ok + " \r\n VER. 1.120 \r\n\r\n", true},
        {"no version known", 0, ok + "VER. 0.000", false},
        {"no version known, lower case", 0, ok + "ver. 0.000", false},
        {"too short", 0, ok + "VER. 1.1", false},
        {"two-digit major version", 0, ok + "VER. 10.000", false},
        {"empty body", 0, ok, false},
        {"type 4 newer", 4, ok + "VER. 2.000", true},
        {"type 4 older", 4, ok + "VER. 1.814", false},
        {"edition 1018 compares with 1.114", 1018, ok + "VER. 1.200", true},
        {"edition 2004 compares with 1.114, not its own 1.815", 2004, ok + "VER. 1.500", true},
        {"body measured by Content-Length", 0,
         "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nVER. 1.120 and more", true},
        {"chunked body", 0,
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nVER. "
         "\r\n5\r\n1.120\r\n0\r\n\r\n",
         true},
        {"not found", 0, "HTTP/1.0 404 Not Found\r\n\r\nVER. 9.999", false},
        {"server error", 0, "HTTP/1.0 500 Internal Server Error\r\n\r\nVER. 9.999", false},
        {"redirect is not followed", 0,
         "HTTP/1.0 302 Found\r\nLocation: /elsewhere\r\n\r\nVER. 9.999", false},
        {"no status line", 0, "VER. 9.999", false},
        {"cut short", 0, "HTTP/1.0 200 OK\r\nContent-Length: 50\r\n\r\nVER. 9.999", false},
        {"longer than any version reply", 0, ok + QByteArray(70000, ' ') + "VER. 9.999", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_server.requests.clear();
        m_server.setReply(c.reply);
        EXPECT_EQ(checkForNewerVersion(productRow(c.type)), c.newer);
        // One request each: a redirect is not followed.
        EXPECT_EQ(m_server.requests.size(), 1);
    }
}

TEST_F(VersionCheckTest, ReplyWithLengthEndsWithoutWaitingForTheClose)
{
    // The false keeps the connection open after the reply. The 10 bytes announced are all there,
    // so the client has to finish on the length alone.
    m_server.setReply("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nVER. 1.120", false);
    // Left open, the connection would end only with the time-out, and with no reply.
    EXPECT_TRUE(checkForNewerVersion(productRow(0)));
}

TEST_F(VersionCheckTest, RefusedConnectionIsNoNewerVersion)
{
    // Replaces the address SetUp chose but keeps the generous time-out, which makes an early end
    // attributable to the refusal.
    useSite(refusingAddress());
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(checkForNewerVersion(productRow(0)));
    // Ended by the refusal, not by the time-out.
    EXPECT_LT(clock.elapsed(), generousWaitMs);
}

TEST_F(VersionCheckTest, ServerThatNeverAnswersEndsWithinTheBoundedTime)
{
    m_server.setSilent();
    useSite(m_server.address(), 400);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(checkForNewerVersion(productRow(0)));
    // The bound lies 50 ms under the time-out of 400, leaving room for a timer that fires slightly
    // early.
    EXPECT_GE(clock.elapsed(), 350);
    // The request did arrive, so the time was spent waiting for the answer and not for the
    // connection.
    EXPECT_EQ(m_server.requests.size(), 1);
    // A check that timed out must not stay marked as running.
    EXPECT_FALSE(versionCheckInProgress());
}

// A server that cannot be heard is not one that knows no newer version.
TEST_F(VersionCheckTest, NoAnswerIsToldFromAReplyWithoutVersionAndFromNoNewerVersion)
{
    using Outcome = VersionCheckResult::Outcome;
    // What the client meets: a scripted reply, a connection on which nothing comes back, or no
    // connection at all.
    enum class Server { Replies, Silent, Refuses };
    struct Case
    {
        const char *name;
        Server server;
        QByteArray reply;
        Outcome outcome;
        const char *error; // a part of the reason given
    };
    // An empty error text matches any reason, because every string contains the empty one. For
    // those rows the emptiness test at the end of the loop does the real checking.
    const Case cases[] = {
        {"newer", Server::Replies, "HTTP/1.0 200 OK\r\n\r\nVER. 9.999", Outcome::Newer, ""},
        {"no version known", Server::Replies, "HTTP/1.0 200 OK\r\n\r\nVER. 0.000",
         Outcome::NotNewer, ""},
        {"refused", Server::Refuses, "", Outcome::NoAnswer, "refused"},
        {"silent", Server::Silent, "", Outcome::NoAnswer, "No reply within 400 ms"},
        {"closed without a reply", Server::Replies, "", Outcome::NoAnswer, "without a reply"},
        {"error status", Server::Replies, "HTTP/1.0 404 Not Found\r\n\r\n", Outcome::BadReply,
         "status 404"},
        {"cut short", Server::Replies, "HTTP/1.0 200 OK\r\nContent-Length: 50\r\n\r\nVER.",
         Outcome::BadReply, "cut short"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString site = c.server == Server::Refuses ? refusingAddress() : m_server.address();
        // The short time-out keeps the silent case quick, and its 400 appears in the message
        // expected there.
        useSite(site, 400);
        if (c.server == Server::Silent)
            m_server.setSilent();
        else
            m_server.setReply(c.reply);
        const VersionCheckResult result = checkVersion(productRow(0));
        EXPECT_EQ(result.outcome, c.outcome) << result.error.toStdString();
        EXPECT_EQ(result.server, site.mid(7));
        EXPECT_EQ(versionServerFor(productRow(0)), site.mid(7));
        EXPECT_TRUE(result.error.contains(QLatin1String(c.error), Qt::CaseInsensitive))
            << result.error.toStdString();
        // A reason is given exactly when no verdict was reached; Newer and NotNewer both leave it
        // empty.
        EXPECT_EQ(result.error.isEmpty(), c.outcome == Outcome::Newer || c.outcome == Outcome::NotNewer);
    }
}

TEST(HttpGet, RefusesAddressesThatAreNotHttp)
{
    // Covers two other schemes, an address with no scheme and an empty one. Each must fail with a
    // reason, not merely with ok set to false.
    for (const char *address : {"https://127.0.0.1:1/x", "ftp://127.0.0.1/x", "127.0.0.1/x", ""}) {
        SCOPED_TRACE(address);
        const HttpGetResult result = httpGet(QString::fromLatin1(address), {}, 1000);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.isEmpty());
    }
}

} // namespace
