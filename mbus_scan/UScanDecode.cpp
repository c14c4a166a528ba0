/*
 * Runs the window that scans for wired or wireless meters through a gateway and saves those found
 * to an XML configuration. Form_Style moves it through five pages: 1 holds the settings, 2 and 3
 * the running and finished wired scan, 4 and 5 the same for wireless. A start hands the settings
 * to the scanner, whose reports return as queued signals, while T_InScan polls until the scan ends
 * and picks the next page. The wireless list is shared with the scanner under its mutex; the wired
 * one is read without a lock once the scan is over. Closing mid-scan aborts it and m_leaveWatch
 * waits for its end.
 */
#include "UScanDecode.h"

#include "ScanDecodeChoices.h"
#include "ScanDecodeTexts.h"
#include "ScanResultModels.h"
#include "UInsertKeyWireless.h"
#include "UMBusScanDecode.h"
#include "UModbusStartAdd_SD.h"
#include "UScanModbusStart.h"

#include "device/DeviceAddress.h"

#include "shared/IntText.h"
#include "shared/MessageBoxes.h"
#include "shared/OctetEdits.h"
#include "shared/SharedRoutines.h"
#include "shared/ULanguage.h"
#include "shared/WindowLook.h"
#include "shared/XmlFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMutexLocker>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QTreeView>

namespace {

// The client heights include the title and the button panel, so the settings get 523 - 64 - 48 =
// 411 pixels in the wired form and 571 - 112 = 459 in the other.
constexpr int clientWidth = 760;
constexpr int wiredClientHeight = 523;
constexpr int wirelessClientHeight = 571;
constexpr int titleHeight = 64;
constexpr int buttonPanelHeight = 48;
constexpr int gridPanelHeight = 200;

// Rows of the settings panel.
constexpr int rowTop = 12;
// The longest list of rows has to fit its panel. A wired scan in the wired form has 13 rows, the
// last at 12 + 12 * 28 = 348 and ending at 370 of 411; the scan method row of the taller form
// makes it 14, ending at 398 of 459.
constexpr int rowPitch = 28;
constexpr int labelX = 16;
constexpr int subLabelX = 32;
constexpr int inputX = 176;
constexpr int listWidth = 160;
constexpr int inputHeight = 22;

// The buttons stand left to right from the first one's place.
constexpr int firstButtonX = 16;
constexpr int buttonGap = 8;

// The leave of the gateway after a close is watched this often.
constexpr int leaveWatchMsecs = 50;

// StartScan passes the rate on as text through scanBaudRate, but the parity as its index, so the
// order of the parities is part of what the scanner is told.
const QStringList baudRates = {"300", "600", "1200", "2400", "4800", "9600", "19200", "38400"};
const QStringList parities = {"NONE", "EVEN", "ODD"};
// The index goes through wirelessModeCode, so a mode added or moved here has to be matched there.
const QStringList wirelessModes = {"S", "T", "N1", "N2", "C"};
// StarScanWireless passes the index itself as the channel. The order is therefore fixed, and
// entries such as 2a at 2400 and at 4800 bps differ by position (2 and 7).
const QStringList radioChannels = {"1a @ 4800 bps", "1b @ 4800 bps", "2a @ 2400 bps",
                                   "2b @ 2400 bps", "3a @ 4800 bps", "3b @ 4800 bps",
                                   "0 @ 19200 bps", "2a @ 4800 bps", "2b @ 4800 bps"};
// The scanner gets the index, 0 or 1, and not the text.
const QStringList fixCFieldValues = {"0x5X", "0x7X"};

// The progress list draws an address found in blue and one where no meter answered in
// red, its "ID" and its mark in two columns.
class ProgressLineDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The style draws the row without its text, so selection and background look native, and the
    // text is then drawn on top in its own colour and columns.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem background(option);
        initStyleOption(&background, index);
        const QString text = background.text;
        // With the text left in, the style would draw it too and the coloured text would lie over
        // it.
        background.text.clear();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

        painter->save();
        const QRect r = option.rect;
        const int flags = Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine;
        const qsizetype bracket = text.indexOf(QLatin1Char('['));
        // The two columns need something before the bracket. A line without the mark, without a
        // bracket or with the bracket at its very start is drawn whole in blue.
        if (!text.contains(QLatin1String(notFoundMark)) || bracket < 1) {
            painter->setPen(QColor(Qt::blue));
            painter->drawText(r.adjusted(2, 0, 0, 0), flags, text);
        } else {
            painter->setPen(QColor(Qt::red));
            // The first column is 68 pixels wide and ends where the second begins, at left + 70. A
            // text such as "7 [x]" has its bracket at 2, so the first column gets "7" and the
            // second "[x]".
            painter->drawText(QRect(r.left() + 2, r.top(), 68, r.height()), flags,
                              trimBlanks(QStringView(text).left(bracket)));
            // Starting one character before the bracket is harmless when that is a blank, as the
            // trim removes it; the bracket test above keeps the start from being negative.
            painter->drawText(QRect(r.left() + 70, r.top(), r.width() - 71, r.height()), flags,
                              trimBlanks(QStringView(text).mid(bracket - 1)));
        }
        painter->restore();
    }
};

// The picture of the meter list's last column, centred both ways.
class CentredPictureDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The style would put the icon at its usual place beside the text, so the cell is drawn
    // without it and the icon is painted afterwards.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);
        const QIcon icon = cell.icon;
        cell.icon = QIcon();
        // Clearing the icon alone would still leave the style room for a decoration, so the
        // feature flag goes as well.
        cell.features &= ~QStyleOptionViewItem::HasDecoration;
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        if (!icon.isNull()) {
            // The picture is given a fixed square of 16 by 16 pixels whatever the size of the
            // cell; a cell without an icon keeps just its background.
            QRect target(0, 0, 16, 16);
            target.moveCenter(option.rect.center());
            icon.paint(painter, target);
        }
    }
};

// A list made without items stays empty and ignores the wanted index; the ones with translated
// texts are filled later by refill, and CB_ComPort by Update_List_of_COM_Port.
QComboBox *createList(QWidget *parent, const char *name, const QStringList &items = {},
                      int current = 0)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    // Sized as its row places it: a list the form never places would otherwise take the
    // width of the texts in use when the window first shows, and keep it.
    list->resize(listWidth, inputHeight);
    list->addItems(items);
    if (!items.isEmpty())
        list->setCurrentIndex(current);
    return list;
}

QLineEdit *createEdit(QWidget *parent, const char *name, const QString &text)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QCheckBox *createCheck(QWidget *parent, const char *name)
{
    auto *check = new QCheckBox(parent);
    check->setObjectName(QLatin1String(name));
    return check;
}

QFrame *createPanel(QWidget *parent, const char *name)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    return panel;
}

// Refills a list from UI texts and selects its first item, without reporting the change.
void refill(QComboBox *list, std::initializer_list<int> texts)
{
    // Clearing and filling move the current index, and for the connected lists such a move would
    // lay out the whole form again. Whoever calls this has to do that layout once afterwards, as
    // Set_Lang does.
    const QSignalBlocker blocker(list);
    list->clear();
    for (const int text : texts)
        list->addItem(uiText(text));
    list->setCurrentIndex(0);
}

// Showing belongs to placing: Move_Object_Type_Form first hides the whole settings panel, and a
// control comes back by being placed.
void place(QWidget *widget, int x, int y, int width, int height)
{
    widget->setGeometry(x, y, width, height);
    widget->show();
}

} // namespace

const QList<WidgetGeometry> &TFScanDecode::geometry()
{
    // The buttons share one place because Form_Style decides which are visible and sets them side
    // by side. It changes x alone, so the y of 10 and the size of 150 by 28 given here last.
    static const QList<WidgetGeometry> table = {
        {"P_Title", 0, 0, clientWidth, titleHeight},
        {"L_ScanProgress", 16, 8, 0, 0},
        {"L_AvailableDevice", 16, 32, 0, 0},
        {"Btn_StartScan", firstButtonX, 10, 150, 28},
        {"Btn_StopScan", firstButtonX, 10, 150, 28},
        {"Btn_AbortScan", firstButtonX, 10, 150, 28},
        {"Btn_NewScan", firstButtonX, 10, 150, 28},
        {"Btn_SaveConf", firstButtonX, 10, 150, 28},
        {"Btn_SaveConfManual", firstButtonX, 10, 150, 28},
    };
    return table;
}

TFScanDecode::TFScanDecode(ProgramState &state, QWidget *parent)
    : TFScanDecode(state, ScannerSetup(), parent)
{
}

// The models and timers come before createControls, which hands the models to the views. The wired
// and the tree model get pointers to this window's own lists, so those lists must not be emptied
// behind a model that still shows them.
TFScanDecode::TFScanDecode(ProgramState &state, const ScannerSetup &setup, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
    , m_setup(setup)
{
    setObjectName(QStringLiteral("FScanDecode"));
    setModal(true);

    // Not controls: the results, the setup seam and the close reach them whether or not
    // the window has shown.
    m_wiredModel = new WiredResultModel(&m_wiredSlaves, this);
    // This model gets no list: its rows are pushed in as ready texts by Show_Wireless_Row.
    m_wirelessGridModel = new WirelessMeterGridModel(this);
    m_wirelessTreeModel = new WirelessMeterTreeModel(&m_wirelessSlaves, this);
    T_InScan = new QTimer(this);
    T_InScan->setObjectName(QStringLiteral("T_InScan"));
    T_InScan->setInterval(m_setup.pollMsecs);
    m_leaveWatch = new QTimer(this);
    m_leaveWatch->setInterval(leaveWatchMsecs);
    connect(T_InScan, &QTimer::timeout, this, &TFScanDecode::T_InScanTimer);
    connect(m_leaveWatch, &QTimer::timeout, this, &TFScanDecode::watchLeave);

    // The client size has to stand before createControls, because the panels are placed from it
    // there.
    setGrowingClientSize(this, clientWidth, wiredClientHeight);
    // Kept so that Move_Object_Type_Form resizes the window just when the height its form asks for
    // has changed.
    m_startHeight = wiredClientHeight;
    createControls();
}

// Builds the controls page by page, then connects them, and last fills in texts and places. The
// texts come after the lists exist, and the page is chosen after the panels have their sizes.
void TFScanDecode::createControls()
{
    applyWindowLook(this);

    P_Title = createPanel(this, "P_Title");
    const TitlePanel title = createTitlePanel(P_Title, *m_state.context.product);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;

    // Settings.
    P_Main = createPanel(this, "P_Main");
    L_ScanMethod = createLabel(P_Main, QStringLiteral("L_ScanMethod"));
    CB_ScanMethod = createList(P_Main, "CB_ScanMethod");
    L_ScanBy = createLabel(P_Main, QStringLiteral("L_ScanBy"));
    CB_ScanBy = createList(P_Main, "CB_ScanBy");
    L_HardwareType = createLabel(P_Main, QStringLiteral("L_HardwareType"));
    CB_HardwareType = createList(P_Main, "CB_HardwareType");
    L_IP = createLabel(P_Main, QStringLiteral("L_IP"));
    E_IP1 = createEdit(P_Main, "E_IP1", QStringLiteral("192"));
    E_IP2 = createEdit(P_Main, "E_IP2", QStringLiteral("168"));
    E_IP3 = createEdit(P_Main, "E_IP3", QStringLiteral("2"));
    E_IP4 = createEdit(P_Main, "E_IP4", QStringLiteral("205"));
    L_IP_Dot1 = createLabel(P_Main, QStringLiteral("L_IP_Dot1"), QStringLiteral("."));
    L_IP_Dot2 = createLabel(P_Main, QStringLiteral("L_IP_Dot2"), QStringLiteral("."));
    L_IP_Dot3 = createLabel(P_Main, QStringLiteral("L_IP_Dot3"), QStringLiteral("."));
    OctetEdits::chain({E_IP1, E_IP2, E_IP3, E_IP4}, OctetEdits::LastDot::Refused);
    L_ComPort = createLabel(P_Main, QStringLiteral("L_ComPort"));
    CB_ComPort = createList(P_Main, "CB_ComPort");
    Btn_COM_List = createButton(P_Main, QStringLiteral("Btn_COM_List"), QStringLiteral("..."));
    Btn_COM_List->setToolTip(QStringLiteral("Update COM Ports List"));
    L_Port = createLabel(P_Main, QStringLiteral("L_Port"));
    E_Port = createEdit(P_Main, "E_Port", QStringLiteral("502"));
    L_MBus_ParGen = createLabel(P_Main, QStringLiteral("L_MBus_ParGen"));
    L_MBus_Baud = createLabel(P_Main, QStringLiteral("L_MBus_Baud"));
    // Index 3 is "2400", and index 1 of the parities below is "EVEN": the settings a wired scan
    // starts with unless the user changes them.
    CB_MBus_Baud = createList(P_Main, "CB_MBus_Baud", baudRates, 3);
    L_MBus_Parity = createLabel(P_Main, QStringLiteral("L_MBus_Parity"));
    CB_MBus_Parity = createList(P_Main, "CB_MBus_Parity", parities, 1);
    L_wMBus_Mode = createLabel(P_Main, QStringLiteral("L_wMBus_Mode"));
    CB_wMBus_Mode = createList(P_Main, "CB_wMBus_Mode", wirelessModes);
    L_wMBus_Radio_Channel = createLabel(P_Main, QStringLiteral("L_wMBus_Radio_Channel"));
    CB_wMBus_Radio_Channel = createList(P_Main, "CB_wMBus_Radio_Channel", radioChannels);
    // As many as radioChannels has entries, so the open list shows them without scrolling.
    CB_wMBus_Radio_Channel->setMaxVisibleItems(9);
    L_Option_Scan = createLabel(P_Main, QStringLiteral("L_Option_Scan"));
    CB_Opt_App_Reset = createCheck(P_Main, "CB_Opt_App_Reset");
    CB_Opt_SND_NKE = createCheck(P_Main, "CB_Opt_SND_NKE");
    L_Opt_Cut_After = createLabel(P_Main, QStringLiteral("L_Opt_Cut_After"));
    E_Opt_Cut_After = createEdit(P_Main, "E_Opt_Cut_After", QStringLiteral("3"));
    CB_Opt_Use_Fix_C_Field = createCheck(P_Main, "CB_Opt_Use_Fix_C_Field");
    CB_Opt_Use_Fix_C_Field_Value =
        createList(P_Main, "CB_Opt_Use_Fix_C_Field_Value", fixCFieldValues);
    CB_Opt_Check_BCD_to_Int = createCheck(P_Main, "CB_Opt_Check_BCD_to_Int");
    CB_Opt_Enable_Remote_Scan = createCheck(P_Main, "CB_Opt_Enable_Remote_Scan");
    QFont heading = L_MBus_ParGen->font();
    heading.setBold(true);
    L_MBus_ParGen->setFont(heading);
    L_Option_Scan->setFont(heading);

    // Wired scan: progress, then the result tree.
    P_TreeView = createPanel(this, "P_TreeView");
    L_ScanProgress = createLabel(P_TreeView, QStringLiteral("L_ScanProgress"));
    L_ScanProgress->setFont(heading);
    L_Num_Slave = createLabel(P_TreeView, QStringLiteral("L_Num_Slave"));
    L_Num_Slave->setFont(heading);
    m_scanAddress = createLabel(P_TreeView, QStringLiteral("scanAddress"));
    L_AvailableDevice = createLabel(P_TreeView, QStringLiteral("L_AvailableDevice"));
    LB_AvailableDevice = new QListWidget(P_TreeView);
    LB_AvailableDevice->setObjectName(QStringLiteral("LB_AvailableDevice"));
    LB_AvailableDevice->setUniformItemSizes(true);
    // The view does not take ownership of a delegate set on it, so the list is made its parent to
    // have it deleted along with the list.
    LB_AvailableDevice->setItemDelegate(new ProgressLineDelegate(LB_AvailableDevice));
    VST = new QTreeView(P_TreeView);
    VST->setObjectName(QStringLiteral("VST"));
    VST->setHeaderHidden(true);
    VST->setUniformRowHeights(true);
    VST->setModel(m_wiredModel);

    // Wireless scan: the meters heard above the tree of the one chosen.
    P_View_Wireless = createPanel(this, "P_View_Wireless");
    Splitter_Wireless = new QSplitter(Qt::Vertical, P_View_Wireless);
    Splitter_Wireless->setObjectName(QStringLiteral("Splitter_Wireless"));
    // Neither half can be dragged to nothing, so the meter list and the tree both stay reachable.
    Splitter_Wireless->setChildrenCollapsible(false);
    ASG_Wireless = new QTableView(Splitter_Wireless);
    ASG_Wireless->setObjectName(QStringLiteral("ASG_Wireless"));
    ASG_Wireless->setModel(m_wirelessGridModel);
    ASG_Wireless->setSelectionBehavior(QAbstractItemView::SelectRows);
    ASG_Wireless->setSelectionMode(QAbstractItemView::SingleSelection);
    ASG_Wireless->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ASG_Wireless->verticalHeader()->hide();
    ASG_Wireless->verticalHeader()->setDefaultSectionSize(20);
    // The picture stands in the last column, found from the column count, so columns can be added
    // before it without a change here.
    ASG_Wireless->setItemDelegateForColumn(wirelessColumnCount - 1,
                                           new CentredPictureDelegate(ASG_Wireless));
    VST_Wireless = new QTreeView(Splitter_Wireless);
    VST_Wireless->setObjectName(QStringLiteral("VST_Wireless"));
    VST_Wireless->setHeaderHidden(true);
    VST_Wireless->setUniformRowHeights(true);
    VST_Wireless->setModel(m_wirelessTreeModel);

    P_Button = createPanel(this, "P_Button");
    Btn_StartScan = createButton(P_Button, QStringLiteral("Btn_StartScan"));
    Btn_StopScan = createButton(P_Button, QStringLiteral("Btn_StopScan"));
    Btn_AbortScan = createButton(P_Button, QStringLiteral("Btn_AbortScan"));
    Btn_NewScan = createButton(P_Button, QStringLiteral("Btn_NewScan"));
    Btn_SaveConf = createButton(P_Button, QStringLiteral("Btn_SaveConf"));
    Btn_SaveConfManual = createButton(P_Button, QStringLiteral("Btn_SaveConfManual"));

    applyGeometry(this, geometry());

    for (QPushButton *button : {Btn_StartScan, Btn_StopScan, Btn_AbortScan, Btn_NewScan,
                                Btn_SaveConf, Btn_SaveConfManual}) {
        // One slot serves the six buttons, with the button itself captured to tell them apart.
        connect(button, &QPushButton::clicked, this, [this, button] { BtnClick(button); });
    }
    for (QComboBox *list :
         {CB_HardwareType, CB_MBus_Baud, CB_MBus_Parity, CB_ScanBy, CB_ScanMethod}) {
        // A new choice may add or remove settings rows. While the window is hidden the slot does
        // nothing, so the fill and the index set below cause no layout here.
        connect(list, &QComboBox::currentIndexChanged, this, &TFScanDecode::CB_HardwareTypeChange);
    }
    connect(Btn_COM_List, &QPushButton::clicked, this, &TFScanDecode::Btn_COM_ListClick);
    connect(ASG_Wireless, &QTableView::clicked, this,
            [this](const QModelIndex &index) { ASG_WirelessClickCell(index.row()); });
    connect(ASG_Wireless, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { ASG_WirelessDblClickCell(index.row()); });

    Colomns_Width_Init();
    Set_Lang();
    CB_ScanMethod->setCurrentIndex(0);
    // Passing true gives the splitter its first division; without it Qt would divide the two views
    // by their size hints.
    placePanels(layoutClientSize(this), true);
    // Comes last because it hides the panels and buttons that do not belong to the settings page.
    Form_Style(1);
    // The list of wireless meters stays hidden until a wireless scan. Laid out now, not in
    // the next turn of the event loop, it stands the same whenever the window first shows.
    ASG_Wireless->doItemsLayout();
}

TFScanDecode::~TFScanDecode() = default;

// A dialog may be null. Without insertKey a double click on a meter does nothing; without one of
// the other two, a save that needs that dialog ends with nothing written.
void TFScanDecode::setDialogs(TFInsertKeyWireless *insertKey, TFModbusStartAdd_SD *startAddresses,
                              TFScanModbusStart *startRegister)
{
    m_insertKey = insertKey;
    m_startAddresses = startAddresses;
    m_startRegister = startRegister;
}

// Has to come before the first show or scan. The scanner takes the clock and the ports when it is
// made, so a later call would change the polling and the port shown to the user but not the
// scanner itself. The assert checks this in debug builds.
void TFScanDecode::setScannerSetup(const ScannerSetup &setup)
{
    Q_ASSERT(!m_scanner);
    m_setup = setup;
    T_InScan->setInterval(m_setup.pollMsecs);
}

// Makes and starts the scanner at first need and keeps it for later shows and scans. The starts of
// a scan call it too, so they also work when the window has not been shown.
void TFScanDecode::ensureScanner()
{
    if (m_scanner)
        return;
    m_scanner = std::make_unique<TMBusScanDecode>(m_wiredSlaves, m_wirelessSlaves, m_setup.clock,
                                                  m_setup.gatewayPort);
    // An unset port leaves the scanner's own choice; a given one is passed on before the scanner
    // starts.
    if (m_setup.radioLocalPort)
        m_scanner->setRadioLocalPort(*m_setup.radioLocalPort);
    m_scanner->start();
}

// Ties the scanner's reports to a throwaway object, one for each scan. The scanner must exist
// already, and the call has to come before the scan starts so that no report is missed.
QObject *TFScanDecode::newReportReceiver()
{
    // Deleting the old receiver drops its connections and the queued reports still waiting for it.
    // Otherwise a late report of the last scan could add a line or a row to the new one. On the
    // first scan there is nothing to delete.
    delete m_reports;
    m_reports = new QObject(this);
    // Queued, so the lambda runs in the thread of m_reports, where the widgets may be touched, and
    // not in the one that emits.
    connect(
        m_scanner.get(), &TMBusScanDecode::Update_Slave_List, m_reports,
        [this](int kind, qint64 value, int found, int scanKind) {
            Scan_Progress_Line(kind, value, found, scanKind);
        },
        Qt::QueuedConnection);
    // The meter is looked up again under the list's lock: the list may have changed since.
    connect(
        m_scanner.get(), &TMBusScanDecode::UpdateListWirelessSlave, m_reports,
        [this](int index, const TSlave_wMBus &) { Show_Wireless_Row(index); },
        Qt::QueuedConnection);
    connect(
        m_scanner.get(), &TMBusScanDecode::addressAsked, m_reports,
        [this](qint64 address, int scanKind) { addressAsked(address, scanKind); },
        Qt::QueuedConnection);
    return m_reports;
}

// Can be called again while the window is open. It leaves the typed values alone, but the three
// refilled lists fall back to their first items.
void TFScanDecode::Set_Lang()
{
    setWindowTitle(uiText(1200));
    setLabelText(L_SW_Code, labelCaption(uiText(1201)));
    setLabelText(L_SW_Desc, labelCaption(uiText(1202)));
    setLabelText(L_ScanBy, uiText(1203));
    // The order of the texts has meaning, since the code asks for the index: 1 is the secondary
    // address here, the serial link in CB_HardwareType and the wireless scan in CB_ScanMethod.
    refill(CB_ScanBy, {1204, 1205});
    setLabelText(L_HardwareType, uiText(1206));
    refill(CB_HardwareType, {1207, 1208});
    setLabelText(L_IP, uiText(1209));
    setLabelText(L_ComPort, uiText(1210));
    setLabelText(L_MBus_ParGen, uiText(1211));
    setLabelText(L_MBus_Baud, uiText(1212));
    setLabelText(L_MBus_Parity, uiText(1213));
    setLabelText(L_Option_Scan, uiText(1214));
    CB_Opt_App_Reset->setText(uiText(1215));
    CB_Opt_SND_NKE->setText(uiText(1216));
    setLabelText(L_Opt_Cut_After, uiText(1217));
    setLabelText(L_AvailableDevice, uiText(1220));
    Btn_StartScan->setText(uiText(1221));
    Btn_StopScan->setText(uiText(1222));
    Btn_AbortScan->setText(uiText(1223));
    Btn_NewScan->setText(uiText(1224));
    Btn_SaveConf->setText(uiText(1225));
    Btn_SaveConfManual->setText(uiText(1239));
    setLabelText(L_ScanMethod, uiText(1231));
    refill(CB_ScanMethod, {1232, 1233});
    setLabelText(L_wMBus_Mode, uiText(1234));
    setLabelText(L_wMBus_Radio_Channel, uiText(1235));
    setLabelText(L_Port, uiText(1236));
    CB_Opt_Use_Fix_C_Field->setText(uiText(1240));
    CB_Opt_Check_BCD_to_Int->setText(uiText(1241));
    CB_Opt_Enable_Remote_Scan->setText(uiText(1242));
    for (QCheckBox *check : {CB_Opt_App_Reset, CB_Opt_SND_NKE, CB_Opt_Use_Fix_C_Field,
                             CB_Opt_Check_BCD_to_Int, CB_Opt_Enable_Remote_Scan})
        check->adjustSize();
    // The page's progress heading follows the language too.
    if (m_page == 2 || m_page == 3)
        Form_Style(m_page);
    // The lists are back at their first items: the settings follow them.
    if (isVisible())
        Move_Object_Type_Form();
}

void TFScanDecode::Colomns_Width_Init()
{
    const QList<int> widths = wirelessColumnWidths();
    for (int column = 0; column < widths.size(); ++column)
        ASG_Wireless->setColumnWidth(column, widths.at(column));
}

// Places everything that depends on the client size. At 760 by 523 the middle panels are 411 high
// and the progress list takes 728 by 351 at y 52, which leaves 8 pixels below it.
void TFScanDecode::placePanels(QSize client, bool splitAgain)
{
    const int width = client.width();
    const int panelHeight = client.height() - titleHeight - buttonPanelHeight;
    P_Title->setGeometry(0, 0, width, titleHeight);
    // The three panels lie on the same spot, and Form_Style shows the one its page needs.
    for (QFrame *panel : {P_Main, P_TreeView, P_View_Wireless})
        panel->setGeometry(0, titleHeight, width, panelHeight);
    P_Button->setGeometry(0, client.height() - buttonPanelHeight, width, buttonPanelHeight);
    LB_AvailableDevice->setGeometry(16, 52, width - 32, panelHeight - 60);
    VST->setGeometry(16, 32, width - 32, panelHeight - 40);
    Splitter_Wireless->setGeometry(8, 8, width - 16, panelHeight - 16);
    // At the wireless height of 571 this asks for 200 pixels for the meter list and 459 - 16 - 200
    // = 243 for the tree. Done on each resize, it would undo the division the user has dragged.
    if (splitAgain)
        Splitter_Wireless->setSizes({gridPanelHeight, panelHeight - 16 - gridPanelHeight});
}

void TFScanDecode::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placePanels(layoutClientSize(this), false);
}

// Lays out the settings from scratch: it hides the controls, lists the rows that fit the form and
// the chosen scan, and stacks them without gaps. It reads the lists' current choices, so it has to
// run after any change to them.
void TFScanDecode::Move_Object_Type_Form()
{
    struct Row
    {
        QWidget *label;
        bool sub;
        QList<QWidget *> inputs; // placed by their own rule below
    };
    // The form type offers the choice between scan methods; wirelessScan tells whether the
    // wireless one is chosen. A form of type 1 can therefore still show the wired rows.
    const bool wirelessForm = Form_Type == 1;
    const bool wirelessScan = wirelessChosen();
    const bool serial = CB_HardwareType->currentIndex() == 1;

    // A row dropped since the last layout would otherwise stay at its old place under the new
    // ones. The controls that are still wanted are shown again by place.
    for (QObject *child : P_Main->children()) {
        if (auto *widget = qobject_cast<QWidget *>(child))
            widget->hide();
    }

    QList<Row> rows;
    if (wirelessForm)
        rows.append({L_ScanMethod, false, {CB_ScanMethod}});
    if (!wirelessScan)
        rows.append({L_ScanBy, false, {CB_ScanBy}});
    rows.append({L_HardwareType, false, {CB_HardwareType}});
    if (serial) {
        rows.append({L_ComPort, false, {CB_ComPort, Btn_COM_List}});
    } else {
        rows.append({L_IP, false, {E_IP1, L_IP_Dot1, E_IP2, L_IP_Dot2, E_IP3, L_IP_Dot3, E_IP4}});
        if (wirelessScan)
            rows.append({L_Port, false, {E_Port}});
    }
    rows.append({L_MBus_ParGen, false, {}});
    if (wirelessScan) {
        rows.append({L_wMBus_Mode, true, {CB_wMBus_Mode}});
        rows.append({L_wMBus_Radio_Channel, true, {CB_wMBus_Radio_Channel}});
    } else {
        rows.append({L_MBus_Baud, true, {CB_MBus_Baud}});
        rows.append({L_MBus_Parity, true, {CB_MBus_Parity}});
    }
    rows.append({L_Option_Scan, false, {}});
    if (!wirelessScan) {
        rows.append({CB_Opt_App_Reset, true, {}});
        rows.append({CB_Opt_SND_NKE, true, {}});
        rows.append({L_Opt_Cut_After, true, {E_Opt_Cut_After}});
        rows.append({CB_Opt_Use_Fix_C_Field, true, {CB_Opt_Use_Fix_C_Field_Value}});
    }
    rows.append({CB_Opt_Check_BCD_to_Int, true, {}});
    rows.append({CB_Opt_Enable_Remote_Scan, true, {}});

    int y = rowTop;
    for (const Row &row : rows) {
        const int x = row.sub ? subLabelX : labelX;
        // A check box is its own label and reaches 300 pixels past the input column: at x 32 it is
        // 444 wide. The one for the fixed C field so runs under its value list, which was created
        // after it and therefore lies on top and gets the clicks.
        if (qobject_cast<QCheckBox *>(row.label))
            place(row.label, x, y, inputX - x + 300, 22);
        else
            place(row.label, x, y + 4, row.label->width(), row.label->height());
        int inputAt = inputX;
        for (QWidget *input : row.inputs) {
            // A dot advances by 8 and an octet box by 42, so the boxes stand 50 apart: 176, 226,
            // 276 and 326, with the first dot at 219.
            if (qobject_cast<QLabel *>(input)) { // the dots of the address
                place(input, inputAt + 1, y + 4, 6, input->height());
                inputAt += 8;
            } else if (input == Btn_COM_List) {
                place(input, inputAt, y, 28, 22);
            } else if (qobject_cast<QLineEdit *>(input)) {
                // Any line edit other than the port and the cut-off counts as part of the address
                // and gets the narrow box. A new edit in these rows has to be named here to be
                // wide.
                const bool octet = input != E_Port && input != E_Opt_Cut_After;
                place(input, inputAt, y, octet ? 40 : 60, 22);
                inputAt += octet ? 42 : 62;
            } else {
                const int width = input == CB_Opt_Use_Fix_C_Field_Value ? 80 : listWidth;
                place(input, inputAt, y, width, inputHeight);
                inputAt += width + 6;
            }
        }
        y += rowPitch;
    }

    if (wirelessScan) {
        // Runs at each layout of a wireless scan, so with the two fixed kinds a typed port gives
        // way to the fixed one at the next change of a list or the next show. Unchanged keeps what
        // the box holds.
        switch (scanDeviceTraits(XML_Code_Dev).portBox) {
        case ScanDeviceTraits::PortBox::FixedReadOnly:
            E_Port->setText(QLatin1String(fixedWirelessPort));
            E_Port->setReadOnly(true);
            break;
        case ScanDeviceTraits::PortBox::FixedEditable:
            E_Port->setText(QLatin1String(fixedWirelessPort));
            E_Port->setReadOnly(false);
            break;
        case ScanDeviceTraits::PortBox::Unchanged:
            E_Port->setReadOnly(false);
            break;
        }
    }

    // The form's own height is where it starts and the least it may be; grown by the user,
    // it keeps its size while the form stays.
    const int height = wirelessForm ? wirelessClientHeight : wiredClientHeight;
    // A change of scan method within one form asks for the same height and leaves the window as
    // the user sized it. A switch between the wired and the wireless form sets the new height and
    // divides the splitter afresh.
    if (height != m_startHeight) {
        m_startHeight = height;
        setGrowingClientSize(this, clientWidth, height);
        placePanels(layoutClientSize(this), true);
    }
}

// Switches the window to a page: 1 settings, 2 wired scan running, 3 wired result, 4 wireless scan
// running, 5 wireless result. It changes what is visible and neither starts nor stops a scan.
void TFScanDecode::Form_Style(int Index)
{
    // The serial link is never offered: this window always scans through the gateway.
    CB_HardwareType->setEnabled(false);
    CB_HardwareType->setCurrentIndex(0);

    // Remembered so that Set_Lang can redo the headings of pages 2 and 3 in the new language.
    m_page = Index;
    P_Main->setVisible(Index == 1);
    P_TreeView->setVisible(Index == 2 || Index == 3);
    P_View_Wireless->setVisible(Index == 4 || Index == 5);
    // Pages 2 and 3 share one panel, so each has to hide what the other has shown. Pages 4 and 5
    // look the same but for the buttons.
    if (Index == 2) {
        setLabelText(L_ScanProgress, uiText(1218));
        L_AvailableDevice->show();
        LB_AvailableDevice->show();
        L_Num_Slave->hide();
        VST->hide();
        // Placed after the heading has got its text, since the position follows from the heading's
        // width, which differs between languages.
        m_scanAddress->move(L_ScanProgress->x() + L_ScanProgress->width() + 16,
                            L_ScanProgress->y());
        m_scanAddress->show();
    } else if (Index == 3) {
        m_scanAddress->hide();
        setLabelText(L_ScanProgress, uiText(1219));
        L_Num_Slave->move(L_ScanProgress->x() + L_ScanProgress->width() + 8, L_ScanProgress->y());
        L_Num_Slave->show();
        VST->show();
        L_AvailableDevice->hide();
        LB_AvailableDevice->hide();
    }

    const ScanDeviceTraits traits = scanDeviceTraits(XML_Code_Dev);
    QList<QPushButton *> shown;
    switch (Index) {
    case 1:
        shown = {Btn_StartScan};
        break;
    case 2:
    case 4:
        shown = {Btn_StopScan, Btn_AbortScan};
        break;
    case 3:
        shown = {Btn_NewScan, Btn_SaveConf};
        // The second save button depends on the device, and the trait differs between the wired
        // result and the wireless one below.
        if (traits.saveNodeAddressWired)
            shown.append(Btn_SaveConfManual);
        break;
    case 5:
        shown = {Btn_NewScan, Btn_SaveConf};
        if (traits.saveNodeAddressWireless)
            shown.append(Btn_SaveConfManual);
        break;
    default:
        break;
    }
    // Packs the visible buttons from the left without holes: the first at 16, the next at 16 + 150
    // + 8 = 174, a third at 332. Their order is that of the loop and not that of the shown list.
    int x = firstButtonX;
    for (QPushButton *button : {Btn_StartScan, Btn_StopScan, Btn_AbortScan, Btn_NewScan,
                                Btn_SaveConf, Btn_SaveConfManual}) {
        const bool visible = shown.contains(button);
        button->setVisible(visible);
        if (visible) {
            button->move(x, button->y());
            x += button->width() + buttonGap;
        }
    }
}

// Reads the ports anew and selects the first, so an earlier choice is lost. Without ports the list
// stays empty.
void TFScanDecode::Update_List_of_COM_Port()
{
    CB_ComPort->clear();
    CB_ComPort->addItems(List_COM_Ports());
    if (CB_ComPort->count() > 0)
        CB_ComPort->setCurrentIndex(0);
}

// A hidden window needs no layout, because FormShow does one before the user can see it.
void TFScanDecode::CB_HardwareTypeChange()
{
    if (isVisible())
        Move_Object_Type_Form();
}

void TFScanDecode::Btn_COM_ListClick()
{
    Update_List_of_COM_Port();
}

// The form type is tested as well, because CB_ScanMethod is hidden in the wired form and its index
// counts for nothing there.
bool TFScanDecode::wirelessChosen() const
{
    return Form_Type == 1 && CB_ScanMethod->currentIndex() == 1;
}

void TFScanDecode::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored.
    // Running FormShow then would go back to the settings page in the middle of a scan and
    // overwrite the address boxes.
    if (!event->spontaneous())
        FormShow();
}

// Prepares a fresh opening: scanner, layout, ports and gateway address, and then the settings
// page, also when results of an earlier scan are still held.
void TFScanDecode::FormShow()
{
    ensureScanner();
    Move_Object_Type_Form();
    Update_List_of_COM_Port();
    // The counterpart of the reset in FormClose and watchLeave. Set again here, it also covers a
    // window reopened while the last scan is still ending.
    m_scanner->Event_Run.set();
    // The gateway where Update Device last reached it; until it has reached one (the
    // settings hold the address they start with), the configuration's address.
    std::array<std::optional<QString>, 4> octets;
    std::array<QString, 4> last;
    const QString &reached = m_state.context.settings.Last_IP_Address;
    // An address equal to the default counts as not reached yet, and one that Valid_IP refuses is
    // passed over too; both lead to the configuration's address.
    if (reached != defaultSettings().Last_IP_Address &&
        Valid_IP(reached, &last[0], &last[1], &last[2], &last[3])) {
        for (size_t i = 0; i < last.size(); ++i)
            octets[i] = last[i];
    } else {
        octets = readScanAddress(m_state.configuration.File_ParGen, XML_Code_Dev);
    }
    QLineEdit *const boxes[] = {E_IP1, E_IP2, E_IP3, E_IP4};
    for (size_t i = 0; i < octets.size(); ++i) {
        // A part the configuration lacks leaves its box as it is, for example at the 192, 168, 2
        // or 205 it was created with.
        if (octets[i])
            boxes[i]->setText(*octets[i]);
    }
    Form_Style(1);
}

// Accepting, rejecting and closing a QDialog all come through here, which makes it the one place
// to wind down the scan, before the dialog hides.
void TFScanDecode::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TFScanDecode::FormClose()
{
    // With the poll stopped, a scan cut short by the close brings up no result page and no error
    // box.
    T_InScan->stop();
    if (!m_scanner)
        return;
    if (m_scanner->InScan()) {
        // The scanner runs on until it has taken its leave of the gateway.
        m_scanner->Abort_Scan();
        m_leaveWatch->start();
    } else {
        // With no scan under way the scanner can be paused at once; otherwise watchLeave does it
        // when the scan has ended.
        m_scanner->Event_Run.reset();
    }
}

// Waits by timer instead of blocking, so the program stays responsive while the aborted scan winds
// down.
void TFScanDecode::watchLeave()
{
    if (m_scanner->InScan())
        return;
    m_leaveWatch->stop();
    // If the window has been opened again meanwhile, FormShow has set the event, and a reset now
    // would pause the scanner under an open window.
    if (!isVisible())
        m_scanner->Event_Run.reset();
}

// True from a close in mid-scan until the watch notices the end, so it can lag behind the scanner
// by about one interval of 50 ms.
bool TFScanDecode::isLeavingScan() const
{
    return m_leaveWatch->isActive();
}

// The single entry for the buttons, so that whatever they start runs inside runGuarded. Both save
// buttons share one method: 0 is the plain save, 1 the one with a start address per meter.
void TFScanDecode::BtnClick(QPushButton *button)
{
    runGuarded(this, [this, button] {
        if (button == Btn_StartScan)
            Select_Scan();
        else if (button == Btn_StopScan)
            StopScan();
        else if (button == Btn_AbortScan)
            AbortScan();
        else if (button == Btn_NewScan)
            NewScan();
        else if (button == Btn_SaveConf)
            Select_SaveXML(0);
        else if (button == Btn_SaveConfManual)
            Select_SaveXML(1);
    });
}

void TFScanDecode::Select_Scan()
{
    if (wirelessChosen())
        StarScanWireless();
    else
        StartScan();
}

// Empties the old results, connects a new receiver, starts the scanner and then turns to page 2.
// The order matters: the results must be gone before the scanner fills the list again.
void TFScanDecode::StartScan()
{
    ensureScanner();
    // An aborted scan may still be ending, for instance after a quick close and reopen. Going on
    // would clear the list while the scanner may still be using it.
    if (m_scanner->InScan()) {
        MessageBoxes::showError(this, uiText(1226));
        return;
    }
    Cancel_Device_List();
    const QString address =
        scanAddressText({E_IP1->text(), E_IP2->text(), E_IP3->text(), E_IP4->text()});
    LB_AvailableDevice->clear();
    m_scanner->setSaveXMLFile(QString());
    newReportReceiver();
    // Remembered for T_InScanTimer, because the list of scan methods can change during the scan:
    // Set_Lang puts it back to its first item.
    m_scanWireless = false;
    m_scanner->Start_Scan(
        CB_ScanBy->currentIndex() == 1 ? TScanType::saSecondaryAddress
                                       : TScanType::saPrimaryAddress,
        TSelectHard::shEthernet, address, scanBaudRate(CB_MBus_Baud->currentText()),
        CB_MBus_Parity->currentIndex(), CB_Opt_App_Reset->isChecked(), CB_Opt_SND_NKE->isChecked(),
        scanCutAfter(E_Opt_Cut_After->text()), CB_Opt_Use_Fix_C_Field->isChecked(),
        quint8(CB_Opt_Use_Fix_C_Field_Value->currentIndex()),
        CB_Opt_Enable_Remote_Scan->isChecked());
    // This can follow the start without wiping out an early report: reports are queued and wait
    // until this method has returned to the event loop.
    scanStarted(address, m_setup.gatewayPort);
    Form_Style(2);
    T_InScan->start();
}

// Keeps the gateway as it was asked, for the error text at the end, and shows it until the first
// address is reported.
void TFScanDecode::scanStarted(const QString &address, quint16 port)
{
    m_gatewayAsked = address;
    m_gatewayPortAsked = port;
    // -1 stands for no address yet. Zero cannot, since showScanAddress accepts it as an address.
    m_addressAsked = -1;
    m_metersFound = 0;
    setLabelText(m_scanAddress, uiText(2054).arg(address, QString::number(port)));
}

void TFScanDecode::addressAsked(qint64 address, int scanKind)
{
    m_addressAsked = address;
    m_addressKind = scanKind;
    showScanAddress();
}

// Called for a new address and for a new meter alike, so it builds the line from the stored
// values. Before the first address it leaves the gateway text standing.
void TFScanDecode::showScanAddress()
{
    if (m_addressAsked >= 0)
        setLabelText(m_scanAddress, scanAddressLine(m_addressAsked, m_addressKind, m_metersFound));
}

void TFScanDecode::StarScanWireless()
{
    ensureScanner();
    if (m_scanner->InScan()) {
        MessageBoxes::showError(this, uiText(1226));
        return;
    }
    // Checked before anything is cleared, so a mistyped port costs the user an error box but not
    // the results of the last scan.
    const std::optional<quint16> port = parseWirelessPort(E_Port->text());
    if (!port) {
        MessageBoxes::showError(this, uiText(wirelessPortErrorText));
        return;
    }
    Cancel_Device_List_Wireless();
    const int mode = wirelessModeCode(CB_wMBus_Mode->currentIndex());
    const int channel = CB_wMBus_Radio_Channel->currentIndex();
    const QString address =
        scanAddressText({E_IP1->text(), E_IP2->text(), E_IP3->text(), E_IP4->text()});
    Cancel_Grid_Wireless();
    newReportReceiver();
    m_scanWireless = true;
    m_scanner->Start_Scan_Wireless(TSelectHard::shEthernet, address, *port, mode, channel,
                                   CB_Opt_Enable_Remote_Scan->isChecked());
    // The port comes from the form here, while a wired scan names the one from the setup.
    scanStarted(address, *port);
    Form_Style(4);
    T_InScan->start();
}

// Asks the scanner and returns without waiting. The page changes when T_InScanTimer sees that the
// scan has ended, and the same goes for AbortScan.
void TFScanDecode::StopScan()
{
    if (m_scanner && m_scanner->InScan())
        m_scanner->Stop_Scan();
}

void TFScanDecode::AbortScan()
{
    if (m_scanner && m_scanner->InScan())
        m_scanner->Abort_Scan();
}

// Empties the wired results at once. The wireless ones stay in memory, out of sight, until the
// next wireless scan clears them.
void TFScanDecode::NewScan()
{
    Cancel_Device_List();
    Form_Style(1);
}

// Polls for the end of a scan, then reports a failure or shows the results. Pages 3 and 5 are
// reached from here.
void TFScanDecode::T_InScanTimer()
{
    // Stopped first and started again while the scan goes on. The error boxes below run their own
    // event loop, in which a timer left running would fire again and stack up further boxes.
    T_InScan->stop();
    if (m_scanner->InScan()) {
        T_InScan->start();
        return;
    }
    const QString error = m_scanner->scanError();
    // Result 2 is treated as a failed scan: the user gets the gateway and port asked, the
    // scanner's own error if it has one, and a closing hint, and is taken back to the settings
    // without results.
    if (m_scanner->Result() == 2) {
        QString text = uiText(1229) + QLatin1Char('\n') +
                       uiText(2057).arg(m_gatewayAsked, QString::number(m_gatewayPortAsked));
        if (!error.isEmpty())
            text += QLatin1Char('\n') + error;
        text += QStringLiteral("\n\n") + uiText(2080);
        MessageBoxes::showError(this, text);
        Form_Style(1);
        return;
    }
    // The wireless rows have come in one by one during the scan, so the page is enough. The wired
    // tree is filled just now, when the scanner no longer changes the list.
    if (m_scanWireless) {
        Form_Style(5);
    } else {
        Form_Style(3);
        Show_Slave_in_Tree();
    }
    // The scan ran, but something went wrong on the way (a request that could not go out).
    if (!error.isEmpty())
        MessageBoxes::showError(this, error);
}

// Takes one report of a wired scan. It may change the count of meters, add a line to the list, do
// both or do neither.
void TFScanDecode::Scan_Progress_Line(int Event, qint64 ID, int Found, int Scan_Kind)
{
    // Event 2 with Found 1 counts as one more meter, and the address line is redrawn because it
    // carries the count.
    if (Event == 2 && Found == 1) {
        ++m_metersFound;
        showScanAddress();
    }
    const QString line = scanProgressLine(Event, ID, Found, Scan_Kind);
    // Some reports have no text of their own; adding them would leave blank rows.
    if (line.isEmpty())
        return;
    LB_AvailableDevice->addItem(line);
    // Follows the newest line, which would otherwise run out of view as the list grows.
    LB_AvailableDevice->scrollToItem(LB_AvailableDevice->item(LB_AvailableDevice->count() - 1),
                                     QAbstractItemView::PositionAtTop);
}

void TFScanDecode::Show_Slave_in_Tree()
{
    m_wiredModel->showMeters();
    setLabelText(L_Num_Slave, QString::number(m_wiredModel->meterCount()));
}

// Takes no lock, so it must not run during a scan. StartScan checks for that first, and the button
// behind NewScan is shown on the result pages alone.
void TFScanDecode::Cancel_Device_List()
{
    // The tree lets go of the meters before they go.
    m_wiredModel->clear();
    m_wiredSlaves.clear();
}

// Clears in three steps: the tree with its remembered choices, the shared list under its lock,
// then the rows of the grid. The lock covers just the list, so no view is redrawn while the
// scanner has to wait.
void TFScanDecode::Cancel_Device_List_Wireless()
{
    m_wirelessTreeModel->clearAll();
    {
        QMutexLocker locker(&m_wirelessSlaves.mutex);
        m_wirelessSlaves.slaves.clear();
    }
    Cancel_Grid_Wireless();
}

void TFScanDecode::Cancel_Grid_Wireless()
{
    m_wirelessGridModel->reset();
}

// Brings one grid row up to date after a report. The texts are copied out under the lock and the
// grid is changed after it, so the scanner waits for the copying and not for the drawing.
void TFScanDecode::Show_Wireless_Row(int Index)
{
    QStringList cells;
    bool crypted = false;
    {
        QMutexLocker locker(&m_wirelessSlaves.mutex);
        // The report was queued and its index may no longer fit. Returning here also lets go of
        // the lock.
        if (Index < 0 || Index >= m_wirelessSlaves.slaves.size())
            return;
        // Carries the user's ticks from the tree into the list, which the telegram just reported
        // may have changed.
        m_wirelessTreeModel->applyChoices(m_wirelessSlaves.slaves);
        const TSlave_wMBus &meter = m_wirelessSlaves.slaves.at(Index);
        cells = wirelessRowCells(Index, meter);
        crypted = meter.Cripted;
    }
    m_wirelessGridModel->setMeterRow(Index, cells, crypted);
}

void TFScanDecode::Show_Slave_in_Tree_Wireless(int index)
{
    m_wirelessTreeModel->showMeter(index);
    // Depth 0 opens the top level and leaves the deeper ones closed.
    VST_Wireless->expandToDepth(0);
}

// Shows the clicked meter in the lower tree. This works during the scan as well, which is why even
// the count is read under the lock. With no meters every row is refused.
void TFScanDecode::ASG_WirelessClickCell(int row)
{
    qsizetype meters = 0;
    {
        QMutexLocker locker(&m_wirelessSlaves.mutex);
        meters = m_wirelessSlaves.slaves.size();
    }
    if (row < 0 || row >= meters)
        return;
    // Removes the meter shown before; the choices for the whole scan go with clearAll, when the
    // list itself is emptied.
    m_wirelessTreeModel->clear();
    Show_Slave_in_Tree_Wireless(row);
}

// Asks for the key of an encrypted meter and hands it to the scanner. Other meters, and rows
// outside the list, are ignored.
void TFScanDecode::ASG_WirelessDblClickCell(int row)
{
    bool crypted = false;
    {
        QMutexLocker locker(&m_wirelessSlaves.mutex);
        // The range is tested first, as reading a row that does not exist would fail.
        crypted = row >= 0 && row < m_wirelessSlaves.slaves.size() &&
                  m_wirelessSlaves.slaves.at(row).Cripted;
    }
    if (!crypted || !m_insertKey)
        return;
    // At the mouse, but inside this window's client area.
    const QRect client(mapToGlobal(QPoint(0, 0)), size());
    QPoint at = QCursor::pos();
    const QSize keySize = m_insertKey->size();
    // Moves the dialog left by as much as it would stick out. With the client from 100 to 860, the
    // mouse at 800 and a dialog 200 wide, that is 800 + 200 - 860 = 140, giving 660. The + 1 is
    // there because QRect::right() is the last pixel inside, here 859.
    at.rx() -= qMax(0, at.x() + keySize.width() - (client.right() + 1));
    at.ry() -= qMax(0, at.y() + keySize.height() - (client.bottom() + 1));
    m_insertKey->move(at);
    // The scan goes on while the dialog is open, so no lock may be held here: the scanner and the
    // queued reports need the list.
    if (m_insertKey->exec() != QDialog::Accepted)
        return;
    std::optional<AesKey> key = m_insertKey->takeKey();
    if (!key)
        return;
    m_scanner->Insert_Wireless_Key(row, *key);
    // The scanner has been given the key, so this copy is overwritten and does not linger in
    // memory.
    key->fill(0);
}

// Collects what the save needs in up to two questions: add or replace if the file exists, then the
// start addresses or the start register for devices that use them. Cancelling either leaves the
// file untouched.
void TFScanDecode::Select_SaveXML(int Type_SaveXML)
{
    const ScanDeviceTraits traits = scanDeviceTraits(XML_Code_Dev);
    // Holds for a new or replaced file; adding to one with such a device takes the value from the
    // dialog below.
    int startRegister = 1;
    bool append = false;
    if (QFileInfo::exists(FileName_MBus)) {
        // Yes adds to the file and No replaces it: both change it, so Enter saves nothing.
        const std::optional<int> meters = childElementCount(FileName_MBus, u"Nodo");
        // The question names the full path and the number of meters in the file, or "?" when they
        // could not be counted, so the user can tell what No would replace.
        const QString question =
            uiText(1237) + QStringLiteral("\n\n") +
            uiText(2081).arg(QFileInfo(FileName_MBus).absoluteFilePath(),
                             meters ? QString::number(*meters) : QStringLiteral("?"));
        switch (MessageBoxes::ask(this, question,
                                  {.withCancel = true, .onEnter = MessageBoxes::Answer::Cancel})) {
        case MessageBoxes::Answer::Yes:
            append = true;
            break;
        case MessageBoxes::Answer::No:
            break;
        case MessageBoxes::Answer::Ok:
        case MessageBoxes::Answer::Cancel:
            return;
        }
    }
    // The dialog is filled with the current meters before it opens, since the list may have
    // changed since it was last used.
    if (Type_SaveXML == 1 && traits.startAddressDialogs) {
        Carica_Dati_Modbus_Start_Add();
        if (!m_startAddresses || m_startAddresses->exec() != QDialog::Accepted)
            return;
    }
    // The two dialogs exclude each other: type 1 asks for an address per meter, type 0 for one
    // start register, and that just when meters are added to an existing file.
    if (Type_SaveXML == 0 && append && traits.startAddressDialogs) {
        if (!m_startRegister || m_startRegister->exec() != QDialog::Accepted)
            return;
        startRegister = m_startRegister->StartModAdd;
    }
    if (wirelessChosen())
        SaveXMLWireless(append, startRegister, Type_SaveXML);
    else
        SaveXML(append, startRegister, Type_SaveXML);
}

namespace {

// Gathers the form's values in one plain record, so that scanSaveOptions can work out the options
// for both kinds of save without knowing the window.
ScanSaveForm saveForm(const TFScanDecode &window, TFModbusStartAdd_SD *startAddresses,
                      bool wireless, bool append, int startRegister, int type)
{
    ScanSaveForm form;
    form.wireless = wireless;
    form.append = append;
    form.XML_Code_Dev = window.XML_Code_Dev;
    form.startRegister = startRegister;
    form.baudIndex = window.CB_MBus_Baud->currentIndex();
    form.parityIndex = window.CB_MBus_Parity->currentIndex();
    form.scanByIndex = window.CB_ScanBy->currentIndex();
    form.sndNke = window.CB_Opt_SND_NKE->isChecked();
    form.appReset = window.CB_Opt_App_Reset->isChecked();
    form.cutAfterText = window.E_Opt_Cut_After->text();
    form.Type_SaveXML = type;
    // As the per-meter dialog stands, also when this save did not show it.
    if (startAddresses) {
        form.startAddressCells = startAddresses->startAddressCells();
        form.enNodeState = startAddresses->CB_En_NodeState->isChecked();
        form.enIdeNum = startAddresses->CB_En_IndNum->isChecked();
    }
    form.fileName = window.FileName_MBus;
    return form;
}

} // namespace

// Start_Modbus_node carries the save type, 0 or 1, from Select_SaveXML and not an address. The
// list is read without a lock, as the save buttons appear after the scan has ended.
void TFScanDecode::SaveXML(bool Append, int Start_Modbus, int Start_Modbus_node)
{
    const TSaveConfXML options = scanSaveOptions(
        saveForm(*this, m_startAddresses, false, Append, Start_Modbus, Start_Modbus_node));
    // Success alone is reported here; on false this method returns without a message.
    if (Save_XML_Conf_Wired(m_wiredSlaves, options, CB_Opt_Check_BCD_to_Int->isChecked()))
        MessageBoxes::showInformation(this, uiText(1230));
}

// Differs from SaveXML in that the list is shared with the scanner, so it stays locked from taking
// over the ticks until the file is written. Both steps thus see the same records.
void TFScanDecode::SaveXMLWireless(bool Append, int Start_Modbus, int Start_Modbus_node)
{
    const TSaveConfXML options = scanSaveOptions(
        saveForm(*this, m_startAddresses, true, Append, Start_Modbus, Start_Modbus_node));
    bool saved = false;
    {
        QMutexLocker locker(&m_wirelessSlaves.mutex);
        // A telegram since the last report may have brought records the user unticked.
        m_wirelessTreeModel->applyChoices(m_wirelessSlaves.slaves);
        saved = Save_XML_Conf_Wireless(m_wirelessSlaves.slaves, options,
                                       CB_Opt_Check_BCD_to_Int->isChecked());
    }
    // Shown after the lock is released. The box runs its own event loop, in which a queued report
    // may call Show_Wireless_Row, and that needs the same mutex.
    if (saved)
        MessageBoxes::showInformation(this, uiText(1230));
}

// Gives the per-meter dialog the ids of the meters in the order of the list in use. Does nothing
// without a dialog, and Select_SaveXML then ends the save.
void TFScanDecode::Carica_Dati_Modbus_Start_Add()
{
    if (!m_startAddresses)
        return;
    QStringList ids;
    if (wirelessChosen()) {
        // The lock lasts for this branch, so it is free again before the dialog is filled.
        QMutexLocker locker(&m_wirelessSlaves.mutex);
        for (const TSlave_wMBus &meter : m_wirelessSlaves.slaves)
            ids.append(wirelessMeterId(meter));
    } else {
        for (const TSlave_MBus &meter : m_wiredSlaves)
            ids.append(wiredMeterId(meter));
    }
    m_startAddresses->setMeters(ids);
}
