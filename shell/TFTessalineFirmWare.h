#pragma once

#include "ShellParts.h"

#include "shared/ProgramContext.h"
#include "shared/WindowBasics.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

// The main window: the numbered steps of the product type, the open configuration,
// and the one click handler that routes every button.
class TFTessalineFirmWare : public QWidget, public LangWindow
{
    Q_OBJECT

public:
    // Builds the state every other window is handed (FormCreate): the layout of the
    // product's row, the workspace beside exeDir, the settings, the texts of their language
    // and the configuration reopened from them.
    TFTessalineFirmWare(const QString &exeDir, const ProductInfo &product,
                        QWidget *parent = nullptr);

    // What this run's windows share; the other windows are handed it when the program is
    // assembled.
    ProgramState &state() { return m_state; }

    // The windows and operations behind the buttons, wired once after every window
    // exists; until then a button does nothing.
    void setParts(ShellParts parts);
    // Where the other windows come after this one is shown, makes them (and calls
    // setParts) when this window needs them first.
    void setPartsSource(std::function<void()> makeParts);
    const ShellParts &parts() const
    {
        ensureParts();
        Q_ASSERT(m_parts);
        return *m_parts;
    }

    // Opens the configuration named name in PROJECTS, or none when name is empty, and
    // shows it; the settings remember it, in the settings file at once.
    void openConfigurationNamed(const QString &name);
    // Writes the settings file unless it already holds the settings, so that a change is
    // kept however the program ends. A failed write is shown over owner (this window when
    // none); the settings stay as they are, for the next change or the close to write.
    // False only when a write failed.
    bool Save_Setting(QWidget *owner = nullptr);
    void Create_New_Project();
    void Open_Project();
    void Update_Device();
    void PROFINET_XML();
    void Build_EDS_File();
    void Set_Lang() override;
    void Change_Language();
    int Select_Type();
    int Select_Map_SNMP();

    // The one click handler of every button of the window.
    void Btn_SNMP_MIB_Click(QPushButton *sender);

    // The buttons, by the names the product table places them by: the pictures at the top
    // right, then the steps.
    QPushButton *Btn_Info = nullptr;
    QPushButton *Btn_Opz = nullptr;
    QPushButton *Btn_Close = nullptr;
    QPushButton *Btn_New = nullptr;
    QPushButton *Btn_Open = nullptr;
    QPushButton *Btn_Prm_Gen = nullptr;
    QPushButton *Btn_CreateBin = nullptr;
    QPushButton *Btn_PROFINET_XML = nullptr;
    QPushButton *Btn_PROFIBUS_GSD = nullptr;
    QPushButton *Btn_CAN_Rec_Frame = nullptr;
    QPushButton *Btn_CAN_Rec_Info = nullptr;
    QPushButton *Btn_CAN_Send_Frame = nullptr;
    QPushButton *Btn_CAN_Send_Info = nullptr;
    QPushButton *Btn_DNet_Net = nullptr;
    QPushButton *Btn_DNet_Offset = nullptr;
    QPushButton *Btn_ModM_SetAccess = nullptr;
    QPushButton *Btn_J1939_Rec_Frame = nullptr;
    QPushButton *Btn_J1939_Send_Frame = nullptr;
    QPushButton *Btn_NMEA_Rec_Frame = nullptr;
    QPushButton *Btn_NMEA_Send_Frame = nullptr;
    QPushButton *Btn_SDO_Server_CANopen = nullptr;
    QPushButton *Btn_SDO_Client_CANopen = nullptr;
    QPushButton *Btn_PDO_CANopen = nullptr;
    QPushButton *Btn_NodeGuard_CANopen = nullptr;
    QPushButton *Btn_ReStart_Devices_CANopen = nullptr;
    QPushButton *Btn_CANopen_EDS = nullptr;
    QPushButton *Btn_MBus = nullptr;
    QPushButton *Btn_DMX_Default = nullptr;
    QPushButton *Btn_SNMP_Trap = nullptr;
    QPushButton *Btn_SNMP_MIB = nullptr;
    QPushButton *Btn_ScanDecode = nullptr;

    QTimer *Timer_Update = nullptr;

    // The update check: 60 s after start, then every 2 hours while the timer runs.
    void Timer_UpdateTimer();
    void LL_UpdateLinkClick(const QString &link);
    void L_KorvanClick();

    // Runs Timer_Update exactly while internet and update are both enabled; a timer
    // that already runs keeps counting.
    void updateTimerState();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate(const QString &exeDir, const ProductInfo &product);

    ProgramState m_state;
    // The settings as the settings file holds them, read at the start or written since;
    // none while the file holds none that were read (no file, or one that could not be
    // read), so that the next Save_Setting writes it.
    std::optional<ProgramSettings> m_settingsOnDisk;
    void FormShow();
    void FormClose();
    void createControls();
    void applyLayout();
    void centreOnScreen();
    void showConfigurationLabels();
    void setSnmpButtonsEnabled(bool enabled);
    // Re-derives the SNMP buttons from "ParGen.xml" for the types with a map type.
    void checkSnmpButtons();
    bool showDialog(QDialog *dialog);

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QLabel *L_Begin = nullptr;
    QFrame *Shape2 = nullptr;
    QLabel *L_Name_Conf = nullptr;
    QLabel *L_Name_Conf_L2 = nullptr;
    QList<QLabel *> m_stepLabels;
    QLabel *L_Korvan = nullptr;
    QLabel *LL_Update = nullptr;
    QFrame *Shape1 = nullptr;
    bool m_shownOnce = false;

    // One row for each button: see buttonRows() in the source.
    struct ButtonRow;
    static const QList<ButtonRow> &buttonRows();
    void ensureParts() const;

    std::optional<ShellParts> m_parts;
    std::function<void()> m_partsSource;
};

// Names of the main window's texts that do not come from the UI text table.
extern const char *const projectNotValidText;
