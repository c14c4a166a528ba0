#pragma once

#include "shared/DeferredControls.h"
#include "shared/Geometry.h"
#include "shared/WindowBasics.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Asks the address of a pasted M-Bus node. Created once at start ("FNewIDNode"); the
// network editor fills the edits, shows it modally and reads them after OK. Its controls
// are created when it is first shown or one of them is first asked for.
class TFNewIDNode : public DeferredWindow<QDialog>, public LangWindow
{
    Q_OBJECT

public:
    explicit TFNewIDNode(QWidget *parent = nullptr);

    void Set_Lang() override;

    // Fills the page with an address kind (secondary or primary) and both addresses.
    void setAddresses(bool secondary, qint32 primary, qint32 secondaryAddress);
    bool secondaryTicked() const;

    // Asked on OK with the ticked address and its kind (0 primary, 1 secondary): whether
    // no node of the network uses it yet.
    std::function<bool(qint32 id, int kind)> Check_Node_ID2;

    DeferredControl<QLabel> L_SW_Code{this};
    DeferredControl<QLabel> L_SW_Desc{this};
    DeferredControl<QLabel> Label1{this};
    DeferredControl<QRadioButton> RB_ID_Primary{this};
    DeferredControl<QLineEdit> E_New_Node_ID_Pri{this};
    DeferredControl<QRadioButton> RB_ID_Secondary{this};
    DeferredControl<QLineEdit> E_New_Node_ID_Sec{this};
    DeferredControl<QPushButton> Btn_OK{this};
    DeferredControl<QPushButton> Btn_Cancel{this};

    static const QList<WidgetGeometry> &geometry();

protected:
    void buildControls() override; // FormCreate's controls

private:
    void LbButton2Click(); // Btn_OK
};
