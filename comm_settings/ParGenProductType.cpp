#include "ParGenProductType.h"

#include "comm_settings/ParGenFile.h"

#include "shared/ProductTable.h"
#include "shared/RegularFile.h"
#include "shared/XmlFile.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// The elements a gateway writes, in file order; none for one without a form.
QStringList elementNames(const ProductInfo &product)
{
    const ParGenForm *form = parGenForm(product);
    return form ? parGenElementNames(*form) : QStringList();
}

const QHash<int, QSet<QString>> &elementSets()
{
    static const QHash<int, QSet<QString>> sets = [] {
        QHash<int, QSet<QString>> all;
        for (const ProductInfo &product : productRows()) {
            const QStringList names = elementNames(product);
            all.insert(product.type, QSet<QString>(names.cbegin(), names.cend()));
        }
        return all;
    }();
    return sets;
}

QString productText(const ProductInfo &product)
{
    return QStringLiteral("product type %1 (%2)")
        .arg(product.type)
        .arg(QLatin1String(product.swCode));
}

// names as a message lists them: at most a few, then how many more there are.
QString listedNames(const QStringList &names)
{
    constexpr qsizetype listed = 5;
    QString text = names.mid(0, listed).join(QStringLiteral(", "));
    if (names.size() > listed)
        text += QStringLiteral(" and %1 more").arg(names.size() - listed);
    return text;
}

QString elementCount(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 element") : QStringLiteral("%1 elements").arg(count);
}

// What decided that the file's elements belong to writer's set rather than programType's:
// the elements of the program's set that the file lacks, those it holds that the program
// does not write, and how far the file is from either set.
QString decidingElements(const QStringList &fileNames, const ElementSetDistances &distances,
                         const ProductInfo &writer, const ProductInfo &program)
{
    const QSet<QString> names(fileNames.cbegin(), fileNames.cend());
    const QSet<QString> &own = elementSets()[program.type];
    QStringList lacked;
    for (const QString &name : elementNames(program)) {
        if (!names.contains(name) && !lacked.contains(name))
            lacked.append(name);
    }
    QStringList added;
    for (const QString &name : fileNames) {
        if (!own.contains(name))
            added.append(name);
    }
    const auto distanceTo = [&distances](int type) {
        for (const ElementSetDistance &d : distances.sets) {
            if (d.type == type)
                return d.distance;
        }
        return qsizetype(0);
    };
    const QString lacks = lacked.isEmpty()
                              ? QStringLiteral("lacks none of the elements this program writes")
                              : QStringLiteral("lacks %1 this program writes (%2)")
                                    .arg(elementCount(lacked.size()), listedNames(lacked));
    const QString holds = added.isEmpty()
                              ? QStringLiteral("holds none it does not write")
                              : QStringLiteral("holds %1 it does not write (%2)")
                                    .arg(elementCount(added.size()), listedNames(added));
    return QStringLiteral("Its ParGen.xml %1 and %2: it is %3 from the set of %4 and %5 from "
                          "this program's.")
        .arg(lacks, holds, elementCount(distanceTo(writer.type)), productText(writer))
        .arg(distanceTo(program.type));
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
                            const ProductInfo &program, QString *error)
{
    if (parGenPath.isEmpty() || !pathExists(parGenPath))
        return true;
    XmlElementTexts texts;
    if (!texts.read(parGenPath, nullptr))
        return true;
    const ElementSetDistances distances = elementSetDistances(texts.names());
    const std::optional<int> nearer = nearerProductType(distances, program.type);
    if (!nearer)
        return true;
    // The distances are the product rows' own: the type named has a row.
    const ProductInfo &writer = *productInfo(*nearer);
    // The first sentence is matched by scripts; what decided it follows.
    if (error)
        *error = QStringLiteral("%1 was made for %2; this program is %3. %4")
                     .arg(configName, productText(writer), productText(program),
                          decidingElements(texts.names(), distances, writer, program));
    return false;
}

bool checkOpenConfigurationProductType(const Configuration &configuration,
                                       const ProductInfo &product, QString *error)
{
    return checkParGenProductType(configuration.File_ParGen, configuration.Project_Name, product,
                                  error);
}
