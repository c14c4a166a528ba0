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
//
// Its keys go where they say, as a wizard's do: each page has its default button (Ping, Next
// once the device was found, the update), the focus never moves onto Cancel by itself, and
// Back, Next and Cancel keep their places, the update standing in Next's. The buttons of a
// page just shown take no click and no Enter for a double click's time, so that a double
// click on Next neither closes the dialog nor writes the device.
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

    // Escape, Cancel and the close box: while the updater runs, only once the user has agreed
    // to stop waiting for it (keep waiting is what Enter answers).
    void reject() override;

    // Whether the process holder, which holds a lock of the update, is this window's: an
    // updater it started and no longer waits for holds the locks in this process's name.
    bool ownUpdaterHolds(qint64 holder);
    // Says that the updater this window started still holds the update and offers to wait for
    // it; on yes, shows the dialog waiting for it until it ends or the user leaves. False
    // where the user does not wait.
    bool offerToWaitForOwnUpdater(QWidget *parent);
    // What the window says where the user does not wait for its own updater.
    QString ownUpdaterHoldsText() const;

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
    // Below the check: what to look at after it failed, and the system's reason where it
    // sent nothing.
    QLabel *L_PingHint = nullptr;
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
    QPushButton *Btn_Copy = nullptr; // the panel's headline and details to the clipboard

    // Test seam: where echo requests go, the clock of the check and what it does after each
    // of its steps (by default nothing: a timer spaces them).
    ReachabilitySeams &checkSeams() { return m_seams; }
    // Test seam: how long the dialog waits for the updater.
    void setWaitLimit(std::chrono::milliseconds limit) { m_waitLimit = limit; }

    bool isChecking() const { return m_check != nullptr; }
    bool isWaiting() const { return m_waiting; }
    // The buttons of the page just shown do not take clicks yet.
    bool isArming() const { return m_arming; }

    static const QList<WidgetGeometry> &geometry();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Page { Address, Choices, Run };
    enum class WaitEnd { Ended, Limit, Stopped };
    enum class MessageKind { Information, Positive, Warning, Error };

    void createControls(); // FormCreate's controls
    void relayout();
    void showPage(Page page);
    void goBack();
    void addressEdited();
    void setResult(const QString &text, const QColor &colour);
    void setHint(const QString &text);
    void showCheckCount();
    UpdateChoices choices() const;
    // Enables the buttons and sets the default one for the page and what runs.
    void updateButtons();
    void setAddressReadOnly(bool readOnly);
    void copyMessage();

    void checkStep();
    void endCheck(CheckState state);
    void cancelCheck();

    void startWait();
    void waitStep();
    void endWait(WaitEnd end);
    void showWaiting();
    bool ownUpdaterRuns();
    void showMessage(MessageKind kind, const QString &headline, const QString &details);
    QString bankFilesText() const;

    ProgramState &m_state;
    ReachabilitySeams m_seams;
    std::unique_ptr<EchoProbe> m_probe;
    std::unique_ptr<ReachabilityCheck> m_check;
    QTimer *m_checkTimer = nullptr;
    QString m_checkedAddress; // the address that answered, in canonical form

    QWidget *m_focusBeforeCheck = nullptr;
    qint64 m_shownCheckSeconds = -1;

    Page m_page = Page::Address;
    bool m_arming = false;
    QTimer *m_armTimer = nullptr;
    std::chrono::milliseconds m_waitLimit = updaterWaitLimit;
    bool m_waiting = false;
    // An updater was started in this showing and is no longer waited for.
    bool m_updaterEnded = false;
    // The updater started last runs on unwaited (the user stopped waiting, or the limit
    // passed); it still holds the update's locks.
    bool m_runsUnwaited = false;
    // The next showing waits for that updater instead of starting on page 1.
    bool m_resumeOnShow = false;
    ProgramRun m_run;
    QString m_program;
    QString m_binFolder;
    std::unique_ptr<ProgramOutputFile> m_output;
    std::unique_ptr<UpdateLock> m_lock;
    QElapsedTimer m_elapsed;
    QTimer *m_waitTimer = nullptr;
};
