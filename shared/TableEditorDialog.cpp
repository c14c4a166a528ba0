#include "TableEditorDialog.h"

#include "GridRows.h"
#include "GridView.h"
#include "MessageBoxes.h"
#include "ULanguage.h"
#include "WindowLook.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace {

constexpr int margin = 8;
constexpr int gridTop = 64;
constexpr int buttonWidth = 100;
constexpr int buttonHeight = 28;
constexpr int buttonGap = 8;

} // namespace

TableEditorDialog::TableEditorDialog(TableEditorSpec spec, const QString &objectName,
                                     QWidget *parent)
    : QDialog(parent)
    , m_spec(std::move(spec))
    , m_core(m_spec.file)
{
    // FormCreate
    setObjectName(objectName);
    setModal(true);
    applyWindowLook(this);
    const TitlePanel title = createTitlePanel(this);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;

    sga = new GridView(this);
    sga->setObjectName(QStringLiteral("sga"));
    sga->setGridModel(&m_core.grid(0));

    Btn_OK = createButton(this, QStringLiteral("Btn_OK"));
    Btn_Cancel = createButton(this, QStringLiteral("Btn_Cancel"));
    Btn_DelRow = createButton(this, QStringLiteral("Btn_DelRow"));
    Btn_InsRow = createButton(this, QStringLiteral("Btn_InsRow"));
    const bool copyPaste = m_spec.copyRowText >= 0 && m_spec.pasteRowText >= 0;
    if (copyPaste) {
        Btn_CopyRow = createButton(this, QStringLiteral("Btn_CopyRow"));
        Btn_PasteRow = createButton(this, QStringLiteral("Btn_PasteRow"));
        connect(Btn_CopyRow, &QPushButton::clicked, this, &TableEditorDialog::Btn_CopyRowClick);
        connect(Btn_PasteRow, &QPushButton::clicked, this, &TableEditorDialog::Btn_PasteRowClick);
    }
    connect(Btn_OK, &QPushButton::clicked, this, &TableEditorDialog::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_DelRow, &QPushButton::clicked, this, &TableEditorDialog::Btn_DelRowClick);
    connect(Btn_InsRow, &QPushButton::clicked, this, &TableEditorDialog::Btn_InsRowClick);

    setFixedClientSize(this, m_spec.clientWidth, m_spec.clientHeight);
    applyGeometry(this, layoutFor(m_spec.clientWidth, m_spec.clientHeight, copyPaste));
    Set_Lang();
}

TableEditorDialog::~TableEditorDialog() = default;

QList<WidgetGeometry> TableEditorDialog::layoutFor(int width, int height, bool copyPaste)
{
    const int buttonTop = height - buttonHeight - margin;
    const int step = buttonWidth + buttonGap;
    QList<WidgetGeometry> geometry = {
        {"L_SW_Code", 16, 8, 0, 0},
        {"L_SW_Desc", 16, 42, 0, 0},
        {"sga", margin, gridTop, width - 2 * margin, buttonTop - margin - gridTop},
        {"Btn_InsRow", margin, buttonTop, buttonWidth, buttonHeight},
        {"Btn_DelRow", margin + step, buttonTop, buttonWidth, buttonHeight},
        {"Btn_OK", width - margin - buttonWidth - step, buttonTop, buttonWidth, buttonHeight},
        {"Btn_Cancel", width - margin - buttonWidth, buttonTop, buttonWidth, buttonHeight},
    };
    if (copyPaste) {
        geometry.append({"Btn_CopyRow", margin + 2 * step, buttonTop, buttonWidth, buttonHeight});
        geometry.append({"Btn_PasteRow", margin + 3 * step, buttonTop, buttonWidth, buttonHeight});
    }
    return geometry;
}

void TableEditorDialog::Set_Lang()
{
    const int b = m_spec.firstText;
    setWindowTitle(uiText(b));
    setLabelText(L_SW_Desc, uiText(b + 1));
    Btn_OK->setText(uiText(b + 2));
    Btn_Cancel->setText(uiText(b + 3));
    Btn_DelRow->setText(uiText(b + 4));
    Btn_InsRow->setText(uiText(b + 5));
    if (Btn_CopyRow)
        Btn_CopyRow->setText(uiText(m_spec.copyRowText));
    if (Btn_PasteRow)
        Btn_PasteRow->setText(uiText(m_spec.pasteRowText));
    for (int g = 0; g < m_core.gridCount(); ++g) {
        GridModel &grid = m_core.grid(g);
        QStringList headers;
        for (const GridColumn &column : grid.columns())
            headers.append(column.headerText >= 0 ? uiText(column.headerText) : QString());
        grid.setHeaderTexts(headers);
    }
}

void TableEditorDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window restored from the task bar is shown again by the system: reloading
    // then would throw away what the user typed.
    if (!event->spontaneous())
        FormShow();
}

QList<GridView *> TableEditorDialog::gridViews() const
{
    return {sga};
}

GridView *TableEditorDialog::activeGrid() const
{
    return sga;
}

void TableEditorDialog::commitAllEditing()
{
    for (GridView *grid : gridViews())
        grid->commitEditing();
}

void TableEditorDialog::FormShow()
{
    // An edit left open by the last Cancel must not write into the fresh load.
    for (GridView *grid : gridViews())
        grid->discardEditing();
    m_copiedGrids.clear();
    prepareLoad();
    const TableLoadResult result = m_core.load(m_spec.filePath());
    for (GridView *grid : gridViews())
        grid->goToRow(0);
    if (!result.message.isEmpty())
        MessageBoxes::showError(this, result.message);
}

bool TableEditorDialog::Controllo_Dati()
{
    const TableCheckResult result = m_spec.check(m_core);
    if (result.ok)
        return true;
    MessageBoxes::showError(this, result.message);
    return false;
}

void TableEditorDialog::Btn_OKClick()
{
    commitAllEditing();
    if (!Controllo_Dati())
        return;
    const QString path = m_spec.filePath();
    // Rows that never reached the grid would be lost by the save.
    if (m_core.loadIncomplete() &&
        MessageBoxes::ask(this, incompleteLoadQuestion(path), true) != MessageBoxes::Answer::Yes)
        return;
    QString error;
    if (!m_core.save(path, m_spec.version(), &error)) {
        MessageBoxes::showError(this, error);
        return;
    }
    accept();
}

void TableEditorDialog::Btn_DelRowClick()
{
    commitAllEditing();
    const int row = activeGrid()->currentRow();
    if (row < 0)
        return;
    if (MessageBoxes::ask(this, uiText(m_spec.deleteQuestionText) + QString::number(row + 1)) ==
        MessageBoxes::Answer::Yes)
        Delete_Row(row);
}

void TableEditorDialog::Btn_InsRowClick()
{
    commitAllEditing();
    const int row = activeGrid()->currentRow();
    if (row >= 0)
        Insert_Row(row);
}

void TableEditorDialog::Btn_CopyRowClick()
{
    commitAllEditing();
    GridView *grid = activeGrid();
    const int row = grid->currentRow();
    if (row < 0 || !grid->gridModel())
        return;
    Grid_Copy_Row(*grid->gridModel(), row);
    m_copiedGrids.insert(grid->gridModel());
}

void TableEditorDialog::Btn_PasteRowClick()
{
    commitAllEditing();
    GridView *grid = activeGrid();
    const int row = grid->currentRow();
    if (row < 0 || !grid->gridModel())
        return;
    GridPrompts prompts;
    prompts.showError = [this](const QString &text) { MessageBoxes::showError(this, text); };
    prompts.confirm = [this](const QString &text) {
        return MessageBoxes::ask(this, text) == MessageBoxes::Answer::Yes;
    };
    Grid_Paste_Row(*grid->gridModel(), row, m_copiedGrids.contains(grid->gridModel()), prompts);
}

void TableEditorDialog::Delete_Row(int row)
{
    if (GridModel *grid = activeGrid()->gridModel())
        Grid_Delete_Row(row, *grid);
}

void TableEditorDialog::Insert_Row(int row)
{
    if (GridModel *grid = activeGrid()->gridModel())
        Grid_Insert_Row(row, *grid);
}

void TableEditorDialog::setColumnHidden(int column, bool hidden)
{
    sga->setColumnHidden(column, hidden);
}
