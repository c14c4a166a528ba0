/*
 * Runs a small modal dialog that asks for one number and keeps it for the caller. The constructor
 * creates the controls, places them from the geometry table and then fills in their texts. OK
 * parses the typed text: a valid number is stored and closes the dialog as accepted, anything else
 * shows an error and leaves it open. Cancel closes the dialog and leaves the stored number as it
 * was.
 */
#include "UScanModbusStart.h"

#include "ScanDecodeChoices.h"
#include "ScanDecodeTexts.h"

#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"
#include "shared/WindowLook.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

const QList<WidgetGeometry> &TFScanModbusStart::geometry()
{
    static const QList<WidgetGeometry> table = {
        {"L_StartModAdd", 16, 74, 0, 0},
        {"E_StartModAdd", 16, 94, 120, 22},
        {"Btn_OK", 160, 126, 75, 25},
        {"Btn_Cancel", 244, 126, 75, 25},
    };
    return table;
}

TFScanModbusStart::TFScanModbusStart(ProgramState &state, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FScanModbusStart"));
    setModal(true);
    setFixedClientSize(this, 331, 162);
    createControls(state);
}

void TFScanModbusStart::createControls(ProgramState &state)
{
    applyWindowLook(this);
    const TitlePanel title = createTitlePanel(this, *state.context.product);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;
    L_StartModAdd = createLabel(this, QStringLiteral("L_StartModAdd"));
    E_StartModAdd = new QLineEdit(this);
    E_StartModAdd->setObjectName(QStringLiteral("E_StartModAdd"));
    Btn_OK = createButton(this, QStringLiteral("Btn_OK"));
    Btn_Cancel = createButton(this, QStringLiteral("Btn_Cancel"));

    // Needs the controls to exist already, under the object names that the table uses.
    applyGeometry(this, geometry());

    Btn_OK->setDefault(true);
    connect(Btn_OK, &QPushButton::clicked, this, &TFScanModbusStart::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because it writes to the labels and buttons, whose pointers are null until
    // created above.
    Set_Lang();
}

void TFScanModbusStart::Set_Lang()
{
    setWindowTitle(uiText(1400));
    setLabelText(L_SW_Code, labelCaption(uiText(1401)));
    setLabelText(L_SW_Desc, labelCaption(uiText(1402)));
    setLabelText(L_StartModAdd, labelCaption(uiText(1403)));
    Btn_OK->setText(uiText(1404));
    Btn_Cancel->setText(uiText(1405));
}

void TFScanModbusStart::Btn_OKClick()
{
    const std::optional<int> value = parseStartRegister(E_StartModAdd->text());
    if (!value) {
        MessageBoxes::showError(this, uiText(startRegisterErrorText));
        return;
    }
    // Stored before accept() closes the dialog, so a caller that sees it accepted reads the new
    // value.
    StartModAdd = *value;
    accept();
}
