// Compile and write time of the largest CAN configuration: 500 receive and 500 send
// frames, as many as the frame editors take, every byte of every frame mapped. Not a
// test: run BenchCanCompiler by hand (a Release build gives the meaningful figures).

#include "compiler/USaveBincc.h"

#include "BenchBankFiles.h"
#include "BenchRun.h"
#include "ProductTypes.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Builds the XML files of a CAN configuration in memory, writes them to a temporary folder and
// times three things on them: the compile alone, the compile with its bank files written, and the
// writing alone. frames and byteMap are each called once per direction and both loop up to this
// count, so every frame row has a byte map row at the same place. The files must be written before
// the run, since the compile is handed only the product row and the configuration that names them.
constexpr int framesPerTable = 500;

QByteArray parGen()
{
    return "<Par_Gen><PROFINET_IP1>192</PROFINET_IP1><PROFINET_IP2>168</PROFINET_IP2>"
           "<PROFINET_IP3>0</PROFINET_IP3><PROFINET_IP4>5</PROFINET_IP4>"
           "<PROFINET_SM1>255</PROFINET_SM1><PROFINET_SM2>255</PROFINET_SM2>"
           "<PROFINET_SM3>255</PROFINET_SM3><PROFINET_SM4>0</PROFINET_SM4>"
           "<PROFINET_GAT1>192</PROFINET_GAT1><PROFINET_GAT2>168</PROFINET_GAT2>"
           "<PROFINET_GAT3>0</PROFINET_GAT3><PROFINET_GAT4>1</PROFINET_GAT4>"
           "<PROFINET_EN_GAT>1</PROFINET_EN_GAT><PROFINET_PORT>2000</PROFINET_PORT>"
           "<PROFINET_NAME_STA>devicename1</PROFINET_NAME_STA>"
           "<PROFINET_NB_IN>1439</PROFINET_NB_IN><PROFINET_NB_OUT>1439</PROFINET_NB_OUT>"
           "<CAN_BAUDRATE>6</CAN_BAUDRATE></Par_Gen>\r\n<!--SW_VERSION = 1.114-->\r\n";
}

QByteArray frames(bool send)
{
    QByteArray xml = send ? "<PROFINET_to_Send_CAN><Send_Frames>"
                          : "<PROFINET_to_Receive_CAN><Receive_Frames>";
    for (int i = 0; i < framesPerTable; ++i) {
        // Identifiers run from 256 to 755 in decimal, so the rows typed 11 bits stay under their
        // limit of 2047. Even rows are 11-bit and odd rows 29-bit, which puts both kinds in each
        // table.
        xml += "<row Cob_Id=\"" + QByteArray::number(0x100 + i) + "\" Type=\"" +
               (i % 2 ? "2.0B (29 bits)" : "2.0A (11 bits)") + "\" Dimension=\"8\" ";
        xml += send ? "Send_Type=\"On Timer\" Timer_Send=\"100\" " : "TimeOut=\"1000\" ";
        xml += "Mnemonic=\"Frame " + QByteArray::number(i) + "\"/>";
    }
    return xml + (send ? "</Send_Frames></PROFINET_to_Send_CAN>"
                       : "</Receive_Frames></PROFINET_to_Receive_CAN>") +
           "\r\n<!--SW_VERSION = 1.114-->\r\n";
}

QByteArray byteMap(bool send)
{
    QByteArray xml = send ? "<Send_Frames_Info>" : "<Receive_Frames_Info>";
    for (int i = 0; i < framesPerTable; ++i) {
        xml += "<row";
        // Positions run on from row to row and wrap at 1439, the input and output size set in
        // parGen, so they stay within 0 to 1438. Row 179 holds 1432 to 1438 and then 0 in B8; row
        // 180 starts at 1.
        for (int n = 1; n <= 8; ++n)
            xml += " B" + QByteArray::number(n) + "=\"" +
                   QByteArray::number((i * 8 + n - 1) % 1439) + "\"";
        xml += "/>";
    }
    return xml + (send ? "</Send_Frames_Info>" : "</Receive_Frames_Info>") +
           "\r\n<!--SW_VERSION = 1.114-->\r\n";
}

} // namespace

int main(int argc, char **argv)
{
    // Its folder is deleted when main returns, so it has to live here, around the whole run.
    QTemporaryDir workspace;
    if (!workspace.isValid() || !QDir(workspace.path()).mkpath("CAN"))
        return EXIT_FAILURE;
    const ProductInfo &product = productRow(0);
    const Configuration configuration =
        configurationAt(&product, QStringLiteral("CAN"), workspace.path() + QStringLiteral("/CAN"));
    if (!writeAll(configuration.File_ParGen, parGen()) ||
        !writeAll(configuration.File_CAN_Rec_Frames, frames(false)) ||
        !writeAll(configuration.File_CAN_Send_Frames, frames(true)) ||
        !writeAll(configuration.File_CAN_Rec_Info, byteMap(false)) ||
        !writeAll(configuration.File_CAN_Send_Info, byteMap(true)))
        return EXIT_FAILURE;
    registerBankFileBenchmark("compileProject", compileOnly, product, configuration);
    registerBankFileBenchmarks(product, configuration);

    return runBenchmarks(argc, argv);
}
