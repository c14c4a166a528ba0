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

#include "StreamPassFloor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int slaves = 64;
constexpr int bytesEachWay = 1438;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray parGen()
{
    return "<Par_Gen><PROFINET_NB_IN>1438</PROFINET_NB_IN><PROFINET_NB_OUT>1438</PROFINET_NB_OUT>"
           "</Par_Gen>\r\n<!--SW_VERSION = 1.102-->\r\n";
}

QByteArray network()
{
    QByteArray xml = "<DNET_Net>";
    for (int s = 0; s < slaves; ++s)
        xml += "<row ID=\"" + QByteArray::number(s) +
               "\" NB_IN=\"1438\" NB_OUT=\"1438\" "
               "Reset_DeviceNet=\"N\" Reset_PROFINET=\"N\" Mnemonic=\"Slave " +
               QByteArray::number(s) + "\"/>";
    return xml + "</DNET_Net>\r\n<!--SW_VERSION = 1.102-->\r\n";
}

QByteArray offsets()
{
    QByteArray xml = "<Define_Offset>";
    for (int s = 0; s < slaves; ++s) {
        xml += "<Nodo_DNET>";
        for (const char *group : {"ByteIN", "ByteOUT"}) {
            xml += QByteArray("<") + group + ">";
            for (int b = 0; b < bytesEachWay; ++b)
                xml += "<row Offset=\"" + QByteArray::number((s * 22 + b) % bytesEachWay) +
                       "\" Mnemonic=\"Slave " + QByteArray::number(s) + " byte " +
                       QByteArray::number(b) + "\"/>";
            xml += QByteArray("</") + group + ">";
        }
        xml += "</Nodo_DNET>";
    }
    return xml + "</Define_Offset>\r\n<!--SW_VERSION = 1.102-->\r\n";
}

void loadOffsets(benchmark::State &state)
{
    for (auto _ : state) {
        DeviceNetOffsets editor;
        const TableLoadResult result = editor.load();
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
    for (auto _ : state) {
        const QString error = streamPassOverAttributes(File_DNETM_DefOff);
        if (!error.isEmpty()) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
    }
}
BENCHMARK(streamPass)->Unit(benchmark::kMillisecond);

void compileRefusal(benchmark::State &state)
{
    for (auto _ : state) {
        BankImages images;
        QString error;
        if (Compile_Project(&images, &error)) {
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
    if (!workspace.isValid() || !QDir(workspace.path()).mkpath("DeviceNet"))
        return EXIT_FAILURE;
    Product_Type = 1;
    Projects_Dir = workspace.path();
    openConfiguration(QStringLiteral("DeviceNet"));
    if (!writeFile(File_ParGen, parGen()) || !writeFile(File_DNETM_Net, network()) ||
        !writeFile(File_DNETM_DefOff, offsets()))
        return EXIT_FAILURE;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return EXIT_FAILURE;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
