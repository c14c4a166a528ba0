#include "program/ProgramAssembly.h"

#include "comm_settings/ParGenCounts.h"
#include "comm_settings/UParGen.h"
#include "compiler/USaveBincc.h"
#include "device/UAdvanceFunctions.h"
#include "device/UBootTCP.h"
#include "device/UpdateLock.h"
#include "export/CreateEdsFile.h"
#include "export/CreateGsdFile.h"
#include "export/CreateMibFile.h"
#include "export/CreateProfinetXml.h"
#include "export/UProfinetFileName.h"
#include "mbus_scan/UInsertKeyWireless.h"
#include "mbus_scan/UModbusStartAdd_SD.h"
#include "mbus_scan/UScanDecode.h"
#include "mbus_scan/UScanModbusStart.h"
#include "shared/Errors.h"
#include "shared/SharedRoutines.h"
#include "shared/ULanguage.h"
#include "shell/TFAbout.h"
#include "shell/TFNew_Project.h"
#include "shell/TFOpenConf.h"
#include "shell/TFSoftOptions.h"
#include "tables_bus/MBusNetworkFile.h"
#include "tables_bus/UDMXDefVal.h"
#include "tables_bus/UMeter_Bus.h"
#include "tables_bus/UModbus_TCP_Master_Set_Access.h"
#include "tables_bus/UNewIDNode.h"
#include "tables_bus/USNMP_Trap_Access.h"
#include "tables_bus/USNMP_Trap_Access_MBus.h"
#include "tables_bus/USetAccess.h"
#include "tables_can/CanByteMapDialogs.h"
#include "tables_can/CanEditors.h"
#include "tables_can/CanopenEditors.h"
#include "tables_can/DeviceNetEditors.h"
#include "tables_can/PgnEditors.h"

#include <memory>

ShellParts assembleProgram(ProgramWindows &windows)
{
    // The start order, which the window members of ShellParts follow too. Windows of
    // features this product type does not use are created all the same.
    auto *newProject = windows.create<TFNew_Project>("FNew_Project");
    auto *openConf = windows.create<TFOpenConf>("FOpenConf");
    auto *about = windows.create<TFAbout>("FAbout");
    auto *parGen = windows.create<TFParGen>("FParGen", windows.state());
    auto *bootTcp = windows.create<TFBootTCP>("FBootTCP");
    auto *receiveInfo = windows.create<TF_Rec_Info>("F_Rec_Info");
    auto *sendInfo = windows.create<TF_Sen_Info>("F_Sen_Info");
    auto *canReceiveFrames = windows.create<TFCAN_Rec_Frames>("FCAN_Rec_Frames");
    auto *canSendFrames = windows.create<TFCAN_Send_Frame>("FCAN_Send_Frame");
    auto *defOffset = windows.create<TFDefOffset>("FDefOffset");
    auto *deviceNet = windows.create<TFDNet>("FDNet");
    auto *profinetFileName = windows.create<TFProfinetFileName>("FProfinetFileName");
    auto *setAccess = windows.create<TFSetAccess>("FSetAccess");
    auto *receiveNmea = windows.create<TFReceiveNMEA>("FReceiveNMEA");
    auto *transmitNmea = windows.create<TFTransmitNMEA>("FTransmitNMEA");
    auto *receiveJ1939 = windows.create<TFReceiveJ1939>("FReceiveJ1939");
    auto *transmitJ1939 = windows.create<TFTransmitJ1939>("FTransmitJ1939");
    auto *pdoAccess = windows.create<TFSet_PDO_Access>("FSet_PDO_Access");
    auto *sdoClientAccess = windows.create<TFSet_SDO_Client_Access>("FSet_SDO_Client_Access");
    auto *sdoServerAccess = windows.create<TFSet_SDO_Server_Access>("FSet_SDO_Server_Access");
    auto *meterBus = windows.create<TFMeter_Bus>("FMeter_Bus");
    auto *newIdNode = windows.create<TFNewIDNode>("FNewIDNode");
    auto *softOptions = windows.create<TFSoftOptions>("FSoftOptions");
    auto *modbusTcpMasterSetAccess =
        windows.create<TFModbus_TCP_Master_Set_Access>("FModbus_TCP_Master_Set_Access");
    auto *advanceFunctions = windows.create<TFAdvanceFunctions>("FAdvanceFunctions");
    auto *dmxDefVal = windows.create<TFDMXDefVal>("FDMXDefVal");
    auto *snmpTrapAccess = windows.create<TFSNMP_Trap_Access>("FSNMP_Trap_Access");
    auto *insertKeyWireless = windows.create<TFInsertKeyWireless>("FInsertKeyWireless");
    auto *modbusStartAddSd = windows.create<TFModbusStartAdd_SD>("FModbusStartAdd_SD");
    auto *scanDecode = windows.create<TFScanDecode>("FScanDecode");
    auto *scanModbusStart = windows.create<TFScanModbusStart>("FScanModbusStart");
    auto *restartDevices = windows.create<TFReStart_Devices>("FReStart_Devices");
    auto *nodeGuard = windows.create<TFNodeGuard>("FNodeGuard");
    auto *snmpTrapAccessMBus = windows.create<TFSNMP_Trap_Access_MBus>("FSNMP_Trap_Access_MBus");
    meterBus->setDialogs(newIdNode, snmpTrapAccessMBus);
    scanDecode->setDialogs(insertKeyWireless, modbusStartAddSd, scanModbusStart);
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
        .F_Rec_Info = receiveInfo,
        .F_Sen_Info = sendInfo,
        .FCAN_Rec_Frames = canReceiveFrames,
        .FCAN_Send_Frame = canSendFrames,
        .FDefOffset = defOffset,
        .FDNet = deviceNet,
        .FProfinetFileName = profinetFileName,
        .FSetAccess = setAccess,
        .FReceiveNMEA = receiveNmea,
        .FTransmitNMEA = transmitNmea,
        .FReceiveJ1939 = receiveJ1939,
        .FTransmitJ1939 = transmitJ1939,
        .FSet_PDO_Access = pdoAccess,
        .FSet_SDO_Client_Access = sdoClientAccess,
        .FSet_SDO_Server_Access = sdoServerAccess,
        .FMeter_Bus = meterBus,
        .FNewIDNode = newIdNode,
        .FSoftOptions = softOptions,
        .FModbus_TCP_Master_Set_Access = modbusTcpMasterSetAccess,
        .FAdvanceFunctions = advanceFunctions,
        .FDMXDefVal = dmxDefVal,
        .FSNMP_Trap_Access = snmpTrapAccess,
        .FInsertKeyWireless = insertKeyWireless,
        .FModbusStartAdd_SD = modbusStartAddSd,
        .FScanDecode = scanDecode,
        .FScanModbusStart = scanModbusStart,
        .FReStart_Devices = restartDevices,
        .FNodeGuard = nodeGuard,
        .FSNMP_Trap_Access_MBus = snmpTrapAccessMBus,

        .Lock_Update =
            [](QWidget *) -> std::shared_ptr<void> {
                auto lock = std::make_shared<UpdateLock>();
                QString error;
                if (!lock->lock(Product_Type, Exe_Dir, Project_Dir + QStringLiteral("/bin"),
                                &error, UpdateLock::Wording::Window))
                    throw TessalineError(error);
                return lock;
            },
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
        .Write_EDS_File = [](QWidget *owner, const QString &path) { Write_EDS_File(owner, path); },
        .Create_GSD_File = [](QWidget *owner) { Create_GSD_File(owner); },
        .Create_MIB_File = [](QWidget *owner) { Create_MIB_File(owner); },
        .Scan_Decode =
            [scanDecode](QWidget *) {
                scanDecode->XML_Code_Dev = ScanDecode_Device_Code();
                scanDecode->FileName_MBus = File_M_Bus;
                scanDecode->Form_Type = ScanDecode_Form_Type();
                scanDecode->exec();
            },
    };
}
