/*
 * Shows the rows it is given in a grid and hands them back as string lists, without reading or
 * writing a file itself. The caller passes the rows through setRows, which also clears the changed
 * flag, and collects them with rows() once the dialog was accepted. OK first moves the open cell
 * into the model, then checks all rows, and closes only if they pass. Cancel goes through reject,
 * with a question first if something was edited.
 */
#include "USNMP_Trap_Access_MBus.h"

#include "tables_bus/MBusSnmpObjects.h"

#include "shared/GridColumns.h"
#include "shared/GridModel.h"
#include "shared/GridView.h"
#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"
#include "shared/WindowLook.h"

#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

namespace {

// Columns that nothing reads from a file: their attribute names stay empty.
QList<GridColumn> snmpObjectColumns()
{
    // The condition is constantly false, so these columns are never shown but keep their place in
    // the row. Column numbers and the cells exchanged with the caller therefore stay the same
    // whether a column is visible or not.
    const auto hidden = [](GridColumn column) {
        return shownWhen(std::move(column), [] { return false; });
    };
    return {
        rowNumberColumn(1906, 40),
        withHint(hidden(readOnlyColumn(1907, "", 40)), 1920),
        withHint(hidden(readOnlyColumn(1908, "", 40)), 1921),
        withHint(readOnlyColumn(1909, "", 120), 1922),
        withHint(readOnlyColumn(1910, "", 120), 1923),
        withHint(
            typingLimit(editableDropDownColumn(
                            1911, "", 120, {QStringLiteral("Public"), QStringLiteral("Private")}),
                        15),
            1924),
        withHint(readOnlyColumn(1912, "", 60), 1925),
        withHint(hidden(checkColumn(1913, "", 75)), 1926),
        withHint(checkColumn(1914, "", 60), 1927),
        withHint(textColumn(1915, "", 65), 1928),
        withHint(readOnlyColumn(1916, "", 95), 1929),
        withHint(typingLimit(textColumn(1917, "", 130), 15), 1930),
        withHint(textColumn(1918, "", 120), 1931),
        withHint(textColumn(1919, "", 130), 1932),
    };
}

} // namespace

namespace {

// The client area the controls are laid out for: where the window starts, and its least.
constexpr int clientWidth = 1256;
constexpr int clientHeight = 337;

} // namespace

const QList<WidgetGeometry> &TFSNMP_Trap_Access_MBus::geometry()
{
    static const QList<WidgetGeometry> rows = {
        {"ACG_SNMP_Read", 8, 64, 1240, 229},
        {"Btn_OK", 1040, 301, 100, 28},
        {"Btn_Cancel", 1148, 301, 100, 28},
    };
    return rows;
}

// The model is built before the controls, because createControls attaches it to the grid view and
// connects to its signals. The dialog is its parent and deletes it.
TFSNMP_Trap_Access_MBus::TFSNMP_Trap_Access_MBus(ProgramState &state, QWidget *parent)
    : QDialog(parent)
    , m_grid(new GridModel(snmpObjectColumns(), 1, noKeyColumn, this))
{
    setObjectName(QStringLiteral("FSNMP_Trap_Access_MBus"));
    setModal(true);
    setGrowingClientSize(this, clientWidth, clientHeight);
    createControls(state);
}

void TFSNMP_Trap_Access_MBus::resizeEvent(QResizeEvent *event)
{
    // The rectangles are recomputed from the design layout at every resize, not from the previous
    // ones, so repeated resizing adds up no error. A client area of 1356 by 387 gives a growth of
    // 100 by 50 over the design size of 1256 by 337.
    QDialog::resizeEvent(event);
    applyGeometry(this, grownGeometry(geometry(), "ACG_SNMP_Read",
                                      layoutClientSize(this) - QSize(clientWidth, clientHeight)));
}

void TFSNMP_Trap_Access_MBus::createControls(ProgramState &state)
{
    applyWindowLook(this);
    const TitlePanel title = createTitlePanel(this, *state.context.product);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;
    ACG_SNMP_Read = new GridView(this);
    ACG_SNMP_Read->setObjectName(QStringLiteral("ACG_SNMP_Read"));
    ACG_SNMP_Read->setGridModel(m_grid);
    ACG_SNMP_Read->setSettings(&state.context.settings);
    ACG_SNMP_Read->setStretchesLastTextColumn(true);
    Btn_OK = createButton(this, QStringLiteral("Btn_OK"));
    Btn_Cancel = createButton(this, QStringLiteral("Btn_Cancel"));
    applyGeometry(this, geometry());
    Hide_Columns();

    Btn_OK->setDefault(true);
    connect(Btn_OK, &QPushButton::clicked, this, &TFSNMP_Trap_Access_MBus::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Changes made by code count here as well as typed ones, which is why setRows resets the flag
    // after filling the grid.
    connect(m_grid, &QAbstractItemModel::dataChanged, this, [this] { m_changed = true; });
    // Text in a cell editor that is still open has not reached the model and has not set
    // m_changed, so it is asked about separately.
    askBeforeDiscardingEdits(
        this, [this] { return m_changed || ACG_SNMP_Read->isEditing(); });
    Set_Lang();
}

TFSNMP_Trap_Access_MBus::~TFSNMP_Trap_Access_MBus() = default;

void TFSNMP_Trap_Access_MBus::Hide_Columns()
{
    for (const int column :
         {MBusSnmpColumn::NodeIndex, MBusSnmpColumn::VariableIndex, MBusSnmpColumn::OnChange})
        ACG_SNMP_Read->setColumnHidden(column, true);
}

void TFSNMP_Trap_Access_MBus::Set_Lang()
{
    setWindowTitle(uiText(1900));
    m_grid->setHeadersFromColumns();
    setLabelText(L_SW_Desc, uiText(1901));
    Btn_OK->setText(uiText(1902));
    Btn_Cancel->setText(uiText(1903));
    Btn_OK->setToolTip(uiText(1904));
    Btn_Cancel->setToolTip(uiText(1905));
}

void TFSNMP_Trap_Access_MBus::setRows(const QList<QStringList> &rows)
{
    // An editor left open belongs to a row of the old content, so it is dropped before the rows
    // are replaced.
    ACG_SNMP_Read->discardEditing();
    {
        GridUpdateBatch batch(*m_grid);
        m_grid->setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r)
            m_grid->setRowCells(r, rows[r]);
    }
    // The inner block has already ended the batch, so a change signal raised by the filling or by
    // the end of the batch cannot leave the flag set.
    m_changed = false;
}

QList<QStringList> TFSNMP_Trap_Access_MBus::rows() const
{
    QList<QStringList> rows;
    for (int r = 0; r < m_grid->rowCount(); ++r)
        rows.append(m_grid->rowCells(r));
    return rows;
}

bool TFSNMP_Trap_Access_MBus::Controllo_dati()
{
    QString message;
    if (checkSnmpObjectRows(rows(), &message))
        return true;
    MessageBoxes::showError(this, message);
    return false;
}

void TFSNMP_Trap_Access_MBus::Btn_OKClick()
{
    // The check and the caller read the model alone, so the text of an open cell must be moved
    // there first.
    ACG_SNMP_Read->commitEditing();
    if (Controllo_dati())
        accept();
}
