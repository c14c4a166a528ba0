#pragma once

#include "shared/ProductTable.h"

#include <QList>

#include <functional>
#include <stdexcept>
#include <string>

// A product type that no row of any table may take: the tests of a missing row use it.
inline constexpr int noSuchProductType = 9999;

// The row of a product type a test picks. A type without one ends the test with an error
// that names it (the test framework reports the exception), never with a crash.
inline const ProductInfo &productRow(int type)
{
    if (const ProductInfo *row = productInfo(type))
        return *row;
    throw std::runtime_error("product type " + std::to_string(type) +
                             " has no row in the product table");
}

// The row of a subsystem's own table that a test picks for a product type: the same.
template <typename Row> const Row &subsystemRow(const Row *row, int type, const char *table)
{
    if (row)
        return *row;
    throw std::runtime_error("product type " + std::to_string(type) + " has no row in " + table);
}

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
