/*
 * Builds GridColumn values from a kind, header number, attribute name and width, leaving other
 * fields at the defaults of the struct. The column functions go through one private helper and
 * then set what their kind adds. The modifiers take a finished column by value, change it and hand
 * it back, so calls nest and the outermost one wins where two write the same field.
 */
#include "GridColumns.h"

namespace {

GridColumn column(CellKind kind, int header, const char *attribute, int width)
{
    GridColumn c;
    c.kind = kind;
    c.headerText = header;
    c.attribute = QLatin1String(attribute);
    c.width = width;
    return c;
}

} // namespace

GridColumn rowNumberColumn(int header, int width, RowNumbering numbering)
{
    // The empty attribute leaves the column without a name in the table file.
    GridColumn c = column(CellKind::RowNumber, header, "", width);
    c.numbering = numbering;
    return c;
}

GridColumn enabledRowNumberColumn(int header, int enableColumn, int width)
{
    GridColumn c = rowNumberColumn(header, width, RowNumbering::EnabledRows);
    c.enableColumn = enableColumn;
    return c;
}

GridColumn fixedTextColumn(int header, int width)
{
    return column(CellKind::ReadOnly, header, "", width);
}

GridColumn textColumn(int header, const char *attribute, int width, const QString &loadDefault)
{
    GridColumn c = column(CellKind::Text, header, attribute, width);
    // Only the text is set here; missing stays AsTable, so the table's loader still decides
    // whether a missing attribute may default.
    c.loadDefault = loadDefault;
    return c;
}

GridColumn checkColumn(int header, const char *attribute, int width)
{
    GridColumn c = column(CellKind::Check, header, attribute, width);
    c.loadDefault = QStringLiteral("N");
    return c;
}

GridColumn dropDownColumn(int header, const char *attribute, int width, const QStringList &choices)
{
    GridColumn c = column(CellKind::DropDown, header, attribute, width);
    c.choices = choices;
    return c;
}

GridColumn editableDropDownColumn(int header, const char *attribute, int width,
                                  const QStringList &suggestions)
{
    GridColumn c = column(CellKind::EditableDropDown, header, attribute, width);
    c.choices = suggestions;
    return c;
}

GridColumn readOnlyColumn(int header, const char *attribute, int width)
{
    return column(CellKind::ReadOnly, header, attribute, width);
}

GridColumn withDefault(GridColumn column, const QString &value)
{
    column.loadDefault = value;
    // Replaces an earlier required(), just as required() around this call would replace Default
    // with EndLoad.
    column.missing = MissingAttribute::Default;
    return column;
}

GridColumn required(GridColumn column)
{
    column.missing = MissingAttribute::EndLoad;
    return column;
}

GridColumn startingWith(GridColumn column, const QString &value)
{
    column.startValue = value;
    return column;
}

GridColumn storedFor(GridColumn column, const QList<int> &productTypes)
{
    column.storedFor = productTypes;
    return column;
}

GridColumn shownWhen(GridColumn column, std::function<bool()> shown)
{
    column.shownWhen = std::move(shown);
    return column;
}

GridColumn typingLimit(GridColumn column, int maxLength)
{
    column.maxLength = maxLength;
    return column;
}

GridColumn withHint(GridColumn column, int hintText)
{
    column.hintText = hintText;
    return column;
}

QStringList numberChoices(int count)
{
    QStringList items;
    // A count of 3 gives "0", "1", "2"; zero or a negative count never enters the loop.
    for (int n = 0; n < count; ++n)
        items.append(QString::number(n));
    return items;
}
