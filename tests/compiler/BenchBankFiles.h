#pragma once

#include "compiler/USaveBincc.h"

#include <benchmark/benchmark.h>

// What a compile benchmark measures: the open configuration compiled and its bank files
// written, as the program does it.
inline void compileAndWriteBankFiles(benchmark::State &state)
{
    for (auto _ : state) {
        BankImages images;
        QString error;
        if (!Compile_Project(&images, &error) || !Write_Bank_Files(images, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
    }
}

// The floor of a compile benchmark: the bank files of the open configuration written the
// way the program writes them (temporary files, then renamed over the old ones), from
// images compiled once before the timing. A compile and write is measured against it in
// the same run.
inline void writeBankFilesOnly(benchmark::State &state)
{
    BankImages images;
    QString error;
    if (!Compile_Project(&images, &error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    for (auto _ : state) {
        if (!Write_Bank_Files(images, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
    }
}
