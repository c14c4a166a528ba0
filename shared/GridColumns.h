#pragma once

#include "GridModel.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Builders of the grid columns that the editors' column tables are made of, so that a
// table reads as one line per column:
//
//     rowNumberColumn(255),
//     withDefault(checkColumn(1849, "Enable", 50), "Y"),
//     textColumn(256, "Slave_ID", 60),
//
// header: UI_Texts entry of the header; attribute: name in the table file; width in
// pixels.

// Column 0: the row numbers.
GridColumn rowNumberColumn(int header, int width = 32,
                           RowNumbering numbering = RowNumbering::FromOne);
// Column 0 numbering the rows whose check-box column enableColumn is ticked.
GridColumn enabledRowNumberColumn(int header, int enableColumn, int width = 32);
// Column 0 holding texts that the program writes (identifiers of what each row is).
GridColumn fixedTextColumn(int header, int width);

GridColumn textColumn(int header, const char *attribute, int width,
                      const QString &loadDefault = {});
// A check box; a guarded loader reads a missing attribute as "N".
GridColumn checkColumn(int header, const char *attribute, int width);
GridColumn dropDownColumn(int header, const char *attribute, int width, const QStringList &choices);
GridColumn editableDropDownColumn(int header, const char *attribute, int width,
                                  const QStringList &suggestions);
GridColumn readOnlyColumn(int header, const char *attribute, int width);

// Modifiers, each returning the column changed.
// A missing attribute gives value, whatever the table's loader does.
GridColumn withDefault(GridColumn column, const QString &value);
// A missing attribute ends the load, whatever the table's loader does.
GridColumn required(GridColumn column);
// The text each cell holds when a load begins (GridColumn::startValue).
GridColumn startingWith(GridColumn column, const QString &value);
// Stored in the files of these product types only (GridColumn::storedFor).
GridColumn storedFor(GridColumn column, const QList<int> &productTypes);
// Shown only while shown() says so, asked at creation and at every show.
GridColumn shownWhen(GridColumn column, std::function<bool()> shown);
GridColumn typingLimit(GridColumn column, int maxLength);
GridColumn withHint(GridColumn column, int hintText);

// "0", "1", ... up to count - 1: the items of a position list; none when count < 1.
QStringList numberChoices(int count);
