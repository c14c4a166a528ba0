/*
 * Lets the user edit the first Modbus register of each meter in a two-column grid. The caller
 * fills the rows with setMeters(), the user edits them, and OK closes the dialog only if
 * Check_Data() accepts every address. The values live in the grid model, from which
 * startAddressCells() reads them back for both the check and the caller. The two check boxes are
 * not part of the check.
 */
#include "UModbusStartAdd_SD.h"

#include "ScanDecodeChoices.h"
#include "ScanDecodeTexts.h"

#include "shared/GridColumns.h"
#include "shared/GridModel.h"
#include "shared/GridView.h"
#include "shared/MessageBoxes.h"
#include "shared/ULanguage.h"
#include "shared/WindowLook.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

// These indexes must match the order of the columns given to GridModel in the constructor.
constexpr int idColumn = 0;
constexpr int startColumn = 1;

} // namespace

const QList<WidgetGeometry> &TFModbusStartAdd_SD::geometry()
{
    static const QList<WidgetGeometry> table = {
        {"CB_En_NodeState", 16, 66, 220, 20},
        {"CB_En_IndNum", 250, 66, 240, 20},
        {"sga", 16, 92, 479, 200},
        {"Btn_OK", 336, 302, 75, 25},
        {"Btn_Cancel", 420, 302, 75, 25},
    };
    return table;
}

TFModbusStartAdd_SD::TFModbusStartAdd_SD(ProgramState &state, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FModbusStartAdd_SD"));
    setModal(true);
    // The scan window fills the model and reads it back, whether or not the dialog showed.
    m_grid = new GridModel({fixedTextColumn(1504, 200), textColumn(1505, "", 200)}, 0, noKeyColumn,
                           this);
    setFixedClientSize(this, 511, 336);
    // Needs m_grid to exist already: the view is attached to it and Set_Lang() writes its header
    // texts.
    createControls(state);
}

void TFModbusStartAdd_SD::createControls(ProgramState &state)
{
    applyWindowLook(this);
    const TitlePanel title = createTitlePanel(this, *state.context.product);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;

    CB_En_NodeState = new QCheckBox(this);
    CB_En_NodeState->setObjectName(QStringLiteral("CB_En_NodeState"));
    CB_En_IndNum = new QCheckBox(this);
    CB_En_IndNum->setObjectName(QStringLiteral("CB_En_IndNum"));

    sga = new GridView(this);
    sga->setObjectName(QStringLiteral("sga"));
    sga->setGridModel(m_grid);
    sga->setSettings(&state.context.settings);

    Btn_OK = createButton(this, QStringLiteral("Btn_OK"));
    Btn_Cancel = createButton(this, QStringLiteral("Btn_Cancel"));

    applyGeometry(this, geometry());

    Btn_OK->setDefault(true);
    connect(Btn_OK, &QPushButton::clicked, this, [this] {
        if (Check_Data())
            accept();
    });
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because it sets texts on the label, check boxes and buttons created above.
    Set_Lang();
}

void TFModbusStartAdd_SD::Set_Lang()
{
    setWindowTitle(uiText(1500));
    m_grid->setHeaderTexts({uiText(1504), uiText(1505)});
    setLabelText(L_SW_Desc, labelCaption(uiText(1501)));
    CB_En_NodeState->setText(uiText(1502));
    CB_En_IndNum->setText(uiText(1503));
    Btn_OK->setText(uiText(1506));
    Btn_Cancel->setText(uiText(1507));
}

bool TFModbusStartAdd_SD::Check_Data()
{
    // Brings text still open in the cell editor into the model first; otherwise the check would
    // read the old value.
    sga->commitEditing();
    const std::optional<StartAddressFailure> failure = checkStartAddresses(startAddressCells());
    if (!failure)
        return true;
    // The reported row counts from 1 and the grid from 0, so a failure in row 3 moves to grid row
    // 2. The dialog stays open there for correction.
    sga->goToRow(failure->row - 1);
    MessageBoxes::showError(this, startAddressMessage(*failure));
    return false;
}

// Replaces the whole table, so addresses typed earlier return to 1; an empty list leaves no rows.
// An open edit is dropped first, as its row may soon stand for another meter.
void TFModbusStartAdd_SD::setMeters(const QStringList &ids)
{
    sga->discardEditing();
    m_grid->beginBatch();
    m_grid->setRowCount(int(ids.size()));
    for (int row = 0; row < ids.size(); ++row) {
        m_grid->setCell(row, idColumn, ids.at(row));
        m_grid->setCell(row, startColumn, QStringLiteral("1"));
    }
    m_grid->endBatch();
}

// Returns the raw cell texts in row order, unparsed. It does not commit an open edit; Check_Data()
// does that before calling it.
QStringList TFModbusStartAdd_SD::startAddressCells() const
{
    QStringList cells;
    for (int row = 0; row < m_grid->rowCount(); ++row)
        cells.append(m_grid->cell(row, startColumn));
    return cells;
}
