#pragma once

#include "GridModel.h"

#include <QByteArray>
#include <QDomElement>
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

enum class TableLoader {
    Guarded,   // a missing attribute takes the column's load default
    Unguarded, // a missing attribute ends the load there
};

struct TableGridSpec
{
    QString section;           // element holding the rows; empty: the root holds them
    QList<GridColumn> columns; // column 0 is the row-number column
    int rows = 0;              // data rows of the grid
    int keyColumn = 1;         // the first row whose key cell is empty ends the table
};

struct TableFileSpec
{
    QString rootElement;
    QString rowElement = QStringLiteral("row");
    TableLoader loader = TableLoader::Guarded;
    QList<TableGridSpec> grids;
    // Runs after the attributes of a row were read into grid row `row`, for file
    // forms that need more than one attribute per column (older files).
    std::function<void(const QDomElement &element, GridModel &grid, int row)> afterRowRead;
};

struct TableLoadResult
{
    bool fileFound = false;
    // False when the file could not be read whole into the grids: not well-formed,
    // a missing attribute in an unguarded table, or more rows than a grid holds.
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
// whose key cell is empty, and at the first failure otherwise.
TableCheckResult checkTableRows(const GridModel &grid, const QString &rowPrefix,
                                const RowRule &rule);

class TableEditorCore;

// Everything an editor is, as data: its file, its rules and its texts.
struct TableEditorSpec
{
    TableFileSpec file;
    std::function<QString()> filePath; // the editor's File_ path global
    std::function<QString()> version;  // the version comment for Product_Type
    std::function<TableCheckResult(const TableEditorCore &core)> check; // Controllo_Dati
    int firstText = 0;          // Set_Lang: caption; then description and the four buttons
    int deleteQuestionText = 0; // "Are you sure to delete the Row number "
    int copyRowText = -1;       // Btn_CopyRow / Btn_PasteRow captions; -1: no such buttons
    int pasteRowText = -1;
    int clientWidth = 0;
    int clientHeight = 337;
};

// The grids of a table file and their load and save.
class TableEditorCore
{
public:
    explicit TableEditorCore(TableFileSpec spec);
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

    // The file as saved: the rows of each grid up to its first empty key.
    QByteArray fileBytes(const QString &version) const;

    // Replaces the file at path whole; false with a message naming the file otherwise.
    bool save(const QString &path, const QString &version, QString *error);

private:
    TableFileSpec m_spec;
    QList<GridModel *> m_grids;
    bool m_loadIncomplete = false;
};

// The question asked before a save replaces a file that was not loaded whole.
QString incompleteLoadQuestion(const QString &path);
