// Compile and write time of the largest NMEA 2000 configuration: 62 receive and 62
// transmit rows, as many as the table editors take. Not a test: run bench_compiler by
// hand (a Release build gives the meaningful figures).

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

// Gives the text of the parameter file: PROFINET addresses and masks go in one octet to an
// element, followed by the NMEA 2000 settings. The version line comes after the root element, as
// it does in both row files.
QByteArray parGen()
{
    return "<Par_Gen><PROFINET_IP1>192</PROFINET_IP1><PROFINET_IP2>168</PROFINET_IP2>"
           "<PROFINET_IP3>0</PROFINET_IP3><PROFINET_IP4>5</PROFINET_IP4>"
           "<PROFINET_SM1>255</PROFINET_SM1><PROFINET_SM2>255</PROFINET_SM2>"
           "<PROFINET_SM3>255</PROFINET_SM3><PROFINET_SM4>0</PROFINET_SM4>"
           "<PROFINET_GAT1>192</PROFINET_GAT1><PROFINET_GAT2>168</PROFINET_GAT2>"
           "<PROFINET_GAT3>0</PROFINET_GAT3><PROFINET_GAT4>1</PROFINET_GAT4>"
           "<PROFINET_EN_GAT>1</PROFINET_EN_GAT><PROFINET_PORT>34964</PROFINET_PORT>"
           "<PROFINET_NAME_STA>devicename1</PROFINET_NAME_STA>"
           "<NMEA2000_BAUDRATE>5</NMEA2000_BAUDRATE><NMEA2000_TIMEOUT>2</NMEA2000_TIMEOUT>"
           "<NMEA2000_PEER_TO_PEER>0</NMEA2000_PEER_TO_PEER></Par_Gen>\r\n"
           "<!--SW_VERSION = 1.004-->\r\n";
}

// 62 rows of 8 bytes each: single frames, fast packets and transport-protocol rows.
QByteArray receiveRows()
{
    // The kind of a row follows i modulo 3: 0 sets neither flag and leaves TP_Start and TP_NByte
    // empty, 1 sets FP, 2 sets TP. Over i = 0 to 61 that makes 21, 21 and 20 rows.
    QByteArray xml = "<Receive_NMEA_2000>";
    for (int i = 0; i < 62; ++i) {
        const char *tp = i % 3 == 2 ? "Y" : "N";
        const char *fp = i % 3 == 1 ? "Y" : "N";
        const QByteArray start = i % 3 == 0 ? QByteArray() : QByteArray("0");
        const QByteArray count = i % 3 == 0 ? QByteArray() : QByteArray("8");
        xml += "<row PGN=\"" + QByteArray::number(127250 + i) + "\" SA=\"" + QByteArray::number(i) +
               "\" TP=\"" + tp + "\" FP=\"" + fp + "\" TP_Start=\"" + start + "\" TP_NByte=\"" +
               count + "\" Delete=\"Y\" Mnemonic=\"Receive " + QByteArray::number(i) + "\"/>";
    }
    return xml + "</Receive_NMEA_2000>\r\n<!--SW_VERSION = 1.004-->\r\n";
}

// PGN and SA rise with i, so no two rows share either: 130000 to 130061 and 0 to 61. Priority
// cycles through 0 to 7, and FP is set on the odd rows, 31 of the 62.
QByteArray transmitRows()
{
    QByteArray xml = "<Receive_NMEA_2000>";
    for (int i = 0; i < 62; ++i) {
        xml += "<row Priority=\"" + QByteArray::number(i % 8) + "\" PGN=\"" +
               QByteArray::number(130000 + i) + "\" SA=\"" + QByteArray::number(i) + "\" FP=\"" +
               (i % 2 ? "Y" : "N") +
               "\" TP_NByte=\"8\" On_Request=\"N\" On_Data_Change=\"Y\" On_Timer=\"Y\" "
               "SendTimer=\"100\" Mnemonic=\"Transmit " +
               QByteArray::number(i) + "\"/>";
    }
    return xml + "</Receive_NMEA_2000>\r\n<!--SW_VERSION = 1.004-->\r\n";
}

} // namespace

int main(int argc, char **argv)
{
    // The destructor deletes the folder, so this object has to live until the benchmarks have run.
    // The NMEA subfolder must exist before files can be written into it.
    QTemporaryDir workspace;
    if (!workspace.isValid() || !QDir(workspace.path()).mkpath("NMEA"))
        return EXIT_FAILURE;
    const ProductInfo &product = productRow(7);
    const Configuration configuration = configurationAt(&product, QStringLiteral("NMEA"),
                                                        workspace.path() + QStringLiteral("/NMEA"));
    // The inputs are written before anything is registered. The first write that fails ends the
    // program with a failure code, so no figures come from an incomplete configuration.
    if (!writeAll(configuration.File_ParGen, parGen()) ||
        !writeAll(configuration.File_NMEA_Rec_Frames, receiveRows()) ||
        !writeAll(configuration.File_NMEA_Send_Frames, transmitRows()))
        return EXIT_FAILURE;
    registerBankFileBenchmark("compileProject", compileOnly, product, configuration);
    registerBankFileBenchmarks(product, configuration);

    return runBenchmarks(argc, argv);
}
