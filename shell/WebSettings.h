#pragma once

#include <QString>

// The maker's web site and how long the version query may take. Every address the
// configurator opens or asks begins with the web site; keeping it here means one
// place to change it, and lets tests point everything at a server of their own on
// the loopback address.
struct WebSettings
{
    // Scheme and host (and a port where needed), without a trailing "/". Only "http"
    // is spoken by the version query.
    QString webSite;
    // The whole version query, connecting included, ends within this time.
    int versionQueryTimeoutMs = 10000;
};

// The values in use: the built-in ones unless a test has put others in place.
const WebSettings &webSettings();

// The built-in values.
WebSettings defaultWebSettings();

// Puts other values in place until resetWebSettings().
void setWebSettings(const WebSettings &settings);
void resetWebSettings();

// The web address as the windows show it: the host of the web site, "www." and all.
QString makerWebAddressText();

// The addresses built on the web site, each the web site followed by its path; the
// paths, query key and letter case are what the maker's server expects.
QString versionQueryAddress(const QString &softwareCode);
QString downloadPageAddress(const QString &hardwareCode);
QString productPageAddress(const QString &softwareCode);
