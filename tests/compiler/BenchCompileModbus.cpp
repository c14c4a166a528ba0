// Compile and write time of the largest Modbus master configurations: 512 read and 512
// write polls of the RTU master (product type 4) and 480 and 480 of the TCP master (type
// 11), as many as their editors take. Not a test: run BenchCompileModbus by hand (a
// Release build gives the meaningful figures).

#include "compiler/USaveBincc.h"

#include "shared/ULanguage.h"
#include "shared/Workspace.h"

#include "BenchBankFiles.h"
#include "BenchRun.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

QByteArray parGen()
{
    return "<Par_Gen><PROFINET_IP1>192</PROFINET_IP1><PROFINET_IP2>168</PROFINET_IP2>"
           "<PROFINET_IP3>0</PROFINET_IP3><PROFINET_IP4>5</PROFINET_IP4>"
           "<PROFINET_EN_GAT>1</PROFINET_EN_GAT><PROFINET_PORT>10001</PROFINET_PORT>"
           "<PROFINET_NAME_STA>devicename1</PROFINET_NAME_STA>"
           "<MODBUS_MASTER_BAUDRATE>7</MODBUS_MASTER_BAUDRATE>"
           "<MODBUS_MASTER_NB_IN>1024</MODBUS_MASTER_NB_IN>"
           "<MODBUS_MASTER_NB_OUT>1024</MODBUS_MASTER_NB_OUT>"
           "<MODBUS_TCP_MASTER_NB_IN>1024</MODBUS_TCP_MASTER_NB_IN>"
           "<MODBUS_TCP_MASTER_NB_OUT>1024</MODBUS_TCP_MASTER_NB_OUT></Par_Gen>\r\n"
           "<!--SW_VERSION = 1.815-->\r\n";
}

// rows read and rows write polls, alternately of bits and registers.
QByteArray polls(bool tcp, int rows)
{
    const QByteArray root = tcp ? "PROFINET_Master_to_Modbus_TCP_Master" : "EtherNetIP_to_Modbus";
    QByteArray xml = "<" + root + "><Modbus_Read>";
    const auto row = [tcp](int i, bool write) {
        const bool bits = i % 2 == 0;
        QByteArray r = "<row ";
        if (tcp)
            r += "IP_Address=\"192.168.1." + QByteArray::number(i % 250 + 1) + "\" Port=\"502\" ";
        else
            r += "Enable=\"Y\" ";
        r += "Slave_ID=\"" + QByteArray::number(i % 247 + 1) + "\" Type=\"" +
             (bits ? "Coil Status" : "Holding Register") + "\" Address=\"" +
             QByteArray::number(i * 4) + "\" NPoint=\"" + (bits ? "8" : "1") +
             "\" PollTime=\"1000\" ";
        if (write)
            r += "OnChange=\"Y\" ";
        r += "MaxError=\"3\" Position=\"" + QByteArray::number(i % 1000) + "\" Bit=\"" +
             (bits ? "0" : "") + "\" Swap=\"N\" Swap_Word=\"N\" ";
        if (write)
            r += "Force_F16=\"N\" ";
        return r + "Mnemonic=\"Poll " + QByteArray::number(i) + "\"/>";
    };
    for (int i = 0; i < rows; ++i)
        xml += row(i, false);
    xml += "</Modbus_Read><Modbus_Write>";
    for (int i = 0; i < rows; ++i)
        xml += row(i, true);
    return xml + "</Modbus_Write></" + root + ">\r\n<!--SW_VERSION = 1.815-->\r\n";
}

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
    return writeAll(File_ParGen, parGen()) &&
           writeAll(tcp ? File_ModbusTCPM_SetAccess : File_ModbusM_SetAccess,
                     polls(tcp, tcp ? 480 : 512));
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
