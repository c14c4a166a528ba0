// Program start under the offscreen platform: creating every window and showing the
// main window. Run by hand; not part of the test suite.

#include "program/ProgramAssembly.h"
#include "shell/TFTessalineFirmWare.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void programStart(benchmark::State &state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        ProgramWindows program(dir.path(), assembleProgram);
        program.mainWindow()->show();
        QApplication::processEvents();
    }
}
BENCHMARK(programStart)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
