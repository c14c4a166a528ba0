// Load time of the largest M-Bus network the meter table takes, 255 meters with 100 values
// each, written by the editor itself, against a plain stream pass over the same file that
// reads every attribute's name and value and does nothing with them: the floor any reader
// of the file stands on. The argument is the product type (21 adds the SNMP settings).
// Not a test: run BenchMBusNetworkLoad by hand (a Release build gives the meaningful
// figures).

#include "tables_bus/MBusNetworkFile.h"

#include "BenchRun.h"
#include "LargestMBusNetwork.h"
#include "ProductTypes.h"
#include "StreamPassFloor.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

QTemporaryDir *folder = nullptr;

QString networkFile(int productType)
{
    const QString path = folder->filePath(QStringLiteral("M_Bus_%1.xml").arg(productType));
    if (!QFile::exists(path) && !LargestMBusNetwork::write(path, productType))
        return QString();
    return path;
}

void loadNetwork(benchmark::State &state)
{
    const int productType = int(state.range(0));
    const QString path = networkFile(productType);
    for (auto _ : state) {
        const MBusNetworkLoad load = loadMBusNetwork(path, productRow(productType));
        if (!load.complete || load.nodes.size() != LargestMBusNetwork::meters) {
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
