#include "AboutInfo.h"

#include "shared/ProductTable.h"

namespace {

struct DocumentCodeRow
{
    int productType;
    const char *code;
};

const DocumentCodeRow documentCodes[] = {
    {0, "DOC-PnCan"},      {1, "DOC-PnDnetM"},    {2, "DOC-PnDnetS"},     {3, "DOC-PnPbusS"},
    {4, "DOC-PnModM"},     {5, "DOC-PnModS"},     {6, "DOC-PnSae"},       {7, "DOC-PnNmea"},
    {8, "DOC-PnCopen"},    {9, "DOC-PnSer"},      {10, "DOC-PnMbus"},     {11, "DOC-PnMtcpM"},
    {12, "DOC-PnMtcpS"},   {13, "DOC-PnEip"},     {14, "DOC-PnSaeB"},     {15, "DOC-CanSnmp"},
    {16, "DOC-ModSSnmp"},  {17, "DOC-MtcpSSnmp"}, {18, "DOC-ModMSnmp"},   {19, "DOC-MtcpMSnmp"},
    {20, "DOC-PnSnmp"},    {21, "DOC-MbusSnmp"},  {22, "DOC-DmxPn"},      {23, "DOC-PbusSSnmp"},
    {24, "DOC-PnCopenB"},  {25, "DOC-PnModMB"},   {26, "DOC-PnModSB"},    {27, "DOC-PnCanB"},
    {28, "DOC-PnNmeaB"},   {29, "DOC-DmxPnB"},    {30, "DOC-ModMSnmpB"},  {31, "DOC-EthPn"},
    {32, "DOC-SaeSnmp"},   {33, "DOC-CopenSnmp"}, {34, "DOC-CanSnmpB"},
    // Named after its model code as every other manual is.
    {35, "DOC-SnmpEip"},
};

} // namespace

QString documentCode(int productType)
{
    for (const DocumentCodeRow &row : documentCodes) {
        if (row.productType == productType)
            return QString::fromLatin1(row.code);
    }
    return QString();
}

AboutInfo aboutInfo(int productType)
{
    AboutInfo info;
    if (const ProductInfo *product = productInfo(productType)) {
        info.description = QString::fromLatin1(product->swDesc);
        info.softwareCode = QString::fromLatin1(product->swCode);
        info.version = QString::fromLatin1(product->version);
    }
    info.documentCode = documentCode(productType);
    switch (productType) {
    case 1018:
        info.logo = AboutLogo::Zelvanto;
        info.showWebAddress = false;
        break;
    case 2004:
        info.logo = AboutLogo::Quorrim;
        info.showWebAddress = false;
        break;
    default:
        break;
    }
    return info;
}
