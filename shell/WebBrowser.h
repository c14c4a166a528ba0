#pragma once

#include <QString>
#include <QStringList>

// Opens web pages in the desktop's default browser. Tests switch test mode on: no
// browser starts, the addresses are recorded instead.
namespace WebBrowser {

// Opens an "http" or "https" address; any other address is not opened. The
// desktop's answer is not used.
void openPage(const QString &address);

void setTestMode(bool on);
QStringList takeOpenedPages();

} // namespace WebBrowser
