#pragma once

#include "shared/Geometry.h"
#include "shared/ProgramContext.h"
#include "shared/WindowBasics.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Asks the address of a pasted M-Bus node. Created once at start ("FNewIDNode"); the
// network editor fills the edits, shows it modally and reads them after OK.
class TFNewIDNode : public QDialog, public LangWindow
{
    Q_OBJECT

public:
    explicit TFNewIDNode(ProgramState &state, QWidget *parent = nullptr);

    void Set_Lang() override;

    // Fills the page with an address kind (secondary or primary) and both addresses.
    void setAddresses(bool secondary, qint32 primary, qint32 secondaryAddress);
    bool secondaryTicked() const;

    // Asked on OK with the ticked address and its kind (0 primary, 1 secondary): the
    // message naming the node of the network that uses it already, or the empty text.
    std::function<QString(qint32 id, int kind)> Check_Node_ID2;

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QLabel *Label1 = nullptr;
    QRadioButton *RB_ID_Primary = nullptr;
    QLineEdit *E_New_Node_ID_Pri = nullptr;
    QRadioButton *RB_ID_Secondary = nullptr;
    QLineEdit *E_New_Node_ID_Sec = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;

    static const QList<WidgetGeometry> &geometry();

private:
    void createControls(const ProductInfo &product); // FormCreate's controls
    void LbButton2Click(); // Btn_OK
};
