// The GSD and MIB exports from the files they read: "ParGen.xml" for the PROFIBUS data
// lengths and "SNMP_Trap.xml" for the SNMP objects. The first byte chooses the product
// type among those with either export. An export either writes its file or says why; a written MIB names no object
// twice.

#include "FuzzSupport.h"

#include "export/UProfibus_GSD.h"
#include "export/USNMP_MIB.h"
#include "shared/Configuration.h"
#include "shared/ProductTable.h"

#include <QFile>
#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const QList<const ProductInfo *> products = [] {
        QList<const ProductInfo *> exporting;
        for (const ProductInfo &product : productRows()) {
            if (product.offers(DescriptionFile::Gsd) || product.offers(DescriptionFile::Mib))
                exporting.append(&product);
        }
        return exporting;
    }();
    const ProductInfo &product = *products.at(data[0] % products.size());
    const QList<QByteArray> files = splitFuzzInput(data + 1, size - 1, 2);
    Configuration configuration;
    configuration.File_ParGen = writeFuzzFile(QStringLiteral("ParGen.xml"), files[0]);
    configuration.File_SNMP_Trap = writeFuzzFile(QStringLiteral("SNMP_Trap.xml"), files[1]);
    const QString out = fuzzDir() + QStringLiteral("/out.txt");
    QString error;

    GsdLengths lengths;
    if (Read_GSD_Lengths(product, configuration, &lengths, &error)) {
        if (!Write_GSD_File(out, product, lengths, &error) && error.isEmpty())
            __builtin_trap();
    } else if (error.isEmpty()) {
        __builtin_trap();
    }

    error.clear();
    MibObjectLists lists;
    if (!Read_SNMP_Trap_Lists(product, configuration, &lists, &error)) {
        if (error.isEmpty())
            __builtin_trap();
        return 0;
    }
    if (!Write_MIB_File(out, lists, &error)) {
        if (error.isEmpty())
            __builtin_trap();
        return 0;
    }
    QSet<QString> names;
    for (const bool isRead : {true, false}) {
        const QList<MibObject> &objects = isRead ? lists.read : lists.write;
        for (int n = 1; n <= objects.size(); ++n) {
            const QString name = mibObjectName(objects.at(n - 1), n, isRead);
            if (names.contains(name))
                __builtin_trap();
            names.insert(name);
        }
    }
    return 0;
}
