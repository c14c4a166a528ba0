#pragma once

#include "device/DeviceCheck.h"
#include "device/UpdateChoices.h"

#include "shared/Geometry.h"
#include "shared/WindowBasics.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QColor;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The update dialog: the device's address and a check that it answers, then what to
// write and read back, then the updater. Created once at start and shown modally.
class TFBootTCP : public QDialog, public LangWindow
{
public:
    explicit TFBootTCP(QWidget *parent = nullptr);

    void Set_Lang() override;
    void FormShow();

    void LbButton1Click(); // Btn_Ping: the reachability check
    void LbButton2Click(); // Btn_Next
    void LbButton4Click(); // Btn_Update

    // The descriptors of the locks the update holds, which the updater inherits so that they
    // stay held until it ends; none where unset.
    std::function<QList<int>()> heldLocks;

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

    // Test seam: where echo requests go, the clock of the check and what it does between its
    // steps (by default: serve the window for 10 ms).
    ReachabilitySeams &checkSeams() { return m_seams; }

    static const QList<WidgetGeometry> &geometry();

    // Ignored while a check runs: the check ends by itself within about 10 s.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls(); // FormCreate's controls
    void showPage(bool options);
    void addressEdited();
    void setResult(int textIndex, const QColor &colour);
    UpdateChoices choices() const;

    ReachabilitySeams m_seams;
    bool m_checking = false;
    QString m_checkedAddress; // the address that answered, in canonical form
};
