#include "UBootTCP.h"

#include "DeviceAddress.h"
#include "UpdateLock.h"
#include "Updater.h"

#include "shared/Geometry.h"
#include "shared/MessageBoxes.h"
#include "shared/OctetEdits.h"
#include "shared/ProgramContext.h"
#include "shared/ULanguage.h"
#include "shared/WindowLook.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>

namespace {

// Green and red dark enough to read at 4.5:1 on the window's colour.
const QColor foundColour(0, 112, 0);
const QColor notFoundColour(192, 0, 0);

// The check's steps and the updater's end are looked at this often.
constexpr int checkStepMs = 10;
constexpr int waitStepMs = 50;
// What the updater printed last is what tells why it failed; the rest can be long.
constexpr qint64 outputShownBytes = 4096;

struct MessageColours
{
    QColor background;
    QColor border;
    QColor text;
};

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
        {"L_Ping", 16, 114, 0, 0},
        {"Btn_Ping", 16, 130, 75, 25},
        {"LPing", 104, 135, 0, 0},
        {"L_PingHint", 16, 158, 318, 31},
        // Page 2: what to write and read back, each read-back box under its write box.
        {"L_Options", 16, 66, 0, 0},
        {"CB_Firmware", 16, 86, 260, 17},
        {"CB_Read_Firm", 36, 106, 240, 17},
        {"CB_Conf", 16, 130, 260, 17},
        {"CB_Read_Conf", 36, 150, 240, 17},
        // Page 2 once the updater has started: its run in place of the choices. It takes
        // the room the dialog grows by.
        {"P_Message", 8, 62, 334, 127},
        // Button panel. Its buttons stand in a row at its right, as a wizard's: Back, then
        // Next, or the update in Next's place, then Cancel.
        {"P_Button", 0, 193, 350, 40},
    };
    return table;
}

TFBootTCP::TFBootTCP(ProgramState &state, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("FBootTCP"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The updater's outcome may be long: the dialog grows, its panel with it.
    setGrowingClientSize(this, 350, 233);
    // The dialog's timer spaces the check's steps and keeps the window served between them.
    m_seams.idle = nullptr;
    m_checkTimer = new QTimer(this);
    m_checkTimer->setInterval(checkStepMs);
    connect(m_checkTimer, &QTimer::timeout, this, &TFBootTCP::checkStep);
    m_waitTimer = new QTimer(this);
    m_waitTimer->setInterval(waitStepMs);
    connect(m_waitTimer, &QTimer::timeout, this, &TFBootTCP::waitStep);
    // A page's buttons take clicks once a double click's second click would have come.
    m_armTimer = new QTimer(this);
    m_armTimer->setSingleShot(true);
    connect(m_armTimer, &QTimer::timeout, this, [this] {
        m_arming = false;
        updateButtons();
    });
    createControls();
}

// An updater still waited for runs on; only the wait and its hold on the lock end here.
TFBootTCP::~TFBootTCP() = default;

void TFBootTCP::createControls()
{
    applyWindowLook(this);

    const ProductInfo &product = *m_state.context.product;
    const TitlePanel title = createTitlePanel(this, product, titleCodePointSize2004Small(product));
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
    L_PingHint = createLabel(this, QStringLiteral("L_PingHint"));
    L_PingHint->setWordWrap(true);
    L_PingHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    L_PingHint->setTextInteractionFlags(Qt::TextSelectableByMouse);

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

    // A message panel in the manner of an inline notification: a tinted frame with the
    // outcome in bold, the details below it to select and scroll, and the one button that
    // leaves the wait.
    P_Message = new QFrame(this);
    P_Message->setObjectName(QStringLiteral("P_Message"));
    P_Message->setFrameStyle(QFrame::Box | QFrame::Plain);
    P_Message->setAutoFillBackground(true);
    L_Message = new QLabel(P_Message);
    L_Message->setObjectName(QStringLiteral("L_Message"));
    L_Message->setTextFormat(Qt::PlainText);
    L_Message->setWordWrap(true);
    QFont headlineFont = L_Message->font();
    headlineFont.setBold(true);
    L_Message->setFont(headlineFont);
    M_Message = new QTextEdit(P_Message);
    M_Message->setObjectName(QStringLiteral("M_Message"));
    M_Message->setReadOnly(true);
    M_Message->setAcceptRichText(false);
    M_Message->setFrameStyle(QFrame::NoFrame);
    // Paths and the updater's lines have no blanks to wrap at.
    M_Message->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    M_Message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    L_Message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Btn_StopWait = createButton(P_Message, QStringLiteral("Btn_StopWait"));
    Btn_Copy = createButton(P_Message, QStringLiteral("Btn_Copy"));
    auto *messageLayout = new QVBoxLayout(P_Message);
    messageLayout->setContentsMargins(4, 4, 4, 4);
    messageLayout->setSpacing(4);
    messageLayout->addWidget(L_Message);
    messageLayout->addWidget(M_Message, 1);
    auto *stopRow = new QHBoxLayout;
    stopRow->addWidget(Btn_Copy);
    stopRow->addStretch(1);
    stopRow->addWidget(Btn_StopWait);
    messageLayout->addLayout(stopRow);
    Btn_StopWait->setVisible(false);

    P_Button = new QFrame(this);
    P_Button->setObjectName(QStringLiteral("P_Button"));
    P_Button->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Btn_Update = createButton(P_Button, QStringLiteral("Btn_Update"));
    Btn_Cancel = createButton(P_Button, QStringLiteral("Btn_Cancel"));
    Btn_Back = createButton(P_Button, QStringLiteral("Btn_Back"));
    Btn_Next = createButton(P_Button, QStringLiteral("Btn_Next"));
    // Next and the update end at one edge, beside Cancel: the update stands where Next stood,
    // so a second click meant for Next meets the update, which takes none yet, never Cancel.
    auto *buttonRow = new QHBoxLayout(P_Button);
    buttonRow->setContentsMargins(8, 7, 8, 8);
    buttonRow->setSpacing(6);
    buttonRow->addWidget(Btn_Back);
    buttonRow->addStretch(1);
    buttonRow->addWidget(Btn_Update);
    buttonRow->addWidget(Btn_Next);
    buttonRow->addWidget(Btn_Cancel);
    for (QPushButton *button : {Btn_Back, Btn_Update, Btn_Next, Btn_Cancel}) {
        button->setMinimumWidth(75);
        button->setFixedHeight(25);
    }
    // Enter presses the page's default button only; a button the user tabbed to takes it
    // while it has the focus.
    for (QPushButton *button : {Btn_Ping, Btn_Back, Btn_Update, Btn_Next, Btn_Cancel, Btn_StopWait,
                                Btn_Copy})
        button->setAutoDefault(true);

    applyGeometry(this, geometry());

    connect(Btn_Ping, &QPushButton::clicked, this, &TFBootTCP::LbButton1Click);
    connect(Btn_Next, &QPushButton::clicked, this, &TFBootTCP::LbButton2Click);
    connect(Btn_Update, &QPushButton::clicked, this, &TFBootTCP::LbButton4Click);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFBootTCP::reject);
    connect(Btn_Back, &QPushButton::clicked, this, &TFBootTCP::goBack);
    connect(Btn_StopWait, &QPushButton::clicked, this, [this] { endWait(WaitEnd::Stopped); });
    connect(Btn_Copy, &QPushButton::clicked, this, &TFBootTCP::copyMessage);

    showPage(Page::Address);
    Set_Lang();
}

void TFBootTCP::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    relayout();
}

void TFBootTCP::relayout()
{
    const QSize client = layoutClientSize(this);
    applyGeometry(this, grownGeometry(geometry(), "P_Message", client - QSize(350, 233)));
    // The hint takes the width and the room down to the buttons (40 high at the bottom).
    const QRect hint = L_PingHint->geometry();
    L_PingHint->setGeometry(hint.x(), hint.y(), client.width() - 2 * hint.x(),
                            qMax(0, client.height() - 40 - 4 - hint.y()));
}

void TFBootTCP::Set_Lang()
{
    setWindowTitle(uiText(70));
    setLabelText(L_SW_Desc, uiText(70));
    setLabelText(L_IP_Address, uiText(71) + hardwareModelCode(*m_state.context.product));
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
    Btn_Back->setText(uiText(2004));
    Btn_StopWait->setText(uiText(2005));
    Btn_Copy->setText(uiText(2034));
    updateButtons();
}

void TFBootTCP::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFBootTCP::hideEvent(QHideEvent *event)
{
    // Cancel, Escape and the close box all end here: the check stops at once, and an updater
    // still running is left to itself.
    if (!event->spontaneous()) {
        cancelCheck();
        if (m_waiting)
            endWait(WaitEnd::Stopped);
    }
    QDialog::hideEvent(event);
}

void TFBootTCP::FormShow()
{
    if (m_resumeOnShow) {
        // Shown to wait for the updater it started: the run stays as it stands.
        m_resumeOnShow = false;
        showPage(Page::Run);
        startWait();
        M_Message->setFocus();
        return;
    }
    m_updaterEnded = false;
    // Each showing starts on page 1, which takes clicks at once.
    m_page = Page::Address;
    m_arming = false;
    m_armTimer->stop();
    showPage(Page::Address);
    QString ip1, ip2, ip3, ip4;
    const QString &last = m_state.context.settings.Last_IP_Address;
    if (!last.isEmpty() && Valid_IP(last, &ip1, &ip2, &ip3, &ip4)) {
        E_IP1->setText(ip1);
        E_IP2->setText(ip2);
        E_IP3->setText(ip3);
        E_IP4->setText(ip4);
    }
    setLabelText(L_IP_Address, uiText(71) + hardwareModelCode(*m_state.context.product));
    Esegui_Ping = false;
    m_checkedAddress.clear();
    setLabelText(LPing, QString());
    setHint(QString());
    L_Message->clear();
    M_Message->clear();
    updateButtons();
    E_IP1->setFocus();
}

void TFBootTCP::showPage(Page page)
{
    const bool changed = page != m_page;
    m_page = page;
    // The focus goes where the page's work is before the controls it may stand on go.
    switch (page) {
    case Page::Address:
        if (changed)
            (Esegui_Ping ? static_cast<QWidget *>(E_IP4) : E_IP1)->setFocus();
        break;
    case Page::Choices:
        CB_Firmware->setVisible(true);
        CB_Firmware->setFocus();
        break;
    case Page::Run:
        P_Message->setVisible(true);
        M_Message->setFocus();
        break;
    }
    const bool address = page == Page::Address;
    for (QWidget *w : std::initializer_list<QWidget *>{L_IP_Address, E_IP1, E_IP2, E_IP3, E_IP4, L_Dot1,
                                                        L_Dot2, L_Dot3, L_Ping, Btn_Ping, LPing,
                                                        L_PingHint, Btn_Next})
        w->setVisible(address);
    for (QWidget *w : std::initializer_list<QWidget *>{L_Options, CB_Firmware, CB_Read_Firm, CB_Conf,
                                                        CB_Read_Conf})
        w->setVisible(page == Page::Choices);
    P_Message->setVisible(page == Page::Run);
    Btn_Update->setVisible(!address);
    // The controls a page shows take their places in Tab's round, laid out first.
    P_Button->layout()->activate();
    setTabOrderByReadingOrder(this);
    // A page reached by a click takes no click for a double click's time.
    if (changed && page != Page::Run) {
        m_arming = true;
        m_armTimer->start(QApplication::doubleClickInterval());
    }
    updateButtons();
}

void TFBootTCP::updateButtons()
{
    if (!Btn_Ping)
        return;
    const bool address = m_page == Page::Address;
    const bool open = !m_arming;
    Btn_Ping->setEnabled(address && !isChecking() && open);
    Btn_Next->setEnabled(address && Esegui_Ping && !isChecking() && open);
    Btn_Back->setEnabled(!address && !m_waiting && open);
    // Once the updater has run, writing the device again starts from the choices.
    Btn_Update->setEnabled(m_page == Page::Choices && open);
    Btn_Update->setToolTip(m_page == Page::Run && !m_waiting ? uiText(2040) : QString());
    Btn_Cancel->setEnabled(open);
    Btn_Cancel->setText(m_updaterEnded && !m_waiting ? uiText(2033) : uiText(74));

    QPushButton *defaultButton = nullptr;
    switch (m_page) {
    case Page::Address:
        defaultButton = Esegui_Ping ? Btn_Next : Btn_Ping;
        break;
    case Page::Choices:
        defaultButton = Btn_Update;
        break;
    case Page::Run:
        break;
    }
    for (QPushButton *button : {Btn_Ping, Btn_Back, Btn_Update, Btn_Next, Btn_Cancel})
        button->setDefault(button == defaultButton);
}

void TFBootTCP::goBack()
{
    if (m_waiting)
        return;
    showPage(m_page == Page::Run ? Page::Choices : Page::Address);
}

void TFBootTCP::addressEdited()
{
    // The device found was found at the old address: an update must not go elsewhere.
    if (Esegui_Ping) {
        Esegui_Ping = false;
        m_checkedAddress.clear();
        setLabelText(LPing, QString());
        setHint(QString());
        updateButtons();
    }
}

void TFBootTCP::setHint(const QString &text)
{
    // The hint keeps its place and room; a long reason grows the dialog rather than be cut.
    L_PingHint->setText(text);
    relayout();
    if (text.isEmpty())
        return;
    const int needed = L_PingHint->heightForWidth(L_PingHint->width());
    if (needed > L_PingHint->height()) {
        resize(width(), height() + needed - L_PingHint->height());
        relayout();
    }
}

void TFBootTCP::setAddressReadOnly(bool readOnly)
{
    for (QLineEdit *edit : {E_IP1, E_IP2, E_IP3, E_IP4})
        edit->setReadOnly(readOnly);
}

void TFBootTCP::copyMessage()
{
    QApplication::clipboard()->setText(L_Message->text() + QLatin1Char('\n')
                                       + M_Message->toPlainText());
}

void TFBootTCP::setResult(const QString &text, const QColor &colour)
{
    QPalette palette = LPing->palette();
    palette.setColor(QPalette::WindowText, colour);
    LPing->setPalette(palette);
    setLabelText(LPing, text);
}

void TFBootTCP::LbButton1Click()
{
    if (isChecking() || m_page != Page::Address)
        return;
    Esegui_Ping = false;
    m_checkedAddress.clear();
    setLabelText(LPing, QString());
    setHint(QString());

    const QStringList octets{E_IP1->text(), E_IP2->text(), E_IP3->text(), E_IP4->text()};
    m_probe = m_seams.probeFactory();
    m_check = std::make_unique<ReachabilityCheck>(
        *m_probe, m_seams.clock ? m_seams.clock : ReachabilityCheck::steadyClock());
    // Ping goes out of use while the check runs: the focus stays in the address, never
    // passing on to Cancel.
    m_focusBeforeCheck = focusWidget();
    if (m_focusBeforeCheck == Btn_Ping || !m_focusBeforeCheck)
        E_IP4->setFocus();
    const CheckState state = m_check->start(octets);
    if (state != CheckState::Running) {
        endCheck(state);
        return;
    }
    m_checkedAddress = dottedAddress(*deviceAddress(octets));
    // The address may not change under the check; Cancel and the close box stay for leaving.
    setAddressReadOnly(true);
    updateButtons();
    m_shownCheckSeconds = -1;
    showCheckCount();
    m_checkTimer->start();
}

void TFBootTCP::showCheckCount()
{
    const qint64 seconds = m_check ? m_check->elapsedMs() / 1000 : 0;
    if (seconds == m_shownCheckSeconds)
        return;
    m_shownCheckSeconds = seconds;
    setResult(uiText(2030).arg(m_checkedAddress).arg(seconds), palette().color(QPalette::WindowText));
}

void TFBootTCP::checkStep()
{
    if (!m_check)
        return;
    const CheckState state = m_check->step();
    if (state != CheckState::Running) {
        endCheck(state);
        return;
    }
    showCheckCount();
    if (m_seams.idle)
        m_seams.idle();
}

void TFBootTCP::endCheck(CheckState state)
{
    m_checkTimer->stop();
    const QString reason = m_check ? m_check->errorString() : QString();
    m_check.reset();
    m_probe.reset();
    setAddressReadOnly(false);

    switch (state) {
    case CheckState::Found:
        Esegui_Ping = true;
        setResult(uiText(82), foundColour);
        break;
    case CheckState::NotFound:
        setResult(uiText(83), notFoundColour);
        setHint(uiText(2031).arg(m_checkedAddress));
        break;
    case CheckState::InvalidAddress:
        setResult(uiText(84), notFoundColour);
        break;
    case CheckState::Idle:
    case CheckState::Running:
    case CheckState::Failed: {
        // The address is sound: the system's reason tells why nothing reached it ("Network
        // is unreachable"), too long for the line beside the button.
        setLabelText(LPing, QString());
        const auto address = deviceAddress({E_IP1->text(), E_IP2->text(), E_IP3->text(),
                                            E_IP4->text()});
        setHint(reason + QLatin1Char('\n')
                + uiText(2032).arg(address ? dottedAddress(*address) : m_checkedAddress));
        break;
    }
    }
    if (!Esegui_Ping)
        m_checkedAddress.clear();
    updateButtons();
    // Found: Enter goes on to the choices. Otherwise the focus goes back where it was.
    if (Esegui_Ping)
        Btn_Next->setFocus();
    else if (m_focusBeforeCheck == Btn_Ping)
        Btn_Ping->setFocus();
    m_focusBeforeCheck = nullptr;
}

void TFBootTCP::cancelCheck()
{
    if (!isChecking())
        return;
    m_checkTimer->stop();
    m_check.reset();
    m_probe.reset();
    m_checkedAddress.clear();
    m_focusBeforeCheck = nullptr;
    setAddressReadOnly(false);
    setLabelText(LPing, QString());
    updateButtons();
}

void TFBootTCP::LbButton2Click()
{
    if (!Esegui_Ping) {
        MessageBoxes::showError(this, uiText(85));
        return;
    }
    if (m_arming || m_page != Page::Address)
        return;
    showPage(Page::Choices);
    m_state.context.settings.Last_IP_Address = m_checkedAddress;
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

QString TFBootTCP::bankFilesText() const
{
    return uiText(2014).arg(QDir::toNativeSeparators(m_binFolder));
}

void TFBootTCP::LbButton4Click()
{
    if (!Esegui_Ping) {
        MessageBoxes::showError(this, uiText(85));
        return;
    }
    // Only the choices start the updater: a click that lands here as the page appears, or
    // after a run, writes nothing.
    if (m_waiting || m_arming || m_page != Page::Choices)
        return;
    const UpdateRequest request =
        openConfigurationUpdate(*m_state.context.product, m_state.context.workspace,
                                m_state.configuration, m_checkedAddress, choices());
    m_binFolder = request.projectDir + QStringLiteral("/bin");
    const UpdaterInfo *updater = &m_state.context.product->updater;
    m_program = updater ? QLatin1String(updater->program) : QString();
    const auto cannotStart = [this](const QString &why) {
        showMessage(MessageKind::Error, uiText(2012), why + QLatin1Char('\n') + bankFilesText());
        updateButtons();
    };

    // The firmware images are named before anything starts: an updater handed one that is
    // not there would fail only at the device.
    QString error;
    QStringList missing;
    if (!missingFirmwareImages(request, &missing, &error)) {
        showPage(Page::Run);
        cannotStart(error);
        return;
    }
    if (!missing.isEmpty()) {
        QStringList lines;
        for (const QString &image : missing)
            lines.append(uiText(2038).arg(QDir::toNativeSeparators(image)));
        lines.append(uiText(2039).arg(QDir::toNativeSeparators(request.masterDir)));
        showPage(Page::Run);
        cannotStart(lines.join(QLatin1Char('\n')));
        return;
    }

    // Held for as long as the updater is waited for: the job file and the bank files it reads
    // must not change under it. An open dialog that runs nothing holds nothing.
    m_lock = std::make_unique<UpdateLock>();
    if (!m_lock->lock(*request.product, request.exeDir, m_binFolder, &error,
                      UpdateLock::Wording::Window)) {
        const qint64 holder = m_lock->holder();
        m_lock.reset();
        showPage(Page::Run);
        // The updater this window started and left running holds them: it is named, and
        // waited for where the user wishes.
        if (ownUpdaterHolds(holder)) {
            if (!offerToWaitForOwnUpdater(this))
                cannotStart(ownUpdaterHoldsText());
            return;
        }
        cannotStart(error);
        return;
    }
    UpdaterStart start;
    if (!prepareUpdate(request, &start, &error)) {
        m_lock.reset();
        showPage(Page::Run);
        cannotStart(error);
        return;
    }
    map_type_ModMSnmp = start.mapType;
    m_program = QFileInfo(start.program).fileName();
    m_output = std::make_unique<ProgramOutputFile>();
    // The updater inherits the locks: they stay held until it ends, even when we stop waiting.
    m_run = startProgramUnwaited(start.program, start.arguments, m_output->descriptor(),
                                 m_lock->descriptors(), start.workingDirectory);
    m_runsUnwaited = false;
    showPage(Page::Run);
    if (m_run.pid == 0) {
        m_output.reset();
        m_lock.reset();
        cannotStart(m_run.error);
        return;
    }
    startWait();
}

void TFBootTCP::startWait()
{
    m_waiting = true;
    m_runsUnwaited = false;
    m_elapsed.start();
    Btn_StopWait->setVisible(true);
    updateButtons();
    showWaiting();
    m_waitTimer->start();
}

void TFBootTCP::reject()
{
    if (m_waiting) {
        // Keep waiting is the safe answer, and the one Enter gives: the outcome of an update
        // that is writing the device is not dropped by a key.
        const MessageBoxes::Answer answer = MessageBoxes::ask(
            this, uiText(2035).arg(m_program),
            {.warning = true, .onEnter = MessageBoxes::Answer::Yes});
        if (answer != MessageBoxes::Answer::No || !m_waiting)
            return;
        endWait(WaitEnd::Stopped);
    }
    QDialog::reject();
}

bool TFBootTCP::ownUpdaterRuns()
{
    if (!m_runsUnwaited || m_waiting)
        return false;
    if (programHasEnded(&m_run)) {
        m_runsUnwaited = false;
        return false;
    }
    return true;
}

bool TFBootTCP::ownUpdaterHolds(qint64 holder)
{
    return holder == QCoreApplication::applicationPid() && ownUpdaterRuns();
}

QString TFBootTCP::ownUpdaterHoldsText() const
{
    return uiText(2037).arg(m_program).arg(m_run.pid);
}

bool TFBootTCP::offerToWaitForOwnUpdater(QWidget *parent)
{
    // Waiting holds nothing and writes nothing: yes is the answer Enter gives.
    const MessageBoxes::Answer answer =
        MessageBoxes::ask(parent, uiText(2036).arg(m_program).arg(m_run.pid),
                          {.onEnter = MessageBoxes::Answer::Yes});
    if (answer != MessageBoxes::Answer::Yes || !ownUpdaterRuns())
        return false;
    if (isVisible()) {
        showPage(Page::Run);
        startWait();
    } else {
        m_resumeOnShow = true;
        exec();
    }
    return true;
}

void TFBootTCP::showWaiting()
{
    const qint64 seconds = m_elapsed.elapsed() / 1000;
    showMessage(MessageKind::Information,
                uiText(2006).arg(m_program).arg(seconds).arg(m_waitLimit.count() / 1000),
                bankFilesText());
}

void TFBootTCP::waitStep()
{
    if (!m_waiting)
        return;
    if (programHasEnded(&m_run))
        endWait(WaitEnd::Ended);
    else if (m_elapsed.elapsed() >= m_waitLimit.count())
        endWait(WaitEnd::Limit);
    else
        showWaiting();
}

void TFBootTCP::endWait(WaitEnd end)
{
    m_waitTimer->stop();
    m_waiting = false;
    m_updaterEnded = true;
    // An updater that runs on keeps what it inherited; this dialog holds nothing once it no
    // longer waits. What it prints goes on into the output file, read again if it is waited
    // for once more.
    m_lock.reset();
    m_runsUnwaited = end != WaitEnd::Ended;
    const QString output = m_output ? m_output->tail(outputShownBytes).trimmed() : QString();
    if (!m_runsUnwaited)
        m_output.reset();
    // Stop Waiting goes: the focus stays in the panel rather than pass on to Cancel.
    if (Btn_StopWait->hasFocus())
        M_Message->setFocus();
    Btn_StopWait->setVisible(false);
    updateButtons();

    MessageKind kind = MessageKind::Warning;
    QString headline;
    switch (end) {
    case WaitEnd::Stopped:
        headline = uiText(2013).arg(m_program).arg(m_elapsed.elapsed() / 1000);
        break;
    case WaitEnd::Limit:
        m_run.outcome = ProgramOutcome::TimedOut;
        headline = uiText(2009).arg(m_program).arg(m_waitLimit.count() / 1000.0);
        break;
    case WaitEnd::Ended:
        switch (m_run.outcome) {
        case ProgramOutcome::Exited:
            kind = m_run.exitStatus == 0 ? MessageKind::Positive : MessageKind::Error;
            headline = m_run.exitStatus == 0
                           ? uiText(2007).arg(m_program)
                           : uiText(2008).arg(m_program).arg(m_run.exitStatus);
            break;
        case ProgramOutcome::Signalled:
            kind = MessageKind::Error;
            headline = uiText(2010).arg(m_program).arg(m_run.signal).arg(
                QString::fromLocal8Bit(::strsignal(m_run.signal)));
            break;
        case ProgramOutcome::EndedUnseen:
        case ProgramOutcome::TimedOut:
        case ProgramOutcome::NotStarted:
            headline = uiText(2011).arg(m_program);
            break;
        }
        break;
    }
    QString details = bankFilesText();
    if (!output.isEmpty())
        details += QLatin1Char('\n') + uiText(2015).arg(m_program) + QLatin1Char('\n') + output;
    showMessage(kind, headline, details);
}

void TFBootTCP::showMessage(MessageKind kind, const QString &headlineText, const QString &details)
{
    // Dark text on a light tint, whatever the desktop's theme: the panel sets every colour it
    // shows.
    MessageColours colours;
    switch (kind) {
    case MessageKind::Information:
        colours = {QColor(0xd1, 0xec, 0xf1), QColor(0x3d, 0x8e, 0xb9), QColor(0x0c, 0x3c, 0x4e)};
        break;
    case MessageKind::Positive:
        colours = {QColor(0xd4, 0xed, 0xda), QColor(0x27, 0xae, 0x60), QColor(0x15, 0x47, 0x24)};
        break;
    case MessageKind::Warning:
        colours = {QColor(0xff, 0xf3, 0xcd), QColor(0xf6, 0x74, 0x00), QColor(0x5c, 0x40, 0x04)};
        break;
    case MessageKind::Error:
        colours = {QColor(0xf8, 0xd7, 0xda), QColor(0xda, 0x44, 0x53), QColor(0x72, 0x1c, 0x24)};
        break;
    }
    QPalette panel = P_Message->palette();
    panel.setColor(QPalette::Window, colours.background);
    panel.setColor(QPalette::WindowText, colours.border);
    P_Message->setPalette(panel);
    QPalette text = M_Message->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        text.setColor(group, QPalette::Base, colours.background);
        text.setColor(group, QPalette::Text, colours.text);
        text.setColor(group, QPalette::Highlight, colours.text);
        text.setColor(group, QPalette::HighlightedText, colours.background);
    }
    M_Message->setPalette(text);

    QPalette headline = L_Message->palette();
    headline.setColor(QPalette::WindowText, colours.text);
    L_Message->setPalette(headline);
    L_Message->setText(headlineText);
    // The count of seconds changes the headline only: a selection in the details stays.
    if (M_Message->toPlainText() != details) {
        M_Message->setPlainText(details);
        // What the updater printed last tells most why it failed.
        M_Message->moveCursor(QTextCursor::End);
        M_Message->ensureCursorVisible();
    }
}
