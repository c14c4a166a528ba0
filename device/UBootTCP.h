#pragma once

#include "device/ReachabilityCheck.h"
#include "device/UpdateChoices.h"

#include "shared/DeferredControls.h"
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
// write and read back, then the updater. Created once at start and shown modally; its
// controls are created when it is first shown or one of them is first asked for.
class TFBootTCP : public DeferredWindow<QDialog>, public LangWindow
{
public:
    explicit TFBootTCP(QWidget *parent = nullptr);

    void Set_Lang() override;
    void FormShow();

    void LbButton1Click(); // Btn_Ping: the reachability check
    void LbButton2Click(); // Btn_Next
    void LbButton4Click(); // Btn_Update

    // The device answered the last check at the address in the edits.
    bool Esegui_Ping = false;
    // The SNMP map type read for the last update.
    int map_type_ModMSnmp = 1;

    DeferredControl<QLabel> L_SW_Code{this};
    DeferredControl<QLabel> L_SW_Desc{this};
    DeferredControl<QFrame> P_Button{this};
    DeferredControl<QLabel> L_IP_Address{this};
    DeferredControl<QLineEdit> E_IP1{this};
    DeferredControl<QLineEdit> E_IP2{this};
    DeferredControl<QLineEdit> E_IP3{this};
    DeferredControl<QLineEdit> E_IP4{this};
    DeferredControl<QLabel> L_Dot1{this};
    DeferredControl<QLabel> L_Dot2{this};
    DeferredControl<QLabel> L_Dot3{this};
    DeferredControl<QLabel> L_Ping{this};
    DeferredControl<QPushButton> Btn_Ping{this};
    DeferredControl<QLabel> LPing{this};
    DeferredControl<QPushButton> Btn_Cancel{this};
    DeferredControl<QPushButton> Btn_Next{this};
    DeferredControl<QLabel> L_Options{this};
    DeferredControl<QCheckBox> CB_Firmware{this};
    DeferredControl<QCheckBox> CB_Read_Firm{this};
    DeferredControl<QCheckBox> CB_Conf{this};
    DeferredControl<QCheckBox> CB_Read_Conf{this};
    DeferredControl<QPushButton> Btn_Update{this};

    // Test seams: where echo requests go, the clock of the check and what it does
    // between its steps (by default: serve the window for 10 ms).
    using ProbeFactory = std::function<std::unique_ptr<EchoProbe>()>;
    void setCheckSeams(ProbeFactory probeFactory, ReachabilityCheck::Clock clock,
                       std::function<void()> idle);

    static const QList<WidgetGeometry> &geometry();

    // Ignored while a check runs: the check ends by itself within about 10 s.
    void reject() override;

protected:
    void buildControls() override; // FormCreate's controls
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showPage(bool options);
    void addressEdited();
    void setResult(int textIndex, const QColor &colour);
    UpdateChoices choices() const;

    ProbeFactory m_probeFactory;
    ReachabilityCheck::Clock m_clock;
    std::function<void()> m_idle;
    bool m_checking = false;
    QString m_checkedAddress; // the address that answered, in canonical form
};
