#include "WebBrowser.h"

#include <QDesktopServices>
#include <QUrl>

namespace WebBrowser {

namespace {

struct TestSeam
{
    bool on = false;
    QStringList opened;
};

TestSeam &seam()
{
    static TestSeam s;
    return s;
}

} // namespace

void openPage(const QString &address)
{
    const QUrl url(address);
    // Links carry only the maker's pages; nothing else is handed to the desktop.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return;
    if (seam().on) {
        seam().opened.append(address);
        return;
    }
    QDesktopServices::openUrl(url);
}

void setTestMode(bool on)
{
    seam().on = on;
    seam().opened.clear();
}

QStringList takeOpenedPages()
{
    QStringList pages = seam().opened;
    seam().opened.clear();
    return pages;
}

} // namespace WebBrowser
