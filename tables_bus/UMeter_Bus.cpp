/*
 * Edits an M-Bus network as a tree of nodes and their variables, beside two pages of fields. Each
 * show by the program loads the stored network into m_editor, and the tree mirrors it by index, so
 * a change of the model must be followed by the same change of the tree. Selecting an item fills
 * the pages; applying a page hands its contents to m_editor, then updates the tree and the limit
 * labels. Snapshots of the pages as last filled tell whether something typed is still unapplied.
 * OK applies that, checks the byte budget and the compile limits, and then writes the files.
 */
#include "UMeter_Bus.h"

#include "tables_bus/MBusCsv.h"
#include "tables_bus/MBusNetworkFile.h"
#include "tables_bus/MBusSnmpObjects.h"
#include "tables_bus/UNewIDNode.h"
#include "tables_bus/USNMP_Trap_Access_MBus.h"

#include "shared/AtomicFile.h"
#include "shared/FileDialogs.h"
#include "shared/MessageBoxes.h"
#include "shared/ProductTable.h"
#include "shared/RegularFile.h"
#include "shared/ULanguage.h"
#include "shared/WaitCursor.h"
#include "shared/WindowLook.h"

#include <QAbstractItemView>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// A drop-down list whose dropped list, when wider than the box, ends at the box's right
// edge instead of its left one, so that a long list opened near the window's right edge
// stays beside the box it belongs to.
class RightAlignedComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

    // The base class sizes and places the popup while showing it, so its width is known only after
    // that call.
    void showPopup() override
    {
        QComboBox::showPopup();
        QWidget *popup = view()->window();
        if (popup->width() == width())
            return;
        // For a box 250 wide with its left edge at global x 500, the right edge is 750, and a
        // popup 400 wide moves to x 350. The y stays as Qt chose it, below or above the box.
        const QPoint rightEdge = mapToGlobal(QPoint(width(), 0));
        popup->move(rightEdge.x() - popup->width(), popup->y());
    }
};

// The object name is the key by which the rows of geometry() refer to a control, so a control
// renamed in code needs its row renamed too.
QCheckBox *checkBox(QWidget *parent, const char *name)
{
    auto *box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QLineEdit *lineEdit(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// The order of the items matters: the pages carry list indexes, not texts.
QComboBox *comboBox(QWidget *parent, const char *name, const QStringList &items,
                    bool rightAligned = false)
{
    QComboBox *box = rightAligned ? new RightAlignedComboBox(parent) : new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    box->setCurrentIndex(0);
    return box;
}

QRadioButton *radioButton(QWidget *parent, const char *name)
{
    auto *button = new QRadioButton(parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// Widens the dropped list of a box whose items are longer than the box itself.
void Select_Width_ComboBox(QComboBox *box, int extra)
{
    // Reads the width of the box itself, so it must run after applyGeometry() has set the sizes.
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = qMax(widest, box->fontMetrics().horizontalAdvance(box->itemText(i)));
    // With a widest item of 300 and an extra of 30 the list needs 342 pixels. Beside a scroll bar
    // of 17, a box 250 wide leaves 233, so the list is widened: to 342, or to 359 when it has more
    // items than it shows at once and so gets a scroll bar.
    int width = widest + 12 + extra;
    const int scrollBar = box->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (box->width() - scrollBar >= width)
        return;
    if (box->count() > box->maxVisibleItems())
        width += scrollBar;
    box->view()->setMinimumWidth(width);
}

// Used both when the tree is built and when one item gets a new text, so the two captions cannot
// differ.
QString variableItemCaption(const TVariabile &variable)
{
    return QStringLiteral("VAR - ") + variable.Description;
}

// What is past a limit of the compile shows in this colour, on the window's own background.
QColor overLimitColour()
{
    return QColor(192, 0, 0);
}

// Starts from the palette passed in and not from the label's own, so a label that comes back under
// its limit loses the colour.
void markOverLimit(QLabel *label, bool over, const QPalette &within)
{
    QPalette palette = within;
    if (over)
        palette.setColor(QPalette::WindowText, overLimitColour());
    label->setPalette(palette);
}

// Pixel columns of the labels and fields on the variable page, and the step from one row to the
// next; a field 250 wide at 128 ends at 378.
constexpr int labelX = 8;
constexpr int editX = 128;
constexpr int rowStep = 24;

} // namespace

// A row holds a control's object name, x, y, width and height. Positions are relative to the
// control's parent, which is why both pages start again at 8, 8. The list is static, so it is
// built once and the returned reference stays valid.
const QList<WidgetGeometry> &TFMeter_Bus::geometry()
{
    // The variable page places its controls itself (Sposta_Oggetti_Var); only their
    // sizes are set here.
    static const QList<WidgetGeometry> rows = {
        {"L_MBus_DataArea", 344, 8, 428, 17},
        {"L_MBus_Limit", 344, 25, 428, 17},
        {"L_MBus_NumByte", 524, 42, 240, 17},
        {"TW", 8, 72, 330, 528},
        {"AdvPageControl1", 344, 72, 428, 528},
        {"Btn_ImportNet", 8, 612, 120, 28},
        {"Btn_Export_Map", 136, 612, 120, 28},
        {"Btn_SNMP", 264, 612, 120, 28},
        {"Btn_OK", 564, 612, 100, 28},
        {"Btn_Cancel", 672, 612, 100, 28},
        // Node page.
        {"CB_Enable_Node", 8, 8, 250, 17},
        {"Label2", 8, 35, 0, 0},
        {"E_New_Node_Desc", 80, 32, 298, 21},
        {"RB_ID_Primary", 8, 64, 150, 17},
        {"E_New_Node_ID_Pri", 168, 62, 100, 21},
        {"RB_ID_Secondary", 8, 90, 150, 17},
        {"E_New_Node_ID_Sec", 168, 88, 100, 21},
        {"CB_Node_State", 8, 120, 300, 17},
        {"CB_Ident_Num", 8, 144, 300, 17},
        {"Label17", 8, 171, 0, 0},
        {"CB_Swap_IN", 168, 168, 100, 21},
        {"CB_BCDtoINT_IN", 8, 196, 370, 17},
        {"CB_SND_NKE", 8, 220, 300, 17},
        {"CB_Reset_App", 8, 244, 300, 17},
        {"Label5", 8, 275, 0, 0},
        {"CB_Var_Type", 168, 272, 100, 21},
        {"Label1", 8, 299, 0, 0},
        {"CB_Cut_After", 168, 296, 60, 21},
        {"Label15", 236, 299, 0, 0},
        {"btn_Add_Node", 8, 336, 150, 28},
        // Variable page.
        {"CB_Var_En", 8, 8, 250, 17},
        {"E_New_Var_Desc", 80, 32, 298, 21},
        {"CB_Var_ToD", 0, 0, 250, 21},
        {"E_VIF_ASCII", 0, 0, 250, 21},
        {"CB_Var_FF", 0, 0, 250, 21},
        {"CB_Var_Dim", 0, 0, 250, 21},
        {"E_Length", 0, 0, 100, 21},
        {"CB_Var_Unit", 0, 0, 100, 21},
        {"CB_Scale", 0, 0, 250, 17},
        {"E_Sto_Num", 0, 0, 100, 21},
        {"E_Tariff", 0, 0, 100, 21},
        {"CB_VIFE", 0, 0, 250, 21},
        {"CB_BCDtoINT", 0, 0, 250, 17},
        {"CB_SWAP", 0, 0, 250, 17},
        {"CB_TP_MR", 0, 0, 300, 17},
        {"CB_ForceInt32", 0, 0, 250, 17},
        {"CB_Float", 0, 0, 250, 17},
        {"CB_PostOpe", 0, 0, 100, 21},
        {"E_Position", 0, 0, 100, 21},
        {"btn_Add_Var", 0, 0, 150, 28},
    };
    return rows;
}

// No network is read here; that waits for the show. The product of the state's context is
// dereferenced while the controls are created, so it must be set before this dialog is
// constructed.
TFMeter_Bus::TFMeter_Bus(ProgramState &state, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("FMeter_Bus"));
    setModal(true);
    setFixedClientSize(this, 780, 650);
    createControls();
}

TFMeter_Bus::~TFMeter_Bus() = default;

// Either pointer may be null: pasting a node or opening the SNMP objects then does nothing.
void TFMeter_Bus::setDialogs(TFNewIDNode *newIdNode, TFSNMP_Trap_Access_MBus *snmpObjects)
{
    m_newIdNode = newIdNode;
    m_snmpObjects = snmpObjects;
}

// The order counts: the controls exist before geometry and texts are applied to them, and the
// signals are connected after the first layout, so that filling in the start values runs no
// handler.
void TFMeter_Bus::createControls()
{
    applyWindowLook(this);
    const TitlePanel title = createTitlePanel(this, *m_state.context.product);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;
    L_MBus_NumByte = createLabel(this, QStringLiteral("L_MBus_NumByte"));
    L_MBus_NumByte->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    L_MBus_DataArea = createLabel(this, QStringLiteral("L_MBus_DataArea"));
    L_MBus_DataArea->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    L_MBus_Limit = createLabel(this, QStringLiteral("L_MBus_Limit"));
    L_MBus_Limit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Taken before a limit is marked; it is the unmarked look that markOverLimit() starts from.
    m_labelPalette = L_MBus_NumByte->palette();

    TW = new QTreeWidget(this);
    TW->setObjectName(QStringLiteral("TW"));
    TW->setHeaderHidden(true);
    TW->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TW->setSelectionBehavior(QAbstractItemView::SelectRows);
    TW->setSelectionMode(QAbstractItemView::SingleSelection);
    // The selection stays visible while the pages have the focus.
    QPalette palette = TW->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    TW->setPalette(palette);
    TW->setContextMenuPolicy(Qt::CustomContextMenu);

    AdvPageControl1 = new QTabWidget(this);
    AdvPageControl1->setObjectName(QStringLiteral("AdvPageControl1"));
    AdvPageControl1->setTabPosition(QTabWidget::West);
    AdvTabSheet1 = new QWidget;
    AdvTabSheet1->setObjectName(QStringLiteral("AdvTabSheet1"));
    AdvTabSheet2 = new QWidget;
    AdvTabSheet2->setObjectName(QStringLiteral("AdvTabSheet2"));
    // Tab 0 is the node page and tab 1 the variable page. Set_Lang() and applyPendingEdits()
    // address the tabs by these numbers, so the order cannot be changed here alone.
    AdvPageControl1->addTab(AdvTabSheet1, QString());
    AdvPageControl1->addTab(AdvTabSheet2, QString());
    createNodePage();
    createVariablePage();

    Btn_OK = createButton(this, QStringLiteral("Btn_OK"));
    Btn_Cancel = createButton(this, QStringLiteral("Btn_Cancel"));
    Btn_ImportNet = createButton(this, QStringLiteral("Btn_ImportNet"));
    Btn_Export_Map = createButton(this, QStringLiteral("Btn_Export_Map"));
    Btn_SNMP = createButton(this, QStringLiteral("Btn_SNMP"), QStringLiteral("SNMP Access"));
    // Stays hidden until FormShow() has read the settings that decide whether it applies.
    Btn_SNMP->hide();

    PM_CopyPaste = new QMenu(this);
    PM_CopyPaste->setObjectName(QStringLiteral("PM_CopyPaste"));
    const auto action = [this](const char *name, const char *text) {
        QAction *a = PM_CopyPaste->addAction(QLatin1String(text));
        a->setObjectName(QLatin1String(name));
        return a;
    };
    CopyVariable1 = action("CopyVariable1", "Copy Variable");
    PasteVariable1 = action("PasteVariable1", "Paste Variable");
    PM_CopyPaste->addSeparator();
    CopyNode1 = action("CopyNode1", "Copy Node");
    PasteNode1 = action("PasteNode1", "Paste Node");
    PM_CopyPaste->addSeparator();
    DeleteItems1 = action("DeleteItems1", "Delete Items");
    PasteVariable1->setEnabled(false);
    PasteNode1->setEnabled(false);

    // Sizes come first: Select_Width_ComboBox() compares against them, and Sposta_Oggetti_Var()
    // then replaces the 0, 0 positions that the table gives to most of the variable page.
    applyGeometry(this, geometry());
    Select_Width_ComboBox(CB_Var_ToD, 30);
    Select_Width_ComboBox(CB_VIFE, 65);
    Sposta_Oggetti_Var(0);

    // Both signals are needed: a move by keyboard arrives through currentItemChanged alone, a
    // click on the item already current through itemClicked alone. A click that changes the item
    // can run the slot twice; the second run finds the same indexes and does no harm to the pages.
    connect(TW, &QTreeWidget::itemClicked, this, &TFMeter_Bus::TWClick);
    connect(TW, &QTreeWidget::currentItemChanged, this, &TFMeter_Bus::TWClick);
    // The point is in the coordinates of the viewport, not of the tree with its frame, so the
    // viewport maps it to the screen.
    connect(TW, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PM_CopyPaste->popup(TW->viewport()->mapToGlobal(at)); });
    connect(CB_Var_ToD, &QComboBox::currentIndexChanged, this, &TFMeter_Bus::CB_Var_ToDChange);
    connect(CB_Var_Dim, &QComboBox::currentIndexChanged, this, &TFMeter_Bus::CB_Var_DimChange);
    connect(btn_Add_Node, &QPushButton::clicked, this, &TFMeter_Bus::btn_Add_NodeClick);
    connect(btn_Add_Var, &QPushButton::clicked, this, &TFMeter_Bus::btn_Add_VarClick);
    connect(CopyVariable1, &QAction::triggered, this, &TFMeter_Bus::CopyVariable1Click);
    connect(PasteVariable1, &QAction::triggered, this, &TFMeter_Bus::PasteVariable1Click);
    connect(CopyNode1, &QAction::triggered, this, &TFMeter_Bus::CopyNode1Click);
    connect(PasteNode1, &QAction::triggered, this, &TFMeter_Bus::PasteNode1Click);
    connect(DeleteItems1, &QAction::triggered, this, &TFMeter_Bus::btn_Delete_ItemClick);
    connect(Btn_ImportNet, &QPushButton::clicked, this, &TFMeter_Bus::Btn_ImportNetClick);
    connect(Btn_Export_Map, &QPushButton::clicked, this, &TFMeter_Bus::Btn_Export_MapClick);
    connect(Btn_SNMP, &QPushButton::clicked, this, &TFMeter_Bus::Btn_SNMPClick);
    Btn_OK->setDefault(true);
    connect(Btn_OK, &QPushButton::clicked, this, &TFMeter_Bus::LbButton2Click);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFMeter_Bus::LbButton4Click);
    // Escape and the close box ask as Cancel does; an edit shown in a page and not yet
    // applied counts.
    askBeforeDiscardingEdits(
        this, [this] { return m_editor.Is_Change || editsPending(); }, 798);

    // Creates the root item for a still empty network, so NODE_ORIG is valid before the first
    // load.
    rebuildTree();
    Set_Lang();
}

void TFMeter_Bus::createNodePage()
{
    QWidget *p = AdvTabSheet1;
    CB_Enable_Node = checkBox(p, "CB_Enable_Node");
    CB_Enable_Node->setChecked(true);
    Label2 = createLabel(p, QStringLiteral("Label2"));
    E_New_Node_Desc = lineEdit(p, "E_New_Node_Desc");
    RB_ID_Primary = radioButton(p, "RB_ID_Primary");
    E_New_Node_ID_Pri = lineEdit(p, "E_New_Node_ID_Pri", QStringLiteral("1"));
    RB_ID_Secondary = radioButton(p, "RB_ID_Secondary");
    E_New_Node_ID_Sec = lineEdit(p, "E_New_Node_ID_Sec", QStringLiteral("1"));
    // In one group, checking one button unchecks the other, so showNodePage() only has to check
    // the one it wants.
    auto *kinds = new QButtonGroup(p);
    kinds->addButton(RB_ID_Primary);
    kinds->addButton(RB_ID_Secondary);
    RB_ID_Primary->setChecked(true);
    CB_Node_State = checkBox(p, "CB_Node_State");
    CB_Ident_Num = checkBox(p, "CB_Ident_Num");
    Label17 = createLabel(p, QStringLiteral("Label17"));
    CB_Swap_IN = comboBox(p, "CB_Swap_IN", mbusSwapIdentItems());
    CB_BCDtoINT_IN = checkBox(p, "CB_BCDtoINT_IN");
    CB_SND_NKE = checkBox(p, "CB_SND_NKE");
    CB_Reset_App = checkBox(p, "CB_Reset_App");
    Label5 = createLabel(p, QStringLiteral("Label5"));
    CB_Var_Type = comboBox(p, "CB_Var_Type", mbusVarListTypeItems());
    Label1 = createLabel(p, QStringLiteral("Label1"));
    CB_Cut_After = comboBox(p, "CB_Cut_After", mbusCutAfterItems());
    Label15 = createLabel(p, QStringLiteral("Label15"));
    btn_Add_Node = createButton(p, QStringLiteral("btn_Add_Node"));
}

void TFMeter_Bus::createVariablePage()
{
    QWidget *p = AdvTabSheet2;
    CB_Var_En = checkBox(p, "CB_Var_En");
    CB_Var_En->setChecked(true);
    Label3 = createLabel(p, QStringLiteral("Label3"));
    E_New_Var_Desc = lineEdit(p, "E_New_Var_Desc");
    Label4 = createLabel(p, QStringLiteral("Label4"));
    CB_Var_ToD = comboBox(p, "CB_Var_ToD", mbusTypeOfDataItems(), true);
    Label14 = createLabel(p, QStringLiteral("Label14"));
    E_VIF_ASCII = lineEdit(p, "E_VIF_ASCII");
    Label6 = createLabel(p, QStringLiteral("Label6"));
    CB_Var_FF = comboBox(p, "CB_Var_FF", mbusFunctionFieldItems());
    Label7 = createLabel(p, QStringLiteral("Label7"));
    CB_Var_Dim = comboBox(p, "CB_Var_Dim", mbusDimensionItems());
    Label13 = createLabel(p, QStringLiteral("Label13"));
    E_Length = lineEdit(p, "E_Length", QStringLiteral("0"));
    Label9 = createLabel(p, QStringLiteral("Label9"));
    CB_Var_Unit = comboBox(p, "CB_Var_Unit", mbusUnitItems());
    CB_Scale = checkBox(p, "CB_Scale");
    Label10 = createLabel(p, QStringLiteral("Label10"));
    E_Sto_Num = lineEdit(p, "E_Sto_Num", QStringLiteral("0"));
    Label11 = createLabel(p, QStringLiteral("Label11"));
    E_Tariff = lineEdit(p, "E_Tariff", QStringLiteral("0"));
    Label12 = createLabel(p, QStringLiteral("Label12"));
    CB_VIFE = comboBox(p, "CB_VIFE", mbusVifeItems(), true);
    CB_BCDtoINT = checkBox(p, "CB_BCDtoINT");
    CB_SWAP = checkBox(p, "CB_SWAP");
    CB_TP_MR = checkBox(p, "CB_TP_MR");
    CB_ForceInt32 = checkBox(p, "CB_ForceInt32");
    CB_Float = checkBox(p, "CB_Float");
    CB_Float->setText(QStringLiteral("Convert in Float"));
    L_PostOpe = createLabel(p, QStringLiteral("L_PostOpe"), QStringLiteral("Post Operation"));
    CB_PostOpe = comboBox(p, "CB_PostOpe", mbusPostOperationItems());
    Label8 = createLabel(p, QStringLiteral("Label8"));
    E_Position = lineEdit(p, "E_Position", QStringLiteral("1"));
    btn_Add_Var = createButton(p, QStringLiteral("btn_Add_Var"));
    // Each of these fields serves a single entry of its list; CB_Var_ToDChange() and
    // CB_Var_DimChange() enable them when that entry is chosen.
    E_VIF_ASCII->setEnabled(false);
    E_Length->setEnabled(false);
}

void TFMeter_Bus::Set_Lang()
{
    setWindowTitle(uiText(743));
    setLabelText(L_SW_Desc, uiText(744));
    Btn_OK->setText(uiText(745));
    Btn_Cancel->setText(uiText(746));
    Btn_ImportNet->setText(uiText(747));
    Btn_Export_Map->setText(uiText(906));
    AdvPageControl1->setTabText(0, uiText(748));
    AdvPageControl1->setTabText(1, uiText(749));
    // Pairs each control with the number of its text. The two add buttons get their "add" captions
    // (763, 781) here; Aggiorna_Label() swaps them for 764 and 782 while an item is being
    // modified. CB_Float and L_PostOpe are not in the list and keep the text given at creation.
    const std::pair<QWidget *, int> texts[] = {
        {CB_Enable_Node, 750}, {Label2, 751},       {RB_ID_Primary, 752}, {RB_ID_Secondary, 753},
        {CB_Node_State, 754},  {CB_Ident_Num, 755}, {Label17, 756},       {CB_BCDtoINT_IN, 757},
        {CB_SND_NKE, 758},     {CB_Reset_App, 759}, {Label5, 760},        {Label1, 761},
        {Label15, 762},        {btn_Add_Node, 763}, {CB_Var_En, 765},     {Label3, 766},
        {Label4, 767},         {Label14, 768},      {Label6, 769},        {Label7, 770},
        {Label13, 771},        {Label9, 772},       {CB_Scale, 773},      {Label10, 774},
        {Label11, 775},        {Label12, 776},      {CB_BCDtoINT, 777},   {CB_SWAP, 778},
        {CB_TP_MR, 779},       {Label8, 780},       {btn_Add_Var, 781},   {CB_ForceInt32, 971},
    };
    for (const auto &[widget, text] : texts) {
        if (auto *label = qobject_cast<QLabel *>(widget))
            setLabelText(label, uiText(text));
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            button->setText(uiText(text));
    }
}

// A show made by the program reloads everything from the files, so each opening starts from what
// is stored and not from edits left over from the last one.
void TFMeter_Bus::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window restored from the task bar is shown again by the system: reloading then
    // would throw away the edits.
    if (!event->spontaneous())
        FormShow();
}

// Also run after an import. The settings are read before the network is shown, because the layout
// of the variable page and the limit labels both depend on m_settings. A settings error is held
// back until the loading is done, so its message does not appear under the wait cursor.
void TFMeter_Bus::FormShow()
{
    CB_Cut_After->setCurrentIndex(0);
    const Configuration &configuration = m_state.configuration;
    QString settingsError;
    m_settings = readMBusEditorSettings(product(), configuration.File_ParGen, &settingsError);
    Btn_SNMP->setVisible(mbusWithSnmpAgent(product()) && m_settings.Map_Type_MbusSnmp == 0);

    MBusNetworkLoad load;
    {
        const WaitCursor wait;
        load = loadMBusNetwork(configuration.File_M_Bus, product());
        // Remembered for the OK button, which asks before it overwrites a file that was read only
        // in part.
        m_loadIncomplete = !load.complete;
        // Moves the nodes out of load; its complete flag and message are untouched and still read
        // below.
        m_editor.setNetwork(std::move(load.nodes));
        rebuildTree();
        Sposta_Oggetti_Var(0);
        enablePasteItems();
        Aggiorna_Label_Num_Byte();
        // Whatever the pages show now becomes the baseline, so nothing counts as typed right after
        // a load.
        rememberPages();
    }
    if (!settingsError.isEmpty())
        showError(settingsError);
    if (!load.complete)
        showError(load.message);
}

// Signals are blocked because clearing the tree changes the current item, which would run
// TWClick() while NODE_ORIG still points to a deleted item. Only the tree's own signals are
// blocked, not those of its model, so the view still follows.
void TFMeter_Bus::rebuildTree()
{
    const QSignalBlocker blocker(TW);
    TW->clear();
    // The coloured item went with the old tree, so its index must not be used on the new one.
    m_markedNode = -1;
    // Built apart from the tree and handed to it whole: an item added to the tree one by
    // one tells the view every time.
    NODE_ORIG = new QTreeWidgetItem(QStringList{QStringLiteral("M-Bus Network")});
    const MBusNodes &nodes = m_editor.nodes();
    QList<QTreeWidgetItem *> nodeItems;
    nodeItems.reserve(nodes.size());
    for (const TNodo &node : nodes) {
        auto *item = new QTreeWidgetItem(QStringList{nodeItemCaption(node)});
        QList<QTreeWidgetItem *> variableItems;
        variableItems.reserve(node.Var_List.size());
        for (const TVariabile &variable : node.Var_List)
            variableItems.append(new QTreeWidgetItem(QStringList{variableItemCaption(variable)}));
        item->addChildren(variableItems);
        nodeItems.append(item);
    }
    NODE_ORIG->addChildren(nodeItems);
    TW->addTopLevelItem(NODE_ORIG);
    NODE_ORIG->setExpanded(true);
    // Leaves no item selected, which TWClick() reads as node -1 and variable -1.
    TW->setCurrentItem(nullptr);
    TW->clearSelection();
}

// Row n under the root is node n of m_editor.nodes(). QTreeWidgetItem::child() gives null for an
// index out of range and the callers do not test for it, so the index must be valid.
QTreeWidgetItem *TFMeter_Bus::nodeItem(int node) const
{
    return NODE_ORIG->child(node);
}

// Appends at the end, so it fits a node that has just become the last one in m_editor; anywhere
// else, rows and indexes would part.
QTreeWidgetItem *TFMeter_Bus::addNodeItem(const TNodo &node)
{
    auto *item = new QTreeWidgetItem(NODE_ORIG, {nodeItemCaption(node)});
    for (const TVariabile &variable : node.Var_List)
        addVariableItem(item, variable);
    return item;
}

// The parent given to the constructor appends the item and owns it, so the pointer need not be
// kept.
void TFMeter_Bus::addVariableItem(QTreeWidgetItem *nodeItem, const TVariabile &variable)
{
    new QTreeWidgetItem(nodeItem, {variableItemCaption(variable)});
}

void TFMeter_Bus::enablePasteItems()
{
    PasteVariable1->setEnabled(m_editor.copies().Copy_Var.has_value());
    PasteNode1->setEnabled(m_editor.copies().Copy_Node.has_value());
}

void TFMeter_Bus::showError(const QString &message)
{
    MessageBoxes::showError(this, message);
}

// Measures the network against two separate limits: the byte count against the output budget, and
// the whole table against what the compile accepts. It also refreshes m_tableCheck, which the OK
// button relies on, so it must run after a change of nodes or variables.
void TFMeter_Bus::Aggiorna_Label_Num_Byte()
{
    const qint32 count = m_editor.byteCount();
    L_MBus_NumByte->setText(uiText(810) + QString::number(count));

    // Without a value in budget.bytes there is no limit, and the count can never be marked as over
    // it.
    const MBusOutputBudget budget = mbusOutputBudget(product(), m_settings);
    QString limit;
    if (!budget.bytes)
        limit = QStringLiteral("No limit in single-slave mode");
    else if (mbusWithSnmpAgent(product()))
        limit = QStringLiteral("Limit : %1 bytes (SNMP agent)").arg(*budget.bytes);
    else if (m_settings.Auto_Calc_Byte_Used)
        limit = QStringLiteral("Limit : %1 bytes (automatic count)").arg(*budget.bytes);
    else
        limit = QStringLiteral("Limit : %1 bytes (Set Communication)").arg(*budget.bytes);
    L_MBus_Limit->setText(limit);
    // Reaching the limit is still allowed: with a budget of 1000, a count of 1000 stays plain and
    // 1001 is coloured.
    const bool overBudget = budget.bytes && count > *budget.bytes;
    for (QLabel *label : {L_MBus_NumByte, L_MBus_Limit})
        markOverLimit(label, overBudget, m_labelPalette);

    m_tableCheck = checkMeterTable(m_editor.nodes(), product(), m_settings);
    L_MBus_DataArea->setText(QStringLiteral("Data area : %1 of %2 bytes, %3 of %4 meters")
                                 .arg(m_tableCheck.dataAreaBytes)
                                 .arg(MBusCompile::dataAreaLimit)
                                 .arg(m_tableCheck.meters)
                                 .arg(MBusCompile::maxMeters));
    // An empty stop text means the table passes, and then there is no tool tip either.
    L_MBus_DataArea->setToolTip(m_tableCheck.stop);
    markOverLimit(L_MBus_DataArea, !m_tableCheck.stop.isEmpty(), m_labelPalette);
    markStopNode(m_tableCheck.stopNode);
}

void TFMeter_Bus::markStopNode(int node)
{
    if (m_markedNode >= 0 && m_markedNode < NODE_ORIG->childCount())
        nodeItem(m_markedNode)->setForeground(0, QBrush());
    // An index outside the tree, such as -1 for no stop, is stored as -1 and colours nothing.
    m_markedNode = node >= 0 && node < NODE_ORIG->childCount() ? node : -1;
    if (m_markedNode >= 0)
        nodeItem(m_markedNode)->setForeground(0, overLimitColour());
}

// Turns the selected item into a node and a variable index, settles what was typed for the item
// being left, then selects the new one in m_editor and fills the pages from it.
void TFMeter_Bus::TWClick()
{
    const QList<QTreeWidgetItem *> selected = TW->selectedItems();
    QTreeWidgetItem *item = selected.isEmpty() ? nullptr : selected.first();
    int node = -1;
    int variable = -1;
    // The depth tells the kind: a child of the root is a node, a grandchild a variable. The third
    // variable of the second node gives node 1 and variable 2; the root, or no selection, leaves
    // both at -1.
    if (item && item->parent() == NODE_ORIG) {
        node = NODE_ORIG->indexOfChild(item);
    } else if (item && item->parent() && item->parent()->parent() == NODE_ORIG) {
        node = NODE_ORIG->indexOfChild(item->parent());
        variable = item->parent()->indexOfChild(item);
    }
    const bool same = node == m_editor.IND_NODO && variable == m_editor.IND_VAR;
    // A click on the item being edited keeps what its page shows.
    if (same && editsPending())
        return;
    // Leaving an item applies what its page shows, as its MODIFY button would; a refused
    // edit, or a typed node or variable the user keeps, keeps the item selected with the
    // pages as typed.
    if (!same && !applyPendingEdits()) {
        // Going back to the edited item must not run this slot again, so the signals are blocked
        // while the current item is set.
        const QSignalBlocker blocker(TW);
        // With no node selected in m_editor, the item to return to is the root.
        QTreeWidgetItem *edited = NODE_ORIG;
        if (m_editor.IND_NODO >= 0)
            edited = nodeItem(m_editor.IND_NODO);
        if (m_editor.IND_NODO >= 0 && m_editor.IND_VAR >= 0)
            edited = edited->child(m_editor.IND_VAR);
        TW->setCurrentItem(edited);
        return;
    }
    // Comes after applyPendingEdits(), which still needs the indexes of the item being left, and
    // before Aggiorna_Label(), which reads the new ones.
    m_editor.select(node, variable);
    Aggiorna_Label();
    // Called directly because a list whose index stays the same sends no signal, and the fields
    // that depend on it must still be right.
    CB_Var_ToDChange();
    CB_Var_DimChange();
    if (m_editor.IND_VAR >= 0)
        AdvPageControl1->setCurrentWidget(AdvTabSheet2);
    else if (m_editor.IND_NODO >= 0)
        AdvPageControl1->setCurrentWidget(AdvTabSheet1);
    // Must come last: the pages as now filled are what later typing is compared with.
    rememberPages();
}

// Fills both pages from the selection in m_editor and sets the captions of the two buttons to add
// or modify, as m_editor says they will act.
void TFMeter_Bus::Aggiorna_Label()
{
    btn_Add_Node->setText(uiText(m_editor.nodeButtonModifies() ? 764 : 763));
    btn_Add_Var->setText(uiText(m_editor.variableButtonModifies() ? 782 : 781));
    // Without a node there is nothing to show: the node's option boxes are reset, while texts and
    // lists keep what they hold as a start for a new node.
    if (m_editor.IND_NODO < 0) {
        for (QCheckBox *box :
             {CB_SND_NKE, CB_Reset_App, CB_Node_State, CB_Ident_Num, CB_BCDtoINT_IN})
            box->setChecked(false);
        CB_Var_ToDChange();
        CB_Enable_Node->setChecked(true);
        return;
    }
    const TNodo &node = m_editor.nodes().at(m_editor.IND_NODO);
    showNodePage(nodePage(node));
    // A node selected without a variable shows the default variable page, ready for a new
    // variable.
    if (m_editor.IND_VAR < 0)
        showVariablePage(MBusVariablePage());
    else
        showVariablePage(variablePage(node.Var_List.at(m_editor.IND_VAR)));
    CB_Var_ToDChange();
    // The layout follows the type stored in the node, not what the CB_Var_Type list happens to
    // show.
    Sposta_Oggetti_Var(node.Var_List_Type);
}

// Counterpart of showNodePage(). A field left out here would neither reach the network nor count
// as an edit. The addresses are passed on as typed text, and a bad one comes back as an error from
// m_editor.
MBusNodePage TFMeter_Bus::nodePageShown() const
{
    MBusNodePage page;
    page.enable = CB_Enable_Node->isChecked();
    page.description = E_New_Node_Desc->text();
    page.secondary = RB_ID_Secondary->isChecked();
    page.primaryText = E_New_Node_ID_Pri->text();
    page.secondaryText = E_New_Node_ID_Sec->text();
    page.nodeState = CB_Node_State->isChecked();
    page.identNum = CB_Ident_Num->isChecked();
    // A list without a current entry reports -1, which is read as the first entry.
    page.swapIdent = qMax(0, CB_Swap_IN->currentIndex());
    page.bcdToIntIn = CB_BCDtoINT_IN->isChecked();
    page.sndNke = CB_SND_NKE->isChecked();
    page.resetApp = CB_Reset_App->isChecked();
    page.varListType = qMax(0, CB_Var_Type->currentIndex());
    page.cutAfter = qMax(0, CB_Cut_After->currentIndex());
    return page;
}

// An index outside a list leaves that list without a current entry, and nodePageShown() then reads
// it back as 0.
void TFMeter_Bus::showNodePage(const MBusNodePage &page)
{
    CB_Enable_Node->setChecked(page.enable);
    E_New_Node_Desc->setText(page.description);
    (page.secondary ? RB_ID_Secondary : RB_ID_Primary)->setChecked(true);
    E_New_Node_ID_Pri->setText(page.primaryText);
    E_New_Node_ID_Sec->setText(page.secondaryText);
    CB_Node_State->setChecked(page.nodeState);
    CB_Ident_Num->setChecked(page.identNum);
    CB_Swap_IN->setCurrentIndex(page.swapIdent);
    CB_BCDtoINT_IN->setChecked(page.bcdToIntIn);
    CB_SND_NKE->setChecked(page.sndNke);
    CB_Reset_App->setChecked(page.resetApp);
    CB_Var_Type->setCurrentIndex(page.varListType);
    CB_Cut_After->setCurrentIndex(page.cutAfter);
}

// Reads the hidden fields too. showVariablePage() has filled them, so a value that the present
// layout does not show goes back to m_editor as it came.
MBusVariablePage TFMeter_Bus::variablePageShown() const
{
    MBusVariablePage page;
    page.enable = CB_Var_En->isChecked();
    page.description = E_New_Var_Desc->text();
    page.typeOfData = qMax(0, CB_Var_ToD->currentIndex());
    page.vifAscii = E_VIF_ASCII->text();
    page.functionField = qMax(0, CB_Var_FF->currentIndex());
    page.dimension = qMax(0, CB_Var_Dim->currentIndex());
    page.lengthText = E_Length->text();
    page.unit = qMax(0, CB_Var_Unit->currentIndex());
    page.scale = CB_Scale->isChecked();
    page.storageText = E_Sto_Num->text();
    page.tariffText = E_Tariff->text();
    page.vife = qMax(0, CB_VIFE->currentIndex());
    page.bcdToInt = CB_BCDtoINT->isChecked();
    page.swap = CB_SWAP->isChecked();
    page.tpModRegs = CB_TP_MR->isChecked();
    page.forceInt32 = CB_ForceInt32->isChecked();
    page.convFloat = CB_Float->isChecked();
    page.postOperation = qMax(0, CB_PostOpe->currentIndex());
    page.positionText = E_Position->text();
    return page;
}

void TFMeter_Bus::showVariablePage(const MBusVariablePage &page)
{
    CB_Var_En->setChecked(page.enable);
    E_New_Var_Desc->setText(page.description);
    CB_Var_ToD->setCurrentIndex(page.typeOfData);
    E_VIF_ASCII->setText(page.vifAscii);
    CB_Var_FF->setCurrentIndex(page.functionField);
    CB_Var_Dim->setCurrentIndex(page.dimension);
    E_Length->setText(page.lengthText);
    CB_Var_Unit->setCurrentIndex(page.unit);
    CB_Scale->setChecked(page.scale);
    E_Sto_Num->setText(page.storageText);
    E_Tariff->setText(page.tariffText);
    CB_VIFE->setCurrentIndex(page.vife);
    CB_BCDtoINT->setChecked(page.bcdToInt);
    CB_SWAP->setChecked(page.swap);
    CB_TP_MR->setChecked(page.tpModRegs);
    CB_ForceInt32->setChecked(page.forceInt32);
    CB_Float->setChecked(page.convFloat);
    CB_PostOpe->setCurrentIndex(page.postOperation);
    E_Position->setText(page.positionText);
}

// Places the variable page for one type of variable list. The rows shown depend on three things:
// whether the list goes by position (type 1), whether the product has the SNMP agent, and whether
// the map type is other than 0. The variable y holds the next free row, so a row that is not shown
// leaves no gap.
void TFMeter_Bus::Sposta_Oggetti_Var(quint8 Var_type)
{
    const bool withAgent = mbusWithSnmpAgent(product());
    const bool mapped = m_settings.Map_Type_MbusSnmp != 0;
    const bool byPosition = Var_type == 1;
    // Shows or hides a label with its field and moves them only when shown, which is why hidden
    // pairs are passed a y of 0. The label sits 3 pixels lower so that its text lines up with the
    // field's.
    const auto pair = [](QLabel *label, QWidget *edit, int y, bool shown) {
        label->setVisible(shown);
        edit->setVisible(shown);
        if (shown) {
            label->move(labelX, y + 3);
            edit->move(editX, y);
        }
    };
    const auto check = [](QCheckBox *box, int y, bool shown) {
        box->setVisible(shown);
        if (shown)
            box->move(labelX, y);
    };
    CB_Var_En->move(labelX, 8);
    Label3->move(labelX, 35);
    E_New_Var_Desc->move(80, 32);

    int y = 56;
    pair(Label4, CB_Var_ToD, y, !byPosition);
    pair(Label14, E_VIF_ASCII, y + rowStep, !byPosition);
    pair(Label6, CB_Var_FF, y + 2 * rowStep, !byPosition);
    if (byPosition) {
        pair(Label7, CB_Var_Dim, 56, true);
        pair(Label13, E_Length, 80, true);
        pair(Label9, CB_Var_Unit, 0, false);
        y = 104;
        // Each shown box takes a row: when mapped they stand at 104, 128, 152, 176 and 200 and y
        // ends at 224; otherwise y stays at 104.
        for (QCheckBox *box : {CB_Scale, CB_BCDtoINT, CB_SWAP, CB_TP_MR, CB_ForceInt32}) {
            check(box, y, mapped);
            if (mapped)
                y += rowStep;
        }
        for (const auto &[label, edit] : {std::pair<QLabel *, QWidget *>{Label10, E_Sto_Num},
                                          {Label11, E_Tariff},
                                          {Label12, CB_VIFE}})
            pair(label, edit, 0, false);
    } else {
        pair(Label7, CB_Var_Dim, 128, true);
        pair(Label13, E_Length, 152, true);
        pair(Label9, CB_Var_Unit, 176, true);
        // The SNMP gateway has no scale byte in its data.
        check(CB_Scale, 200, !withAgent);
        // Without the scale box the rows below move up by one, from 224 to 200.
        y = withAgent ? 200 : 224;
        pair(Label10, E_Sto_Num, y, true);
        pair(Label11, E_Tariff, y + rowStep, true);
        pair(Label12, CB_VIFE, y + 2 * rowStep, true);
        // Past the three rows just placed: 296 without the agent, 272 with it. Four boxes then
        // bring y to 392 or 368 when mapped.
        y += 3 * rowStep;
        for (QCheckBox *box : {CB_BCDtoINT, CB_SWAP, CB_TP_MR, CB_ForceInt32}) {
            check(box, y, mapped);
            if (mapped)
                y += rowStep;
        }
    }
    // Needs the agent and map type 1, so the box appears only together with the conversion boxes
    // above it.
    const bool floatShown = withAgent && m_settings.Map_Type_MbusSnmp == 1;
    check(CB_Float, y, floatShown);
    if (floatShown)
        y += rowStep;
    pair(L_PostOpe, CB_PostOpe, y, true);
    pair(Label8, E_Position, y + rowStep, byPosition);
    // The button stands 23 below the last row, and one row of 24 lower when the position field is
    // shown, which gives 47. By position, mapped and without the float box, y is 224, the position
    // field is at 248 and the button at 271.
    btn_Add_Var->move(labelX, y + (byPosition ? 47 : 23));
}

// Disabling the field keeps its text, and variablePageShown() still reads it.
void TFMeter_Bus::CB_Var_ToDChange()
{
    E_VIF_ASCII->setEnabled(CB_Var_ToD->currentIndex() == mbusVifAsciiType);
}

void TFMeter_Bus::CB_Var_DimChange()
{
    E_Length->setEnabled(CB_Var_Dim->currentIndex() == mbusVariableLengthDimension);
}

void TFMeter_Bus::btn_Add_NodeClick()
{
    applyNodePage();
}

void TFMeter_Bus::btn_Add_VarClick()
{
    applyVariablePage();
}

// Hands the node page to m_editor, which decides between adding and modifying, and brings the tree
// in step with the result. Returns false when m_editor refused the page; the message has been
// shown by then.
bool TFMeter_Bus::applyNodePage()
{
    const MBusNetworkEditor::Result result = m_editor.addOrModifyNode(nodePageShown());
    if (!result.error.isEmpty()) {
        showError(result.error);
    } else if (result.change == MBusNetworkEditor::Change::NodeModified) {
        const int n = m_editor.IND_NODO;
        nodeItem(n)->setText(0, nodeItemCaption(m_editor.nodes().at(n)));
    } else if (result.change == MBusNetworkEditor::Change::NodeAdded) {
        addNodeItem(m_editor.nodes().last());
    }
    NODE_ORIG->setExpanded(true);
    Aggiorna_Label_Num_Byte();
    // A refused page keeps its old snapshot, so it still counts as an edit and is not lost on
    // leaving the item.
    if (result.error.isEmpty())
        m_nodePageFilled = nodePageShown();
    return result.error.isEmpty();
}

// Works as applyNodePage() does, for the variables of the selected node. It returns true as well
// when no node is selected and so nothing was added.
bool TFMeter_Bus::applyVariablePage()
{
    const MBusNetworkEditor::Result result = m_editor.addOrModifyVariable(variablePageShown());
    // May be -1; it is used only after a change was reported, and that needs a selected node.
    const int n = m_editor.IND_NODO;
    if (!result.error.isEmpty()) {
        showError(result.error);
    } else if (result.change == MBusNetworkEditor::Change::VariableModified) {
        const int v = m_editor.IND_VAR;
        nodeItem(n)->child(v)->setText(0,
                                       variableItemCaption(m_editor.nodes().at(n).Var_List.at(v)));
    } else if (result.change == MBusNetworkEditor::Change::VariableAdded) {
        addVariableItem(nodeItem(n), m_editor.nodes().at(n).Var_List.last());
    }
    NODE_ORIG->setExpanded(true);
    Aggiorna_Label_Num_Byte();
    // Without a node nothing is added, and what was typed stays typed.
    if (result.error.isEmpty() && result.change != MBusNetworkEditor::Change::None)
        m_variablePageFilled = variablePageShown();
    return result.error.isEmpty();
}

// Compares contents and not keystrokes: a 1 changed to 2 and back to 1 leaves nothing pending.
bool TFMeter_Bus::editsPending() const
{
    return nodePageShown() != m_nodePageFilled || variablePageShown() != m_variablePageFilled;
}

// Reads the snapshots back from the controls instead of keeping the pages they were filled from,
// so a value that a control cannot show does not look like an edit.
void TFMeter_Bus::rememberPages()
{
    m_nodePageFilled = nodePageShown();
    m_variablePageFilled = variablePageShown();
}

// Settles both pages before the selection changes or the network is saved, and returns false when
// the caller must stop. A page that belongs to an existing item is applied; one that would add an
// item is put to the user. The node page goes first, and it stays applied even if the variable
// page is then refused.
bool TFMeter_Bus::applyPendingEdits()
{
    // A typed node or variable is added only by its button: the user says whether it goes.
    const auto keepTyped = [this](int page, int button) {
        // True means that the user wants to keep what was typed. A Yes clears nothing here; the
        // pages change when the caller fills them again.
        return MessageBoxes::ask(this, QStringLiteral("The page \"%1\" holds what was typed "
                                                      "and not added with %2. Discard it?")
                                           .arg(AdvPageControl1->tabText(page).trimmed(),
                                                uiText(button))) != MessageBoxes::Answer::Yes;
    };
    if (nodePageShown() != m_nodePageFilled) {
        if (m_editor.nodeButtonModifies() ? !applyNodePage() : keepTyped(0, 763))
            return false;
    }
    if (variablePageShown() != m_variablePageFilled) {
        if (m_editor.variableButtonModifies() ? !applyVariablePage() : keepTyped(1, 781))
            return false;
    }
    return true;
}

void TFMeter_Bus::btn_Delete_ItemClick()
{
    // Both indexes are taken before deleteSelected(), as the tree items to remove must be the ones
    // selected now.
    const int n = m_editor.IND_NODO;
    const int v = m_editor.IND_VAR;
    // With no node selected the whole network is deleted (790), with a node and no variable that
    // node (791), else the one variable (792).
    const int question = n < 0 ? 790 : (v < 0 ? 791 : 792);
    if (MessageBoxes::ask(this, uiText(question)) != MessageBoxes::Answer::Yes)
        return;
    m_editor.deleteSelected();
    // What the pages showed of what went goes with it.
    rememberPages();
    if (n < 0) {
        rebuildTree();
    } else {
        // The tree selects another item as this one goes; the selection is worked out
        // once the tree is in step with the network again.
        const QSignalBlocker blocker(TW);
        // Deleting an item takes it out of its parent, and a node takes its variables with it. The
        // later rows move up just as the indexes in m_editor do.
        delete (v < 0 ? nodeItem(n) : nodeItem(n)->child(v));
    }
    // Called by hand, since the blocked signals did not report the new selection. The snapshots
    // were renewed above, so no pending edit gets in its way.
    TWClick();
    TW->viewport()->update();
    Aggiorna_Label_Num_Byte();
}

// The copy is held by m_editor, so it does not depend on the item staying selected; a successful
// copy makes the matching paste item available.
void TFMeter_Bus::CopyVariable1Click()
{
    const QString error = m_editor.copyVariable();
    if (!error.isEmpty()) {
        showError(error);
        return;
    }
    enablePasteItems();
}

// The pasted variable becomes the last one of the selected node, so its item is appended there.
void TFMeter_Bus::PasteVariable1Click()
{
    const QString error = m_editor.pasteVariable();
    if (!error.isEmpty()) {
        showError(error);
    } else {
        const int n = m_editor.IND_NODO;
        addVariableItem(nodeItem(n), m_editor.nodes().at(n).Var_List.last());
    }
    Aggiorna_Label_Num_Byte();
}

void TFMeter_Bus::CopyNode1Click()
{
    const QString error = m_editor.copyNode();
    if (!error.isEmpty()) {
        showError(error);
        return;
    }
    enablePasteItems();
}

// A pasted node needs an address of its own, so the user is asked for one, with the copied node's
// addresses filled in to start from. Nothing is pasted if that dialog is cancelled.
void TFMeter_Bus::PasteNode1Click()
{
    const std::optional<TNodo> &copy = m_editor.copies().Copy_Node;
    if (!copy || !m_newIdNode)
        return;
    m_newIdNode->setAddresses(copy->Node_ID_Type == 1, copy->Node_ID_Primary,
                              copy->Node_ID_Secondary);
    // An empty text means that the address is free; otherwise the text names the node that has it,
    // whose index Check_Node_ID2() puts into user.
    m_newIdNode->Check_Node_ID2 = [this](qint32 id, int kind) {
        int user = -1;
        return m_editor.Check_Node_ID2(id, kind, &user)
                   ? QString()
                   : addressUsedMessage(m_editor.nodes().at(user));
    };
    if (m_newIdNode->exec() == QDialog::Accepted) {
        // The paste can still be refused here, and the item is added to the tree only once the
        // node is in the network.
        const QString error = m_editor.pasteNode(m_newIdNode->secondaryTicked(),
                                                 m_newIdNode->E_New_Node_ID_Pri->text(),
                                                 m_newIdNode->E_New_Node_ID_Sec->text());
        if (!error.isEmpty())
            showError(error);
        else
            addNodeItem(m_editor.nodes().last());
    }
    Aggiorna_Label_Num_Byte();
}

// Replaces the stored network file with the chosen one and then reloads from it. The file is
// written at once, so leaving the dialog with Cancel does not bring the former network back.
void TFMeter_Bus::Btn_ImportNetClick()
{
    const Configuration &configuration = m_state.configuration;
    const QString chosen = FileDialogs::getOpenFileName(
        this, uiText(747), configuration.Project_Dir, QStringLiteral("XML File (*.xml)"));
    if (chosen.isEmpty())
        return;
    // Only a network the editor can read replaces the stored one.
    MBusNetworkLoad imported;
    {
        const WaitCursor wait;
        // This load only proves that the file can be read. The file's bytes are what gets copied,
        // and FormShow() reads them again from their new place.
        imported = loadMBusNetwork(chosen, product());
    }
    if (!imported.complete) {
        showError(imported.message);
        return;
    }
    if (QFileInfo::exists(configuration.File_M_Bus) &&
        MessageBoxes::ask(this, uiText(799)) != MessageBoxes::Answer::Yes)
        return;
    // When the stored file itself is chosen, it is not copied onto itself, just loaded again.
    if (QFileInfo(chosen) != QFileInfo(configuration.File_M_Bus)) {
        QFile file;
        QString error;
        if (!openRegularFile(file, chosen, &error)) {
            showError(error);
            return;
        }
        if (!writeFileWhole(configuration.File_M_Bus, file.readAll(), &error)) {
            showError(error);
            return;
        }
    }
    // The reload replaces the network in m_editor, and edits not yet saved go with it.
    FormShow();
}

// Exports the network as it stands in m_editor, including changes not yet saved; what is typed in
// a page and not applied is left out.
void TFMeter_Bus::Btn_Export_MapClick()
{
    const QString chosen =
        FileDialogs::getSaveFileName(this, uiText(906), m_state.configuration.Project_Dir,
                                     QStringLiteral("comma-separated value (*.csv)"));
    if (chosen.isEmpty())
        return;
    QString error;
    // From here on path is used instead of the name chosen, so the closing message names the file
    // really written.
    const QString path = mbusCsvFileName(chosen);
    if (!writeFileWhole(path, mbusCsvBytes(mbusCsvLines(m_editor.nodes())), &error))
        showError(error);
    else
        MessageBoxes::showFileWritten(this, QStringLiteral("The M-Bus address map"), path);
}

// The dialog works on rows made from the nodes, so cancelling it leaves the network as it was.
void TFMeter_Bus::Btn_SNMPClick()
{
    if (!m_snmpObjects)
        return;
    m_snmpObjects->setRows(Populate_SNMP_Table(m_editor.nodes()));
    if (m_snmpObjects->exec() != QDialog::Accepted)
        return;
    // The accepted rows are written into a copy of the nodes. The network cannot have changed
    // since the rows were made, because the dialog was modal, so they still belong together.
    MBusNodes nodes = m_editor.nodes();
    Copy_SNMP_Values(m_snmpObjects->rows(), nodes);
    m_editor.setSnmpSettings(nodes);
}

// Runs the checks from the pages outwards: typed edits, byte budget, compile limits, and an
// incomplete load. Each one can stop the save and leave the dialog open, and the files are touched
// only after the last.
void TFMeter_Bus::LbButton2Click()
{
    // What a page shows is saved with the rest.
    if (!applyPendingEdits())
        return;
    const Configuration &configuration = m_state.configuration;
    // Counted after the pending edits are applied, as they can change the number.
    const qint32 count = m_editor.byteCount();
    const MBusBudget budget = checkMBusBudget(product(), m_settings, count);
    // A refusal ends here, while a mere warning waits until the compile limits have passed and
    // does not stop the save.
    if (budget.verdict == MBusBudgetVerdict::Refused) {
        showError(budget.message);
        return;
    }
    // A network the compile refuses is not saved as if Update Device could take it.
    if (!m_tableCheck.stop.isEmpty()) {
        showCompileStop();
        return;
    }
    if (budget.verdict == MBusBudgetVerdict::Warned)
        MessageBoxes::showWarning(this, budget.message);
    // What the load did not reach would be lost by the save.
    if (m_loadIncomplete && !MessageBoxes::askSaveAfterIncompleteLoad(
                                this, configuration.File_M_Bus, LoadedContent::Rows))
        return;
    QString error;
    bool saved = false;
    {
        const WaitCursor wait;
        // The network goes to its own file, and the settings file is passed along with the byte
        // count, so both belong to the same state of the network.
        saved = saveMBusNetwork(m_editor.nodes(), product(), m_settings, count,
                                configuration.File_M_Bus, configuration.File_ParGen, &error);
    }
    if (!saved) {
        // After a failed save the dialog stays open and the edits are still there for another try.
        showError(error);
        return;
    }
    accept();
}

// Must be called only when m_tableCheck reports a stop, since stopNode is used as an index without
// a test. The message says where the compile would stop, why, and what to change.
void TFMeter_Bus::showCompileStop()
{
    const int n = m_tableCheck.stopNode;
    const TNodo &node = m_editor.nodes().at(n);
    QString place = QStringLiteral("node \"%1\"").arg(nodeItemCaption(node));
    // A stop that concerns the node as a whole has a stopVariable of -1, and then the node alone
    // is named.
    if (m_tableCheck.stopVariable >= 0)
        place += QStringLiteral(", variable \"%1\"")
                     .arg(node.Var_List.at(m_tableCheck.stopVariable).Description);
    QString change;
    switch (m_tableCheck.limit) {
    case MBusTableCheck::Stop::None:
        break;
    case MBusTableCheck::Stop::TooManyMeters:
        change = QStringLiteral("Disable or delete meters, or their variables, until at most %1 "
                                "meters have an enabled variable.")
                     .arg(MBusCompile::maxMeters);
        break;
    case MBusTableCheck::Stop::UnitText:
        change = QStringLiteral("Shorten the VIF ASCII String to at most %1 characters.")
                     .arg(MBusCompile::maxUnitText);
        break;
    case MBusTableCheck::Stop::DataArea:
        change = QStringLiteral("Disable or delete variables or meters until the data area "
                                "holds at most %1 bytes.")
                     .arg(MBusCompile::dataAreaLimit);
        break;
    }
    // The three texts are filled in by one call, so a percent sign and digit in a description are
    // not taken for a placeholder.
    showError(QStringLiteral("Error!! Update Device would stop the compile at %1: %2 %3")
                  .arg(place, m_tableCheck.stop, change));
    // The node where it stops is shown, ready to be changed.
    QTreeWidgetItem *item = nodeItem(n);
    if (m_tableCheck.stopVariable >= 0)
        item = item->child(m_tableCheck.stopVariable);
    // Scrolling to a variable also opens its node if that is collapsed. Making the item current
    // then runs TWClick(), which fills the pages and brings the right one to the front.
    TW->scrollToItem(item);
    TW->setCurrentItem(item);
}

// Asks only when there is something to lose, either changes in m_editor or typing not yet applied;
// a No keeps the dialog open.
void TFMeter_Bus::LbButton4Click()
{
    if ((m_editor.Is_Change || editsPending()) &&
        MessageBoxes::ask(this, uiText(798)) != MessageBoxes::Answer::Yes)
        return;
    reject();
}
