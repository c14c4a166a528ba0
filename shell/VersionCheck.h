#pragma once

#include <QString>

struct ProductInfo;

// Whether the maker's server knows a newer version of this configurator, and the web
// pages that belong to a product type.
//
// The server answers the version query (versionQueryAddress) with a body such as
// "VER. 1.120": a word, a point, a blank and the version; "VER. 0.000" when it knows
// no version of that software.

// The version number of a version text: the text after its first blank (all of it
// when it has none), trimmed; of that, the first, third, fourth and fifth characters
// (the second is the point) read as four decimal digits. "VER. 1.120" gives 1120,
// "1.114" gives 1114. -1 when the text is shorter than five characters or those four
// are not all digits.
int Conv_Version(const QString &Ver_str);

// The row of the product table whose software code, version and hardware code the
// version check and the download link use: the editions use the row they name
// (ProductInfo::versionCheckAs).
const ProductInfo *versionCheckProduct(const ProductInfo &product);

// Whether a reply of the server names a version newer than localVersion ("d.ddd").
// An empty reply, "VER. 0.000" (in any letter case) and a reply whose version cannot
// be read name none.
bool isNewerVersionReply(const QString &reply, const QString &localVersion);

struct VersionCheckResult
{
    enum class Outcome {
        Newer,    // the server names a newer version
        NotNewer, // the server answered and names none newer
        NoAnswer, // no reply came: no connection, nothing within the bounded time
        BadReply, // a reply came, but not a version (an error status, a redirect, cut short)
    };
    Outcome outcome = Outcome::NoAnswer;
    QString server; // the server asked, as its address names it ("host" or "host:port")
    QString error;  // why there is no version; empty for Newer and NotNewer
};

// Asks the server whether it knows a newer version for the gateway. Blocks user
// input to the windows while it runs; they keep repainting. A check asked for while
// another runs ends at once with NoAnswer.
VersionCheckResult checkVersion(const ProductInfo &product);

// Whether the server named a newer version; a failure counts as none.
bool checkForNewerVersion(const ProductInfo &product);

// The server that checkVersion asks for the gateway.
QString versionServerFor(const ProductInfo &product);

// True while checkForNewerVersion waits for the server.
bool versionCheckInProgress();

// The download page of the gateway's hardware (the one the version check uses).
QString downloadPageFor(const ProductInfo &product);

// The maker's page of the gateway; empty for the editions of other makers, whose windows
// link to no page of the maker.
QString productPageFor(const ProductInfo &product);
