// Compile and write time of the largest Modbus master configurations: 512 read and 512
// write polls of the RTU master (product type 4) and 480 and 480 of the TCP master (type
// 11), as many as their editors take. Not a test: run BenchCompileModbus by hand (a
// Release build gives the meaningful figures).

#include "compiler/USaveBincc.h"

#include "shared/ULanguage.h"
#include "shared/Workspace.h"

#include "BenchBankFiles.h"
#include "BenchRun.h"
#include "LargestModbusConfiguration.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

QTemporaryDir *workspace()
{
    static QTemporaryDir dir;
    return &dir;
}

// Opens the configuration of type, written once.
bool openType(int type)
{
    Product_Type = type;
    const QString name = QStringLiteral("Type%1").arg(type);
    if (!QDir(Projects_Dir).mkpath(name))
        return false;
    openConfiguration(name);
    const bool tcp = type == 11;
    return writeAll(File_ParGen, largestModbusParGen()) &&
           writeAll(tcp ? File_ModbusTCPM_SetAccess : File_ModbusM_SetAccess,
                    modbusPolls(tcp, tcp ? 480 : 512));
}

void compileAndWriteModbusBankFiles(benchmark::State &state)
{
    if (!openType(int(state.range(0)))) {
        state.SkipWithError("cannot write the configuration");
        return;
    }
    compileAndWriteBankFiles(state);
}
BENCHMARK(compileAndWriteModbusBankFiles)->Arg(4)->Arg(11)->Unit(benchmark::kMillisecond);

void writeModbusBankFiles(benchmark::State &state)
{
    if (!openType(int(state.range(0)))) {
        state.SkipWithError("cannot write the configuration");
        return;
    }
    writeBankFilesOnly(state);
}
BENCHMARK(writeModbusBankFiles)->Arg(4)->Arg(11)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!workspace()->isValid())
        return EXIT_FAILURE;
    Projects_Dir = workspace()->path();
    return runBenchmarks(argc, argv);
}
