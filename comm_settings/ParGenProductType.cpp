#include "ParGenProductType.h"

#include "comm_settings/ParGenFile.h"

#include "shared/ProductTable.h"
#include "shared/RegularFile.h"
#include "shared/XmlFile.h"

#include <QHash>
#include <QSet>

#include <algorithm>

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

ElementSetDistances elementSetDistances(const QStringList &elementNames)
{
    const QSet<QString> names(elementNames.cbegin(), elementNames.cend());
    ElementSetDistances distances;
    distances.elementCount = names.size();
    if (names.isEmpty())
        return distances;
    for (const int type : allProductTypes()) {
        const QSet<QString> &set = elementSets()[type];
        qsizetype count = 0;
        for (const QString &name : names)
            count += set.contains(name) ? 0 : 1;
        for (const QString &name : set)
            count += names.contains(name) ? 0 : 1;
        distances.sets.append({type, count});
    }
    return distances;
}

std::optional<int> nearerProductType(const ElementSetDistances &distances, int programType)
{
    const auto own = std::find_if(distances.sets.cbegin(), distances.sets.cend(),
                                  [programType](const ElementSetDistance &d) { return d.type == programType; });
    if (own == distances.sets.cend())
        return std::nullopt;
    // A set the file is no nearer to than to no elements at all (it lacks as many of the
    // set's elements as it holds) says nothing of who wrote it: a few elements written by
    // hand, or the elements of several types together.
    qsizetype nearest = std::min(own->distance, distances.elementCount);
    std::optional<int> nearer;
    for (const ElementSetDistance &d : distances.sets) {
        if (d.distance < nearest) {
            nearest = d.distance;
            nearer = d.type;
        }
    }
    return nearer;
}

bool checkParGenProductType(const QString &parGenPath, const QString &configName,
                            int programType, QString *error)
{
    if (parGenPath.isEmpty() || !pathExists(parGenPath))
        return true;
    XmlElementTexts texts;
    if (!texts.read(parGenPath, nullptr))
        return true;
    const std::optional<int> writer =
        nearerProductType(elementSetDistances(texts.names()), programType);
    if (!writer)
        return true;
    if (error)
        *error = QStringLiteral("%1 was made for %2; this program is %3")
                     .arg(configName, productText(*writer), productText(programType));
    return false;
}

bool checkOpenConfigurationProductType(const Configuration &configuration,
                                       const ProductInfo &product, QString *error)
{
    return checkParGenProductType(configuration.File_ParGen, configuration.Project_Name,
                                  product.type, error);
}
