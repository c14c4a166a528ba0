#pragma once

#include "shared/ProductTable.h"

#include <QList>

#include <functional>

// A product type that no row of any table may take: the tests of a missing row use it.
inline constexpr int noSuchProductType = 9999;

// The product types whose row has what a test is about, in table order: tests over types
// take them from the table, so that a new row is tested with its kind.
inline QList<int> productTypesWhere(const std::function<bool(const ProductInfo &)> &has)
{
    QList<int> types;
    for (const ProductInfo &product : productRows()) {
        if (has(product))
            types.append(product.type);
    }
    return types;
}
