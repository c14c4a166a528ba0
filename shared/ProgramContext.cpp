/*
 * Settles what one run works with: the product row fixed at build time, the workspace folders
 * derived from the program's folder, and the first settings. The two context methods differ only
 * in how they find a name and folder; both hand these to configurationAt with the context's
 * product.
 */
#include "ProgramContext.h"

#include "ProductTable.h"

#include <QDir>
#include <QFileInfo>

// From the CMake option PRODUCT_TYPE; a build without it would quietly be another gateway.
#ifndef TESSALINE_PRODUCT_TYPE
#error "TESSALINE_PRODUCT_TYPE comes from the CMake option PRODUCT_TYPE"
#endif

// The lookup runs once and its row is kept. qFatal ends the program, so a null row is never
// dereferenced.
const ProductInfo &buildProduct()
{
    static const ProductInfo *const row = productInfo(TESSALINE_PRODUCT_TYPE);
    if (!row)
        qFatal("Product type %d has no row in the product table.", TESSALINE_PRODUCT_TYPE);
    return *row;
}

WorkspacePaths workspaceAt(const QString &exeDir)
{
    return {
        .Exe_Dir = exeDir,
        .Master_Dir = exeDir + QStringLiteral("/MASTER"),
        .Projects_Dir = exeDir + QStringLiteral("/PROJECTS"),
        .Language_Dir = exeDir + QStringLiteral("/LANGUAGE"),
    };
}

ProgramSettings defaultSettings()
{
    return {
        .lastConfiguration = QString(),
        .Last_IP_Address = QStringLiteral("192.168.2.205"),
        .Language_Name = QStringLiteral("English"),
    };
}

Configuration ProgramContext::configurationNamed(const QString &name) const
{
    const QString dir =
        name.isEmpty() ? QString() : workspace.Projects_Dir + QLatin1Char('/') + name;
    return configurationAt(product, name, dir);
}

Configuration ProgramContext::configurationInFolder(const QString &path) const
{
    // Cleaning drops a trailing slash, without which the name would come out empty: "/a/b/"
    // becomes "/a/b", named "b".
    const QString dir = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return configurationAt(product, QFileInfo(dir).fileName(), dir);
}
