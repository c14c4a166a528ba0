#pragma once

#include "shared/ULanguage.h"
#include "shared/Workspace.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

// The largest DeviceNet configuration the offsets editor plans for: 64 slaves that each
// exchange 1438 bytes both ways, every byte placed and named (an offsets file of about
// 9 MB), for the benchmarks.
namespace LargestOffsets {

constexpr int slaves = 64;
constexpr int bytesEachWay = 1438;

inline QByteArray parGen()
{
    return "<Par_Gen><PROFINET_NB_IN>1438</PROFINET_NB_IN><PROFINET_NB_OUT>1438</PROFINET_NB_OUT>"
           "</Par_Gen>\r\n<!--SW_VERSION = 1.102-->\r\n";
}

inline QByteArray network()
{
    QByteArray xml = "<DNET_Net>";
    for (int s = 0; s < slaves; ++s)
        xml += "<row ID=\"" + QByteArray::number(s) +
               "\" NB_IN=\"1438\" NB_OUT=\"1438\" Reset_DeviceNet=\"N\" Reset_PROFINET=\"N\" "
               "Mnemonic=\"Slave " +
               QByteArray::number(s) + "\"/>";
    return xml + "</DNET_Net>\r\n<!--SW_VERSION = 1.102-->\r\n";
}

inline QByteArray offsets()
{
    QByteArray xml = "<Define_Offset>";
    for (int s = 0; s < slaves; ++s) {
        xml += "<Nodo_DNET>";
        for (const char *group : {"ByteIN", "ByteOUT"}) {
            xml += QByteArray("<") + group + ">";
            for (int b = 0; b < bytesEachWay; ++b)
                xml += "<row Offset=\"" + QByteArray::number((s * 22 + b) % bytesEachWay) +
                       "\" Mnemonic=\"Slave " + QByteArray::number(s) + " byte " +
                       QByteArray::number(b) + "\"/>";
            xml += QByteArray("</") + group + ">";
        }
        xml += "</Nodo_DNET>";
    }
    return xml + "</Define_Offset>\r\n<!--SW_VERSION = 1.102-->\r\n";
}

// Writes that configuration as "DeviceNet" in the folder workspace and opens it as product
// type 1; false when a file cannot be written.
inline bool open(const QString &workspace)
{
    if (!QDir(workspace).mkpath(QStringLiteral("DeviceNet")))
        return false;
    Product_Type = 1;
    Projects_Dir = workspace;
    openConfiguration(QStringLiteral("DeviceNet"));
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    return write(File_ParGen, parGen()) && write(File_DNETM_Net, network()) &&
           write(File_DNETM_DefOff, offsets());
}

} // namespace LargestOffsets
