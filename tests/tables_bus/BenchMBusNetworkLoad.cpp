// Load time of the largest M-Bus network the meter table takes, 255 meters with 100 values
// each, written by the editor itself, against a plain stream pass over the same file that
// reads every attribute's name and value and does nothing with them: the floor any reader
// of the file stands on. The argument is the product type (21 adds the SNMP settings).
// Not a test: run BenchMBusNetworkLoad by hand (a Release build gives the meaningful
// figures).

#include "tables_bus/MBusNetworkFile.h"

#include "BenchRun.h"
#include "ProductTypes.h"
#include "StreamPassFloor.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int meters = 255;
constexpr int values = 100;

QTemporaryDir *folder = nullptr;

MBusSnmpSettings snmpSettings(int index)
{
    return {QStringLiteral("public"),
            index % 2 == 0,
            index % 3 == 0,
            1000 * (index % 60),
            QStringLiteral("Object %1").arg(index),
            QStringLiteral("192.168.1.%1").arg(index % 250 + 1),
            QStringLiteral("OBJ%1").arg(index)};
}

// Every field varied as a user's network varies it: values of every type and size, some
// disabled, unit texts where the type has one.
MBusNodes network()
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

QString networkFile(int productType)
{
    const QString path = folder->filePath(QStringLiteral("M_Bus_%1.xml").arg(productType));
    if (!QFile::exists(path)) {
        QString error;
        const QByteArray bytes = mbusNetworkBytes(network(), productRow(productType), &error);
        QFile file(path);
        if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) ||
            file.write(bytes) != bytes.size())
            return QString();
    }
    return path;
}

void loadNetwork(benchmark::State &state)
{
    const int productType = int(state.range(0));
    const QString path = networkFile(productType);
    for (auto _ : state) {
        const MBusNetworkLoad load = loadMBusNetwork(path, productRow(productType));
        if (!load.complete || load.nodes.size() != meters) {
            state.SkipWithError(load.message.toUtf8().constData());
            break;
        }
        benchmark::DoNotOptimize(load.nodes.constData());
    }
    state.counters["bytes"] = double(QFile(path).size());
}
BENCHMARK(loadNetwork)->Arg(10)->Arg(21)->Unit(benchmark::kMillisecond);

void streamPass(benchmark::State &state)
{
    const QString path = networkFile(int(state.range(0)));
    timeStreamPass(state, path);
}
BENCHMARK(streamPass)->Arg(10)->Arg(21)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir workspace;
    if (!workspace.isValid())
        return EXIT_FAILURE;
    folder = &workspace;
    return runBenchmarks(argc, argv);
}
