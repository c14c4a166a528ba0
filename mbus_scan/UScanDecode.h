#pragma once

#include "mbus_scan/MBusGatewayFrames.h"
#include "mbus_scan/MBusScanResults.h"
#include "mbus_scan/ScanClock.h"

#include "shared/Geometry.h"
#include "shared/ProgramContext.h"
#include "shared/WindowBasics.h"

#include <QDialog>
#include <QPointer>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSplitter;
class QTableView;
class QTimer;
class QTreeView;
class TFInsertKeyWireless;
class TFModbusStartAdd_SD;
class TFScanModbusStart;
class TMBusScanDecode;
class WiredResultModel;
class WirelessMeterGridModel;
class WirelessMeterTreeModel;

// How the scan window's scanner works: its clock, the gateway's port, and how often the
// window looks at it. The program's are real time, port 10000 and once a second; tests run
// faster against a gateway of their own.
struct ScannerSetup
{
    ScanClock clock;
    quint16 gatewayPort = GatewayLink::analyzerPort;
    // The local port of the radio link when not the gateway's radio port (tests: two
    // sockets cannot share a port on 127.0.0.1).
    std::optional<quint16> radioLocalPort;
    int pollMsecs = 1000;
};

// The "Scan & Decode" window: the settings of a scan of the M-Bus behind a gateway, wired
// or by radio, the progress of the scan, the meters found, and their save into the
// configuration's "M_Bus.xml". The scanning itself is the scanner thread's, which the
// window owns from its first showing to the end of the program and which runs only while
// the window is shown; the window polls it with a timer. The meters found are the
// window's: it hands them to the dialogs and writers that read them.
//
// The scanner reports from its own threads. Each report reaches the window queued, in
// order, without the scanner waiting, and names a meter by its index only, which the
// window looks up under the result list's lock: a report of an earlier scan never
// touches a meter of the next.
//
// Closing the window during a scan aborts it; the scanner then still takes its leave of
// the gateway (analyzer or configuration mode off) before it idles, so the gateway is
// not left in a mode where it serves nothing else.
class TFScanDecode : public QDialog, public LangWindow
{
    Q_OBJECT

public:
    // state: the run's; every showing proposes the address of its open configuration.
    explicit TFScanDecode(ProgramState &state, QWidget *parent = nullptr);
    TFScanDecode(ProgramState &state, const ScannerSetup &setup, QWidget *parent = nullptr);
    ~TFScanDecode() override;

    // The three dialogs the window opens, created at start like it.
    void setDialogs(TFInsertKeyWireless *insertKey, TFModbusStartAdd_SD *startAddresses,
                    TFScanModbusStart *startRegister);
    // Test seam: another setup, before the window is first shown.
    void setScannerSetup(const ScannerSetup &setup);

    // Set by the opener before it shows the window.
    int XML_Code_Dev = 0;
    QString FileName_MBus;
    int Form_Type = 0; // 0 wired form, 1 wireless form

    void Set_Lang() override;
    void Form_Style(int Index);
    void Move_Object_Type_Form();
    void Update_List_of_COM_Port();
    void Select_Scan();
    void StartScan();
    void StarScanWireless();
    void StopScan();
    void AbortScan();
    void NewScan();
    void Show_Slave_in_Tree();
    void Show_Slave_in_Tree_Wireless(int index);
    void Cancel_Device_List();
    void Cancel_Device_List_Wireless();
    void Cancel_Grid_Wireless();
    void Colomns_Width_Init();
    void Select_SaveXML(int Type_SaveXML);
    void SaveXML(bool Append, int Start_Modbus, int Start_Modbus_node);
    void SaveXMLWireless(bool Append, int Start_Modbus, int Start_Modbus_node);
    void Carica_Dati_Modbus_Start_Add();

    void FormShow();
    void FormClose();
    void T_InScanTimer();
    // A progress report of a wired scan, on the GUI thread.
    void Scan_Progress_Line(int Event, qint64 ID, int Found, int Scan_Kind);
    // A telegram of the meter at Index of the wireless list was handled.
    void Show_Wireless_Row(int Index);
    // Rows of the meter list from 0.
    void ASG_WirelessClickCell(int row);
    void ASG_WirelessDblClickCell(int row);

    // Closing the window, however it closes, sends the scanner back to idle.
    void done(int result) override;

    // The page shown, 1 to 5.
    int page() const { return m_page; }
    // The scanner (created at the first showing).
    TMBusScanDecode *scanner() const { return m_scanner.get(); }
    // The scanner is taking its leave of the gateway after the window closed.
    bool isLeavingScan() const;
    // Beside the progress heading while a wired scan runs: the gateway asked, then the
    // address the scan is at and the meters found so far.
    QLabel *scanAddressLabel() const { return m_scanAddress; }

    // The meters of the last scan of each kind, empty before the first.
    TSlaveMBusList &wiredSlaves() { return m_wiredSlaves; }
    TSlaveWMBusList &wirelessSlaves() { return m_wirelessSlaves; }

    WiredResultModel &wiredResults() { return *m_wiredModel; }
    WirelessMeterTreeModel &wirelessTree() { return *m_wirelessTreeModel; }
    WirelessMeterGridModel &wirelessGrid() { return *m_wirelessGridModel; }

    static const QList<WidgetGeometry> &geometry();

    QFrame *P_Title = nullptr;
    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;

    QFrame *P_Main = nullptr;
    QLabel *L_ScanMethod = nullptr;
    QComboBox *CB_ScanMethod = nullptr;
    QLabel *L_ScanBy = nullptr;
    QComboBox *CB_ScanBy = nullptr;
    QLabel *L_HardwareType = nullptr;
    QComboBox *CB_HardwareType = nullptr;
    QLabel *L_IP = nullptr;
    QLineEdit *E_IP1 = nullptr;
    QLineEdit *E_IP2 = nullptr;
    QLineEdit *E_IP3 = nullptr;
    QLineEdit *E_IP4 = nullptr;
    QLabel *L_IP_Dot1 = nullptr;
    QLabel *L_IP_Dot2 = nullptr;
    QLabel *L_IP_Dot3 = nullptr;
    QLabel *L_ComPort = nullptr;
    QComboBox *CB_ComPort = nullptr;
    QPushButton *Btn_COM_List = nullptr;
    QLabel *L_Port = nullptr;
    QLineEdit *E_Port = nullptr;
    QLabel *L_MBus_ParGen = nullptr;
    QLabel *L_MBus_Baud = nullptr;
    QComboBox *CB_MBus_Baud = nullptr;
    QLabel *L_MBus_Parity = nullptr;
    QComboBox *CB_MBus_Parity = nullptr;
    QLabel *L_wMBus_Mode = nullptr;
    QComboBox *CB_wMBus_Mode = nullptr;
    QLabel *L_wMBus_Radio_Channel = nullptr;
    QComboBox *CB_wMBus_Radio_Channel = nullptr;
    QLabel *L_Option_Scan = nullptr;
    QCheckBox *CB_Opt_App_Reset = nullptr;
    QCheckBox *CB_Opt_SND_NKE = nullptr;
    QLabel *L_Opt_Cut_After = nullptr;
    QLineEdit *E_Opt_Cut_After = nullptr;
    QCheckBox *CB_Opt_Use_Fix_C_Field = nullptr;
    QComboBox *CB_Opt_Use_Fix_C_Field_Value = nullptr;
    QCheckBox *CB_Opt_Check_BCD_to_Int = nullptr;
    QCheckBox *CB_Opt_Enable_Remote_Scan = nullptr;

    QFrame *P_TreeView = nullptr;
    QLabel *L_ScanProgress = nullptr;
    QLabel *L_Num_Slave = nullptr;
    QLabel *L_AvailableDevice = nullptr;
    QListWidget *LB_AvailableDevice = nullptr;
    QTreeView *VST = nullptr;

    QFrame *P_View_Wireless = nullptr;
    QSplitter *Splitter_Wireless = nullptr;
    QTableView *ASG_Wireless = nullptr;
    QTreeView *VST_Wireless = nullptr;

    QFrame *P_Button = nullptr;
    QPushButton *Btn_StartScan = nullptr;
    QPushButton *Btn_StopScan = nullptr;
    QPushButton *Btn_AbortScan = nullptr;
    QPushButton *Btn_NewScan = nullptr;
    QPushButton *Btn_SaveConf = nullptr;
    QPushButton *Btn_SaveConfManual = nullptr;

    QTimer *T_InScan;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createControls(); // FormCreate's controls
    void BtnClick(QPushButton *button);
    void CB_HardwareTypeChange();
    void Btn_COM_ListClick();
    // Places the panels for the client area; the lists and trees take the room. With
    // splitAgain the wireless lists share their panel as they did at first.
    void placePanels(QSize client, bool splitAgain);
    int m_startHeight = 0; // the client height of the form shown
    // The scan form with "M-Bus Wireless" chosen.
    bool wirelessChosen() const;
    void ensureScanner();
    // A new receiver of the scanner's reports: those of an earlier scan still queued
    // are dropped with the old one.
    QObject *newReportReceiver();
    void watchLeave();
    // The scan starts with the gateway at address and port.
    void scanStarted(const QString &address, quint16 port);
    void addressAsked(qint64 address, int scanKind);
    void showScanAddress();

    ProgramState &m_state;
    ScannerSetup m_setup;
    // Before the scanner, which fills them from its thread until it is gone.
    TSlaveMBusList m_wiredSlaves;
    TSlaveWMBusList m_wirelessSlaves;
    std::unique_ptr<TMBusScanDecode> m_scanner;
    QPointer<QObject> m_reports;
    QTimer *m_leaveWatch;
    int m_page = 1;
    bool m_scanWireless = false; // the kind of the last scan started
    QLabel *m_scanAddress = nullptr;
    // The gateway of the last scan started, for its progress and its error.
    QString m_gatewayAsked;
    quint16 m_gatewayPortAsked = 0;
    // The address the running wired scan asks, -1 before the first, and its kind.
    qint64 m_addressAsked = -1;
    int m_addressKind = 1;
    int m_metersFound = 0;

    WiredResultModel *m_wiredModel;
    WirelessMeterTreeModel *m_wirelessTreeModel;
    WirelessMeterGridModel *m_wirelessGridModel;

    TFInsertKeyWireless *m_insertKey = nullptr;
    TFModbusStartAdd_SD *m_startAddresses = nullptr;
    TFScanModbusStart *m_startRegister = nullptr;
};
