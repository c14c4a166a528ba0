// The EDS export from a PDO table and an SDO server table (the input holds both): it
// either writes a file of ASCII lines ending in CR LF, or says why and writes nothing.

#include "FuzzSupport.h"

#include "export/UEds.h"
#include "shared/Configuration.h"
#include "shared/ProductTable.h"
#include "shared/ULanguage.h"

#include <QFile>
#include <QFileInfo>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Load_Default_Texts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Every gateway with an EDS file reads the two tables the same way.
    static const ProductInfo *const product = []() -> const ProductInfo * {
        for (const ProductInfo &row : productRows()) {
            if (row.offers(DescriptionFile::Eds))
                return &row;
        }
        return nullptr;
    }();
    const QList<QByteArray> files = splitFuzzInput(data, size, 2);
    Configuration configuration;
    configuration.File_PDO_CANopen = writeFuzzFile(QStringLiteral("PDO_CANopen.xml"), files[0]);
    configuration.File_SDO_Server_CANopen =
        writeFuzzFile(QStringLiteral("SDO_Server_CANopen.xml"), files[1]);
    const QString path = fuzzDir() + QStringLiteral("/out.eds");
    QFile::remove(path);
    QString error;
    if (!Write_EDS_File(*product, configuration, path, &error)) {
        if (error.isEmpty() || QFileInfo::exists(path))
            __builtin_trap();
        return 0;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        __builtin_trap();
    const QByteArray bytes = file.readAll();
    if (!bytes.endsWith("\r\n\r\n"))
        __builtin_trap();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const quint8 c = quint8(bytes[i]);
        if (c >= 0x80 || (c == '\n' && (i == 0 || bytes[i - 1] != '\r')))
            __builtin_trap();
    }
    return 0;
}
