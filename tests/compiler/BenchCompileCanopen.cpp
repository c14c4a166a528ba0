// Compile and write time of the largest CANopen configuration (PROFINET / CANopen,
// product type 8): every row the table editors take, and its EDS file against writing the
// same bytes whole. Not a test: run BenchCompileCanopen by hand (a Release build gives the
// meaningful figures).

#include "compiler/USaveBincc.h"
#include "export/UEds.h"

#include "shared/AtomicFile.h"
#include "shared/Workspace.h"

#include "BenchBankFiles.h"
#include "BenchRun.h"
#include "ProductTypes.h"
#include "ProgramStates.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Times the compile and the EDS export of a CANopen configuration, each beside a benchmark that
// only writes finished bytes. One function per input file builds its XML as text, and main writes
// all six into a temporary folder before it registers the benchmarks. The bank file benchmarks
// come from the shared header; the two EDS benchmarks are defined here and write into the project
// folder. This helper only shortens the number formatting in the row builders.
QByteArray n(int value)
{
    return QByteArray::number(value);
}

// Puts two row lists under one root, with the version comment after the root closes. The rows must
// arrive as finished elements, since nothing is escaped here.
QByteArray tableFile(const QByteArray &root, const QByteArray &first, const QByteArray &firstRows,
                     const QByteArray &second, const QByteArray &secondRows)
{
    return "<" + root + "><" + first + ">" + firstRows + "</" + first + "><" + second + ">" +
           secondRows + "</" + second + "></" + root + ">\r\n<!--SW_VERSION = 1.511-->\r\n";
}

QByteArray sdoServer()
{
    QByteArray read;
    QByteArray write;
    for (int i = 0; i < 500; ++i) {
        // Starts with the quote that closes SubIndex, so it fits behind both the read and the
        // write row. The addresses are four consecutive bytes, 250 to 253 for row 250, and the
        // remainder caps the last one at 1439, the end of the 1440 bytes set in parGen.
        const QByteArray row = "\" NByte=\"4\" Address_B1=\"" + n(i % 1437) + "\" Address_B2=\"" +
                               n(i % 1437 + 1) + "\" Address_B3=\"" + n(i % 1437 + 2) +
                               "\" Address_B4=\"" + n(i % 1437 + 3) + "\" Mnemonic=\"Object " +
                               n(i) + "\"/>";
        // The index moves on after every 100 rows, which keeps each pair of index and subindex
        // unique in its table: row 250 is 0x2002 with subindex 51 here, and 0x3002 with subindex
        // 50 in the write table.
        read += "<row Index=\"0x" + QByteArray::number(0x2000 + i / 100, 16) + "\" SubIndex=\"" +
                n(i % 100 + 1) + row;
        write += "<row Index=\"0x" + QByteArray::number(0x3000 + i / 100, 16) + "\" SubIndex=\"" +
                 n(i % 100) + row;
    }
    return tableFile("EtherNetIP_to_SDO_CANopen", "SDO_Read", read, "SDO_Write", write);
}

QByteArray sdoClient()
{
    QByteArray read;
    QByteArray write;
    for (int i = 0; i < 256; ++i) {
        // Left open after Poll_Time so that the write row can take On_Change before the addresses.
        // Device IDs cycle through 1 to 127, the CANopen node range: row 127 is device 1 again,
        // with subindex 127.
        const QByteArray common = "<row Device_ID=\"" + n(i % 127 + 1) +
                                  "\" Index=\"0x6000\" "
                                  "SubIndex=\"" +
                                  n(i % 256) + "\" NByte=\"2\" Poll_Time=\"100\"";
        // Two-byte objects fill only the first two addresses; the last row, 255, takes bytes 510
        // and 511.
        const QByteArray positions = " Address_B1=\"" + n(i * 2) + "\" Address_B2=\"" +
                                     n(i * 2 + 1) +
                                     "\" Address_B3=\"\" Address_B4=\"\" Mnemonic=\"\"/>";
        read += common + positions;
        write += common + " On_Change=\"Y\"" + positions;
    }
    return tableFile("EtherNetIP_to_SDO_CANopen", "SDO_Read", read, "SDO_Write", write);
}

QByteArray pdo()
{
    QByteArray receive;
    QByteArray transmit;
    for (int i = 0; i < 30; ++i) {
        // Eight bytes per PDO with no overlap between rows: row 0 takes 0 to 7 and row 29 takes
        // 232 to 239. The receive and transmit rows share this string.
        QByteArray positions;
        for (int k = 1; k <= 8; ++k)
            positions += " Address_B" + n(k) + "=\"" + n(i * 8 + k - 1) + "\"";
        // The identifiers come out in decimal, 385 to 414 here and 513 to 542 in the transmit
        // table, so none appears twice.
        receive += "<row COB-ID=\"" + n(0x181 + i) + "\" ADD_ID=\"N\" Dimension=\"8\"" + positions +
                   " TimeOut=\"1000\" Mnemonic=\"\"/>";
        transmit += "<row COB-ID=\"" + n(0x201 + i) + "\" ADD_ID=\"Y\" Dimension=\"8\"" +
                    positions + " Send_Time=\"100\" On_Change=\"Y\" Mnemonic=\"\"/>";
    }
    return tableFile("EtherNetIP_to_SDO_CANopen", "Receive_PDO", receive, "Transmit_PDO", transmit);
}

QByteArray nodeGuard()
{
    QByteArray rows;
    for (int i = 0; i < 32; ++i)
        rows += "<row NodeID=\"" + n(i + 1) +
                "\" GuardTime=\"100\" LifeTimeFactor=\"3\" "
                "Mnemonic=\"\"/>";
    return "<Node_Guarding>" + rows + "</Node_Guarding>\r\n<!--SW_VERSION = 1.511-->\r\n";
}

QByteArray restart()
{
    QByteArray rows;
    // One row for each possible CANopen node ID; the rows carry no ID of their own. The QByteArray
    // around the literal is needed because two C strings cannot be joined with +.
    for (int i = 0; i < 127; ++i)
        rows += QByteArray("<row Enable_ReStart=\"") + (i % 2 ? "Y" : "N") + "\" Mnemonic=\"\"/>";
    return "<Enable_ReStart_CANopen>" + rows +
           "</Enable_ReStart_CANopen>\r\n<!--SW_VERSION = 1.511-->\r\n";
}

QByteArray parGen()
{
    return "<Par_Gen><PROFINET_IP1>192</PROFINET_IP1><PROFINET_IP2>168</PROFINET_IP2>"
           "<PROFINET_IP3>0</PROFINET_IP3><PROFINET_IP4>5</PROFINET_IP4>"
           "<PROFINET_EN_GAT>1</PROFINET_EN_GAT><PROFINET_PORT>2000</PROFINET_PORT>"
           "<PROFINET_NAME_STA>devicename1</PROFINET_NAME_STA>"
           "<PROFINET_NB_IN>1440</PROFINET_NB_IN><PROFINET_NB_OUT>1440</PROFINET_NB_OUT>"
           "<CANopen_IDDev>1</CANopen_IDDev><CANopen_BAUDRATE>6</CANopen_BAUDRATE>"
           "<CANopen_Sync_Enable>1</CANopen_Sync_Enable><CANopen_Sync_Time>10</CANopen_Sync_Time>"
           "</Par_Gen>\r\n<!--SW_VERSION = 1.511-->\r\n";
}

void writeEdsFile(benchmark::State &state, const ProductInfo &product,
                  const Configuration &configuration)
{
    const QString path = configuration.Project_Dir + QStringLiteral("/gateway.eds");
    for (auto _ : state) {
        QString error;
        if (!Write_EDS_File(product, configuration, path, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
    }
}

// The floor of the export: the same EDS bytes written the way the export writes them
// (temporary file, then rename), without reading the tables or building the text.
void writeSameEdsBytes(benchmark::State &state, const ProductInfo &product,
                       const Configuration &configuration)
{
    const QString exported = configuration.Project_Dir + QStringLiteral("/gateway.eds");
    QString error;
    // Exports once before the timing, so this benchmark does not need writeEdsFile to have run
    // first.
    if (!Write_EDS_File(product, configuration, exported, &error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    QFile file(exported);
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the exported EDS file cannot be read");
        return;
    }
    const QByteArray bytes = file.readAll();
    // A second name, because the exported file is still open in this function and replacing an
    // open file can fail on Windows.
    const QString path = configuration.Project_Dir + QStringLiteral("/floor.eds");
    for (auto _ : state) {
        if (!writeFileWhole(path, bytes, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir workspace;
    if (!workspace.isValid() || !QDir(workspace.path()).mkpath("CANopen"))
        return EXIT_FAILURE;
    const ProductInfo &product = productRow(8);
    const Configuration c = configurationAt(&product, QStringLiteral("CANopen"),
                                            workspace.path() + QStringLiteral("/CANopen"));
    if (!writeAll(c.File_ParGen, parGen()) || !writeAll(c.File_SDO_Server_CANopen, sdoServer()) ||
        !writeAll(c.File_SDO_Client_CANopen, sdoClient()) || !writeAll(c.File_PDO_CANopen, pdo()) ||
        !writeAll(c.File_NodeGuard, nodeGuard()) || !writeAll(c.File_ReStart_CANopen, restart()))
        return EXIT_FAILURE;
    registerBankFileBenchmarks(product, c);
    registerBankFileBenchmark("writeEdsFile", writeEdsFile, product, c);
    registerBankFileBenchmark("writeSameEdsBytes", writeSameEdsBytes, product, c);

    return runBenchmarks(argc, argv);
}
