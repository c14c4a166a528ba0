/*
 * Compares the version in the product table with the one the maker's server names. checkVersion
 * picks the product row to ask for, builds the query address from its software code and hands the
 * reply body to isNewerVersionReply, which turns both version texts into integers through
 * Conv_Version. One flag shared by the calls turns away a second check while the first is still
 * inside httpGet.
 */
#include "VersionCheck.h"

#include "HttpGet.h"
#include "shared/IntText.h"
#include "shared/ProductTable.h"
#include "WebSettings.h"

#include <QUrl>

namespace {

// Raised just before httpGet and lowered right after it, so no early return of checkVersion can
// leave it set. As a plain bool it covers re-entry on one thread.
bool s_checkRunning = false;

// The server of an address as the user knows it: its host, with the port where one is given.
QString serverOf(const QString &address)
{
    const QUrl url(address);
    // QUrl::port() gives -1 when the address names no port, so a default port is not shown.
    return url.port() < 0 ? url.host() : url.host() + QLatin1Char(':') + QString::number(url.port());
}

} // namespace

int Conv_Version(const QString &Ver_str)
{
    const qsizetype blank = Ver_str.indexOf(u' ');
    const QString text = trimBlanks(blank < 0 ? QStringView(Ver_str) : QStringView(Ver_str).mid(blank + 1));
    if (text.size() < 5)
        return -1;
    int number = 0;
    // Index 1, the point, is skipped without a test, and characters after the fifth are ignored.
    // Three fixed decimals keep the integers in version order: "1.099" gives 1099, below 1120 for
    // "1.120".
    for (const qsizetype i : {0, 2, 3, 4}) {
        const QChar c = text.at(i);
        // Digits only: a sign or a hexadecimal prefix is no version.
        if (c < u'0' || c > u'9')
            return -1;
        number = number * 10 + (c.unicode() - u'0');
    }
    return number;
}

const ProductInfo *versionCheckProduct(const ProductInfo &product)
{
    // The editions have no software of their own on the maker's server.
    if (product.versionCheckAs)
        return productInfo(*product.versionCheckAs);
    return &product;
}

bool isNewerVersionReply(const QString &reply, const QString &localVersion)
{
    const QString trimmed = trimBlanks(reply);
    const QString upper = trimmed.toUpper();
    if (upper.isEmpty() || upper == QLatin1String("VER. 0.000"))
        return false;
    const int local = Conv_Version(localVersion);
    const int remote = Conv_Version(trimmed);
    // Without the test of local, an unreadable local version (-1) would make every readable reply
    // count as newer.
    return local != -1 && remote != -1 && remote > local;
}

QString versionServerFor(const ProductInfo &product)
{
    const ProductInfo *asked = versionCheckProduct(product);
    if (!asked)
        return QString();
    return serverOf(versionQueryAddress(QString::fromLatin1(asked->swCode)));
}

VersionCheckResult checkVersion(const ProductInfo &checked)
{
    using Outcome = VersionCheckResult::Outcome;
    VersionCheckResult result;
    const ProductInfo *product = versionCheckProduct(checked);
    if (!product) {
        // A null row can only come from the branch that follows versionCheckAs, so the value is
        // set here and can be dereferenced. The outcome keeps its default, NoAnswer.
        result.error = QStringLiteral("No product type %1").arg(*checked.versionCheckAs);
        return result;
    }
    const QString address = versionQueryAddress(QString::fromLatin1(product->swCode));
    // Filled in before the busy test, so that a refused or failed check still names its server.
    result.server = serverOf(address);
    if (s_checkRunning) {
        result.error = QStringLiteral("Another version check is running");
        return result;
    }
    s_checkRunning = true;
    const HttpGetResult reply = httpGet(
        address,
        {
            {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
            {"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"},
        },
        webSettings().versionQueryTimeoutMs);
    s_checkRunning = false;
    if (!reply.ok) {
        result.outcome = reply.answered ? Outcome::BadReply : Outcome::NoAnswer;
        result.error = reply.error;
        return result;
    }
    // The local version comes from the row that was asked for, not from the edition passed in, so
    // both sides describe the same software.
    result.outcome =
        isNewerVersionReply(QString::fromLatin1(reply.body), QString::fromLatin1(product->version))
            ? Outcome::Newer
            : Outcome::NotNewer;
    return result;
}

bool checkForNewerVersion(const ProductInfo &product)
{
    return checkVersion(product).outcome == VersionCheckResult::Outcome::Newer;
}

bool versionCheckInProgress()
{
    return s_checkRunning;
}

QString downloadPageFor(const ProductInfo &product)
{
    const ProductInfo *asked = versionCheckProduct(product);
    return asked ? downloadPageAddress(QString::fromLatin1(asked->hardwareCode)) : QString();
}

QString productPageFor(const ProductInfo &product)
{
    // The maker has no page of a gateway sold under another maker's name.
    if (product.brand != ProductBrand::Maker)
        return QString();
    // Uses the product's own software code; versionCheckAs plays no part here, unlike in
    // downloadPageFor.
    return productPageAddress(QString::fromLatin1(product.swCode));
}
