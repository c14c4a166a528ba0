/*
 * Builds the common frame of a dialog in steps: the constructor fixes the client size,
 * createHeader() and createButtons() make the controls before and after the entry, and Set_Lang()
 * fills in their texts. Set_Lang() writes to both buttons, so createButtons() must have run before
 * it.
 */
#include "ConfigurationDialog.h"

#include "shared/Geometry.h"
#include "shared/ProgramContext.h"
#include "shared/ULanguage.h"
#include "shared/WindowLook.h"

#include <QLabel>
#include <QPushButton>

ConfigurationDialog::ConfigurationDialog(ProgramState &state, const QString &objectName,
                                         int clientWidth, int clientHeight, int firstText,
                                         QWidget *parent)
    : QDialog(parent)
    , m_state(state)
    , m_firstText(firstText)
{
    setObjectName(objectName);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedClientSize(this, clientWidth, clientHeight);
}

void ConfigurationDialog::createHeader(int codePointSize)
{
    applyWindowLook(this);
    const TitlePanel title = createTitlePanel(this, *m_state.context.product, codePointSize);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;
    Label1 = createLabel(this, QStringLiteral("Label1"));
}

void ConfigurationDialog::createButtons()
{
    Btn_OK = createButton(this, QStringLiteral("Btn_OK"));
    Btn_Cancel = createButton(this, QStringLiteral("Btn_Cancel"));
    // Enter, in the entry as anywhere, is OK.
    Btn_OK->setDefault(true);
    // OK is left unconnected here, since what it accepts depends on the entry.
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ConfigurationDialog::Set_Lang()
{
    setWindowTitle(uiText(m_firstText));
    setLabelText(L_SW_Desc, uiText(m_firstText + 1));
    setLabelText(Label1, uiText(m_firstText + 2));
    Btn_OK->setText(uiText(m_firstText + 3));
    Btn_Cancel->setText(uiText(m_firstText + 4));
}

void ConfigurationDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs on each show event, not just the first, so an implementation of FormShow() must bear
    // being repeated.
    FormShow();
}
