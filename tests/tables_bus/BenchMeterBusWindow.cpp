// The M-Bus network editor opening the largest network the meter table takes
// (LargestMBusNetwork: 255 meters with 100 values each, written by the editor itself),
// side by side with libxml2's streaming read of the same file: `xmllint --stream --noout`
// run as a process, and the same reader (xmlReaderForFile) in this process where libxml2's
// headers were there at the build. A window open is the time from show() to the window's
// first expose with the tree filled, as the user waits for it. The argument is the product
// type (the SNMP agent's network carries SNMP settings too).
//
// Not a test: run it by hand from a Release build, for instance
//
//   QT_QPA_PLATFORM=offscreen <build>/tests/tables_bus/BenchMeterBusWindow

#include "tables_bus/UMeter_Bus.h"

#include "shared/MessageBoxes.h"
#include "shared/ProductTable.h"
#include "shared/ULanguage.h"
#include "shared/WindowLook.h"

#include "BenchRun.h"
#include "LargestMBusNetwork.h"
#include "ProductTypes.h"
#include "ProgramStates.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#ifdef TESSALINE_WITH_LIBXML2
#include <libxml/xmlreader.h>
#endif

#include <cstdlib>
#include <map>
#include <memory>

namespace {

QTemporaryDir *workspaces = nullptr;

// A configuration holding the largest network, one per product type.
struct Plant
{
    ProgramState state;
};

std::map<int, std::unique_ptr<Plant>> &plants()
{
    static std::map<int, std::unique_ptr<Plant>> made;
    return made;
}

const Plant *plantOf(int productType)
{
    std::unique_ptr<Plant> &plant = plants()[productType];
    if (!plant) {
        const QString exeDir = workspaces->filePath(QString::number(productType));
        if (!QDir().mkpath(exeDir))
            return nullptr;
        auto made = std::make_unique<Plant>();
        made->state = stateOn(productType, exeDir, QStringLiteral("Plant"));
        if (!QDir().mkpath(made->state.configuration.Project_Dir) ||
            !LargestMBusNetwork::write(made->state.configuration.File_M_Bus, productType))
            return nullptr;
        plant = std::move(made);
    }
    return plant.get();
}

void windowOpen(benchmark::State &state)
{
    const int productType = int(state.range(0));
    const Plant *plant = plantOf(productType);
    if (!plant) {
        state.SkipWithError("the network could not be written");
        return;
    }
    ProgramState programState = plant->state;
    TFMeter_Bus window(programState);
    for (auto _ : state) {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window, 600000)) {
            state.SkipWithError("the window was not shown");
            break;
        }
        state.PauseTiming();
        const bool whole = window.editor().nodes().size() == LargestMBusNetwork::meters;
        window.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError("the network was not loaded whole");
            break;
        }
    }
    state.counters["bytes"] = double(QFileInfo(plant->state.configuration.File_M_Bus).size());
}

void xmllintStream(benchmark::State &state)
{
    const Plant *plant = plantOf(int(state.range(0)));
    if (!plant) {
        state.SkipWithError("the network could not be written");
        return;
    }
    const QString path = plant->state.configuration.File_M_Bus;
    for (auto _ : state) {
        if (QProcess::execute(QStringLiteral("xmllint"),
                              {QStringLiteral("--stream"), QStringLiteral("--noout"), path}) != 0) {
            state.SkipWithError("xmllint is needed (Debian: libxml2-utils)");
            break;
        }
    }
}

#ifdef TESSALINE_WITH_LIBXML2
// What `xmllint --stream --noout` does with the file, without starting a process.
void libxml2Stream(benchmark::State &state)
{
    const Plant *plant = plantOf(int(state.range(0)));
    if (!plant) {
        state.SkipWithError("the network could not be written");
        return;
    }
    const QByteArray path = QFile::encodeName(plant->state.configuration.File_M_Bus);
    for (auto _ : state) {
        xmlTextReaderPtr reader = xmlReaderForFile(path.constData(), nullptr, 0);
        if (!reader) {
            state.SkipWithError("libxml2 cannot open the file");
            break;
        }
        int result = 1;
        while ((result = xmlTextReaderRead(reader)) == 1)
            benchmark::DoNotOptimize(xmlTextReaderNodeType(reader));
        xmlFreeTextReader(reader);
        if (result != 0) {
            state.SkipWithError("libxml2 did not read the file whole");
            break;
        }
    }
}
#endif

// The M-Bus gateways of the product table: one with a PROFINET side, one with the SNMP
// agent.
void productTypes(benchmark::internal::Benchmark *benchmark)
{
    for (const bool agent : {false, true}) {
        const QList<int> types = productTypesWhere([agent](const ProductInfo &p) {
            return p.has(ProductFamily::MBus) && mbusWithSnmpAgent(p) == agent;
        });
        if (!types.isEmpty())
            benchmark->Arg(types.first());
    }
}

BENCHMARK(windowOpen)->Apply(productTypes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(xmllintStream)->Apply(productTypes)->Unit(benchmark::kMillisecond)->UseRealTime();
#ifdef TESSALINE_WITH_LIBXML2
BENCHMARK(libxml2Stream)->Apply(productTypes)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    useWindowLookStyle();
    Load_Default_Texts();
    // No box may wait for a user who is not there.
    MessageBoxes::setTestMode(true);
    QTemporaryDir folder;
    if (!folder.isValid())
        return EXIT_FAILURE;
    workspaces = &folder;
    const int result = runBenchmarks(argc, argv);
    plants().clear();
    return result;
}
