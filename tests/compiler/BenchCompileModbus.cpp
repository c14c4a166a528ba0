// Compile and write time of the largest Modbus master configurations: 512 read and 512
// write polls of the RTU master (product type 4) and 480 and 480 of the TCP master (type
// 11), as many as their editors take. Not a test: run BenchCompileModbus by hand (a
// Release build gives the meaningful figures).

#include "compiler/USaveBincc.h"

#include "shared/Configuration.h"
#include "shared/ProductTable.h"

#include "BenchBankFiles.h"
#include "BenchRun.h"
#include "LargestModbusConfiguration.h"
#include "ProductTypes.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <list>
#include <optional>
#include <string>

namespace {

// The largest configuration of product's gateway in workspace, written once.
std::optional<Configuration> writeLargest(const ProductInfo &product, const QString &workspace)
{
    const QString name = QStringLiteral("Type%1").arg(product.type);
    const Configuration configuration =
        configurationAt(&product, name, workspace + QLatin1Char('/') + name);
    if (!QDir().mkpath(configuration.Project_Dir))
        return std::nullopt;
    const bool tcp = product.has(ProductFamily::ModbusTcpMaster);
    if (!writeAll(configuration.File_ParGen, largestModbusParGen()) ||
        !writeAll(tcp ? configuration.File_ModbusTCPM_SetAccess
                      : configuration.File_ModbusM_SetAccess,
                  modbusPolls(tcp, tcp ? 480 : 512)))
        return std::nullopt;
    return configuration;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir workspace;
    if (!workspace.isValid())
        return EXIT_FAILURE;
    std::list<std::pair<const ProductInfo *, Configuration>> configurations;
    for (const int type : {4, 11}) {
        const ProductInfo &product = productRow(type);
        const std::optional<Configuration> configuration = writeLargest(product, workspace.path());
        if (!configuration)
            return EXIT_FAILURE;
        const auto &[row, written] = configurations.emplace_back(&product, *configuration);
        const std::string suffix = "/" + std::to_string(type);
        registerBankFileBenchmark(("compileAndWriteModbusBankFiles" + suffix).c_str(),
                                  compileAndWriteBankFiles, *row, written);
        registerBankFileBenchmark(("writeModbusBankFiles" + suffix).c_str(), writeBankFilesOnly,
                                  *row, written);
    }
    return runBenchmarks(argc, argv);
}
