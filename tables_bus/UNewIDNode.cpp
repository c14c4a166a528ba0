/*
 * Asks for the primary or secondary address under which an M-Bus node is to be pasted. The caller
 * can preset both fields through setAddresses, and secondaryTicked tells which kind is chosen. OK
 * checks the ticked address first, then asks the Check_Node_ID2 callback about it, and last
 * requires a number in both fields. The dialog is accepted only when all of this passes; a refusal
 * shows a message and leaves it open with the text as typed.
 */
#include "UNewIDNode.h"

#include "tables_bus/MBusNetwork.h"
#include "tables_bus/MBusNetworkEditor.h"

#include "shared/IntText.h"
#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"
#include "shared/WindowLook.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

const QList<WidgetGeometry> &TFNewIDNode::geometry()
{
    static const QList<WidgetGeometry> rows = {
        {"Label1", 16, 72, 0, 0},
        {"RB_ID_Primary", 16, 96, 130, 17},
        {"E_New_Node_ID_Pri", 152, 94, 97, 21},
        {"RB_ID_Secondary", 16, 124, 130, 17},
        {"E_New_Node_ID_Sec", 152, 122, 97, 21},
        {"Btn_OK", 94, 160, 75, 25},
        {"Btn_Cancel", 174, 160, 75, 25},
    };
    return rows;
}

TFNewIDNode::TFNewIDNode(ProgramState &state, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FNewIDNode"));
    // Fixed size, with the close box only.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedClientSize(this, 265, 195);
    createControls(*state.context.product);
}

void TFNewIDNode::createControls(const ProductInfo &product)
{
    applyWindowLook(this);
    const TitlePanel title = createTitlePanel(this, product);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;
    Label1 = createLabel(this, QStringLiteral("Label1"));
    RB_ID_Primary = new QRadioButton(this);
    RB_ID_Primary->setObjectName(QStringLiteral("RB_ID_Primary"));
    RB_ID_Secondary = new QRadioButton(this);
    RB_ID_Secondary->setObjectName(QStringLiteral("RB_ID_Secondary"));
    // The group keeps the two kinds exclusive, so ticking one clears the other and secondaryTicked
    // needs to ask only one button.
    auto *kinds = new QButtonGroup(this);
    kinds->addButton(RB_ID_Primary);
    kinds->addButton(RB_ID_Secondary);
    RB_ID_Primary->setChecked(true);
    E_New_Node_ID_Pri = new QLineEdit(QStringLiteral("1"), this);
    E_New_Node_ID_Pri->setObjectName(QStringLiteral("E_New_Node_ID_Pri"));
    E_New_Node_ID_Sec = new QLineEdit(QStringLiteral("1"), this);
    E_New_Node_ID_Sec->setObjectName(QStringLiteral("E_New_Node_ID_Sec"));
    Btn_OK = createButton(this, QStringLiteral("Btn_OK"));
    Btn_Cancel = createButton(this, QStringLiteral("Btn_Cancel"));
    applyGeometry(this, geometry());
    // The narrow window must still show the whole model code, whatever the font at hand.
    QFont codeFont = L_SW_Code->font();
    // The right edge may reach 257 of the 265 pixels: a label at x 100 needing 170 ends at 270, so
    // its font loses a point and is measured again. The 8 point floor ends the loop even if the
    // text still does not fit.
    while (L_SW_Code->x() + L_SW_Code->sizeHint().width() > 265 - 8 && codeFont.pointSize() > 8) {
        codeFont.setPointSize(codeFont.pointSize() - 1);
        L_SW_Code->setFont(codeFont);
    }
    L_SW_Code->adjustSize();

    Btn_OK->setDefault(true);
    connect(Btn_OK, &QPushButton::clicked, this, &TFNewIDNode::LbButton2Click);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Must come after the controls exist, since it writes through their pointers.
    Set_Lang();
}

void TFNewIDNode::Set_Lang()
{
    setWindowTitle(uiText(800));
    setLabelText(L_SW_Desc, uiText(801));
    Btn_OK->setText(uiText(802));
    Btn_Cancel->setText(uiText(803));
    setLabelText(Label1, uiText(804));
    RB_ID_Primary->setText(uiText(805));
    RB_ID_Secondary->setText(uiText(806));
}

// Fills both fields whichever kind is ticked, because OK reads both. Nothing is checked here; that
// waits for OK.
void TFNewIDNode::setAddresses(bool secondary, qint32 primary, qint32 secondaryAddress)
{
    (secondary ? RB_ID_Secondary : RB_ID_Primary)->setChecked(true);
    E_New_Node_ID_Pri->setText(QString::number(primary));
    E_New_Node_ID_Sec->setText(QString::number(secondaryAddress));
}

bool TFNewIDNode::secondaryTicked() const
{
    return RB_ID_Secondary->isChecked();
}

void TFNewIDNode::LbButton2Click()
{
    const bool secondary = secondaryTicked();
    // Text that is no number becomes -1, which the range test below refuses, so it gets the same
    // message as an address out of range. Zero and the maximum itself are accepted.
    const qint32 id = intTextOr((secondary ? E_New_Node_ID_Sec : E_New_Node_ID_Pri)->text(), -1);
    if (secondary ? (id < 0 || id > mbusSecondaryMax) : (id < 0 || id > mbusPrimaryMax)) {
        MessageBoxes::showError(this, uiText(secondary ? 808 : 807));
        return;
    }
    // An empty answer means the address may be used; other text is shown as the reason for
    // refusal. With no callback set, this check is passed over.
    if (const QString used = Check_Node_ID2 ? Check_Node_ID2(id, secondary ? 1 : 0) : QString();
        !used.isEmpty()) {
        MessageBoxes::showError(this, used);
        return;
    }
    // Both addresses are pasted, so the one not ticked must be a number as well; asked
    // here, the user can still mend it.
    for (const QLineEdit *edit : {E_New_Node_ID_Pri, E_New_Node_ID_Sec}) {
        // The ticked field has already been read as a number, so this catches the other one: with
        // primary 5 ticked and "abc" as secondary, the dialog stays open.
        if (!parseIntText(edit->text())) {
            MessageBoxes::showError(this, conversionMessage(edit->text()));
            return;
        }
    }
    accept();
}
