#pragma once

#include "ProductTypes.h"
#include "ProgramStates.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <optional>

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

// The run's state of a program at exeDir on the first DeviceNet master of the product
// table, with the configuration "DeviceNet" open; none without such a row.
inline std::optional<ProgramState> stateIn(const QString &exeDir)
{
    const QList<int> masters = productTypesWhere(
        [](const ProductInfo &row) { return row.has(ProductFamily::DeviceNetMaster); });
    if (masters.isEmpty())
        return std::nullopt;
    return stateOn(masters.first(), exeDir, QStringLiteral("DeviceNet"));
}

// Writes that configuration as "DeviceNet" in the workspace of a program at exeDir and
// returns the state stateIn gives; none when a file cannot be written.
inline std::optional<ProgramState> open(const QString &exeDir)
{
    std::optional<ProgramState> state = stateIn(exeDir);
    if (!state || !QDir().mkpath(state->configuration.Project_Dir))
        return std::nullopt;
    const Configuration &configuration = state->configuration;
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    if (!write(configuration.File_ParGen, parGen()) ||
        !write(configuration.File_DNETM_Net, network()) ||
        !write(configuration.File_DNETM_DefOff, offsets()))
        return std::nullopt;
    return state;
}

} // namespace LargestOffsets
