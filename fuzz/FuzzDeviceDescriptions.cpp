// The GSD and MIB exports from the files they read: "ParGen.xml" for the PROFIBUS data
// lengths and "SNMP_Trap.xml" for the SNMP objects. The first byte chooses the product
// type. An export either writes its file or says why; a written MIB names no object
// twice.

#include "FuzzSupport.h"

#include "export/UProfibus_GSD.h"
#include "export/USNMP_MIB.h"
#include "shared/ULanguage.h"

#include <QFile>
#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const int types[] = {3, 23, 18, 21};
    Product_Type = types[data[0] % std::size(types)];
    const QList<QByteArray> files = splitFuzzInput(data + 1, size - 1, 2);
    File_ParGen = writeFuzzFile(QStringLiteral("ParGen.xml"), files[0]);
    File_SNMP_Trap = writeFuzzFile(QStringLiteral("SNMP_Trap.xml"), files[1]);
    const QString out = fuzzDir() + QStringLiteral("/out.txt");
    QString error;

    GsdLengths lengths;
    if (Read_GSD_Lengths(Product_Type, &lengths, &error)) {
        if (!Write_GSD_File(out, Product_Type, lengths, &error) && error.isEmpty())
            __builtin_trap();
    } else if (error.isEmpty()) {
        __builtin_trap();
    }

    error.clear();
    MibObjectLists lists;
    if (!Read_SNMP_Trap_Lists(Product_Type, &lists, &error)) {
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
