#pragma once

#include <QString>

struct ProductInfo;

// What the About window shows for a gateway.

enum class AboutLogo { Maker, Zelvanto, Quorrim };

struct AboutInfo
{
    QString description;
    QString softwareCode;
    QString version;
    QString documentCode;   // the code of the product's manual; empty for the editions
    AboutLogo logo = AboutLogo::Maker;
    bool showWebAddress = true; // the maker's address, a link to the product page
};

AboutInfo aboutInfo(const ProductInfo &product);
