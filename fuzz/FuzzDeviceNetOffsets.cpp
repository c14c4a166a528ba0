// The DeviceNet offsets editor's load of "ParGen.xml", the slave list and the offsets,
// then what OK does: the check and the file, which must load back the same. The input
// holds the three files.

#include "FuzzSupport.h"

#include "shared/Configuration.h"
#include "tables_can/DeviceNetOffsets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> files = splitFuzzInput(data, size, 3);
    Configuration configuration;
    configuration.File_ParGen = writeFuzzFile(QStringLiteral("ParGen.xml"), files[0]);
    configuration.File_DNETM_Net = writeFuzzFile(QStringLiteral("DNETM_Net.xml"), files[1]);
    configuration.File_DNETM_DefOff = writeFuzzFile(QStringLiteral("DNETM_DefOff.xml"), files[2]);

    DeviceNetOffsets offsets;
    offsets.load(configuration);
    // A few slaves: each one's grids may hold 65535 bytes both ways.
    for (int s = qMin(offsets.slaveCount(), 3) - 1; s >= 0; --s)
        offsets.selectSlave(s);
    (void)offsets.Check_Data();
    QString error;
    const QByteArray saved = offsets.fileBytes(QStringLiteral("1.102"), &error);
    if (saved.isEmpty()) {
        if (error.isEmpty())
            __builtin_trap();
        return 0;
    }
    if (offsets.loadIncomplete())
        return 0;
    writeFuzzFile(QStringLiteral("DNETM_DefOff.xml"), saved);
    DeviceNetOffsets again;
    again.load(configuration);
    if (again.loadIncomplete() || again.fileBytes(QStringLiteral("1.102")) != saved)
        __builtin_trap();
    return 0;
}
