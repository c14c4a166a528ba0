#pragma once

#include "compiler/USaveBincc.h"

#include "shared/Configuration.h"
#include "shared/ProductTable.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <functional>

// What a compile benchmark measures: configuration compiled for product's gateway and its
// bank files written, as the program does it.
inline void compileAndWriteBankFiles(benchmark::State &state, const ProductInfo &product,
                                     const Configuration &configuration)
{
    for (auto _ : state) {
        BankImages images;
        QString error;
        if (!Compile_Project(product, configuration, &images, &error) ||
            !Write_Bank_Files(images, configuration, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
    }
}

// The floor of a compile benchmark: the bank files of the configuration written the way the
// program writes them (temporary files, then renamed over the old ones), from images
// compiled once before the timing. A compile and write is measured against it in the same
// run.
inline void writeBankFilesOnly(benchmark::State &state, const ProductInfo &product,
                               const Configuration &configuration)
{
    BankImages images;
    QString error;
    if (!Compile_Project(product, configuration, &images, &error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    for (auto _ : state) {
        if (!Write_Bank_Files(images, configuration, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
    }
}

// The compile alone, without writing.
inline void compileOnly(benchmark::State &state, const ProductInfo &product,
                        const Configuration &configuration)
{
    for (auto _ : state) {
        BankImages images;
        QString error;
        if (!Compile_Project(product, configuration, &images, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
        benchmark::DoNotOptimize(images);
    }
}

using BankFileBenchmark = void (*)(benchmark::State &, const ProductInfo &, const Configuration &);

// Registers measure under name for configuration on product's row, in milliseconds; both
// must outlive the run.
inline benchmark::internal::Benchmark *registerBankFileBenchmark(const char *name,
                                                                 BankFileBenchmark measure,
                                                                 const ProductInfo &product,
                                                                 const Configuration &configuration)
{
    return benchmark::RegisterBenchmark(name, measure, std::cref(product), std::cref(configuration))
        ->Unit(benchmark::kMillisecond);
}

// Registers compileAndWriteBankFiles and writeBankFilesOnly for configuration.
inline void registerBankFileBenchmarks(const ProductInfo &product,
                                       const Configuration &configuration)
{
    registerBankFileBenchmark("compileAndWriteBankFiles", compileAndWriteBankFiles, product,
                              configuration);
    registerBankFileBenchmark("writeBankFilesOnly", writeBankFilesOnly, product, configuration);
}
