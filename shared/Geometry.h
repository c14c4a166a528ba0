#pragma once

#include <QList>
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
