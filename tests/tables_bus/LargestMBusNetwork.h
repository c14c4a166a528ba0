#pragma once

#include "tables_bus/MBusNetwork.h"
#include "tables_bus/MBusNetworkFile.h"

#include "ProductTypes.h"

#include <QFile>
#include <QString>

// The largest M-Bus network the meter table takes, 255 meters with 100 values each, with
// every field varied as a user's network varies it: values of every type and size, some
// disabled, unit texts where the type has one. For the benchmarks of its load.
namespace LargestMBusNetwork {

constexpr int meters = 255;
constexpr int values = 100;

inline MBusSnmpSettings snmpSettings(int index)
{
    return {QStringLiteral("public"),
            index % 2 == 0,
            index % 3 == 0,
            1000 * (index % 60),
            QStringLiteral("Object %1").arg(index),
            QStringLiteral("192.168.1.%1").arg(index % 250 + 1),
            QStringLiteral("OBJ%1").arg(index)};
}

inline MBusNodes network()
{
    MBusNodes nodes;
    for (int m = 0; m < meters; ++m) {
        TNodo node;
        node.Enable = m % 17 != 0;
        node.Description = QStringLiteral("Heat meter of flat %1, staircase B").arg(m);
        node.Node_ID_Primary = m % 250 + 1;
        node.Node_ID_Secondary = 12000000 + m;
        node.Node_ID_Type = quint8(m % 2);
        node.Send_SNK = quint8(m % 2);
        node.Node_State = quint8(m % 3 == 0);
        node.Ident_Num = quint8(m % 4 == 0);
        node.Var_List_Type = quint8(m % 5 == 0);
        node.Cut_After = quint8(m % 10);
        node.NS = snmpSettings(m);
        node.IN = snmpSettings(m + 1);
        for (int v = 0; v < values; ++v) {
            TVariabile variable;
            variable.Enable = v % 7 != 0;
            variable.Description =
                QStringLiteral("Energy %1 of meter %2 (U0S%3T0)").arg(v).arg(m).arg(v % 4);
            variable.Type_Of_Data = v % 26;
            variable.Function_Field = v % 4;
            variable.Dimension = v % 8;
            variable.Unita = v % 11;
            variable.Scale = v % 5 == 0;
            variable.Storage_Number = quint32(v % 4);
            variable.Tariff = v % 3;
            variable.VIFE = quint8(v % 126);
            variable.SWAP = quint8(v % 9 == 0);
            variable.Length = variable.Dimension == mbusVariableLengthDimension ? 12 : 0;
            if (variable.Type_Of_Data == mbusVifAsciiType)
                variable.VIF_ASCII = QStringLiteral("m3/h");
            variable.Position = quint8(v + 1);
            variable.Post_Operation = quint8(v % 13);
            variable.Conv_Float = v % 6 == 0;
            variable.Var = snmpSettings(v);
            node.Var_List.append(variable);
        }
        nodes.append(node);
    }
    return nodes;
}

// Writes the network as the editor saves it for productType to path; false when it could
// not.
inline bool write(const QString &path, int productType)
{
    QString error;
    const QByteArray bytes = mbusNetworkBytes(network(), productRow(productType), &error);
    QFile file(path);
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) &&
           file.write(bytes) == bytes.size() && file.flush();
}

} // namespace LargestMBusNetwork
