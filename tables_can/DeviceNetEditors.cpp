/*
 * Builds and runs two dialogs: the network table, whose behaviour comes wholly from its spec, and
 * the offsets editor. In the offsets editor the row chosen in the slave grid decides which slave's
 * bytes the two lower grids show; the data and the grid models belong to m_offsets. Showing the
 * dialog loads everything afresh and keeps a serialised copy, against which later edits are
 * compared. Text in an open cell editor must reach the models, and the models must reach the
 * slaves, before a comparison, check or save.
 */
#include "DeviceNetEditors.h"

#include "DeviceNetTables.h"

#include "shared/GridView.h"
#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"
#include "shared/WaitCursor.h"
#include "shared/WindowLook.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The design size is also the zero point for growth: resizeEvent subtracts it from the current
// client size. The splitter gets what title and buttons leave, 610 - 66 - 44 = 500.
constexpr int clientWidth = 482;
constexpr int clientHeight = 610;
constexpr int titleHeight = 66;
constexpr int buttonPanelHeight = 44;

QFrame *newPanel(QWidget *parent, const char *name)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    // Each panel paints its own colour rather than its parent's.
    panel->setAutoFillBackground(true);
    return panel;
}

// A page holding one byte grid that fills it.
QWidget *newPage(const char *name, GridView **grid, const char *gridName)
{
    // The page starts without a parent; QTabWidget::addTab takes it over later. The grid is handed
    // back through the pointer argument.
    auto *page = new QWidget;
    page->setObjectName(QLatin1String(name));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    *grid = new GridView(page);
    (*grid)->setObjectName(QLatin1String(gridName));
    (*grid)->setStretchesLastTextColumn(true);
    layout->addWidget(*grid);
    return page;
}

// Takes consecutive text numbers: first 576 with count 3 gives the columns texts 576, 577 and 578.
void setHeaders(GridModel &grid, int first, int count)
{
    QStringList headers;
    for (int i = 0; i < count; ++i)
        headers.append(uiText(first + i));
    grid.setHeaderTexts(headers);
}

} // namespace

TFDNet::TFDNet(ProgramState &state, QWidget *parent)
    : TableEditorDialog(deviceNetNetworkSpec(), QStringLiteral("FDNet"), state, parent)
{
}

// Button positions are relative to P_Button, their parent. Btn_OK starts at 482 - 176 - 16 = 290
// and ends at 378; Btn_Cancel starts at 386, which leaves a gap of 8 between them and 8 to the
// right edge.
QList<WidgetGeometry> defOffsetGeometry()
{
    const int splitterHeight = clientHeight - titleHeight - buttonPanelHeight;
    // The panels of the splitter lay their controls out themselves: the grids follow
    // the splitter.
    return {
        {"Splitter1", 0, titleHeight, clientWidth, splitterHeight},
        {"P_Button", 0, clientHeight - buttonPanelHeight, clientWidth, buttonPanelHeight},
        {"Btn_OK", clientWidth - 2 * 88 - 8 - 8, 8, 88, 28},
        {"Btn_Cancel", clientWidth - 88 - 8, 8, 88, 28},
    };
}

TFDefOffset::TFDefOffset(ProgramState &state, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("FDefOffset"));
    setModal(true);
    setGrowingClientSize(this, clientWidth, clientHeight);
    createControls();
}

// Works from the design geometry at every resize rather than from the present places, so rounding
// or repeated resizing cannot add up. A client of 500 by 700 passes a growth of 18 by 90.
void TFDefOffset::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    applyGeometry(this, grownGeometry(defOffsetGeometry(), "Splitter1",
                                      layoutClientSize(this) - QSize(clientWidth, clientHeight)));
}

void TFDefOffset::createControls()
{
    applyWindowLook(this);
    const TitlePanel title = createTitlePanel(this, *m_state.context.product);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    Panel1 = newPanel(Splitter1, "Panel1");
    auto *slavesLayout = new QVBoxLayout(Panel1);
    slavesLayout->setContentsMargins(8, 6, 8, 8);
    Label1 = createLabel(Panel1, QStringLiteral("Label1"));
    slavesLayout->addWidget(Label1);
    ACG_DN_Slaves = new GridView(Panel1);
    slavesLayout->addWidget(ACG_DN_Slaves);
    ACG_DN_Slaves->setObjectName(QStringLiteral("ACG_DN_Slaves"));
    ACG_DN_Slaves->setStretchesLastTextColumn(true);
    ACG_DN_Slaves->setSettings(&m_state.context.settings);
    // The view only shows this model; m_offsets owns it and refills it at each load.
    ACG_DN_Slaves->setGridModel(&m_offsets.slaveGrid());
    ACG_DN_Slaves->setColumnHidden(0, true);
    ACG_DN_Slaves->setSelectionBehavior(QAbstractItemView::SelectRows);
    ACG_DN_Slaves->setSelectionMode(QAbstractItemView::SingleSelection);
    Panel3 = newPanel(Splitter1, "Panel3");
    auto *bytesLayout = new QVBoxLayout(Panel3);
    bytesLayout->setContentsMargins(8, 6, 8, 8);
    Label2 = createLabel(Panel3, QStringLiteral("Label2"));
    Label3 = createLabel(Panel3, QStringLiteral("Label3"));
    PageControl1 = new QTabWidget(Panel3);
    bytesLayout->addWidget(Label2);
    bytesLayout->addWidget(Label3);
    bytesLayout->addWidget(PageControl1, 1);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    GridView *byteIn = nullptr;
    GridView *byteOut = nullptr;
    TabSheet1 = newPage("TabSheet1", &byteIn, "ACG_ByteIN");
    TabSheet2 = newPage("TabSheet2", &byteOut, "ACG_ByteOUT");
    ACG_ByteIN = byteIn;
    ACG_ByteOUT = byteOut;
    ACG_ByteIN->setSettings(&m_state.context.settings);
    ACG_ByteOUT->setSettings(&m_state.context.settings);
    PageControl1->addTab(TabSheet1, QString());
    PageControl1->addTab(TabSheet2, QString());
    ACG_ByteIN->setGridModel(&m_offsets.byteGrid(DnetDirection::In));
    ACG_ByteOUT->setGridModel(&m_offsets.byteGrid(DnetDirection::Out));
    Splitter1->addWidget(Panel1);
    Splitter1->addWidget(Panel3);
    // The slaves get 190 and the bytes the remaining 310 of the 500 the splitter has at design
    // size.
    Splitter1->setSizes({190, clientHeight - titleHeight - buttonPanelHeight - 190});

    P_Button = newPanel(this, "P_Button");
    Btn_OK = createButton(P_Button, QStringLiteral("Btn_OK"));
    Btn_Cancel = createButton(P_Button, QStringLiteral("Btn_Cancel"));

    applyGeometry(this, defOffsetGeometry());
    PageControl1->setCurrentIndex(0);

    // Must come after setGridModel: a Qt view gets a new selection model with its model, and a
    // connection to an earlier one would never fire. Listening to the current row covers keyboard
    // moves as well as clicks.
    connect(ACG_DN_Slaves->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ACG_DN_SlavesClick(); });
    Btn_OK->setDefault(true);
    connect(Btn_OK, &QPushButton::clicked, this, &TFDefOffset::bitbtn1Click);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    askBeforeDiscardingEdits(this, [this] { return isChanged(); });
    Set_Lang();
}

void TFDefOffset::Set_Lang()
{
    setWindowTitle(uiText(562));
    setGridHeaderTexts();
    setLabelText(L_SW_Desc, uiText(563));
    Btn_OK->setText(uiText(564));
    Btn_Cancel->setText(uiText(565));
    setLabelText(Label1, uiText(566));
    setLabelText(Label2, uiText(567));
    // "None" is put in untranslated because the grids and the file use that very word in every
    // language.
    setLabelText(Label3, uiText(568) + QStringLiteral(" \"None\" ") + uiText(569));
    PageControl1->setTabText(0, uiText(570));
    PageControl1->setTabText(1, uiText(571));
}

void TFDefOffset::setGridHeaderTexts()
{
    // The empty first text belongs to the hidden row number column; without it each header would
    // sit one column too far left.
    m_offsets.slaveGrid().setHeaderTexts(
        QStringList{QString()} + QStringList{uiText(572), uiText(573), uiText(574), uiText(575)});
    setHeaders(m_offsets.byteGrid(DnetDirection::In), 576, 3);
    setHeaders(m_offsets.byteGrid(DnetDirection::Out), 579, 3);
}

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored. Loading then would throw away the edits in progress.
void TFDefOffset::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFDefOffset::commitByteEditing()
{
    ACG_ByteIN->commitEditing();
    ACG_ByteOUT->commitEditing();
}

void TFDefOffset::FormShow()
{
    // An edit left open by the last Cancel must not write into the fresh load.
    ACG_ByteIN->discardEditing();
    ACG_ByteOUT->discardEditing();
    TableLoadResult result;
    {
        // The block ends the wait cursor and the signal blocking before an error message opens.
        const WaitCursor wait;
        result = m_offsets.load(m_state.configuration);
        // Taken straight after the load, before the user can edit, so that isChanged compares
        // against what was loaded.
        m_loadedBytes = m_offsets.fileBytes(deviceNetVersion());
        // The load has already put slave 0 into the byte grids; selecting its row here must not
        // run the click handler as well.
        const QSignalBlocker blocker(ACG_DN_Slaves->selectionModel());
        ACG_DN_Slaves->clearSelection();
        if (m_offsets.slaveCount() > 0) {
            ACG_DN_Slaves->setCurrentIndex(m_offsets.slaveGrid().index(0, DnetSlaveColumn::ID));
            ACG_DN_Slaves->selectRow(0);
        }
    }
    ACG_ByteIN->scrollToTop();
    ACG_ByteOUT->scrollToTop();
    if (!result.message.isEmpty())
        MessageBoxes::showError(this, result.message);
}

// Compares whole serialised contents instead of keeping a flag, so an offset changed from 5 to 6
// and back to 5 counts as unchanged.
bool TFDefOffset::isChanged()
{
    commitByteEditing();
    m_offsets.Save_Data_ByteIN_ByteOUT();
    return m_offsets.fileBytes(deviceNetVersion()) != m_loadedBytes;
}

void TFDefOffset::ACG_DN_SlavesClick()
{
    // The open edit belongs to the slave still shown. It has to be in the grid before selectSlave
    // stores the grids and switches, or it would be lost or land on the next slave.
    commitByteEditing();
    const int row = ACG_DN_Slaves->currentRow();
    if (row < 0 || row == m_offsets.Slave_Before_Select())
        return;
    m_offsets.selectSlave(row);
    ACG_ByteIN->scrollToTop();
    ACG_ByteOUT->scrollToTop();
}

void TFDefOffset::showByte(int slave, DnetDirection direction, int byte)
{
    ACG_DN_Slaves->selectRow(slave); // selects the slave through the click handler
    // Covers the case where selectRow changes no current row and so sends no signal. If the
    // handler has already run, this call finds the row selected and returns.
    ACG_DN_SlavesClick();
    PageControl1->setCurrentIndex(direction == DnetDirection::In ? 0 : 1);
    GridView *grid = direction == DnetDirection::In ? ACG_ByteIN : ACG_ByteOUT;
    // The byte number serves as the row, since the byte grids hold byte 0 in row 0.
    grid->setCurrentIndex(grid->model()->index(byte, DnetByteColumn::Offset));
    grid->scrollTo(grid->currentIndex());
    grid->setFocus();
}

// Edits go from cell editor to model to slave first, because Check_Data and save read the slaves.
// Each failure or refusal returns with the dialog still open and the edits kept; accept runs only
// once the file is written.
void TFDefOffset::bitbtn1Click()
{
    commitByteEditing();
    m_offsets.Save_Data_ByteIN_ByteOUT();
    if (const std::optional<DnetOffsetFailure> failure = m_offsets.Check_Data()) {
        MessageBoxes::showError(this, failure->message);
        showByte(failure->slave, failure->direction, failure->byte);
        return;
    }
    const QString path = m_state.configuration.File_DNETM_DefOff;
    // Slaves or offsets that never reached the dialog would be lost by the save.
    if (m_offsets.loadIncomplete() &&
        !MessageBoxes::askSaveAfterIncompleteLoad(this, path, LoadedContent::Rows))
        return;
    QString error;
    bool saved = false;
    {
        const WaitCursor wait;
        saved = m_offsets.save(path, deviceNetVersion(), &error);
    }
    if (!saved) {
        MessageBoxes::showError(this, error);
        return;
    }
    accept();
}
