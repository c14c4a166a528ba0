#pragma once

// Parts to wire the main window with in tests of the shell: its own windows, and fakes
// or nothing in place of the subsystems.

#include "shell/ProgramStart.h"
#include "shell/TFAbout.h"
#include "shell/TFNew_Project.h"
#include "shell/TFOpenConf.h"
#include "shell/TFSoftOptions.h"

#include <QDialog>
#include <QStringList>

#include <memory>

// What the fakes saw, each in order: a window by its object name when it is opened, an
// operation by its name when it runs; and a window by its name when it takes new texts.
struct FakeLog
{
    QStringList opened;
    QStringList texts;
};

// Stands in for a subsystem window: records instead of showing.
class FakeWindow : public QDialog, public LangWindow
{
public:
    explicit FakeWindow(std::shared_ptr<FakeLog> log)
        : m_log(std::move(log))
    {
    }
    int exec() override
    {
        m_log->opened.append(objectName());
        return QDialog::Rejected;
    }
    void Set_Lang() override { m_log->texts.append(objectName()); }

private:
    std::shared_ptr<FakeLog> m_log;
};

// One of the shell's own windows that records its turn on a language change as well.
template <typename Window> class TextsLogged : public Window
{
public:
    TextsLogged(ProgramState &state, std::shared_ptr<FakeLog> log)
        : Window(state)
        , m_log(std::move(log))
    {
    }
    void Set_Lang() override
    {
        m_log->texts.append(this->objectName());
        Window::Set_Lang();
    }

private:
    std::shared_ptr<FakeLog> m_log;
};

// The shell's own windows; every subsystem window and operation is absent.
inline ShellParts shellOnlyParts(ProgramWindows &windows)
{
    return ShellParts{
        .FNew_Project = windows.create<TFNew_Project>("FNew_Project", windows.state()),
        .FOpenConf = windows.create<TFOpenConf>("FOpenConf", windows.state()),
        .FAbout = windows.create<TFAbout>("FAbout", windows.state()),
        .FParGen = nullptr,
        .FBootTCP = nullptr,
        .F_Rec_Info = nullptr,
        .F_Sen_Info = nullptr,
        .FCAN_Rec_Frames = nullptr,
        .FCAN_Send_Frame = nullptr,
        .FDefOffset = nullptr,
        .FDNet = nullptr,
        .FProfinetFileName = nullptr,
        .FSetAccess = nullptr,
        .FReceiveNMEA = nullptr,
        .FTransmitNMEA = nullptr,
        .FReceiveJ1939 = nullptr,
        .FTransmitJ1939 = nullptr,
        .FSet_PDO_Access = nullptr,
        .FSet_SDO_Client_Access = nullptr,
        .FSet_SDO_Server_Access = nullptr,
        .FMeter_Bus = nullptr,
        .FNewIDNode = nullptr,
        .FSoftOptions = windows.create<TFSoftOptions>("FSoftOptions", windows.state()),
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
        .FSNMP_Trap_Access_MBus = nullptr,
        .Lock_Update = nullptr,
        .Compile_Project = nullptr,
        .Write_Bank_Files = nullptr,
        .PROFINET_XML = nullptr,
        .Write_EDS_File = nullptr,
        .Create_GSD_File = nullptr,
        .Create_MIB_File = nullptr,
        .Scan_Decode = nullptr,
    };
}

// The shell's own windows, with their language changes logged; a FakeWindow for every
// subsystem window; and operations that log their names.
inline ShellParts fakeParts(ProgramWindows &windows, const std::shared_ptr<FakeLog> &log)
{
    const auto fake = [&windows, &log](const char *name) {
        return windows.create<FakeWindow>(name, log);
    };
    const auto operation = [log](const char *name) {
        return [log, name](QWidget *) { log->opened.append(QLatin1String(name)); };
    };
    return ShellParts{
        .FNew_Project =
            windows.create<TextsLogged<TFNew_Project>>("FNew_Project", windows.state(), log),
        .FOpenConf = windows.create<TextsLogged<TFOpenConf>>("FOpenConf", windows.state(), log),
        .FAbout = windows.create<TFAbout>("FAbout", windows.state()),
        .FParGen = fake("FParGen"),
        .FBootTCP = fake("FBootTCP"),
        .F_Rec_Info = fake("F_Rec_Info"),
        .F_Sen_Info = fake("F_Sen_Info"),
        .FCAN_Rec_Frames = fake("FCAN_Rec_Frames"),
        .FCAN_Send_Frame = fake("FCAN_Send_Frame"),
        .FDefOffset = fake("FDefOffset"),
        .FDNet = fake("FDNet"),
        .FProfinetFileName = fake("FProfinetFileName"),
        .FSetAccess = fake("FSetAccess"),
        .FReceiveNMEA = fake("FReceiveNMEA"),
        .FTransmitNMEA = fake("FTransmitNMEA"),
        .FReceiveJ1939 = fake("FReceiveJ1939"),
        .FTransmitJ1939 = fake("FTransmitJ1939"),
        .FSet_PDO_Access = fake("FSet_PDO_Access"),
        .FSet_SDO_Client_Access = fake("FSet_SDO_Client_Access"),
        .FSet_SDO_Server_Access = fake("FSet_SDO_Server_Access"),
        .FMeter_Bus = fake("FMeter_Bus"),
        .FNewIDNode = fake("FNewIDNode"),
        .FSoftOptions =
            windows.create<TextsLogged<TFSoftOptions>>("FSoftOptions", windows.state(), log),
        .FModbus_TCP_Master_Set_Access = fake("FModbus_TCP_Master_Set_Access"),
        .FAdvanceFunctions = fake("FAdvanceFunctions"),
        .FDMXDefVal = fake("FDMXDefVal"),
        .FSNMP_Trap_Access = fake("FSNMP_Trap_Access"),
        .FInsertKeyWireless = fake("FInsertKeyWireless"),
        .FModbusStartAdd_SD = fake("FModbusStartAdd_SD"),
        .FScanDecode = fake("FScanDecode"),
        .FScanModbusStart = fake("FScanModbusStart"),
        .FReStart_Devices = fake("FReStart_Devices"),
        .FNodeGuard = fake("FNodeGuard"),
        .FSNMP_Trap_Access_MBus = fake("FSNMP_Trap_Access_MBus"),
        .Lock_Update = nullptr,
        .Compile_Project = operation("Compile_Project"),
        .Write_Bank_Files = operation("Write_Bank_Files"),
        .PROFINET_XML = operation("PROFINET_XML"),
        .Write_EDS_File = [log](QWidget *,
                                const QString &) { log->opened.append("Write_EDS_File"); },
        .Create_GSD_File = operation("Create_GSD_File"),
        .Create_MIB_File = operation("Create_MIB_File"),
        .Scan_Decode = operation("Scan_Decode"),
    };
}
