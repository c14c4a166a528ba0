#include "FuzzSupport.h"

#include "shared/ProductTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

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
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    return path;
}

QList<QByteArray> splitFuzzInput(const uint8_t *data, size_t size, int parts)
{
    static const QByteArray separator = "\n--8<--\n";
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<QByteArray> files;
    qsizetype start = 0;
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

int productTypeFromByte(uint8_t byte)
{
    const QList<int> &types = allProductTypes();
    return types.at(byte % types.size());
}
