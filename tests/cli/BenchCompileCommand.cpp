// "tessaline compile" from the start of the process to its end, on the largest Modbus
// master configuration of product type 4 (512 read and 512 write polls, as many as the
// editor takes), beside a QCoreApplication that starts and ends at once. Both are started
// the same way in the same run; printed: both medians and their ratio. Beside them
// "tessaline --version", the configurator's own QCoreApplication that starts and ends at
// once: what loading the libraries the windows need costs before any work is done. Not a
// test: run it by hand from a Release build of product type 4 (-DPRODUCT_TYPE=4).

#include "shared/ProductTable.h"
#include "shared/ProgramContext.h"

#include "BenchRun.h"
#include "LargestModbusConfiguration.h"
#include "TestSupport.h"

#include "Median.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

QTemporaryDir *workspace()
{
    static QTemporaryDir dir;
    return &dir;
}

std::vector<double> commandTimes;
std::vector<double> bareTimes;
std::vector<double> versionTimes;

// Starts the program with its output discarded and waits for its end; milliseconds, or a
// negative value when it failed.
double timedRun(const std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    for (const std::string &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

void measure(benchmark::State &state, const std::vector<std::string> &arguments,
             std::vector<double> *times)
{
    for (auto _ : state) {
        const double ms = timedRun(arguments);
        if (ms < 0) {
            state.SkipWithError("the program failed");
            break;
        }
        times->push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
}

void compileCommand(benchmark::State &state)
{
    const std::string config =
        (workspace()->path() + QStringLiteral("/PROJECTS/Largest")).toStdString();
    measure(state,
            {TESSALINE_EXE, "compile", config, "--workspace", workspace()->path().toStdString()},
            &commandTimes);
}
BENCHMARK(compileCommand)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void versionCommand(benchmark::State &state)
{
    measure(state, {TESSALINE_EXE, "--version"}, &versionTimes);
}
BENCHMARK(versionCommand)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void bareCoreApplication(benchmark::State &state)
{
    measure(state, {BARE_CORE_EXE}, &bareTimes);
}
BENCHMARK(bareCoreApplication)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    if (!workspace()->isValid())
        return EXIT_FAILURE;
    // The executable measured is this build's: without a Modbus master it reads none of the
    // polls written below.
    if (!buildProduct().has(ProductFamily::ModbusMaster))
        std::fprintf(stderr,
                     "This build is of product type %d; the figures that count come from a "
                     "build of type 4 (-DPRODUCT_TYPE=4).\n",
                     buildProduct().type);
    const QString config = workspace()->path() + QStringLiteral("/PROJECTS/Largest");
    if (!QDir().mkpath(config) ||
        !writeAll(config + QStringLiteral("/ParGen.xml"), largestModbusParGen()) ||
        !writeAll(config + QStringLiteral("/ModbusM_SetAccess.xml"), modbusPolls(false, 512)))
        return EXIT_FAILURE;
    const int status = runBenchmarks(argc, argv);
    const double command = median(commandTimes);
    const double bare = median(bareTimes);
    std::printf("tessaline compile  median %7.2f ms over %zu runs\n", command, commandTimes.size());
    std::printf("QCoreApplication   median %7.2f ms over %zu runs\n", bare, bareTimes.size());
    const double version = median(versionTimes);
    std::printf("tessaline --version median %6.2f ms over %zu runs\n", version,
                versionTimes.size());
    if (bare > 0)
        std::printf("ratio              %.2f (--version against QCoreApplication: %.2f)\n",
                    command / bare, version / bare);
    if (version > 0)
        std::printf("compile against --version: %.2f\n", command / version);
    return status;
}
