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
    for (const int type : allProductTypes()) {
        SCOPED_TRACE(type);
        EXPECT_EQ(rowsOfType.value(type), 1);
        const CompileDriverRow *row = compileDriverRow(type);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->productType, type);
    }
    EXPECT_EQ(compileDriverRow(noSuchProductType), nullptr);
    EXPECT_EQ(compileDriverRow(-1), nullptr);
}

} // namespace
