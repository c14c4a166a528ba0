/*
 * Turns a product record into what the About window shows, its texts read as Latin-1; the two
 * edition brands swap the logo and hide the web address.
 */
#include "AboutInfo.h"

#include "shared/ProductTable.h"

AboutInfo aboutInfo(const ProductInfo &product)
{
    AboutInfo info;
    info.description = QString::fromLatin1(product.swDesc);
    info.softwareCode = QString::fromLatin1(product.swCode);
    info.version = QString::fromLatin1(product.version);
    info.documentCode = QString::fromLatin1(product.documentCode);
    switch (product.brand) {
    // Nothing to set: AboutInfo's defaults already hold this logo.
    case ProductBrand::Maker:
        break;
    case ProductBrand::Zelvanto:
        info.logo = AboutLogo::Zelvanto;
        info.showWebAddress = false;
        break;
    case ProductBrand::Quorrim:
        info.logo = AboutLogo::Quorrim;
        info.showWebAddress = false;
        break;
    }
    return info;
}
