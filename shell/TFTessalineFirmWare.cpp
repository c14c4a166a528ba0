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

#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

const char *const projectNotValidText = "Error! Project not Valid";

namespace {

// Texts of the step buttons by UI text number.
const std::pair<const char *, int> stepButtonTexts[] = {
    {"Btn_New", 17},
    {"Btn_Open", 18},
    {"Btn_Prm_Gen", 19},
    {"Btn_CreateBin", 20},
    {"Btn_PROFINET_XML", 21},
    {"Btn_CAN_Rec_Frame", 22},
    {"Btn_CAN_Send_Frame", 23},
    {"Btn_CAN_Rec_Info", 24},
    {"Btn_CAN_Send_Info", 25},
    {"Btn_DNet_Net", 26},
    {"Btn_DNet_Offset", 27},
    {"Btn_ModM_SetAccess", 28},
    {"Btn_J1939_Rec_Frame", 29},
    {"Btn_J1939_Send_Frame", 30},
    {"Btn_NMEA_Rec_Frame", 31},
    {"Btn_NMEA_Send_Frame", 32},
    {"Btn_SDO_Server_CANopen", 33},
    {"Btn_SDO_Client_CANopen", 34},
    {"Btn_PDO_CANopen", 35},
    {"Btn_MBus", 36},
    {"Btn_PROFIBUS_GSD", 37},
    {"Btn_CANopen_EDS", 899},
    {"Btn_DMX_Default", 940},
    {"Btn_SNMP_Trap", 961},
    {"Btn_SNMP_MIB", 962},
    {"Btn_ScanDecode", 972},
};

// Buttons that open an editor window.
const std::pair<const char *, Wired<SubsystemWindow> ShellParts::*> editorWindows[] = {
    {"Btn_CAN_Rec_Frame", &ShellParts::FCAN_Rec_Frames},
    {"Btn_CAN_Send_Frame", &ShellParts::FCAN_Send_Frame},
    {"Btn_CAN_Rec_Info", &ShellParts::F_Rec_Info},
    {"Btn_CAN_Send_Info", &ShellParts::F_Sen_Info},
    {"Btn_SNMP_Trap", &ShellParts::FSNMP_Trap_Access},
    {"Btn_DNet_Net", &ShellParts::FDNet},
    {"Btn_DNet_Offset", &ShellParts::FDefOffset},
    {"Btn_J1939_Rec_Frame", &ShellParts::FReceiveJ1939},
    {"Btn_J1939_Send_Frame", &ShellParts::FTransmitJ1939},
    {"Btn_NMEA_Rec_Frame", &ShellParts::FReceiveNMEA},
    {"Btn_NMEA_Send_Frame", &ShellParts::FTransmitNMEA},
    {"Btn_SDO_Server_CANopen", &ShellParts::FSet_SDO_Server_Access},
    {"Btn_SDO_Client_CANopen", &ShellParts::FSet_SDO_Client_Access},
    {"Btn_PDO_CANopen", &ShellParts::FSet_PDO_Access},
    {"Btn_ReStart_Devices_CANopen", &ShellParts::FReStart_Devices},
    {"Btn_NodeGuard_CANopen", &ShellParts::FNodeGuard},
    {"Btn_MBus", &ShellParts::FMeter_Bus},
    {"Btn_DMX_Default", &ShellParts::FDMXDefVal},
};

// Buttons that act whether or not a configuration is open.
bool actsWithoutConfiguration(const QString &name)
{
    return name == QLatin1String("Btn_New") || name == QLatin1String("Btn_Open")
           || name == QLatin1String("Btn_Close") || name == QLatin1String("Btn_Info")
           || name == QLatin1String("Btn_Opz");
}

// The buttons with a picture and no caption, at the top right.
const std::pair<const char *, QStyle::StandardPixmap> pictureButtons[] = {
    {"Btn_Info", QStyle::SP_MessageBoxInformation},
    {"Btn_Opz", QStyle::SP_FileDialogContentsView},
    {"Btn_Close", QStyle::SP_DialogCloseButton},
};

// Every step button, whether or not this product type shows it.
QStringList stepButtonNames()
{
    QStringList names = allStepButtonNames();
    names.append(QStringLiteral("Btn_ScanDecode"));
    return names;
}

QStyle::StandardPixmap stepButtonIcon(const QString &name)
{
    if (name == QLatin1String("Btn_New"))
        return QStyle::SP_FileIcon;
    if (name == QLatin1String("Btn_Open"))
        return QStyle::SP_DialogOpenButton;
    if (name == QLatin1String("Btn_CreateBin"))
        return QStyle::SP_ArrowUp;
    if (name == QLatin1String("Btn_Prm_Gen"))
        return QStyle::SP_ComputerIcon;
    if (name.contains(QLatin1String("XML")) || name.contains(QLatin1String("GSD"))
        || name.contains(QLatin1String("EDS")) || name.contains(QLatin1String("MIB")))
        return QStyle::SP_DialogSaveButton;
    return QStyle::SP_FileDialogDetailedView;
}

} // namespace

TFTessalineFirmWare::TFTessalineFirmWare(const QString &exeDir, QWidget *parent)
    : QWidget(parent)
{
    FormCreate(exeDir);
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

void TFTessalineFirmWare::FormCreate(const QString &exeDir)
{
    setObjectName(QStringLiteral("FTessalineFirmWare"));
    // A fixed window with the system menu and the close box only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    UI_Texts.clear();
    createControls();
    applyLayout();
    centreOnScreen();

    initWorkspace(exeDir);
    readSettingsFile();
    Timer_Update = new QTimer(this);
    Timer_Update->setObjectName(QStringLiteral("Timer_Update"));
    Timer_Update->setInterval(60000);
    connect(Timer_Update, &QTimer::timeout, this, &TFTessalineFirmWare::Timer_UpdateTimer);
    updateTimerState();

    if (const ProductInfo *product = productInfo(Product_Type)) {
        Main_Title = QString::fromLatin1(product->mainTitle);
        SW_Code = QString::fromLatin1(product->swCode);
        SW_Desc = QString::fromLatin1(product->swDesc);
    }
    setWindowTitle(Main_Title);
    setLabelText(L_SW_Code, SW_Code);
    setLabelText(L_SW_Desc, SW_Desc);

    Load_Language();
    reopenLastConfiguration();
    Set_Lang();
    Set_Files();
    setButtonPictures();
}

void TFTessalineFirmWare::setButtonPictures()
{
    for (const auto &[name, icon] : pictureButtons)
        m_buttons.value(QLatin1String(name))->setIcon(standardIcon(icon));
    for (const QString &name : stepButtonNames())
        m_buttons.value(name)->setIcon(standardIcon(stepButtonIcon(name)));
}

void TFTessalineFirmWare::createControls()
{
    applyWindowLook(this);
    const TitlePanel title = createTitlePanel(this, 24);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;

    QFont bold = font();
    bold.setBold(true);
    QPalette grey = palette();
    grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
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

    for (const auto &[name, icon] : pictureButtons) {
        QPushButton *b = createButton(this, QLatin1String(name));
        b->setIconSize(QSize(32, 32));
        m_buttons.insert(QLatin1String(name), b);
    }

    for (const QString &name : stepButtonNames()) {
        QPushButton *b = createButton(this, name);
        setButtonCaption(b, ButtonCaption::Left);
        m_buttons.insert(name, b);
    }
    // Captions that have no UI text keep these.
    m_buttons.value(QStringLiteral("Btn_NodeGuard_CANopen"))->setText(QStringLiteral("Set Node Guarding"));
    m_buttons.value(QStringLiteral("Btn_ReStart_Devices_CANopen"))->setText(QStringLiteral("ReStart Devices"));

    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        const QString name = it.key();
        connect(it.value(), &QPushButton::clicked, this, [this, name] { Btn_SNMP_MIB_Click(name); });
    }
}

void TFTessalineFirmWare::applyLayout()
{
    const MainWindowLayout layout = mainWindowLayout(Product_Type);
    for (const ControlPlacement &c : layout.controls) {
        auto *widget = findChild<QWidget *>(c.name);
        if (!widget)
            continue;
        if (c.geometry.width() > 0 && c.geometry.height() > 0)
            widget->setGeometry(c.geometry);
        else
            widget->move(c.geometry.topLeft());
        widget->setVisible(c.visible);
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

QPushButton *TFTessalineFirmWare::button(const QString &objectName) const
{
    return m_buttons.value(objectName);
}

void TFTessalineFirmWare::updateTimerState()
{
    if (!updateTimerShouldRun())
        Timer_Update->stop();
    else if (!Timer_Update->isActive())
        Timer_Update->start();
}

void TFTessalineFirmWare::Timer_UpdateTimer()
{
    Timer_Update->stop();
    // A check that the options dialog runs right now answers; this round is skipped.
    if (!versionCheckInProgress()) {
        if (checkForNewerVersion(Product_Type)) {
            setLinkText(LL_Update, downloadPageFor(Product_Type), uiText(16));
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
    const QString page = productPageFor(Product_Type);
    if (!page.isEmpty())
        WebBrowser::openPage(page);
}

void TFTessalineFirmWare::showConfigurationLabels()
{
    if (!Project_Dir.isEmpty()) {
        setLabelText(L_Name_Conf, uiText(11));
        setLabelText(L_Name_Conf_L2, Project_Name);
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
    m_buttons.value(QStringLiteral("Btn_Info"))->setToolTip(uiText(12));
    m_buttons.value(QStringLiteral("Btn_Opz"))->setToolTip(uiText(13));
    m_buttons.value(QStringLiteral("Btn_Close"))->setToolTip(uiText(14));
    for (const auto &[name, entry] : stepButtonTexts)
        m_buttons.value(QLatin1String(name))->setText(uiText(entry));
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

void TFTessalineFirmWare::Set_Files()
{
    ::Set_Files();
}

bool TFTessalineFirmWare::Save_Setting()
{
    QString error;
    if (!writeSettingsFile(&error)) {
        MessageBoxes::showError(this, error);
        return false;
    }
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
    switch (Product_Type) {
    case 18:
    case 19:
    case 30:
    case 1018:
        Select_Type();
        break;
    case 21:
        Select_Map_SNMP();
        break;
    default:
        break;
    }
}

void TFTessalineFirmWare::closeEvent(QCloseEvent *event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TFTessalineFirmWare::FormClose()
{
    Save_Setting();
}

void TFTessalineFirmWare::setSnmpButtonsEnabled(bool enabled)
{
    m_buttons.value(QStringLiteral("Btn_SNMP_Trap"))->setEnabled(enabled);
    m_buttons.value(QStringLiteral("Btn_SNMP_MIB"))->setEnabled(enabled);
}

int TFTessalineFirmWare::Select_Type()
{
    const SnmpButtonsCheck check = Select_Type_Check();
    if (check.enabled)
        setSnmpButtonsEnabled(*check.enabled);
    return check.result;
}

int TFTessalineFirmWare::Select_Map_SNMP()
{
    const SnmpButtonsCheck check = Select_Map_SNMP_Check();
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
    if (showDialog(parts().FNew_Project.get()))
        showConfigurationLabels();
}

void TFTessalineFirmWare::Open_Project()
{
    TFOpenConf *dialog = parts().FOpenConf.get();
    if (!dialog || dialog->exec() != QDialog::Accepted)
        return;
    QString name = dialog->Name_Conf;
    // A folder removed since the dialog last listed it is not opened.
    if (!name.isEmpty() && !QFileInfo(Projects_Dir + QLatin1Char('/') + name).isDir())
        name.clear();
    openConfiguration(name);
    showConfigurationLabels();
}

void TFTessalineFirmWare::Update_Device()
{
    // Compile, then write the bank files; a step that fails ends the road with its
    // message, and the update dialog is not shown.
    const ShellParts &p = parts();
    // Without both steps the update dialog would offer bank files of an earlier compile.
    if (!p.Compile_Project || !p.Write_Bank_Files)
        return;
    p.Compile_Project(this);
    p.Write_Bank_Files(this);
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
        this, QString(), Project_Dir, QStringLiteral("Electronic Data Sheet (*.eds)"), QString(),
        QStringLiteral("eds"));
    if (!path.isEmpty())
        parts().Write_EDS_File(this, path);
}

void TFTessalineFirmWare::Btn_SNMP_MIB_Click(const QString &name)
{
    // Nothing is wired before the program has created every window.
    ensureParts();
    if (!m_parts)
        return;
    const ShellParts &p = *m_parts;
    runGuarded(this, [this, &name, &p] {
        if (name == QLatin1String("Btn_New")) {
            Create_New_Project();
            return;
        }
        if (name == QLatin1String("Btn_Open")) {
            Open_Project();
            return;
        }
        if (name == QLatin1String("Btn_Close")) {
            close();
            return;
        }
        if (name == QLatin1String("Btn_Info")) {
            showDialog(p.FAbout.get());
            return;
        }
        if (name == QLatin1String("Btn_Opz")) {
            if (showDialog(p.FSoftOptions.get())) {
                Save_Setting();
                updateTimerState();
            }
            return;
        }
        Q_ASSERT(!actsWithoutConfiguration(name));
        if (Project_Dir.isEmpty()) {
            MessageBoxes::showError(this, QString::fromLatin1(projectNotValidText));
            return;
        }
        if (name == QLatin1String("Btn_Prm_Gen")) {
            showDialog(p.FParGen->dialog());
            checkSnmpButtons();
            return;
        }
        if (name == QLatin1String("Btn_ModM_SetAccess")) {
            showDialog(Product_Type == 11 || Product_Type == 19
                           ? p.FModbus_TCP_Master_Set_Access->dialog()
                           : p.FSetAccess->dialog());
            return;
        }
        for (const auto &[buttonName, window] : editorWindows) {
            if (name == QLatin1String(buttonName)) {
                showDialog((p.*window)->dialog());
                return;
            }
        }
        if (name == QLatin1String("Btn_PROFINET_XML")) {
            PROFINET_XML();
        } else if (name == QLatin1String("Btn_PROFIBUS_GSD")) {
            if (p.Create_GSD_File)
                p.Create_GSD_File(this);
        } else if (name == QLatin1String("Btn_CANopen_EDS")) {
            Build_EDS_File();
        } else if (name == QLatin1String("Btn_SNMP_MIB")) {
            if (p.Create_MIB_File)
                p.Create_MIB_File(this);
        } else if (name == QLatin1String("Btn_ScanDecode")) {
            if (!p.Scan_Decode)
                return;
            if (!File_M_Bus.isEmpty() && QFileInfo(File_M_Bus).exists()
                && MessageBoxes::ask(this, uiText(973), true) != MessageBoxes::Answer::Yes)
                return;
            p.Scan_Decode(this);
        } else if (name == QLatin1String("Btn_CreateBin")) {
            Update_Device();
        }
    });
}
