/*
 * Turns raw fuzz input into the product rows and files that readers take, and compares what they
 * loaded. Typically a target picks a row with the first byte, splits the rest and writes the parts
 * into one temporary folder. That folder serves the whole process, so a file from an earlier input
 * stays until its name is written again. Set-up failures abort, as broken properties do.
 */
#include "FuzzSupport.h"

#include "shared/ProductTable.h"
#include "shared/TableEditorCore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

void requireProperty(bool holds, const char *property)
{
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

QString fuzzDir()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tessaline-fuzz-XXXXXX"));
    if (!dir.isValid())
        std::abort(); // a target that cannot write its files would fuzz nothing
    return dir.path();
}

QString writeFuzzFile(const QString &fileName, const QByteArray &bytes)
{
    const QString path = fuzzDir() + QLatin1Char('/') + fileName;
    // A file made anew: ext4 writes a file that is truncated and written again out to the
    // disk when it is closed, which would take most of a run's time.
    QFile::remove(path);
    QFile file(path);
    // NewOnly makes the open fail if the old file could not be removed, and a short write aborts
    // too.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size())
        std::abort();
    return path;
}

QList<QByteArray> splitFuzzInput(const uint8_t *data, size_t size, int parts)
{
    static const QByteArray separator = "\n--8<--\n";
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<QByteArray> files;
    qsizetype start = 0;
    // Stops one part early, so later separators stay in the last part. For "a", separator, "b" and
    // three parts, end is 1 and start becomes 9, giving "a", "b" and an empty part.
    while (files.size() < parts - 1) {
        const qsizetype end = input.indexOf(separator, start);
        if (end < 0)
            break;
        files.append(input.mid(start, end - start));
        start = end + separator.size();
    }
    files.append(input.mid(start));
    while (files.size() < parts)
        files.append(QByteArray());
    return files;
}

const ProductInfo &productRowFromByte(uint8_t byte)
{
    const QList<ProductInfo> &rows = productRows();
    return rows.at(byte % rows.size());
}

QList<const ProductInfo *> productRowsWhere(const std::function<bool(const ProductInfo &)> &has)
{
    QList<const ProductInfo *> rows;
    for (const ProductInfo &product : productRows()) {
        if (has(product))
            rows.append(&product);
    }
    return rows;
}

const ProductInfo &productRowFromByte(const QList<const ProductInfo *> &rows, uint8_t byte)
{
    // An empty list would make the modulo below divide by zero.
    requireProperty(!rows.isEmpty(), "the product table has a gateway of the target's kind");
    return *rows.at(byte % rows.size());
}

bool sameCells(const TableEditorCore &a, const TableEditorCore &b)
{
    if (a.gridCount() != b.gridCount())
        return false;
    for (int g = 0; g < a.gridCount(); ++g) {
        // Equal used counts come first, so that row is valid in both grids; unused rows are not
        // compared.
        const int used = a.grid(g).usedRowCount();
        if (b.grid(g).usedRowCount() != used)
            return false;
        for (int row = 0; row < used; ++row) {
            if (a.grid(g).rowCells(row) != b.grid(g).rowCells(row))
                return false;
        }
    }
    return true;
}
