#include "TFTessalineFirmWare.h"

#include "TFAbout.h"
#include "TFNew_Project.h"
#include "TFOpenConf.h"
#include "TFSoftOptions.h"

#include "shared/Errors.h"
#include "shared/Geometry.h"
#include "shared/LabelActions.h"
#include "shared/MessageBoxes.h"
#include "shared/ProductTable.h"
#include "shared/SnmpButtonState.h"
#include "SoftOptions.h"
#include "shared/ULanguage.h"
#include "VersionCheck.h"
#include "WebBrowser.h"
#include "WebSettings.h"
#include "shared/WindowLook.h"
#include "shared/Workspace.h"
#include "shared/FileDialogs.h"
#include "shared/XmlFile.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>

const char *const projectNotValidText = "Error! Project not Valid";

// What a button of the window is: a picture at the top right with a tip, or a step with
// a caption.
enum class ButtonKind { Picture, Step };

struct TFTessalineFirmWare::ButtonRow
{
    QPushButton *TFTessalineFirmWare::*button;
    const char *name; // the product table places the button by this name
    ButtonKind kind;
    // Else it acts whether or not a configuration is open.
    bool needsConfiguration;
    void (*operation)(TFTessalineFirmWare &window, const ShellParts &parts);
    QStyle::StandardPixmap picture;
    int text; // UI text of a step's caption or of a picture's tip; -1: its caption is fixed
};

// In the order the buttons are created, which is the order the keyboard focus takes.
const QList<TFTessalineFirmWare::ButtonRow> &TFTessalineFirmWare::buttonRows()
{
    using W = TFTessalineFirmWare;
    using P = ShellParts;
    constexpr ButtonKind picture = ButtonKind::Picture;
    constexpr ButtonKind step = ButtonKind::Step;
    constexpr QStyle::StandardPixmap editor = QStyle::SP_FileDialogDetailedView;
    constexpr QStyle::StandardPixmap file = QStyle::SP_DialogSaveButton;
    static const QList<ButtonRow> rows = {
        {&W::Btn_Info, "Btn_Info", picture, false,
         [](W &w, const P &p) { w.showDialog(p.FAbout.get()); }, QStyle::SP_MessageBoxInformation,
         12},
        {&W::Btn_Opz, "Btn_Opz", picture, false,
         [](W &w, const P &p) {
             const bool accepted = w.showDialog(p.FSoftOptions.get());
             if (accepted) {
                 w.Save_Setting();
                 w.updateTimerState();
             }
         },
         QStyle::SP_FileDialogContentsView, 13},
        {&W::Btn_Close, "Btn_Close", picture, false, [](W &w, const P &) { w.close(); },
         QStyle::SP_DialogCloseButton, 14},
        {&W::Btn_New, "Btn_New", step, false, [](W &w, const P &) { w.Create_New_Project(); },
         QStyle::SP_FileIcon, 17},
        {&W::Btn_Open, "Btn_Open", step, false, [](W &w, const P &) { w.Open_Project(); },
         QStyle::SP_DialogOpenButton, 18},
        {&W::Btn_Prm_Gen, "Btn_Prm_Gen", step, true,
         [](W &w, const P &p) {
             w.showDialog(p.FParGen->dialog());
             w.checkSnmpButtons();
         },
         QStyle::SP_ComputerIcon, 19},
        {&W::Btn_CreateBin, "Btn_CreateBin", step, true, [](W &w, const P &) { w.Update_Device(); },
         QStyle::SP_ArrowUp, 20},
        {&W::Btn_PROFINET_XML, "Btn_PROFINET_XML", step, true,
         [](W &w, const P &) { w.PROFINET_XML(); }, file, 21},
        {&W::Btn_PROFIBUS_GSD, "Btn_PROFIBUS_GSD", step, true,
         [](W &w, const P &p) {
             if (p.Create_GSD_File)
                 p.Create_GSD_File(&w);
         },
         file, 37},
        {&W::Btn_CAN_Rec_Frame, "Btn_CAN_Rec_Frame", step, true,
         [](W &w, const P &p) { w.showDialog(p.FCAN_Rec_Frames->dialog()); }, editor, 22},
        {&W::Btn_CAN_Rec_Info, "Btn_CAN_Rec_Info", step, true,
         [](W &w, const P &p) { w.showDialog(p.F_Rec_Info->dialog()); }, editor, 24},
        {&W::Btn_CAN_Send_Frame, "Btn_CAN_Send_Frame", step, true,
         [](W &w, const P &p) { w.showDialog(p.FCAN_Send_Frame->dialog()); }, editor, 23},
        {&W::Btn_CAN_Send_Info, "Btn_CAN_Send_Info", step, true,
         [](W &w, const P &p) { w.showDialog(p.F_Sen_Info->dialog()); }, editor, 25},
        {&W::Btn_DNet_Net, "Btn_DNet_Net", step, true,
         [](W &w, const P &p) { w.showDialog(p.FDNet->dialog()); }, editor, 26},
        {&W::Btn_DNet_Offset, "Btn_DNet_Offset", step, true,
         [](W &w, const P &p) { w.showDialog(p.FDefOffset->dialog()); }, editor, 27},
        {&W::Btn_ModM_SetAccess, "Btn_ModM_SetAccess", step, true,
         [](W &w, const P &p) {
             w.showDialog(pollsOverModbusTcp(*w.m_state.context.product)
                              ? p.FModbus_TCP_Master_Set_Access->dialog()
                              : p.FSetAccess->dialog());
         },
         editor, 28},
        {&W::Btn_J1939_Rec_Frame, "Btn_J1939_Rec_Frame", step, true,
         [](W &w, const P &p) { w.showDialog(p.FReceiveJ1939->dialog()); }, editor, 29},
        {&W::Btn_J1939_Send_Frame, "Btn_J1939_Send_Frame", step, true,
         [](W &w, const P &p) { w.showDialog(p.FTransmitJ1939->dialog()); }, editor, 30},
        {&W::Btn_NMEA_Rec_Frame, "Btn_NMEA_Rec_Frame", step, true,
         [](W &w, const P &p) { w.showDialog(p.FReceiveNMEA->dialog()); }, editor, 31},
        {&W::Btn_NMEA_Send_Frame, "Btn_NMEA_Send_Frame", step, true,
         [](W &w, const P &p) { w.showDialog(p.FTransmitNMEA->dialog()); }, editor, 32},
        {&W::Btn_SDO_Server_CANopen, "Btn_SDO_Server_CANopen", step, true,
         [](W &w, const P &p) { w.showDialog(p.FSet_SDO_Server_Access->dialog()); }, editor, 33},
        {&W::Btn_SDO_Client_CANopen, "Btn_SDO_Client_CANopen", step, true,
         [](W &w, const P &p) { w.showDialog(p.FSet_SDO_Client_Access->dialog()); }, editor, 34},
        {&W::Btn_PDO_CANopen, "Btn_PDO_CANopen", step, true,
         [](W &w, const P &p) { w.showDialog(p.FSet_PDO_Access->dialog()); }, editor, 35},
        {&W::Btn_NodeGuard_CANopen, "Btn_NodeGuard_CANopen", step, true,
         [](W &w, const P &p) { w.showDialog(p.FNodeGuard->dialog()); }, editor, -1},
        {&W::Btn_ReStart_Devices_CANopen, "Btn_ReStart_Devices_CANopen", step, true,
         [](W &w, const P &p) { w.showDialog(p.FReStart_Devices->dialog()); }, editor, -1},
        {&W::Btn_CANopen_EDS, "Btn_CANopen_EDS", step, true,
         [](W &w, const P &) { w.Build_EDS_File(); }, file, 899},
        {&W::Btn_MBus, "Btn_MBus", step, true,
         [](W &w, const P &p) { w.showDialog(p.FMeter_Bus->dialog()); }, editor, 36},
        {&W::Btn_DMX_Default, "Btn_DMX_Default", step, true,
         [](W &w, const P &p) { w.showDialog(p.FDMXDefVal->dialog()); }, editor, 940},
        {&W::Btn_SNMP_Trap, "Btn_SNMP_Trap", step, true,
         [](W &w, const P &p) { w.showDialog(p.FSNMP_Trap_Access->dialog()); }, editor, 961},
        {&W::Btn_SNMP_MIB, "Btn_SNMP_MIB", step, true,
         [](W &w, const P &p) {
             if (p.Create_MIB_File)
                 p.Create_MIB_File(&w);
         },
         file, 962},
        {&W::Btn_ScanDecode, "Btn_ScanDecode", step, true,
         [](W &w, const P &p) {
             if (!p.Scan_Decode)
                 return;
             // Yes only opens the scan window, which asks again before it writes the network;
             // the question names what is there, and Enter leaves it alone.
             const QString &network = w.m_state.configuration.File_M_Bus;
             if (!network.isEmpty() && QFileInfo(network).exists()) {
                 const std::optional<int> meters = childElementCount(network, u"Nodo");
                 const QString question =
                     uiText(973) + QStringLiteral("\n\n") +
                     uiText(2082).arg(QFileInfo(network).absoluteFilePath(),
                                      meters ? QString::number(*meters) : QStringLiteral("?"));
                 if (MessageBoxes::ask(&w, question, {.warning = true}) != MessageBoxes::Answer::Yes)
                     return;
             }
             p.Scan_Decode(&w);
         },
         editor, 972},
    };
    return rows;
}

TFTessalineFirmWare::TFTessalineFirmWare(const QString &exeDir, const ProductInfo &product,
                                         QWidget *parent)
    : QWidget(parent)
{
    FormCreate(exeDir, product);
}

void TFTessalineFirmWare::setPartsSource(std::function<void()> makeParts)
{
    m_partsSource = std::move(makeParts);
}

void TFTessalineFirmWare::ensureParts() const
{
    // The source makes the parts once; asked again while it does, it does nothing.
    if (!m_parts && m_partsSource)
        m_partsSource();
}

void TFTessalineFirmWare::setParts(ShellParts parts)
{
    m_parts.emplace(std::move(parts));
    // Options changes the texts of every window through this one and opens the advanced
    // functions.
    if (TFSoftOptions *options = m_parts->FSoftOptions.get())
        options->setShellWindows(this, m_parts->FAdvanceFunctions->dialog());
}

void TFTessalineFirmWare::FormCreate(const QString &exeDir, const ProductInfo &product)
{
    setObjectName(QStringLiteral("FTessalineFirmWare"));
    // A fixed window with the system menu and the close box only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    m_state.context.product = &product;
    installUiTexts(QStringList());
    createControls();
    applyLayout();
    centreOnScreen();

    // As every command starts; the window says nothing of a settings or language file it
    // could not read, and starts with the defaults.
    const WorkspaceStart start = startWorkspace(exeDir, product, WorkspaceFolders::Create);
    m_state.context = start.context;
    if (start.settingsFromFile)
        m_settingsOnDisk = m_state.context.settings;
    m_state.configuration = reopenedConfiguration(m_state.context);
    Timer_Update = new QTimer(this);
    Timer_Update->setObjectName(QStringLiteral("Timer_Update"));
    Timer_Update->setInterval(60000);
    connect(Timer_Update, &QTimer::timeout, this, &TFTessalineFirmWare::Timer_UpdateTimer);
    updateTimerState();

    setWindowTitle(QString::fromLatin1(product.mainTitle));
    setLabelText(L_SW_Code, QString::fromLatin1(product.swCode));
    setLabelText(L_SW_Desc, QString::fromLatin1(product.swDesc));

    Set_Lang();
}

void TFTessalineFirmWare::createControls()
{
    applyWindowLook(this);
    const TitlePanel title = createTitlePanel(this, *m_state.context.product, 24);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;

    QFont bold = font();
    bold.setBold(true);
    QPalette grey = palette();
    grey.setColor(QPalette::WindowText, captionGreyColour());
    // The frame around the configuration's name and the line under the buttons.
    QPalette line = palette();
    line.setColor(QPalette::WindowText, QColor(192, 192, 192));
    line.setColor(QPalette::Window, QColor(192, 192, 192));

    L_Begin = createLabel(this, QStringLiteral("L_Begin"));
    L_Begin->setFont(bold);
    L_Begin->setPalette(grey);

    Shape2 = new QFrame(this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setFrameStyle(QFrame::Box | QFrame::Plain);
    Shape2->setLineWidth(1);
    Shape2->setPalette(line);
    L_Name_Conf = createLabel(this, QStringLiteral("L_Name_Conf"));
    L_Name_Conf_L2 = createLabel(this, QStringLiteral("L_Name_Conf_L2"));

    for (int k = 1; k <= 10; ++k) {
        QLabel *label = createLabel(this, QStringLiteral("L_Step_%1").arg(k));
        label->setFont(bold);
        label->setPalette(grey);
        // Sized in the font it is drawn in (steps without a UI text keep this size).
        setLabelText(label, QStringLiteral("Step %1").arg(k));
        m_stepLabels.append(label);
    }

    L_Korvan = createLabel(this, QStringLiteral("L_Korvan"));
    L_Korvan->setFont(bold);
    L_Korvan->setPalette(grey);
    L_Korvan->setCursor(Qt::PointingHandCursor);
    setLabelText(L_Korvan, makerWebAddressText());
    onClick(L_Korvan, [this] { L_KorvanClick(); });

    LL_Update = createLabel(this, QStringLiteral("LL_Update"));
    LL_Update->setCursor(Qt::PointingHandCursor);
    connect(LL_Update, &QLabel::linkActivated, this, &TFTessalineFirmWare::LL_UpdateLinkClick);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setAutoFillBackground(true);
    Shape1->setPalette(line);

    for (const ButtonRow &row : buttonRows()) {
        QPushButton *b = createButton(this, QLatin1String(row.name));
        b->setIcon(standardIcon(row.picture));
        if (row.kind == ButtonKind::Picture)
            b->setIconSize(QSize(32, 32));
        else
            setButtonCaption(b, ButtonCaption::Left);
        connect(b, &QPushButton::clicked, this, [this, b] { Btn_SNMP_MIB_Click(b); });
        this->*row.button = b;
    }
    // Captions that have no UI text keep these.
    Btn_NodeGuard_CANopen->setText(QStringLiteral("Set Node Guarding"));
    Btn_ReStart_Devices_CANopen->setText(QStringLiteral("ReStart Devices"));
}

void TFTessalineFirmWare::applyLayout()
{
    const MainWindowLayout layout = mainWindowLayout(*m_state.context.product);
    const auto place = [](QWidget *widget, const ControlPlacement &c) {
        if (c.geometry.width() > 0 && c.geometry.height() > 0)
            widget->setGeometry(c.geometry);
        else
            widget->move(c.geometry.topLeft());
        widget->setVisible(c.visible);
    };
    for (const ButtonRow &row : buttonRows()) {
        QPushButton *button = this->*row.button;
        if (const ControlPlacement *c = layout.find(QLatin1String(row.name)))
            place(button, *c);
        else
            button->hide();
    }
    for (const ControlPlacement &c : layout.controls) {
        auto *widget = findChild<QWidget *>(c.name, Qt::FindDirectChildrenOnly);
        if (widget && !qobject_cast<QPushButton *>(widget))
            place(widget, c);
    }
    setFixedClientSize(this, layout.clientSize.width(), layout.clientSize.height());
    // The maker's address is a setting; a longer one than the window was drawn for
    // moves left instead of running past the edge.
    const int overflow = L_Korvan->x() + L_Korvan->width() - (layout.clientSize.width() - 8);
    if (overflow > 0)
        L_Korvan->move(L_Korvan->x() - overflow, L_Korvan->y());
}

void TFTessalineFirmWare::centreOnScreen()
{
    const QScreen *screen = this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // A screen lower than the window keeps the title bar in reach.
    move(qMax(area.left(), area.center().x() - width() / 2),
         qMax(area.top(), area.center().y() - height() / 2));
}

void TFTessalineFirmWare::updateTimerState()
{
    if (!updateTimerShouldRun(m_state.context.settings))
        Timer_Update->stop();
    else if (!Timer_Update->isActive())
        Timer_Update->start();
}

void TFTessalineFirmWare::Timer_UpdateTimer()
{
    Timer_Update->stop();
    // A check that the options dialog runs right now answers; this round is skipped.
    if (!versionCheckInProgress()) {
        const ProductInfo &product = *m_state.context.product;
        if (checkForNewerVersion(product)) {
            setLinkText(LL_Update, downloadPageFor(product), uiText(16));
            LL_Update->show();
        } else {
            LL_Update->hide();
        }
    }
    Timer_Update->setInterval(7200000);
    Timer_Update->start();
}

void TFTessalineFirmWare::LL_UpdateLinkClick(const QString &link)
{
    WebBrowser::openPage(link);
}

void TFTessalineFirmWare::L_KorvanClick()
{
    const QString page = productPageFor(*m_state.context.product);
    if (!page.isEmpty())
        WebBrowser::openPage(page);
}

void TFTessalineFirmWare::showConfigurationLabels()
{
    if (m_state.configuration.isOpen()) {
        setLabelText(L_Name_Conf, uiText(11));
        setLabelText(L_Name_Conf_L2, m_state.configuration.Project_Name);
    } else {
        setLabelText(L_Name_Conf, uiText(9));
        setLabelText(L_Name_Conf_L2, uiText(10));
    }
}

void TFTessalineFirmWare::Set_Lang()
{
    setLabelText(L_Begin, uiText(0));
    for (int k = 1; k <= 8; ++k)
        setLabelText(m_stepLabels.at(k - 1), uiText(k));
    for (const ButtonRow &row : buttonRows()) {
        if (row.text < 0)
            continue;
        QPushButton *button = this->*row.button;
        if (row.kind == ButtonKind::Picture) {
            button->setToolTip(uiText(row.text));
            // A screen reader names a button by its caption; a picture has none.
            button->setAccessibleName(uiText(row.text));
        } else {
            button->setText(uiText(row.text));
        }
    }
    showConfigurationLabels();
}

void TFTessalineFirmWare::Change_Language()
{
    ensureParts();
    Set_Lang();
    if (!m_parts)
        return;
    const ShellParts &p = *m_parts;
    // A fixed order; About has no texts from the table.
    LangWindow *const windows[] = {
        p.FProfinetFileName->texts(),
        p.FBootTCP->texts(),
        p.FNew_Project.get(),
        p.FOpenConf.get(),
        p.FParGen->texts(),
        p.FSoftOptions.get(),
        p.FReceiveNMEA->texts(),
        p.FTransmitNMEA->texts(),
        p.FSetAccess->texts(),
        p.FCAN_Rec_Frames->texts(),
        p.FCAN_Send_Frame->texts(),
        p.F_Rec_Info->texts(),
        p.F_Sen_Info->texts(),
        p.FSet_PDO_Access->texts(),
        p.FSet_SDO_Client_Access->texts(),
        p.FSet_SDO_Server_Access->texts(),
        p.FReStart_Devices->texts(),
        p.FNodeGuard->texts(),
        p.FDefOffset->texts(),
        p.FDNet->texts(),
        p.FReceiveJ1939->texts(),
        p.FTransmitJ1939->texts(),
        p.FMeter_Bus->texts(),
        p.FNewIDNode->texts(),
        p.FAdvanceFunctions->texts(),
        p.FModbus_TCP_Master_Set_Access->texts(),
        p.FSNMP_Trap_Access->texts(),
        p.FSNMP_Trap_Access_MBus->texts(),
        p.FDMXDefVal->texts(),
        p.FInsertKeyWireless->texts(),
        p.FScanModbusStart->texts(),
        p.FModbusStartAdd_SD->texts(),
        p.FScanDecode->texts(),
    };
    for (LangWindow *window : windows) {
        if (window)
            window->Set_Lang();
    }
}

void TFTessalineFirmWare::openConfigurationNamed(const QString &name)
{
    m_state.configuration = m_state.context.configurationNamed(name);
    m_state.context.settings.lastConfiguration = name;
    showConfigurationLabels();
    // A run that ends without a close (killed, a crash, a power cut) reopens it all the same.
    Save_Setting();
    // The SNMP buttons follow the map of the configuration now open, as they do after Set
    // Communication; before the first showing, FormShow decides them.
    if (m_shownOnce)
        runGuarded(this, [this] { checkSnmpButtons(); });
}

bool TFTessalineFirmWare::Save_Setting(QWidget *owner)
{
    const ProgramSettings &settings = m_state.context.settings;
    if (m_settingsOnDisk == settings)
        return true;
    QString error;
    if (!writeSettingsFile(m_state.context.workspace, settings, &error)) {
        MessageBoxes::showError(owner ? owner : this, error);
        return false;
    }
    m_settingsOnDisk = settings;
    return true;
}

void TFTessalineFirmWare::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void TFTessalineFirmWare::FormShow()
{
    // A "ParGen.xml" that cannot be read must not stop the start: its message is
    // shown and the buttons keep their state.
    runGuarded(this, [this] { checkSnmpButtons(); });
}

void TFTessalineFirmWare::checkSnmpButtons()
{
    const SnmpButtonsCheck check =
        snmpButtonsCheck(*m_state.context.product, m_state.configuration);
    if (check.enabled)
        setSnmpButtonsEnabled(*check.enabled);
}

void TFTessalineFirmWare::closeEvent(QCloseEvent *event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TFTessalineFirmWare::FormClose()
{
    // Every change is written as it is made; this writes what another window changed
    // without saying so, and nothing when the file holds it all.
    Save_Setting();
}

void TFTessalineFirmWare::setSnmpButtonsEnabled(bool enabled)
{
    Btn_SNMP_Trap->setEnabled(enabled);
    Btn_SNMP_MIB->setEnabled(enabled);
}

int TFTessalineFirmWare::Select_Type()
{
    const SnmpButtonsCheck check =
        Select_Type_Check(*m_state.context.product, m_state.configuration);
    if (check.enabled)
        setSnmpButtonsEnabled(*check.enabled);
    return check.result;
}

int TFTessalineFirmWare::Select_Map_SNMP()
{
    const SnmpButtonsCheck check = Select_Map_SNMP_Check(m_state.configuration);
    if (check.enabled)
        setSnmpButtonsEnabled(*check.enabled);
    return check.result;
}

bool TFTessalineFirmWare::showDialog(QDialog *dialog)
{
    // A window this program does not have: its button does nothing.
    if (!dialog)
        return false;
    return dialog->exec() == QDialog::Accepted;
}

void TFTessalineFirmWare::Create_New_Project()
{
    TFNew_Project *dialog = parts().FNew_Project.get();
    if (showDialog(dialog))
        openConfigurationNamed(dialog->Name_Conf);
}

void TFTessalineFirmWare::Open_Project()
{
    TFOpenConf *dialog = parts().FOpenConf.get();
    if (!dialog || dialog->exec() != QDialog::Accepted)
        return;
    QString name = dialog->Name_Conf;
    // A folder removed since the dialog last listed it is not opened.
    if (!name.isEmpty() &&
        !QFileInfo(m_state.context.workspace.Projects_Dir + QLatin1Char('/') + name).isDir())
        name.clear();
    openConfigurationNamed(name);
}

void TFTessalineFirmWare::Update_Device()
{
    // Compile, then write the bank files; a step that fails ends the road with its
    // message, and the update dialog is not shown.
    const ShellParts &p = parts();
    // Without both steps the update dialog would offer bank files of an earlier compile.
    if (!p.Compile_Project || !p.Write_Bank_Files)
        return;
    {
        // Held while the bank files are made, not while the dialog waits for the user: the
        // dialog takes it again for as long as its updater runs.
        const std::shared_ptr<void> held = p.Lock_Update ? p.Lock_Update.get()(this) : nullptr;
        // No hold: the road ended where the hold was asked for, which said why.
        if (p.Lock_Update && !held)
            return;
        p.Compile_Project(this);
        p.Write_Bank_Files(this);
    }
    showDialog(p.FBootTCP->dialog());
}

void TFTessalineFirmWare::PROFINET_XML()
{
    if (parts().PROFINET_XML)
        parts().PROFINET_XML(this);
}

void TFTessalineFirmWare::Build_EDS_File()
{
    if (!parts().Write_EDS_File)
        return;
    const QString path = FileDialogs::getSaveFileName(
        this, QString(), m_state.configuration.Project_Dir,
        QStringLiteral("Electronic Data Sheet (*.eds)"), QString(), QStringLiteral("eds"));
    if (!path.isEmpty())
        parts().Write_EDS_File(this, path);
}

void TFTessalineFirmWare::Btn_SNMP_MIB_Click(QPushButton *sender)
{
    // Nothing is wired before the program has created every window.
    ensureParts();
    if (!m_parts)
        return;
    const QList<ButtonRow> &rows = buttonRows();
    const auto row = std::find_if(rows.cbegin(), rows.cend(),
                                  [this, sender](const ButtonRow &r) { return this->*r.button == sender; });
    if (row == rows.cend())
        return;
    runGuarded(this, [this, &row] {
        if (row->needsConfiguration && !m_state.configuration.isOpen()) {
            MessageBoxes::showError(this, QString::fromLatin1(projectNotValidText));
            return;
        }
        row->operation(*this, *m_parts);
    });
}
