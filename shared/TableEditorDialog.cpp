/*
 * Builds a modal dialog around the grids of a TableEditorCore from the data in a TableEditorSpec.
 * The controls are made once, in the constructor; FormShow then loads the file afresh whenever the
 * program, not the window system, shows the dialog. OK goes the other way: it commits open cell
 * edits, checks the rules, asks about rows that would be lost, saves, and closes only once the
 * file is written. Changes in the models set m_changed, which together with open cell editors
 * tells whether there are edits to discard. The button actions work on the models, so they commit
 * open editors first.
 */
#include "TableEditorDialog.h"

#include "GridRows.h"
#include "GridView.h"
#include "MessageBoxes.h"
#include "ULanguage.h"
#include "WaitCursor.h"
#include "WindowLook.h"

#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Pixels within the client area. controlGeometry works out the grid and button places from these.
constexpr int margin = 8;
constexpr int gridTop = 64;
constexpr int buttonWidth = 100;
constexpr int buttonHeight = 28;
constexpr int buttonGap = 8;

} // namespace

// m_core is made from m_spec, not from the moved parameter, so m_spec must be declared before
// m_core in the class. The product pointer in state is dereferenced here and must be set by then.
TableEditorDialog::TableEditorDialog(TableEditorSpec spec, const QString &objectName,
                                     ProgramState &state, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
    , m_spec(std::move(spec))
    , m_core(m_spec.file, *state.context.product)
{
    create(objectName);
}

const ProductInfo &TableEditorDialog::product() const
{
    return *m_state.context.product;
}

QString TableEditorDialog::filePath() const
{
    // A spec without a path gives an empty one: the core then loads nothing and refuses to save,
    // with a message.
    return m_spec.path ? m_state.configuration.*m_spec.path : QString();
}

void TableEditorDialog::create(const QString &objectName)
{
    setObjectName(objectName);
    setModal(true);
    // Set before createControls, because controlGeometry reads m_clientSize and applyShownParts
    // compares with m_startWidth.
    m_clientSize = QSize(m_spec.clientWidthNow ? m_spec.clientWidthNow() : m_spec.clientWidth,
                         m_spec.clientHeight);
    m_startWidth = m_clientSize.width();
    setGrowingClientSize(this, m_clientSize.width(), m_clientSize.height());
    createControls();
    askBeforeDiscardingEdits(this, [this] { return isChanged(); });
}

// Text in an open cell editor has not reached the model yet and so has set off no signal; without
// the second test it would not count as an edit.
bool TableEditorDialog::isChanged() const
{
    return m_changed || std::any_of(m_views.cbegin(), m_views.cend(),
                                    [](const GridView *view) { return view->isEditing(); });
}

void TableEditorDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const QSize client = layoutClientSize(this);
    if (client == m_clientSize)
        return;
    // Stored first, since controlGeometry works from m_clientSize and not from the window.
    m_clientSize = client;
    applyGeometry(this, controlGeometry());
}

void TableEditorDialog::createControls()
{
    applyWindowLook(this);
    const TitlePanel title = createTitlePanel(this, *m_state.context.product);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;

    const int gridCount = m_core.gridCount();
    Q_ASSERT(gridCount >= 1);
    // Every grid needs a page to be seen on; one grid needs none.
    Q_ASSERT(m_spec.pages.isEmpty() ? gridCount == 1 : m_spec.pages.size() == gridCount);
    if (m_spec.pages.isEmpty()) {
        m_views.append(new GridView(this));
        m_views.last()->setSettings(settings());
        m_views.last()->setStretchesLastTextColumn(true);
    } else {
        PageControl1 = new QTabWidget(this);
        PageControl1->setObjectName(QStringLiteral("PageControl1"));
        // Q_ASSERT is empty in release builds; the smaller of the two counts keeps the index valid
        // in both lists there too.
        for (int p = 0; p < qMin(int(m_spec.pages.size()), gridCount); ++p) {
            auto *page = new QWidget;
            page->setObjectName(m_spec.pages.at(p).pageName);
            auto *pageLayout = new QVBoxLayout(page);
            pageLayout->setContentsMargins(0, 0, 0, 0);
            auto *view = new GridView(page);
            view->setSettings(settings());
            view->setStretchesLastTextColumn(true);
            pageLayout->addWidget(view);
            // The tab starts without a caption; Set_Lang fills it in.
            PageControl1->addTab(page, QString());
            m_views.append(view);
        }
    }
    // A load works on the same models and can set the flag as well, which is why FormShow clears
    // it after loading.
    const auto noteChange = [this] { m_changed = true; };
    for (int g = 0; g < m_views.size(); ++g) {
        m_views[g]->setObjectName(gridName(g));
        m_views[g]->setGridModel(&m_core.grid(g));
        GridModel *grid = &m_core.grid(g);
        connect(grid, &QAbstractItemModel::dataChanged, this, noteChange);
        connect(grid, &QAbstractItemModel::rowsInserted, this, noteChange);
        connect(grid, &QAbstractItemModel::rowsRemoved, this, noteChange);
        connect(grid, &QAbstractItemModel::modelReset, this, noteChange);
    }
    sga = m_views.at(0);

    Btn_OK = createButton(this, QStringLiteral("Btn_OK"));
    Btn_Cancel = createButton(this, QStringLiteral("Btn_Cancel"));
    Btn_OK->setDefault(true);
    connect(Btn_OK, &QPushButton::clicked, this, &TableEditorDialog::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    if (m_spec.rowButtons) {
        Btn_DelRow = createButton(this, QStringLiteral("Btn_DelRow"));
        Btn_InsRow = createButton(this, QStringLiteral("Btn_InsRow"));
        connect(Btn_DelRow, &QPushButton::clicked, this, &TableEditorDialog::Btn_DelRowClick);
        connect(Btn_InsRow, &QPushButton::clicked, this, &TableEditorDialog::Btn_InsRowClick);
    }
    // Copy and paste are only of use together, so both captions must be given; with one of them at
    // -1 neither button is made.
    if (m_spec.copyRowText >= 0 && m_spec.pasteRowText >= 0) {
        Btn_CopyRow = createButton(this, QStringLiteral("Btn_CopyRow"));
        Btn_PasteRow = createButton(this, QStringLiteral("Btn_PasteRow"));
        connect(Btn_CopyRow, &QPushButton::clicked, this, &TableEditorDialog::Btn_CopyRowClick);
        connect(Btn_PasteRow, &QPushButton::clicked, this, &TableEditorDialog::Btn_PasteRowClick);
    }
    for (const TableEditorButton &buttonSpec : m_spec.extraButtons) {
        QPushButton *button = createButton(this, buttonSpec.name);
        m_extraButtons.append(button);
        // The handler is copied into the lambda, so the click does not depend on the loop's
        // reference. It is called after the commit, so it sees the cells as typed, and it may get
        // -1 as the row.
        const auto clicked = buttonSpec.clicked;
        connect(button, &QPushButton::clicked, this, [this, clicked] {
            commitAllEditing();
            if (clicked)
                clicked(m_core, activeGridIndex(), activeGrid()->currentRow());
        });
    }

    // Comes after the last button is made, since the geometry names the controls to be placed,
    // optional ones included.
    applyGeometry(this, controlGeometry());
    applyShownParts();
    Set_Lang();
}

TableEditorDialog::~TableEditorDialog() = default;

const ProgramSettings *TableEditorDialog::settings() const
{
    return &m_state.context.settings;
}

QString TableEditorDialog::gridName(int index) const
{
    if (index < m_spec.gridNames.size())
        return m_spec.gridNames.at(index);
    // Grids beyond the given names are lettered by index: 1 gives "sgb", 2 gives "sgc".
    return QStringLiteral("sg") + QChar(u'a' + index);
}

// The places of the controls for the present m_clientSize. Names put together at run time are kept
// in m_layoutNames, as the entries hold bare character pointers: the result is good only until the
// next call, which clears that list. Appending may move the QByteArray objects, but not the
// characters they point to.
QList<WidgetGeometry> TableEditorDialog::controlGeometry() const
{
    m_layoutNames.clear();
    const auto keep = [this](const QString &name) {
        m_layoutNames.append(name.toLatin1());
        return m_layoutNames.last().constData();
    };
    const int width = m_clientSize.width();
    const int height = m_clientSize.height();
    // Worked out from the bottom and right edges. For a client area of 600 by 337, buttonTop is
    // 337 - 28 - 8 = 301, the grid is 301 - 8 - 64 = 229 high, OK stands at 384 and Cancel at 492.
    const int buttonTop = height - buttonHeight - margin;
    const int step = buttonWidth + buttonGap;
    QList<WidgetGeometry> geometry = {
        {"L_SW_Code", 16, 8, 0, 0},
        {"L_SW_Desc", 16, 42, 0, 0},
        {PageControl1 ? "PageControl1" : keep(gridName(0)), margin, gridTop, width - 2 * margin,
         buttonTop - margin - gridTop},
        {"Btn_OK", width - margin - buttonWidth - step, buttonTop, buttonWidth, buttonHeight},
        {"Btn_Cancel", width - margin - buttonWidth, buttonTop, buttonWidth, buttonHeight},
    };
    // The other buttons from the left, in the order the editor has them.
    QList<const char *> left;
    if (Btn_InsRow)
        left << "Btn_InsRow"
             << "Btn_DelRow";
    if (Btn_CopyRow)
        left << "Btn_CopyRow"
             << "Btn_PasteRow";
    for (const TableEditorButton &button : m_spec.extraButtons)
        left << keep(button.name);
    // Each button is 108 further right than the one before: 8, 116, 224 and so on. Nothing here
    // keeps a long row of them clear of OK, so the client width in the spec has to leave room.
    for (int i = 0; i < left.size(); ++i)
        geometry.append({left.at(i), margin + i * step, buttonTop, buttonWidth, buttonHeight});
    return geometry;
}

void TableEditorDialog::Set_Lang()
{
    // The texts follow one another from firstText. With 100 the title is 100, the description 101,
    // OK 102, Cancel 103, Delete Row 104 and Insert Row 105; the other captions have numbers of
    // their own in the spec.
    const int b = m_spec.firstText;
    setWindowTitle(uiText(b));
    setGridHeaderTexts();
    setLabelText(L_SW_Desc, uiText(b + 1));
    Btn_OK->setText(uiText(b + 2));
    Btn_Cancel->setText(uiText(b + 3));
    if (Btn_DelRow)
        Btn_DelRow->setText(uiText(b + 4));
    if (Btn_InsRow)
        Btn_InsRow->setText(uiText(b + 5));
    if (Btn_CopyRow)
        Btn_CopyRow->setText(uiText(m_spec.copyRowText));
    if (Btn_PasteRow)
        Btn_PasteRow->setText(uiText(m_spec.pasteRowText));
    // m_extraButtons was filled in the order of extraButtons, so one index fits both.
    for (int i = 0; i < m_extraButtons.size(); ++i)
        m_extraButtons[i]->setText(uiText(m_spec.extraButtons.at(i).captionText));
    for (auto hint = m_spec.buttonHints.cbegin(); hint != m_spec.buttonHints.cend(); ++hint) {
        // A hint for a button this editor does not have is passed over.
        if (auto *button = findChild<QPushButton *>(hint.key()))
            button->setToolTip(uiText(hint.value()));
    }
    if (PageControl1) {
        for (int p = 0; p < PageControl1->count(); ++p)
            PageControl1->setTabText(p, uiText(m_spec.pages.at(p).captionText));
    }
}

void TableEditorDialog::setGridHeaderTexts()
{
    for (int g = 0; g < m_core.gridCount(); ++g)
        m_core.grid(g).setHeadersFromColumns();
}

void TableEditorDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window restored from the task bar is shown again by the system: reloading
    // then would throw away what the user typed.
    if (!event->spontaneous())
        FormShow();
}

int TableEditorDialog::activeGridIndex() const
{
    // QTabWidget gives -1 when it has no current page; that is taken as the first grid, so the
    // index can be used on the lists without a further test.
    return PageControl1 ? qMax(0, PageControl1->currentIndex()) : 0;
}

void TableEditorDialog::commitAllEditing()
{
    // Goes through the views of all pages, as an editor may still be open on a page that is not in
    // front.
    for (GridView *grid : m_views)
        grid->commitEditing();
}

void TableEditorDialog::applyShownParts()
{
    for (int g = 0; g < m_views.size(); ++g) {
        const GridModel &grid = m_core.grid(g);
        for (int column = 1; column < grid.columnCount(); ++column) {
            // Columns without a condition are left as they are, so what setColumnHidden did to
            // them lasts. Column 0, the fixed column, is not asked about.
            if (grid.column(column).shownWhen)
                m_views[g]->setColumnHidden(column, !grid.column(column).shownWhen());
        }
        m_views[g]->widenCutColumns();
    }
    if (PageControl1) {
        for (int p = 0; p < PageControl1->count(); ++p) {
            if (m_spec.pages.at(p).shownWhen)
                PageControl1->setTabVisible(p, m_spec.pages.at(p).shownWhen());
        }
    }
    // The width that depends on the columns shown is where the editor starts, and the
    // least it may be; the height the user gave it stays.
    const int width = m_spec.clientWidthNow ? m_spec.clientWidthNow() : m_spec.clientWidth;
    // Compared with the width last asked for, not with the window's, so a window the user has
    // widened is left alone while the answer stays the same.
    if (width != m_startWidth) {
        m_startWidth = width;
        setGrowingClientSize(this, width, m_spec.clientHeight);
        // Read back from the window, because its height may differ from clientHeight; the controls
        // are then placed for the size it really has.
        m_clientSize = layoutClientSize(this);
        applyGeometry(this, controlGeometry());
    }
}

void TableEditorDialog::FormShow()
{
    // An edit left open by the last Cancel must not write into the fresh load.
    for (GridView *grid : m_views)
        grid->discardEditing();
    // A copied row lasts for one show only; it cannot be pasted into a table loaded later.
    m_copiedGrid = nullptr;
    m_copiedRow.reset();
    TableLoadResult result;
    {
        // The block ends the wait cursor before the message box below can open.
        const WaitCursor wait;
        result = m_core.load(filePath());
        applyShownParts();
        if (PageControl1 && m_spec.firstPageAtShow) {
            for (int p = 0; p < PageControl1->count(); ++p) {
                // The first page may be hidden for this configuration, so the first visible one is
                // taken.
                if (PageControl1->isTabVisible(p)) {
                    PageControl1->setCurrentIndex(p);
                    break;
                }
            }
        }
        for (GridView *grid : m_views)
            grid->goToRow(0);
    }
    // The keys go to the grid from the start (Ctrl+End to the last row, say).
    activeGrid()->setFocus(Qt::OtherFocusReason);
    // Cleared after the load and the moves in the grids, since changes made by the load are not
    // the user's. Done earlier, a freshly opened editor could ask about discarding edits.
    m_changed = false;
    if (!result.message.isEmpty())
        MessageBoxes::showError(this, result.message);
}

// The check reads the models, so open cell editors must be committed before the call, as
// Btn_OKClick does.
bool TableEditorDialog::Controllo_Dati()
{
    if (!m_spec.check)
        return true;
    const TableCheckResult result = m_spec.check(m_core);
    if (result.ok)
        return true;
    MessageBoxes::showError(this, result.message);
    return false;
}

// Asks once for each grid whose table ends above rows that hold data. Yes goes on to the next
// grid; any other answer ends the save and takes the user to the row in question. A negative row
// means there is nothing to ask for that grid.
bool TableEditorDialog::confirmRowsLeftOut()
{
    for (int g = 0; g < m_views.size(); ++g) {
        const GridModel &grid = m_core.grid(g);
        const int row = rowEndingTableBeforeData(grid);
        if (row < 0)
            continue;
        const QString page = PageControl1 ? PageControl1->tabText(g) : QString();
        if (MessageBoxes::ask(
                this,
                rowsLeftOutQuestion(grid.rowName(row), grid.headerText(grid.keyColumn()), page),
                {.warning = true}) == MessageBoxes::Answer::Yes)
            continue;
        // Back to the row that ends the table, where the key is to be typed.
        if (PageControl1)
            PageControl1->setCurrentIndex(g);
        GridView *view = m_views.at(g);
        // A hidden key column cannot usefully be made the current cell, so only the row is gone
        // to.
        if (view->isColumnHidden(grid.keyColumn())) {
            view->goToRow(row);
        } else {
            view->setCurrentIndex(grid.index(row, grid.keyColumn()));
            view->scrollTo(view->currentIndex());
        }
        view->setFocus();
        return false;
    }
    return true;
}

void TableEditorDialog::Btn_OKClick()
{
    // Must come first: the check, the questions and the save all read the models, and text still
    // in an open editor would be missed by them.
    commitAllEditing();
    if (!Controllo_Dati())
        return;
    if (!confirmRowsLeftOut())
        return;
    const QString path = filePath();
    // Rows that never reached the grid would be lost by the save.
    if (m_core.loadIncomplete() &&
        !MessageBoxes::askSaveAfterIncompleteLoad(this, path, LoadedContent::Rows))
        return;
    QString error;
    bool saved = false;
    {
        const WaitCursor wait;
        // Unlike check, version is called without a test, and an empty std::function throws: every
        // spec used with this dialog has to set it.
        saved = m_core.save(path, m_spec.version(product()), &error);
    }
    // The dialog stays open after a failed save, with the edits still in the grids, so the user
    // can try again or cancel.
    if (!saved) {
        MessageBoxes::showError(this, error);
        return;
    }
    accept();
}

void TableEditorDialog::Btn_DelRowClick()
{
    commitAllEditing();
    GridView *view = activeGrid();
    const int row = view->currentRow();
    // No current row means there is nothing to delete, and no question is asked.
    if (row < 0 || !view->gridModel())
        return;
    if (MessageBoxes::ask(this, uiText(m_spec.deleteQuestionText) +
                                    view->gridModel()->rowName(row)) == MessageBoxes::Answer::Yes)
        Delete_Row(row);
}

void TableEditorDialog::Btn_InsRowClick()
{
    commitAllEditing();
    GridView *view = activeGrid();
    const int row = view->currentRow();
    if (row < 0 || !view->gridModel())
        return;
    const GridModel &grid = *view->gridModel();
    // The grid keeps its size, so an insert costs the last row: in a grid of 32 rows that is row
    // 31. The question comes only when that row holds data.
    const int last = grid.rowCount() - 1;
    if (rowHoldsData(grid, last) &&
        MessageBoxes::ask(this, lastRowPushedOutQuestion(grid.rowName(last)), {.warning = true}) !=
            MessageBoxes::Answer::Yes)
        return;
    Insert_Row(row);
}

void TableEditorDialog::Btn_CopyRowClick()
{
    commitAllEditing();
    GridView *grid = activeGrid();
    const int row = grid->currentRow();
    if (row < 0 || !grid->gridModel())
        return;
    m_copiedRow = Grid_Copy_Row(*grid->gridModel(), row);
    // The grid is remembered with the row, because grids may have different columns and
    // Btn_PasteRowClick compares the two.
    m_copiedGrid = grid->gridModel();
}

void TableEditorDialog::Btn_PasteRowClick()
{
    commitAllEditing();
    GridView *grid = activeGrid();
    const int row = grid->currentRow();
    if (row < 0 || !grid->gridModel())
        return;
    // Hands the message boxes to Grid_Paste_Row as callbacks, so that they open over this dialog.
    GridPrompts prompts;
    prompts.showError = [this](const QString &text) { MessageBoxes::showError(this, text); };
    prompts.confirm = [this](const QString &text) {
        return MessageBoxes::ask(this, text) == MessageBoxes::Answer::Yes;
    };
    // A row copied from another grid is passed on as no row at all, just as if nothing had been
    // copied.
    Grid_Paste_Row(*grid->gridModel(), row,
                   m_copiedGrid == grid->gridModel() ? m_copiedRow : std::nullopt, prompts);
}

// Asks nothing itself; the question belongs to Btn_DelRowClick. The row is one of the active
// page's grid, so the page must not change between reading the row and this call.
void TableEditorDialog::Delete_Row(int row)
{
    if (GridModel *grid = activeGrid()->gridModel())
        Grid_Delete_Row(row, *grid);
}

void TableEditorDialog::Insert_Row(int row)
{
    // No question here either: a caller other than Btn_InsRowClick has to see for itself whether
    // the last row holds data.
    if (GridModel *grid = activeGrid()->gridModel())
        Grid_Insert_Row(row, *grid);
}

void TableEditorDialog::setColumnHidden(int column, bool hidden)
{
    // Reaches the first grid only. For a column with a shownWhen condition the setting holds until
    // applyShownParts next runs and asks that condition again.
    sga->setColumnHidden(column, hidden);
}
