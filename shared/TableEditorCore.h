#pragma once

#include "shared/ProductTable.h"

#include "Configuration.h"

#include "GridModel.h"
#include "XmlFile.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// What the grid table editors share, without a window: the table file of an editor
// loaded into its grids, the check loop, and the file written back whole.
//
// A table file holds under its root element one `row` element per table entry,
// directly or inside a section element per grid; each row carries one attribute per
// data column, in column order, with the cell text as typed. After the root comes the
// "SW_VERSION = " comment.

// What a missing attribute does where its column leaves it to the table
// (MissingAttribute::AsTable).
enum class TableLoader {
    Guarded,   // a missing attribute takes the column's load default
    Unguarded, // a missing attribute ends the load there
};

class TableEditorCore;

struct TableGridSpec
{
    QString section;           // element holding the rows; empty: the root holds them
    QList<GridColumn> columns; // column 0 is the fixed column (GridModel)
    int rows = 0;              // data rows of the grid (GridModel::setRowCount may change it)
    // The first row whose key cell is empty ends the table; noKeyColumn: every row is
    // checked and saved.
    int keyColumn = 1;
    KeyRule keyRule = KeyRule::EmptyText;
    // A file without the section ends the load there (and counts as incomplete);
    // otherwise the grid just has no rows.
    bool sectionRequired = false;
    // Product types whose file keeps the rows of this grid; empty: every type. For the
    // others the section is neither read nor required, and is written without rows.
    QList<int> storedFor;
    // Rows of the file beyond the grid's rows make the load incomplete, and OK asks
    // before they are lost. What the load says of them, from the file's path as messages
    // show it and the grid's row count: for grids whose size the configuration sets, and
    // so can say why. Empty: that the file holds more rows than the grid.
    std::function<QString(const QString &path, int gridRows)> rowsBeyondGridMessage;
};

struct TableFileSpec
{
    QString rootElement;
    QString rowElement = QStringLiteral("row");
    TableLoader loader = TableLoader::Guarded;
    QList<TableGridSpec> grids;
    // Runs at the start of every load, before the grids take their start values: where
    // an editor reads its limits (readParGenLimit) and sets row counts and drop-down
    // items from them (GridModel::setRowCount, setChoices). A message it returns ends
    // the load there, with the grids at their start values.
    std::function<QString(TableEditorCore &core)> beforeLoad;
    // Runs after the attributes of a row were read into grid row `row`, for file
    // forms that need more than one attribute per column (older files).
    std::function<void(const XmlRow &element, GridModel &grid, int row)> afterRowRead;
};

struct TableLoadResult
{
    bool fileFound = false;
    // False when the file could not be read whole into the grids: not well-formed,
    // a missing attribute that ends the load, a missing required section, more rows
    // than a grid holds, or a failed beforeLoad.
    bool complete = true;
    QString message; // what to show the user; empty when nothing went wrong
};

// The outcome of a check: ok, or the message of the first failure.
struct TableCheckResult
{
    bool ok = true;
    QString message;
    int row = -1; // model row of the failure; -1 for a failure of the whole table

    static TableCheckResult passed() { return {}; }
};

// A failed rule of one row. rowPrefix: the message is the editor's row prefix, the
// row number and text; otherwise text alone (limits of the whole table).
struct RowRuleFailure
{
    QString text;
    bool rowPrefix = true;
};

using RowRule = std::function<std::optional<RowRuleFailure>(int row)>;

// The check loop: rule for each row from the first, stopping valid at the first row
// whose key cell is empty (every row in a grid without a key), and at the first
// failure otherwise. A failure with the row prefix names the row by GridModel::rowName.
TableCheckResult checkTableRows(const GridModel &grid, const QString &rowPrefix,
                                const RowRule &rule);

// A tab page of an editor with more than one grid: page i holds grid i.
struct TableEditorPage
{
    QString pageName;     // object name of the page, e.g. "TS_SDO_Read"
    int captionText = -1; // UI_Texts entry of its caption
    // Whether the page is offered, asked at creation and at every show; empty: always.
    std::function<bool()> shownWhen;
};

// A button of the button panel beside the row buttons (Select All, Clear All).
struct TableEditorButton
{
    QString name;         // object name, e.g. "Btn_SelectAll"
    int captionText = -1; // UI_Texts entry of its caption
    // grid: the grid of the active page; row: its current row, -1 for none.
    std::function<void(TableEditorCore &core, int grid, int row)> clicked;
};

// Everything an editor is, as data: its file, its rules and its texts.
struct TableEditorSpec
{
    TableFileSpec file;
    // The editor's file in the open configuration.
    QString Configuration::*path = nullptr;
    // The version comment its file is written with, for a gateway.
    std::function<QString(const ProductInfo &product)> version;
    // Controllo_Dati; empty: an editor without rules saves whatever the grids hold.
    std::function<TableCheckResult(const TableEditorCore &core)> check;
    // Set_Lang: caption, description, OK, Cancel from firstText on; then, with row
    // buttons, Delete Row and Insert Row.
    int firstText = 0;
    int deleteQuestionText = 0; // "Are you sure to delete the Row number "
    bool rowButtons = true;     // Btn_DelRow and Btn_InsRow
    int copyRowText = -1;       // Btn_CopyRow / Btn_PasteRow captions; -1: no such buttons
    int pasteRowText = -1;
    QList<TableEditorButton> extraButtons; // after the row and copy buttons
    QHash<QString, int> buttonHints;       // button object name -> UI_Texts entry
    // Object names of the grid views, one per grid ("sga", "sgb", "ACG_Modbus_Read").
    QStringList gridNames = {QStringLiteral("sga")};
    // Editors with more than one grid show each on a page of "PageControl1"; empty:
    // one grid without pages.
    QList<TableEditorPage> pages;
    bool firstPageAtShow = true; // every show returns to the first page
    int clientWidth = 0;
    int clientHeight = 337;
    // Width that depends on what is shown, asked at creation and at every show; empty:
    // clientWidth.
    std::function<int()> clientWidthNow;
};

// The grids of a table file and their load and save.
class TableEditorCore
{
public:
    // The grids of spec as the table file of the gateway holds them.
    TableEditorCore(TableFileSpec spec, const ProductInfo &product);
    ~TableEditorCore();
    TableEditorCore(const TableEditorCore &) = delete;
    TableEditorCore &operator=(const TableEditorCore &) = delete;

    const TableFileSpec &spec() const { return m_spec; }
    int gridCount() const { return int(m_grids.size()); }
    GridModel &grid(int index = 0) const { return *m_grids.at(index); }
    QList<GridModel *> grids() const;

    // Empties every grid, then fills them from the file at path. A missing file leaves
    // the grids empty. What was read before a failure stays in the grids.
    TableLoadResult load(const QString &path);

    // Whether the last load left rows of the file out; saving over such a file would
    // lose them, so the editor asks first.
    bool loadIncomplete() const { return m_loadIncomplete; }

    // The file as saved: the rows of each grid up to its first empty key (every row
    // without a key), the attributes of the columns stored for the product type.
    QByteArray fileBytes(const QString &version) const;

    // Replaces the file at path whole; false with a message naming the file otherwise.
    bool save(const QString &path, const QString &version, QString *error);

private:
    TableFileSpec m_spec;
    const ProductInfo *m_product;
    QList<GridModel *> m_grids;
    bool m_loadIncomplete = false;
};

// Whether the table file of the gateway holds the column, or the rows of the grid.
bool isColumnStored(const GridColumn &column, const ProductInfo &product);
bool isGridStored(const TableGridSpec &grid, const ProductInfo &product);

// The question asked before a save leaves out rows that hold data: the table ends at
// the row named rowName (GridModel::rowName) because its key cell, headed keyHeader, is
// empty. page names the page of the grid in editors with pages; empty otherwise.
QString rowsLeftOutQuestion(const QString &rowName, const QString &keyHeader, const QString &page);

// The question asked before Insert Row pushes the last row, named rowName, out: it
// holds data.
QString lastRowPushedOutQuestion(const QString &rowName);
