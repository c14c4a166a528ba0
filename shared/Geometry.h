#pragma once

#include <QList>
#include <QSize>
#include <QStringList>

class QWidget;

// Fixed pixel geometry of a form, as data. A width and height of 0 only moves the
// control (labels size themselves to their text).
struct WidgetGeometry
{
    const char *name;
    int x;
    int y;
    int width;
    int height;
};

// Places the children of form by object name; returns the names it did not find.
QStringList applyGeometry(QWidget *form, const QList<WidgetGeometry> &geometry);

// Gives a top-level window a fixed client area.
void setFixedClientSize(QWidget *window, int width, int height);

// The places of a form's controls once its client area has grown by grown from the one
// geometry is laid out for: the control named grower takes the room; controls below it
// move down with the bottom edge, those in the right half of its width move with the right
// edge, and those as wide as it or wider widen with it.
QList<WidgetGeometry> grownGeometry(QList<WidgetGeometry> geometry, const char *grower,
                                    QSize grown);

// Gives a top-level window that may grow its starting client area, which is also the
// smallest it may be made.
void setGrowingClientSize(QWidget *window, int width, int height);

// The controls of window that Tab stops at, in reading order: by lines from the top, each
// line from the left; the controls inside a box, a page or a scrolling area together, in
// their own reading order, where the box stands. Disabled ones included; hidden ones are
// left where they are.
QList<QWidget *> tabStopsInReadingOrder(QWidget *window);

// Makes Tab go through window's controls in reading order.
void setTabOrderByReadingOrder(QWidget *window);
