#include "program/ProgramAssembly.h"

#include "comm_settings/ParGenCounts.h"
#include "comm_settings/UParGen.h"
#include "compiler/USaveBincc.h"
#include "device/UBootTCP.h"
#include "export/CreateProfinetXml.h"
#include "export/UProfinetFileName.h"
#include "shared/Errors.h"
#include "shell/TFAbout.h"
#include "shell/TFNew_Project.h"
#include "shell/TFOpenConf.h"
#include "shell/TFSoftOptions.h"
#include "tables_bus/MBusNetworkFile.h"
#include "tables_bus/UMeter_Bus.h"
#include "tables_bus/UNewIDNode.h"
#include "tables_bus/USNMP_Trap_Access_MBus.h"
#include "tables_can/PgnEditors.h"

#include <memory>

ShellParts assembleProgram(ProgramWindows &windows)
{
    // The start order, which the window members of ShellParts follow too. Windows of
    // features this product type does not use are created all the same.
    auto *newProject = windows.create<TFNew_Project>("FNew_Project");
    auto *openConf = windows.create<TFOpenConf>("FOpenConf");
    auto *about = windows.create<TFAbout>("FAbout");
    auto *parGen = windows.create<TFParGen>("FParGen");
    auto *bootTcp = windows.create<TFBootTCP>("FBootTCP");
    auto *profinetFileName = windows.create<TFProfinetFileName>("FProfinetFileName");
    auto *receiveNmea = windows.create<TFReceiveNMEA>("FReceiveNMEA");
    auto *transmitNmea = windows.create<TFTransmitNMEA>("FTransmitNMEA");
    auto *receiveJ1939 = windows.create<TFReceiveJ1939>("FReceiveJ1939");
    auto *transmitJ1939 = windows.create<TFTransmitJ1939>("FTransmitJ1939");
    auto *meterBus = windows.create<TFMeter_Bus>("FMeter_Bus");
    auto *newIdNode = windows.create<TFNewIDNode>("FNewIDNode");
    auto *softOptions = windows.create<TFSoftOptions>("FSoftOptions");
    auto *snmpTrapAccessMBus = windows.create<TFSNMP_Trap_Access_MBus>("FSNMP_Trap_Access_MBus");
    meterBus->setDialogs(newIdNode, snmpTrapAccessMBus);
    // The communication settings size the M-Bus output from the network file.
    setMBusByteCounter(mbusSettingsByteCount);

    // Update Device compiles into these images, then writes them as the bank files.
    auto images = std::make_shared<BankImages>();

    // nullptr: not in this program yet.
    return ShellParts{
        .FNew_Project = newProject,
        .FOpenConf = openConf,
        .FAbout = about,
        .FParGen = parGen,
        .FBootTCP = bootTcp,
        .F_Rec_Info = nullptr,
        .F_Sen_Info = nullptr,
        .FCAN_Rec_Frames = nullptr,
        .FCAN_Send_Frame = nullptr,
        .FDefOffset = nullptr,
        .FDNet = nullptr,
        .FProfinetFileName = profinetFileName,
        .FSetAccess = nullptr,
        .FReceiveNMEA = receiveNmea,
        .FTransmitNMEA = transmitNmea,
        .FReceiveJ1939 = receiveJ1939,
        .FTransmitJ1939 = transmitJ1939,
        .FSet_PDO_Access = nullptr,
        .FSet_SDO_Client_Access = nullptr,
        .FSet_SDO_Server_Access = nullptr,
        .FMeter_Bus = meterBus,
        .FNewIDNode = newIdNode,
        .FSoftOptions = softOptions,
        .FModbus_TCP_Master_Set_Access = nullptr,
        .FAdvanceFunctions = nullptr,
        .FDMXDefVal = nullptr,
        .FSNMP_Trap_Access = nullptr,
        .FInsertKeyWireless = nullptr,
        .FModbusStartAdd_SD = nullptr,
        .FScanDecode = nullptr,
        .FScanModbusStart = nullptr,
        .FReStart_Devices = nullptr,
        .FNodeGuard = nullptr,
        .FSNMP_Trap_Access_MBus = snmpTrapAccessMBus,

        .Compile_Project =
            [images](QWidget *) {
                QString error;
                if (!Compile_Project(images.get(), &error))
                    throw TessalineError(error);
            },
        .Write_Bank_Files =
            [images](QWidget *) {
                QString error;
                if (!Write_Bank_Files(*images, &error))
                    throw TessalineError(error);
            },
        .PROFINET_XML =
            [profinetFileName](QWidget *owner) { PROFINET_XML(owner, *profinetFileName); },
        .Write_EDS_File = nullptr,
        .Create_GSD_File = nullptr,
        .Create_MIB_File = nullptr,
        .Scan_Decode = nullptr,
    };
}
