/*
 * Builds the program's windows on one shared ProgramState, wires those that need each other, and
 * returns them to the shell in a ShellParts together with the operations its buttons run. Control
 * passes through here twice: once at assembly, when windows are created and connected, and later
 * whenever the shell calls one of the stored lambdas. Those read product, workspace and
 * configuration from the state at the moment of the call. Compiling and writing the bank files are
 * separate operations joined by one set of images in memory, so a compile has to come before a
 * write. Failures of locking, compiling and writing leave the lambdas as TessalineError.
 */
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
#include "shared/ProgramContext.h"
#include "shared/SharedRoutines.h"
#include "shared/ULanguage.h"
#include "shell/TFAbout.h"
#include "shell/TFNew_Project.h"
#include "shell/TFOpenConf.h"
#include "shell/TFSoftOptions.h"
#include "shell/TFTessalineFirmWare.h"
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

#include <QPushButton>

#include <memory>

// The main window must exist already, since it is fetched here and receives a connection. The
// windows are held as raw pointers and nothing here deletes them; the same pointers go into
// ShellParts and into several lambdas, so the windows have to outlive both. The fields of
// ShellParts are set by designated initializers, which C++ accepts only in declaration order: a
// window moved in the struct has to move in the return statement too.
ShellParts assembleProgram(ProgramWindows &windows)
{
    // The lambdas below capture this reference by reference, which binds them to the ProgramState
    // itself and not to the local name. They stay valid after this function returns, for as long
    // as the state lives.
    ProgramState &state = windows.state();
    // The start order, which the window members of ShellParts follow too. Windows of
    // features this product type does not use are created all the same.
    auto *newProject = windows.create<TFNew_Project>("FNew_Project", state);
    auto *openConf = windows.create<TFOpenConf>("FOpenConf", state);
    auto *about = windows.create<TFAbout>("FAbout", state);
    auto *parGen = windows.create<TFParGen>("FParGen", state);
    // Used beyond its place in ShellParts: its Next button saves the settings, and Lock_Update
    // asks it whether a running updater is its own.
    auto *bootTcp = windows.create<TFBootTCP>("FBootTCP", state);
    auto *receiveInfo = windows.create<TF_Rec_Info>("F_Rec_Info", state);
    auto *sendInfo = windows.create<TF_Sen_Info>("F_Sen_Info", state);
    auto *canReceiveFrames = windows.create<TFCAN_Rec_Frames>("FCAN_Rec_Frames", state);
    auto *canSendFrames = windows.create<TFCAN_Send_Frame>("FCAN_Send_Frame", state);
    auto *defOffset = windows.create<TFDefOffset>("FDefOffset", state);
    auto *deviceNet = windows.create<TFDNet>("FDNet", state);
    auto *profinetFileName =
        windows.create<TFProfinetFileName>("FProfinetFileName", state);
    auto *setAccess = windows.create<TFSetAccess>("FSetAccess", state);
    auto *receiveNmea = windows.create<TFReceiveNMEA>("FReceiveNMEA", state);
    auto *transmitNmea = windows.create<TFTransmitNMEA>("FTransmitNMEA", state);
    auto *receiveJ1939 = windows.create<TFReceiveJ1939>("FReceiveJ1939", state);
    auto *transmitJ1939 = windows.create<TFTransmitJ1939>("FTransmitJ1939", state);
    auto *pdoAccess = windows.create<TFSet_PDO_Access>("FSet_PDO_Access", state);
    auto *sdoClientAccess =
        windows.create<TFSet_SDO_Client_Access>("FSet_SDO_Client_Access", state);
    auto *sdoServerAccess =
        windows.create<TFSet_SDO_Server_Access>("FSet_SDO_Server_Access", state);
    auto *meterBus = windows.create<TFMeter_Bus>("FMeter_Bus", state);
    auto *newIdNode = windows.create<TFNewIDNode>("FNewIDNode", state);
    auto *softOptions = windows.create<TFSoftOptions>("FSoftOptions", state);
    auto *modbusTcpMasterSetAccess = windows.create<TFModbus_TCP_Master_Set_Access>(
        "FModbus_TCP_Master_Set_Access", state);
    auto *advanceFunctions = windows.create<TFAdvanceFunctions>("FAdvanceFunctions", state);
    auto *dmxDefVal = windows.create<TFDMXDefVal>("FDMXDefVal", state);
    auto *snmpTrapAccess = windows.create<TFSNMP_Trap_Access>("FSNMP_Trap_Access", state);
    // The one window created without the shared state; it is reached through the scan window,
    // which gets it in setDialogs.
    auto *insertKeyWireless = windows.create<TFInsertKeyWireless>("FInsertKeyWireless");
    auto *modbusStartAddSd =
        windows.create<TFModbusStartAdd_SD>("FModbusStartAdd_SD", state);
    auto *scanDecode = windows.create<TFScanDecode>("FScanDecode", state);
    auto *scanModbusStart = windows.create<TFScanModbusStart>("FScanModbusStart", state);
    auto *restartDevices = windows.create<TFReStart_Devices>("FReStart_Devices", state);
    auto *nodeGuard = windows.create<TFNodeGuard>("FNodeGuard", state);
    auto *snmpTrapAccessMBus =
        windows.create<TFSNMP_Trap_Access_MBus>("FSNMP_Trap_Access_MBus", state);
    // Both dialogs are created after the window that receives them, so they cannot be constructor
    // arguments without changing the start order. Hence this second step once all of them exist.
    meterBus->setDialogs(newIdNode, snmpTrapAccessMBus);
    scanDecode->setDialogs(insertKeyWireless, modbusStartAddSd, scanModbusStart);
    // The address that answered is a setting; Next stores it in the state (its own handler,
    // connected first, runs first), and it is on the disk before the updater starts.
    TFTessalineFirmWare *mainWindow = windows.mainWindow();
    // With mainWindow as the context object, Qt drops the connection when that window is
    // destroyed, so the lambda cannot run on a dangling mainWindow.
    QObject::connect(bootTcp->Btn_Next, &QPushButton::clicked, mainWindow,
                     [mainWindow, bootTcp] { mainWindow->Save_Setting(bootTcp); });
    // The communication settings size the M-Bus output from the network file.
    setMBusByteCounter(mbusSettingsByteCount);

    // What the windows share; the buttons read it when they run, not now.

    // Update Device compiles into these images, then writes them as the bank files.
    auto images = std::make_shared<BankImages>();
    // The run's state as it is when a button runs: the configuration changes meanwhile.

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
            [&state, bootTcp](QWidget *owner) -> std::shared_ptr<void> {
                // Returned as shared_ptr<void>, the lock still runs UpdateLock's own destructor
                // when the last copy goes, so the shell can hold it without knowing its type. A
                // call ends in one of three ways: a pointer to the held lock, nullptr, or an
                // exception.
                auto lock = std::make_shared<UpdateLock>();
                QString error;
                // On failure the object is still needed: its holder() decides below whether the
                // update belongs to this program's own updater.
                if (lock->lock(*state.context.product, state.context.workspace,
                               state.configuration, &error, UpdateLock::Wording::Window))
                    return lock;
                // The updater the update dialog started and left running holds the update in
                // this process's name: the window names it and offers to wait for it.
                if (bootTcp->ownUpdaterHolds(lock->holder())) {
                    // A false return ends in an exception with the dialog's own wording, not the
                    // text that lock() left in error.
                    if (!bootTcp->offerToWaitForOwnUpdater(owner))
                        throw TessalineError(bootTcp->ownUpdaterHoldsText());
                    // No lock was taken, and it is no error either: the caller must not go on with
                    // an update on a null result.
                    return nullptr;
                }
                // Reached when the holder is not our own updater; the message is the one lock()
                // filled in.
                throw TessalineError(error);
            },
        .Compile_Project =
            [images, &state](QWidget *) {
                // The lambda holds its own share of the images, so they outlive assembleProgram
                // and are the same object that Write_Bank_Files reads.
                QString error;
                if (!Compile_Project(*state.context.product, state.configuration, images.get(),
                                     &error))
                    throw TessalineError(error);
            },
        .Write_Bank_Files =
            [images, &state](QWidget *) {
                // The images date from the last compile, but the configuration is read now. A
                // change between the two steps would pair images with a configuration they were
                // not built from.
                QString error;
                if (!Write_Bank_Files(*images, state.configuration, &error))
                    throw TessalineError(error);
            },
        .PROFINET_XML =
            [&state, profinetFileName](QWidget *owner) {
                PROFINET_XML(owner, *state.context.product, state.configuration,
                             *profinetFileName);
            },
        .Write_EDS_File =
            [&state](QWidget *owner, const QString &path) {
                // The path comes from the caller, unlike in the other exports here.
                Write_EDS_File(owner, *state.context.product, state.configuration, path);
            },
        .Create_GSD_File =
            [&state](QWidget *owner) {
                Create_GSD_File(owner, *state.context.product, state.configuration);
            },
        .Create_MIB_File =
            [&state](QWidget *owner) {
                Create_MIB_File(owner, *state.context.product, state.configuration);
            },
        .Scan_Decode =
            [scanDecode, &state](QWidget *) {
                // The same window serves every scan, so these fields are filled afresh before
                // exec(); otherwise it would open with the product and network file of the
                // previous run.
                scanDecode->XML_Code_Dev = ScanDecode_Device_Code(*state.context.product);
                scanDecode->FileName_MBus = state.configuration.File_M_Bus;
                scanDecode->Form_Type = ScanDecode_Form_Type(*state.context.product);
                scanDecode->exec();
            },
    };
}
