/*
 * Each guard pushes one cursor on Qt's override stack and pops one when destroyed.
 */
#include "WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

// Never decremented: ended guards still count.
int guardsMade = 0;

} // namespace

WaitCursor::WaitCursor()
{
    ++guardsMade;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::~WaitCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

int WaitCursor::made()
{
    return guardsMade;
}
