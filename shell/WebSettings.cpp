/*
 * Keeps the web site in use and builds the server's addresses from it. The builders read
 * webSettings() at each call, so a site set later reaches only addresses built after that.
 */
#include "WebSettings.h"

#include <QUrl>

#include <optional>

namespace {

// The maker's site. Replace it with the maker's real address before a release; the
// server there must answer the version query described in VersionCheck.h.
const char builtInWebSite[] = "http://www.korvan.example";

std::optional<WebSettings> &overridden()
{
    // Created at first use, so it does not depend on the order in which static objects of other
    // files are initialized.
    static std::optional<WebSettings> settings;
    return settings;
}

} // namespace

WebSettings defaultWebSettings()
{
    WebSettings settings;
    settings.webSite = QString::fromLatin1(builtInWebSite);
    return settings;
}

const WebSettings &webSettings()
{
    static const WebSettings builtIn = defaultWebSettings();
    // The reference may point into the override, so it must not be kept across resetWebSettings().
    return overridden() ? *overridden() : builtIn;
}

void setWebSettings(const WebSettings &settings)
{
    overridden() = settings;
}

void resetWebSettings()
{
    overridden().reset();
}

QString makerWebAddressText()
{
    const QUrl url(webSettings().webSite);
    const QString host = url.host();
    // A site written without a scheme parses as a path and has no host; its text is then shown
    // unchanged.
    return host.isEmpty() ? webSettings().webSite : host;
}

QString versionQueryAddress(const QString &softwareCode)
{
    return webSettings().webSite + QStringLiteral("/home/download/GetversionSW.asp?nomesw=")
           + softwareCode;
}

QString downloadPageAddress(const QString &hardwareCode)
{
    return webSettings().webSite + QStringLiteral("/Home/download/download.asp#") + hardwareCode;
}

QString productPageAddress(const QString &softwareCode)
{
    return webSettings().webSite + QStringLiteral("/HOME/default.asp?frompg=") + softwareCode;
}
