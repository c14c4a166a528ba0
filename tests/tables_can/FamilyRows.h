#pragma once

#include "shared/ProductTable.h"

#include "ProductTypes.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

// Rows of the product table for the tests of one family's tables: the tables of a family
// are the same on every gateway that has it, so a test takes whichever row the table
// offers rather than a type number of its own.

// The first row whose gateway has a side of family.
inline const ProductInfo &firstRowWith(ProductFamily family)
{
    const QList<int> types =
        productTypesWhere([family](const ProductInfo &row) { return row.has(family); });
    EXPECT_FALSE(types.isEmpty()) << familyName(family).toStdString();
    return *productInfo(types.value(0));
}

// The version a table file names in its closing comment; empty without one.
inline QString versionNamedIn(const QByteArray &file)
{
    static const QRegularExpression comment(QStringLiteral("<!--SW_VERSION = ([^-]*)-->"));
    return comment.match(QString::fromUtf8(file)).captured(1);
}

// A row of family whose firmware writes version: the type a file of that version was
// saved by. Null when no such row is left.
inline const ProductInfo *rowWithVersion(ProductFamily family, const QString &version)
{
    const QList<int> types = productTypesWhere([&](const ProductInfo &row) {
        return row.has(family) && QLatin1String(row.version) == version;
    });
    return types.isEmpty() ? nullptr : productInfo(types.first());
}

// The same for the version a file names: the type a fixture was saved by.
inline const ProductInfo *rowWritingVersionOf(ProductFamily family, const QByteArray &file)
{
    return rowWithVersion(family, versionNamedIn(file));
}

// The row of family whose firmware writes version: the one a test's expected files name.
inline const ProductInfo &rowWritingVersion(ProductFamily family, const char *version)
{
    const ProductInfo *row = rowWithVersion(family, QLatin1String(version));
    EXPECT_NE(row, nullptr) << familyName(family).toStdString() << " " << version;
    return row ? *row : firstRowWith(family);
}
