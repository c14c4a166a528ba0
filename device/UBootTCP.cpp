#include "UBootTCP.h"

#include "DeviceAddress.h"
#include "IcmpEcho.h"
#include "Updater.h"

#include "shared/MessageBoxes.h"
#include "shared/OctetEdits.h"
#include "shared/ProgramWait.h"
#include "shared/ULanguage.h"
#include "shared/WindowLook.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

const QColor foundColour(0, 128, 0);
const QColor notFoundColour(255, 0, 0);

void serveWindowFor10Ms()
{
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

const QList<WidgetGeometry> &TFBootTCP::geometry()
{
    static const QList<WidgetGeometry> table = {
        // Page 1: address and check.
        {"L_IP_Address", 16, 66, 0, 0},
        {"E_IP1", 16, 86, 40, 21},
        {"L_Dot1", 60, 90, 0, 0},
        {"E_IP2", 68, 86, 40, 21},
        {"L_Dot2", 112, 90, 0, 0},
        {"E_IP3", 120, 86, 40, 21},
        {"L_Dot3", 164, 90, 0, 0},
        {"E_IP4", 172, 86, 40, 21},
        {"L_Ping", 16, 120, 0, 0},
        {"Btn_Ping", 16, 138, 75, 25},
        {"LPing", 104, 143, 0, 0},
        // Page 2: what to write and read back, each read-back box under its write box.
        {"L_Options", 16, 66, 0, 0},
        {"CB_Firmware", 16, 86, 260, 17},
        {"CB_Read_Firm", 36, 106, 240, 17},
        {"CB_Conf", 16, 130, 260, 17},
        {"CB_Read_Conf", 36, 150, 240, 17},
        // Button panel; its buttons stand in the panel.
        {"P_Button", 0, 193, 350, 40},
        {"Btn_Update", 8, 8, 170, 25},
        {"Btn_Cancel", 184, 8, 75, 25},
        {"Btn_Next", 264, 8, 75, 25},
    };
    return table;
}

TFBootTCP::TFBootTCP(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FBootTCP"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setFixedClientSize(this, 350, 233);
    m_seams.idle = serveWindowFor10Ms;
    createControls();
}

void TFBootTCP::createControls()
{
    applyWindowLook(this);

    const TitlePanel title = createTitlePanel(this, titleCodePointSize2004Small());
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;

    L_IP_Address = createLabel(this, QStringLiteral("L_IP_Address"));
    auto octetEdit = [this](const char *name) {
        auto *edit = new QLineEdit(QStringLiteral("0"), this);
        edit->setObjectName(QLatin1String(name));
        connect(edit, &QLineEdit::textEdited, this, &TFBootTCP::addressEdited);
        return edit;
    };
    E_IP1 = octetEdit("E_IP1");
    E_IP2 = octetEdit("E_IP2");
    E_IP3 = octetEdit("E_IP3");
    E_IP4 = octetEdit("E_IP4");
    L_Dot1 = createLabel(this, QStringLiteral("L_Dot1"), QStringLiteral("."));
    L_Dot2 = createLabel(this, QStringLiteral("L_Dot2"), QStringLiteral("."));
    L_Dot3 = createLabel(this, QStringLiteral("L_Dot3"), QStringLiteral("."));
    // "." moves on from the first three; the fourth takes it like any other character.
    OctetEdits::chain({E_IP1, E_IP2, E_IP3, E_IP4}, OctetEdits::LastDot::Typed);
    L_Ping = createLabel(this, QStringLiteral("L_Ping"));
    Btn_Ping = createButton(this, QStringLiteral("Btn_Ping"));
    LPing = createLabel(this, QStringLiteral("LPing"));
    QFont resultFont = LPing->font();
    resultFont.setBold(true);
    LPing->setFont(resultFont);

    L_Options = createLabel(this, QStringLiteral("L_Options"));
    auto checkBox = [this](const char *name) {
        auto *box = new QCheckBox(this);
        box->setObjectName(QLatin1String(name));
        box->setChecked(true);
        return box;
    };
    CB_Firmware = checkBox("CB_Firmware");
    CB_Read_Firm = checkBox("CB_Read_Firm");
    CB_Conf = checkBox("CB_Conf");
    CB_Read_Conf = checkBox("CB_Read_Conf");

    P_Button = new QFrame(this);
    P_Button->setObjectName(QStringLiteral("P_Button"));
    P_Button->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Btn_Update = createButton(P_Button, QStringLiteral("Btn_Update"));
    Btn_Cancel = createButton(P_Button, QStringLiteral("Btn_Cancel"));
    Btn_Next = createButton(P_Button, QStringLiteral("Btn_Next"));

    applyGeometry(this, geometry());

    connect(Btn_Ping, &QPushButton::clicked, this, &TFBootTCP::LbButton1Click);
    connect(Btn_Next, &QPushButton::clicked, this, &TFBootTCP::LbButton2Click);
    connect(Btn_Update, &QPushButton::clicked, this, &TFBootTCP::LbButton4Click);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFBootTCP::reject);

    showPage(false);
    Set_Lang();
}

void TFBootTCP::Set_Lang()
{
    setWindowTitle(uiText(70));
    setLabelText(L_SW_Desc, uiText(70));
    setLabelText(L_IP_Address, uiText(71) + hardwareModelCode(Product_Type));
    setLabelText(L_Ping, uiText(72));
    Btn_Ping->setText(uiText(73));
    Btn_Cancel->setText(uiText(74));
    Btn_Next->setText(uiText(75));
    setLabelText(L_Options, uiText(76));
    CB_Firmware->setText(uiText(77));
    CB_Read_Firm->setText(uiText(78));
    CB_Conf->setText(uiText(79));
    CB_Read_Conf->setText(uiText(80));
    Btn_Update->setText(uiText(81));
}

void TFBootTCP::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFBootTCP::FormShow()
{
    showPage(false);
    QString ip1, ip2, ip3, ip4;
    if (!Last_IP_Address.isEmpty() && Valid_IP(Last_IP_Address, &ip1, &ip2, &ip3, &ip4)) {
        E_IP1->setText(ip1);
        E_IP2->setText(ip2);
        E_IP3->setText(ip3);
        E_IP4->setText(ip4);
    }
    setLabelText(L_IP_Address, uiText(71) + hardwareModelCode(Product_Type));
    Esegui_Ping = false;
    m_checkedAddress.clear();
    setLabelText(LPing, QString());
}

void TFBootTCP::showPage(bool options)
{
    for (QWidget *w : std::initializer_list<QWidget *>{L_IP_Address, E_IP1, E_IP2, E_IP3, E_IP4, L_Dot1,
                                                        L_Dot2, L_Dot3, L_Ping, Btn_Ping, LPing,
                                                        Btn_Cancel, Btn_Next})
        w->setVisible(!options);
    for (QWidget *w : std::initializer_list<QWidget *>{L_Options, CB_Firmware, CB_Read_Firm, CB_Conf,
                                                        CB_Read_Conf, Btn_Update})
        w->setVisible(options);
}

void TFBootTCP::addressEdited()
{
    // The device found was found at the old address: an update must not go elsewhere.
    if (Esegui_Ping) {
        Esegui_Ping = false;
        m_checkedAddress.clear();
        setLabelText(LPing, QString());
    }
}

void TFBootTCP::setResult(int textIndex, const QColor &colour)
{
    QPalette palette = LPing->palette();
    palette.setColor(QPalette::WindowText, colour);
    LPing->setPalette(palette);
    setLabelText(LPing, uiText(textIndex));
}

void TFBootTCP::LbButton1Click()
{
    if (m_checking)
        return;
    Esegui_Ping = false;
    m_checkedAddress.clear();
    setLabelText(LPing, QString());

    const QStringList octets{E_IP1->text(), E_IP2->text(), E_IP3->text(), E_IP4->text()};

    // The window keeps painting during the check; nothing in it may change meanwhile.
    m_checking = true;
    const QList<QWidget *> locked{E_IP1, E_IP2, E_IP3, E_IP4, Btn_Ping, Btn_Next, Btn_Cancel};
    for (QWidget *w : locked)
        w->setEnabled(false);
    const CheckState state = checkDevice(m_seams, octets, nullptr);
    for (QWidget *w : locked)
        w->setEnabled(true);
    m_checking = false;

    switch (state) {
    case CheckState::Found:
        Esegui_Ping = true;
        m_checkedAddress = dottedAddress(*deviceAddress(octets));
        setResult(82, foundColour);
        break;
    case CheckState::NotFound:
        setResult(83, notFoundColour);
        break;
    case CheckState::Idle:
    case CheckState::Running:
    case CheckState::Failed:
        setResult(84, notFoundColour);
        break;
    }
}

void TFBootTCP::LbButton2Click()
{
    if (!Esegui_Ping) {
        MessageBoxes::showError(this, uiText(85));
        return;
    }
    showPage(true);
    Last_IP_Address = m_checkedAddress;
}

UpdateChoices TFBootTCP::choices() const
{
    UpdateChoices c;
    c.firmware = CB_Firmware->isChecked();
    c.readFirmware = CB_Read_Firm->isChecked();
    c.configuration = CB_Conf->isChecked();
    c.readConfiguration = CB_Read_Conf->isChecked();
    return c;
}

void TFBootTCP::LbButton4Click()
{
    if (!Esegui_Ping) {
        MessageBoxes::showError(this, uiText(85));
        return;
    }
    const UpdateRequest request = openConfigurationUpdate(m_checkedAddress, choices());
    UpdaterStart start;
    QString error;
    if (!prepareUpdate(request, &start, &error)) {
        MessageBoxes::showError(this, error);
        return;
    }
    map_type_ModMSnmp = start.mapType;
    startProgramAndWait(this, start.program, start.arguments, updaterWaitLimit,
                        heldLocks ? heldLocks() : QList<int>());
}

void TFBootTCP::reject()
{
    // The check runs inside this dialog's handler; it ends by itself within 10 s.
    if (m_checking)
        return;
    QDialog::reject();
}

void TFBootTCP::closeEvent(QCloseEvent *event)
{
    if (m_checking) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
