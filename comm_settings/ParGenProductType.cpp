#include "ParGenProductType.h"

#include "comm_settings/ParGenFile.h"

#include "shared/ProductTable.h"
#include "shared/RegularFile.h"
#include "shared/ULanguage.h"
#include "shared/XmlFile.h"

#include <QHash>
#include <QSet>

namespace {

const QHash<int, QSet<QString>> &elementSets()
{
    static const QHash<int, QSet<QString>> sets = [] {
        QHash<int, QSet<QString>> all;
        for (const int type : allProductTypes()) {
            const QStringList names = parGenElementNames(type);
            all.insert(type, QSet<QString>(names.cbegin(), names.cend()));
        }
        return all;
    }();
    return sets;
}

QString productText(int type)
{
    const ProductInfo *product = productInfo(type);
    return QStringLiteral("product type %1 (%2)")
        .arg(type)
        .arg(product ? QLatin1String(product->swCode) : QLatin1String("?"));
}

} // namespace

QList<int> productTypesWritingElements(const QStringList &elementNames)
{
    const QSet<QString> names(elementNames.cbegin(), elementNames.cend());
    QList<int> types;
    for (const int type : allProductTypes()) {
        if (elementSets().value(type) == names)
            types.append(type);
    }
    return types;
}

bool checkParGenProductType(const QString &parGenPath, const QString &configName,
                            int programType, QString *error)
{
    if (parGenPath.isEmpty() || !pathExists(parGenPath))
        return true;
    XmlElementTexts texts;
    if (!texts.read(parGenPath, nullptr))
        return true;
    const QList<int> writers = productTypesWritingElements(texts.names());
    if (writers.isEmpty() || writers.contains(programType))
        return true;
    if (error)
        *error = QStringLiteral("%1 was made for %2; this program is %3")
                     .arg(configName, productText(writers.constFirst()), productText(programType));
    return false;
}

bool checkOpenConfigurationProductType(QString *error)
{
    return checkParGenProductType(File_ParGen, Project_Name, Product_Type, error);
}
