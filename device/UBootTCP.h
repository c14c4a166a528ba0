#pragma once

#include "device/DeviceCheck.h"
#include "device/UpdateChoices.h"

#include "shared/Geometry.h"
#include "shared/StartProgram.h"
#include "shared/WindowBasics.h"

#include <QDialog>
#include <QElapsedTimer>

#include <chrono>
#include <functional>
#include <memory>

class QCheckBox;
class QColor;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QTimer;
class UpdateLock;
struct ProgramState;

// The update dialog: the device's address and a check that it answers, then what to
// write and read back, then the updater and how it ended. Created once at start and shown
// modally; the check and the wait for the updater run from the event loop, so the dialog
// answers throughout while the rest of the program takes no input.
class TFBootTCP : public QDialog, public LangWindow
{
public:
    // Updates the open configuration's gateway; the address that answered last is kept in
    // the state's settings.
    explicit TFBootTCP(ProgramState &state, QWidget *parent = nullptr);
    ~TFBootTCP() override;

    void Set_Lang() override;
    void FormShow();

    void LbButton1Click(); // Btn_Ping: the reachability check
    void LbButton2Click(); // Btn_Next
    void LbButton4Click(); // Btn_Update

    // The device answered the last check at the address in the edits.
    bool Esegui_Ping = false;
    // The SNMP map type read for the last update.
    int map_type_ModMSnmp = 1;

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QFrame *P_Button = nullptr;
    QLabel *L_IP_Address = nullptr;
    QLineEdit *E_IP1 = nullptr;
    QLineEdit *E_IP2 = nullptr;
    QLineEdit *E_IP3 = nullptr;
    QLineEdit *E_IP4 = nullptr;
    QLabel *L_Dot1 = nullptr;
    QLabel *L_Dot2 = nullptr;
    QLabel *L_Dot3 = nullptr;
    QLabel *L_Ping = nullptr;
    QPushButton *Btn_Ping = nullptr;
    QLabel *LPing = nullptr;
    QPushButton *Btn_Cancel = nullptr;
    QPushButton *Btn_Next = nullptr;
    QLabel *L_Options = nullptr;
    QCheckBox *CB_Firmware = nullptr;
    QCheckBox *CB_Read_Firm = nullptr;
    QCheckBox *CB_Conf = nullptr;
    QCheckBox *CB_Read_Conf = nullptr;
    QPushButton *Btn_Update = nullptr;
    // Back from the choices to the address, or from the updater's outcome to the choices.
    QPushButton *Btn_Back = nullptr;
    // The updater's run: the wait against its limit, then how it ended, where the bank files
    // are and what it printed.
    QFrame *P_Message = nullptr;
    QLabel *L_Message = nullptr;   // how it stands or ended, in one sentence
    QTextEdit *M_Message = nullptr; // why, where the bank files are, what the updater printed
    QPushButton *Btn_StopWait = nullptr;

    // Test seam: where echo requests go, the clock of the check and what it does after each
    // of its steps (by default nothing: a timer spaces them).
    ReachabilitySeams &checkSeams() { return m_seams; }
    // Test seam: how long the dialog waits for the updater.
    void setWaitLimit(std::chrono::milliseconds limit) { m_waitLimit = limit; }

    bool isChecking() const { return m_check != nullptr; }
    bool isWaiting() const { return m_waiting; }

    static const QList<WidgetGeometry> &geometry();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    enum class Page { Address, Choices, Run };
    enum class WaitEnd { Ended, Limit, Stopped };
    enum class MessageKind { Information, Positive, Warning, Error };

    void createControls(); // FormCreate's controls
    void showPage(Page page);
    void goBack();
    void addressEdited();
    void setResult(const QString &text, const QColor &colour);
    UpdateChoices choices() const;

    void checkStep();
    void endCheck(CheckState state);
    void cancelCheck();

    void waitStep();
    void endWait(WaitEnd end);
    void showWaiting();
    void showMessage(MessageKind kind, const QString &headline, const QString &details);
    QString bankFilesText() const;

    ProgramState &m_state;
    ReachabilitySeams m_seams;
    std::unique_ptr<EchoProbe> m_probe;
    std::unique_ptr<ReachabilityCheck> m_check;
    QTimer *m_checkTimer = nullptr;
    QString m_checkedAddress; // the address that answered, in canonical form

    Page m_page = Page::Address;
    std::chrono::milliseconds m_waitLimit = updaterWaitLimit;
    bool m_waiting = false;
    ProgramRun m_run;
    QString m_program;
    QString m_binFolder;
    std::unique_ptr<ProgramOutputFile> m_output;
    std::unique_ptr<UpdateLock> m_lock;
    QElapsedTimer m_elapsed;
    QTimer *m_waitTimer = nullptr;
};
