/*
 * Fills the grids of a table editor from an XML file and writes them back as a whole new file. A
 * load brings the grids to their start values, then copies the row elements into them attribute by
 * attribute; it may end early, and what was read by then stays. m_loadIncomplete remembers that
 * something of the file did not reach the grids, until a later load or a successful save clears
 * it. A save first looks for cells XML cannot hold, then builds the file in memory, and only then
 * replaces the one on disk. Reading, checking and writing share the tests isGridStored and
 * isColumnStored, so they agree on what the file holds for a product type.
 */
#include "TableEditorCore.h"

#include "AtomicFile.h"
#include "RegularFile.h"
#include "ULanguage.h"
#include "XmlFile.h"

#include <QDir>
#include <QFileInfo>

#include <memory>
#include <vector>

namespace {

// Despite the name this gives the whole path, directories included, with the platform's
// separators. It serves messages only; files are opened with the path as passed in.
QString fileNameOf(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The rows of a grid: those under the root, or under its first element named section;
// nullptr when there is no such section.
const QList<XmlRow> *rowParent(const XmlTable &table, const QString &section)
{
    // An empty name stands for the root, so this case never gives nullptr. The pointer leads into
    // table and must not be used after table is gone.
    if (section.isEmpty())
        return &table.rows();
    return table.sectionRows(section);
}

} // namespace

TableCheckResult checkTableRows(const GridModel &grid, const QString &rowPrefix,
                                const RowRule &rule)
{
    for (int row = 0; row < grid.rowCount(); ++row) {
        // The key is looked at before the rule runs, so the rule never sees the row that ends the
        // table or those below it. With keys in rows 0, 1 and 3, rule runs for 0 and 1 and the
        // check passes.
        if (grid.isKeyEmpty(row))
            break;
        if (const std::optional<RowRuleFailure> failure = rule(row)) {
            TableCheckResult result;
            result.ok = false;
            if (failure->rowPrefix) {
                result.row = row;
                result.message = rowPrefix + grid.rowName(row) + failure->text;
            } else {
                // A failure of the whole table keeps row at -1, so no single row is blamed for it.
                result.message = failure->text;
            }
            return result;
        }
    }
    return TableCheckResult::passed();
}

// Only the address of product is kept, and load, fileBytes and save read its type through it: the
// object must outlive the core.
TableEditorCore::TableEditorCore(TableFileSpec spec, const ProductInfo &product)
    : m_spec(std::move(spec))
    , m_product(&product)
{
    // m_grids gets one model per grid spec, in the same order. The loops below use one index for
    // both lists, so neither may be reordered or shortened alone. The models have no parent; the
    // destructor deletes them.
    for (const TableGridSpec &gridSpec : m_spec.grids) {
        auto *grid = new GridModel(gridSpec.columns, gridSpec.rows, gridSpec.keyColumn);
        grid->setKeyRule(gridSpec.keyRule);
        m_grids.append(grid);
    }
}

TableEditorCore::~TableEditorCore()
{
    qDeleteAll(m_grids);
}

QList<GridModel *> TableEditorCore::grids() const
{
    return m_grids;
}

TableLoadResult TableEditorCore::load(const QString &path)
{
    TableLoadResult result;
    m_loadIncomplete = false;
    result.fileFound = !path.isEmpty() && pathExists(path);
    // Made before the first change to the grids and released when load returns, by whichever path,
    // so the early returns need no clean-up of their own.
    std::vector<std::unique_ptr<GridUpdateBatch>> batches;
    for (GridModel *grid : m_grids)
        batches.push_back(std::make_unique<GridUpdateBatch>(*grid));

    // Has to run before resetToStart, so that the row counts and choices it sets are in place when
    // the grids take their start values. The reset follows even when it reports an error, so no
    // rows of an earlier load stay behind.
    const QString prepareError = m_spec.beforeLoad ? m_spec.beforeLoad(*this) : QString();
    for (GridModel *grid : m_grids)
        grid->resetToStart();
    if (!prepareError.isEmpty()) {
        // The table was not read: saving over it would replace it with empty grids.
        result.complete = false;
        result.message = prepareError;
        // Without a file there is nothing a save could lose, so the failure then counts against
        // this load only and not against saving.
        m_loadIncomplete = result.fileFound;
        return result;
    }
    if (!result.fileFound)
        return result;

    // The common end of a load that cannot go on: later grids keep their start values, rows
    // already read stay, and the flag makes the editor ask before it saves over the file.
    const auto stop = [&](const QString &message) {
        result.complete = false;
        result.message = message;
        m_loadIncomplete = true;
        return result;
    };
    XmlTable table;
    QString error;
    if (!table.read(path, &error))
        return stop(error);

    for (int g = 0; g < m_grids.size(); ++g) {
        GridModel &grid = *m_grids[g];
        const TableGridSpec &gridSpec = m_spec.grids.at(g);
        if (!isGridStored(gridSpec, *m_product))
            continue;
        const QList<XmlRow> *parent = rowParent(table, gridSpec.section);
        if (!parent && gridSpec.sectionRequired)
            return stop(QStringLiteral("%1 has no element \"%2\"; the table was loaded only up "
                                       "to there.")
                            .arg(fileNameOf(path), gridSpec.section));
        // Counts only elements named rowElement. An element of another name is passed over and
        // leaves no empty row in the grid.
        int row = 0;
        // Where an optional section is absent the loop runs over an empty list, and the grid keeps
        // its start values. The conditional yields a list of its own, which the loop keeps alive.
        for (const XmlRow &element : parent ? *parent : QList<XmlRow>()) {
            if (element.element != m_spec.rowElement)
                continue;
            // A file with exactly as many rows as the grid is complete. With 32 grid rows, the
            // 33rd row element arrives with row at 32: it ends this grid, while the grids after it
            // are still read. The message of the first grid that overflows is the one kept.
            if (row >= grid.rowCount()) {
                // The grid cannot show them; the user must not lose them unasked.
                result.complete = false;
                if (result.message.isEmpty() && gridSpec.rowsBeyondGridMessage)
                    result.message =
                        gridSpec.rowsBeyondGridMessage(fileNameOf(path), grid.rowCount());
                else if (result.message.isEmpty())
                    result.message = QStringLiteral("%1 holds more than %2 rows; only the first "
                                                    "%2 were loaded.")
                                         .arg(fileNameOf(path))
                                         .arg(grid.rowCount());
                m_loadIncomplete = true;
                break;
            }
            for (int column = 1; column < grid.columnCount(); ++column) {
                const GridColumn &spec = grid.column(column);
                if (!isColumnStored(spec, *m_product))
                    continue;
                if (const QString *value = element.attribute(spec.attribute)) {
                    grid.setCell(row, column, *value);
                    continue;
                }
                MissingAttribute missing = spec.missing;
                // A column's own choice wins; only AsTable is settled by the table's loader,
                // Guarded giving Default and Unguarded giving EndLoad.
                if (missing == MissingAttribute::AsTable)
                    missing = m_spec.loader == TableLoader::Guarded ? MissingAttribute::Default
                                                                    : MissingAttribute::EndLoad;
                if (missing == MissingAttribute::Default) {
                    grid.setCell(row, column, spec.loadDefault);
                    continue;
                }
                // Cells left of the missing attribute are already set and stay. The message counts
                // rows from 1, so grid row 0 is called row 1. Path and attribute go in with one
                // arg call, so a percent sign in the path is not taken for a marker.
                return stop(QStringLiteral("Row %1 of %2 has no attribute \"%3\"; the table was "
                                           "loaded only up to there.")
                                .arg(row + 1)
                                .arg(fileNameOf(path), spec.attribute));
            }
            // Runs only for a row whose columns were all dealt with, not for one that ended the
            // load, and before row moves on to the next.
            if (m_spec.afterRowRead)
                m_spec.afterRowRead(element, grid, row);
            ++row;
        }
    }
    return result;
}

QByteArray TableEditorCore::fileBytes(const QString &version) const
{
    XmlFileWriter writer;
    QXmlStreamWriter &xml = writer.stream();
    xml.writeStartElement(m_spec.rootElement);
    for (int g = 0; g < m_grids.size(); ++g) {
        const GridModel &grid = *m_grids.at(g);
        const QString &section = m_spec.grids.at(g).section;
        if (!section.isEmpty())
            xml.writeStartElement(section);
        // A grid not kept for this product type still gets its section element, but with no rows
        // in it. With keys in rows 0 to 2 and none in row 3, used is 3.
        const int used = isGridStored(m_spec.grids.at(g), *m_product) ? grid.usedRowCount() : 0;
        for (int row = 0; row < used; ++row) {
            xml.writeStartElement(m_spec.rowElement);
            for (int column = 1; column < grid.columnCount(); ++column) {
                if (isColumnStored(grid.column(column), *m_product))
                    xml.writeAttribute(grid.column(column).attribute, grid.cell(row, column));
            }
            xml.writeEndElement();
        }
        if (!section.isEmpty())
            xml.writeEndElement();
    }
    xml.writeEndElement();
    return writer.finish(version);
}

bool TableEditorCore::save(const QString &path, const QString &version, QString *error)
{
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("No configuration is open: the table has no file to be "
                                    "saved in.");
        return false;
    }
    // A character XML cannot hold would cut the file short: name the cell instead.
    for (int g = 0; g < m_grids.size(); ++g) {
        const GridModel *grid = m_grids.at(g);
        // Walks the same rows and columns as fileBytes, so a bad character in a cell that is not
        // written does not block the save. A change to what fileBytes writes must be made here
        // too.
        const int used = isGridStored(m_spec.grids.at(g), *m_product) ? grid->usedRowCount() : 0;
        for (int row = 0; row < used; ++row) {
            for (int column = 1; column < grid->columnCount(); ++column) {
                if (!isColumnStored(grid->column(column), *m_product))
                    continue;
                const QString bad = firstUnstorableCharacter(grid->cell(row, column));
                if (bad.isEmpty())
                    continue;
                if (error)
                    *error =
                        QStringLiteral("Row %1, column %2: the text holds a character that "
                                       "cannot be saved (%3).")
                            .arg(grid->rowName(row), uiText(grid->column(column).headerText), bad);
                return false;
            }
        }
    }
    const QByteArray bytes = fileBytes(version);
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("The table could not be put into XML: %1").arg(path);
        return false;
    }
    // On failure m_loadIncomplete keeps its value, so a second try asks the same question about
    // lost rows again.
    if (!writeFileWhole(path, bytes, error))
        return false;
    // What is on disk now is what the grids hold.
    m_loadIncomplete = false;
    return true;
}

bool isColumnStored(const GridColumn &column, const ProductInfo &product)
{
    return column.storedFor.isEmpty() || column.storedFor.contains(product.type);
}

bool isGridStored(const TableGridSpec &grid, const ProductInfo &product)
{
    return grid.storedFor.isEmpty() || grid.storedFor.contains(product.type);
}

QString rowsLeftOutQuestion(const QString &rowName, const QString &keyHeader, const QString &page)
{
    // Both texts go in with one arg call: a marker such as %2 inside a row name or header stays
    // plain text and is not replaced.
    const QString text =
        QStringLiteral(
            "The table ends at row %1, whose \"%2\" cell is empty: that row and the rows "
            "below it are not saved, although some of them hold data. Save anyway?")
            .arg(rowName, keyHeader);
    return page.isEmpty() ? text : QStringLiteral("%1: %2").arg(page, text);
}

QString lastRowPushedOutQuestion(const QString &rowName)
{
    return QStringLiteral("Row %1, the last row of the table, holds data: inserting a row "
                          "pushes it out of the table and it is lost. Insert anyway?")
        .arg(rowName);
}
