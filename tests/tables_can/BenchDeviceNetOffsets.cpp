// The largest DeviceNet offsets file a configuration can hold: 64 slaves that each
// exchange 1438 bytes both ways, every byte placed and named (about 7 MB). Times, in one
// run, the offsets editor's load against a bare QXmlStreamReader pass that reads every
// attribute of the same file, and the compile of that configuration, which refuses the
// first byte beyond the 1024 its map keys can name. Not a test: run
// BenchDeviceNetOffsets by hand (a Release build gives the meaningful figures).

#include "compiler/USaveBincc.h"
#include "shared/ULanguage.h"
#include "shared/Workspace.h"
#include "tables_can/DeviceNetOffsets.h"

#include "BenchRun.h"
#include "LargestOffsets.h"
#include "StreamPassFloor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// The run's state with the largest configuration open.
ProgramState largest;

void loadOffsets(benchmark::State &state)
{
    for (auto _ : state) {
        DeviceNetOffsets editor;
        const TableLoadResult result = editor.load(largest.configuration);
        if (!result.complete) {
            state.SkipWithError(result.message.toUtf8().constData());
            break;
        }
        benchmark::DoNotOptimize(editor.slaveCount());
    }
}
BENCHMARK(loadOffsets)->Unit(benchmark::kMillisecond);

// The floor: the same file through QXmlStreamReader, every attribute looked at.
void streamPass(benchmark::State &state)
{
    timeStreamPass(state, largest.configuration.File_DNETM_DefOff);
}
BENCHMARK(streamPass)->Unit(benchmark::kMillisecond);

void compileRefusal(benchmark::State &state)
{
    for (auto _ : state) {
        BankImages images;
        QString error;
        if (Compile_Project(*largest.context.product, largest.configuration, &images, &error)) {
            state.SkipWithError("the compile took bytes beyond its map keys");
            break;
        }
        benchmark::DoNotOptimize(error);
    }
}
BENCHMARK(compileRefusal)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir workspace;
    if (!workspace.isValid())
        return EXIT_FAILURE;
    const std::optional<ProgramState> opened = LargestOffsets::open(workspace.path());
    if (!opened)
        return EXIT_FAILURE;
    largest = *opened;

    return runBenchmarks(argc, argv);
}
