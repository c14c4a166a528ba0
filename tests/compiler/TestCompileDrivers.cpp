#include "compiler/CompileDrivers.h"

#include "shared/ProductTable.h"

#include "ProductTypes.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

// A type in no row would not compile; a type in two rows would compile by whichever row
// comes first.
TEST(CompileDrivers, EveryProductTypeHasExactlyOneDriver)
{
    QMap<int, int> rowsOfType;
    for (const CompileDriverRow &row : compileDriverTable()) {
        EXPECT_NE(row.driver, nullptr);
        EXPECT_TRUE(allProductTypes().contains(row.productType))
            << "no product type " << row.productType;
        ++rowsOfType[row.productType];
    }
    for (const ProductInfo &product : productRows()) {
        SCOPED_TRACE(product.type);
        EXPECT_EQ(rowsOfType.value(product.type), 1);
        const CompileDriverRow *row = compileDriverRow(product);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->productType, product.type);
    }
    ProductInfo unknown = productRows().constFirst();
    unknown.type = noSuchProductType;
    EXPECT_EQ(compileDriverRow(unknown), nullptr);
}

} // namespace
