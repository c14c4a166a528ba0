#pragma once

#include <QString>

// What the About window shows for a product type.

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

AboutInfo aboutInfo(int productType);

// The code of the manual of a product type; empty for a type without one.
QString documentCode(int productType);
