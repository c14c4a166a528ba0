#pragma once

#include "shared/Configuration.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Which product type wrote a "ParGen.xml". Each type writes its own fixed set of elements,
// and the sets of any two types that write different ones differ by at least two elements:
// a file nearer to another type's set (elements added plus elements removed) than to the
// program's own was written by that type, whatever was removed or added by hand. Types that
// write the same set cannot be told apart, a tie tells nothing, and neither does a set the
// file is no nearer to than to no elements at all.

struct ElementSetDistance
{
    int type = 0;
    qsizetype distance = 0; // elements added plus elements removed
};

struct ElementSetDistances
{
    qsizetype elementCount = 0; // distinct elements: the distance to no elements at all
    QList<ElementSetDistance> sets; // every product type's, in table order
};

// How far these elements are from every product type's set (the order and repeats of the
// elements do not count); no sets for no elements at all.
ElementSetDistances elementSetDistances(const QStringList &elementNames);

// The first product type, in table order, whose set is strictly nearer than programType's,
// strictly nearer than no elements at all, and nearest of all; none where programType's set
// is among the nearest, or where no set is nearer than no elements (a file without
// elements, a few elements written by hand, the elements of several types together).
std::optional<int> nearerProductType(const ElementSetDistances &distances, int programType);

// Refuses the configuration whose "ParGen.xml" (at parGenPath) another product type wrote
// than the program's: its bank files would be laid out for the wrong gateway. False with
// "CONFIG was made for product type N (MODEL); this program is product type M (MODEL).",
// followed by the elements that decided it: those of the program's set that the file lacks
// and those it holds that the program does not write (a few of each, and how many more),
// and how far the file is from either set.
// A missing file, one that cannot be read (its reader says why later) and one that holds
// no element pass.
bool checkParGenProductType(const QString &parGenPath, const QString &configName,
                            const ProductInfo &program, QString *error);

// The same for a configuration of the product's program: its "ParGen.xml" and its name.
bool checkOpenConfigurationProductType(const Configuration &configuration,
                                       const ProductInfo &product, QString *error);
