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

// Gives a top-level window a fixed client area. Where the room on the screen it opens on
// is smaller, it opens as large as the room and may be made as large as the client area:
// its controls then scroll, but for its bottom row (the push buttons along its bottom edge
// and what stands beside them), which stays along its bottom edge, each control in its
// place where the width allows, else left to right in as many lines as they take. The
// window fits itself to the room whenever it is shown.
void setFixedClientSize(QWidget *window, int width, int height);

// The places of a form's controls once its client area has grown by grown from the one
// geometry is laid out for: the control named grower takes the room; controls below it
// move down with the bottom edge, those in the right half of its width move with the right
// edge, and those as wide as it or wider widen with it.
QList<WidgetGeometry> grownGeometry(QList<WidgetGeometry> geometry, const char *grower,
                                    QSize grown);

// Gives a top-level window that may grow its starting client area, which is also the
// smallest it may be made. Where the room on its screen is smaller, it opens as large as the
// room, its controls laid out for the starting client area and scrolling as those of a
// fixed window do (setFixedClientSize), until it is made as large as that area again. A
// growing window places its controls for layoutClientSize().
void setGrowingClientSize(QWidget *window, int width, int height);

// The client area a window's controls are laid out for: its own, or while they scroll
// (setFixedClientSize, setGrowingClientSize) the one they need, as large as the window
// where that is larger.
QSize layoutClientSize(const QWidget *window);

// Whether the window's controls scroll because the room on its screen is smaller than they
// need.
bool isScrollingToFit(const QWidget *window);

// The controls of window that Tab stops at, in reading order: by lines from the top, each
// line from the left; the controls inside a box, a page or a scrolling area together, in
// their own reading order, where the box stands. Disabled ones included; hidden ones are
// left where they are.
QList<QWidget *> tabStopsInReadingOrder(QWidget *window);

// Makes Tab go through window's controls in reading order.
void setTabOrderByReadingOrder(QWidget *window);
