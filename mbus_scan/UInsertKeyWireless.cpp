/*
 * Asks for a wireless meter key and keeps it just long enough for the caller to fetch it. OK
 * parses the text: a parse failure shows a message and leaves the dialog open, a success stores
 * the key and closes through accept(). Every close passes through done(), which empties the box,
 * and after an accepted close the caller collects the key with takeKey().
 */
#include "UInsertKeyWireless.h"

#include "WirelessKeyEntry.h"

#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"
#include "shared/WindowLook.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

namespace {

// Two hexadecimal digits for each of the 16 key bytes.
constexpr int keyLength = 32;

// Shows what is typed in upper case, as the key is written on the meters' papers.
class UpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // Rewrites the text in place, so "0a1f" becomes "0A1F", and accepts everything.
    // Non-hexadecimal or too short input is therefore found only by parseWirelessKeyText when OK
    // is clicked.
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

const QList<WidgetGeometry> &TFInsertKeyWireless::geometry()
{
    static const QList<WidgetGeometry> table = {
        {"Panel", 0, 0, 481, 47},    {"L_InsKey", 8, 16, 0, 0},       {"E_Key", 112, 12, 240, 22},
        {"Btn_OK", 358, 11, 56, 25}, {"Btn_Cancel", 418, 11, 56, 25},
    };
    return table;
}

TFInsertKeyWireless::TFInsertKeyWireless(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FInsertKeyWireless"));
    setModal(true);
    // The scan window keeps the dialog inside its own client area by this size.
    setFixedClientSize(this, 481, 47);
    createControls();
}

void TFInsertKeyWireless::createControls()
{
    applyWindowLook(this);

    Panel = new QFrame(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    L_InsKey = createLabel(Panel, QStringLiteral("L_InsKey"));
    E_Key = new QLineEdit(Panel);
    E_Key->setObjectName(QStringLiteral("E_Key"));
    E_Key->setMaxLength(keyLength);
    E_Key->setValidator(new UpperCaseValidator(E_Key));
    Btn_OK = createButton(Panel, QStringLiteral("Btn_OK"));
    Btn_Cancel = createButton(Panel, QStringLiteral("Btn_Cancel"));

    applyGeometry(this, geometry());

    Btn_OK->setDefault(true);
    connect(Btn_OK, &QPushButton::clicked, this, &TFInsertKeyWireless::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Set_Lang();
}

void TFInsertKeyWireless::Set_Lang()
{
    setLabelText(L_InsKey, uiText(1300));
    Btn_OK->setText(uiText(1301));
    Btn_Cancel->setText(uiText(1302));
}

void TFInsertKeyWireless::Btn_OKClick()
{
    int errorText = 0;
    const std::optional<AesKey> key = parseWirelessKeyText(E_Key->text(), &errorText);
    if (!key) {
        MessageBoxes::showError(this, uiText(errorText));
        return;
    }
    // Must be stored before accept(), which runs done() and hands control back to the caller.
    m_key = key;
    accept();
}

// Copies the key first, then overwrites the member with zeros and empties it. A second call, or a
// call without an accepted key, returns an empty optional.
std::optional<AesKey> TFInsertKeyWireless::takeKey()
{
    std::optional<AesKey> key = m_key;
    if (m_key)
        m_key->fill(0);
    m_key.reset();
    return key;
}

void TFInsertKeyWireless::done(int result)
{
    // setText, unlike clear(), also drops the undo history that would hold the key.
    E_Key->setText(QString());
    // An accepted key has to survive the close for takeKey(); any other result also wipes a key
    // left uncollected from an earlier OK.
    if (result != Accepted && m_key) {
        m_key->fill(0);
        m_key.reset();
    }
    QDialog::done(result);
}
