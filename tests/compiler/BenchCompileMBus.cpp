// Compile and write time of the largest M-Bus network the editor's budget lets through:
// type 10 with the automatic output size, 1439 one-byte values on 250 meters (the meter
// table holds 255), each with a unit text and a long description; beside it, in the same
// run, the compile alone, the floor (writing the same bank files as the program writes
// them), and the compile's reading of the meters against a plain stream pass over every
// attribute of their file. Compare CPU times. Not a test: run BenchCompileMBus by hand (a Release
// build gives the meaningful figures).

#include "compiler/CompileMBus.h"
#include "compiler/USaveBincc.h"

#include "tables_bus/MBusNetworkFile.h"

#include "BenchBankFiles.h"
#include "BenchRun.h"
#include "ProductTypes.h"
#include "StreamPassFloor.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int meters = 250;
constexpr int values = 1439;

QByteArray parGen()
{
    return "<Par_Gen><PROFINET_IP1>192</PROFINET_IP1><PROFINET_IP2>168</PROFINET_IP2>"
           "<PROFINET_IP3>0</PROFINET_IP3><PROFINET_IP4>5</PROFINET_IP4>"
           "<PROFINET_EN_GAT>1</PROFINET_EN_GAT><PROFINET_NAME_STA>meters</PROFINET_NAME_STA>"
           "<PROFINET_NB_OUT>1439</PROFINET_NB_OUT>"
           "<PROFINET_AUTO_CALC_BYTE>1</PROFINET_AUTO_CALC_BYTE><Working_mode>0</Working_mode>"
           "<Meter_Baud>3</Meter_Baud><Meter_Par>1</Meter_Par>"
           "<Meter_Req_Delay>100</Meter_Req_Delay><Meter_NS_Error_Code>0</Meter_NS_Error_Code>"
           "</Par_Gen>\r\n<!--SW_VERSION = 1.310-->\r\n";
}

QByteArray network()
{
    QByteArray xml = "<M-Bus_Network>";
    int value = 0;
    for (int m = 0; m < meters; ++m) {
        const QByteArray id = QByteArray::number(m);
        xml += "<Nodo Enable_Node=\"1\" ID_Primary=\"" + id + "\" ID_Secondary=\"" +
               QByteArray::number(10000000 + m) + "\" Descrizione=\"Heat meter of the flat " + id +
               "\" Send_SND_NKE=\"1\" Reset_App=\"0\" Node_State=\"0\" Ident_Num=\"0\" "
               "BCDtoINT_IN=\"0\" Swap_IN=\"0\" Node_ID_Type=\"0\" Var_List_Type=\"0\" "
               "Cut_After=\"3\">";
        const int count = values / meters + (m < values % meters ? 1 : 0);
        for (int v = 0; v < count; ++v, ++value) {
            xml += "<Variabile Enable=\"1\" Desc=\"Value " + QByteArray::number(value) +
                   " of the heat meter\" Type=\"21\" Fun_Field=\"0\" Dim=\"0\" Unit=\"0\" "
                   "Scale=\"0\" StoNumber=\"0\" Tariff=\"0\" VIFE=\"0\" BCDtoINT=\"0\" "
                   "SWAP=\"0\" VIF_ASCII=\"kWh/m3\" Length=\"0\" TP_Mod_Regs=\"0\" "
                   "ForceInteger32=\"0\" Position=\"1\" Post_Operation=\"0\"/>";
        }
        xml += "</Nodo>";
    }
    return xml + "</M-Bus_Network>\r\n<!--SW_VERSION = 1.310-->\r\n";
}

void readMeters(benchmark::State &state, const ProductInfo &product,
                const Configuration &configuration)
{
    MBusCompile::Layout layout;
    layout.withSnmpAgent = mbusWithSnmpAgent(product);
    for (auto _ : state)
        benchmark::DoNotOptimize(MBusCompile::readMBusNodes(configuration.File_M_Bus, layout));
}

void streamPassOverMeters(benchmark::State &state, const ProductInfo &,
                          const Configuration &configuration)
{
    timeStreamPass(state, configuration.File_M_Bus);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir workspace;
    if (!workspace.isValid() || !QDir(workspace.path()).mkpath("Meters"))
        return EXIT_FAILURE;
    const ProductInfo &product = productRow(10);
    const Configuration configuration = configurationAt(
        &product, QStringLiteral("Meters"), workspace.path() + QStringLiteral("/Meters"));
    if (!writeAll(configuration.File_ParGen, parGen()) ||
        !writeAll(configuration.File_M_Bus, network()))
        return EXIT_FAILURE;
    registerBankFileBenchmarks(product, configuration);
    registerBankFileBenchmark("compileOnly", compileOnly, product, configuration);
    registerBankFileBenchmark("readMeters", readMeters, product, configuration);
    registerBankFileBenchmark("streamPassOverMeters", streamPassOverMeters, product, configuration);

    return runBenchmarks(argc, argv);
}
