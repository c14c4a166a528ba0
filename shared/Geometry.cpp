#include "Geometry.h"

#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>

QStringList applyGeometry(QWidget *form, const QList<WidgetGeometry> &geometry)
{
    QStringList missing;
    for (const WidgetGeometry &g : geometry) {
        auto *widget = form->findChild<QWidget *>(QLatin1String(g.name));
        if (!widget) {
            missing.append(QLatin1String(g.name));
            continue;
        }
        if (g.width > 0 && g.height > 0)
            widget->setGeometry(g.x, g.y, g.width, g.height);
        else
            widget->move(g.x, g.y);
    }
    return missing;
}

void setFixedClientSize(QWidget *window, int width, int height)
{
    window->setFixedSize(width, height);
}

QList<WidgetGeometry> grownGeometry(QList<WidgetGeometry> geometry, const char *grower,
                                    QSize grown)
{
    const auto found = std::find_if(geometry.cbegin(), geometry.cend(), [grower](const WidgetGeometry &g) {
        return qstrcmp(g.name, grower) == 0;
    });
    Q_ASSERT(found != geometry.cend());
    const WidgetGeometry room = *found;
    for (WidgetGeometry &g : geometry) {
        if (qstrcmp(g.name, grower) == 0) {
            g.width += grown.width();
            g.height += grown.height();
            continue;
        }
        if (g.y >= room.y + room.height)
            g.y += grown.height();
        if (g.x <= room.x && g.x + g.width >= room.x + room.width)
            g.width += grown.width();
        else if (g.x >= room.x + room.width / 2)
            g.x += grown.width();
    }
    return geometry;
}

void setGrowingClientSize(QWidget *window, int width, int height)
{
    window->setMinimumSize(width, height);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->resize(width, height);
}

namespace {

bool takesTab(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// Widgets that hold controls and never take the focus themselves (a page control hands it
// to its tab bar).
bool onlyHolds(const QWidget *widget)
{
    return qobject_cast<const QTabWidget *>(widget) || qobject_cast<const QScrollArea *>(widget) ||
           qobject_cast<const QStackedWidget *>(widget) || qobject_cast<const QSplitter *>(widget);
}

void appendInReadingOrder(QWidget *parent, QList<QWidget *> &stops);

// A child in its place: the stop itself, or the controls it holds.
void appendChild(QWidget *child, QList<QWidget *> &stops)
{
    if (onlyHolds(child)) {
        appendInReadingOrder(child, stops);
        return;
    }
    // The parts of a spin box or a list are the control's own.
    if (takesTab(child) || child->focusProxy())
        stops.append(child);
    else
        appendInReadingOrder(child, stops);
}

void appendInReadingOrder(QWidget *parent, QList<QWidget *> &stops)
{
    QList<QWidget *> children;
    for (QObject *object : parent->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        // One that is hidden gets its place when it is shown again.
        if (child && !child->isWindow() && child->isVisibleTo(parent))
            children.append(child);
    }
    // A scrolling area's own parts (its viewport and bars) are not read: what it shows is.
    if (auto *area = qobject_cast<QScrollArea *>(parent)) {
        children.clear();
        if (area->widget())
            children.append(area->widget());
    }
    std::stable_sort(children.begin(), children.end(), [](const QWidget *a, const QWidget *b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    // Lines: a control whose top lies within the upper half of the line's first control
    // stands beside it (a caption a few pixels lower than its edit box, say).
    for (qsizetype first = 0; first < children.size();) {
        const QWidget *head = children.at(first);
        qsizetype end = first + 1;
        while (end < children.size() &&
               children.at(end)->y() < head->y() + qMax(1, qMin(head->height(), children.at(end)->height()) / 2))
            ++end;
        std::stable_sort(children.begin() + first, children.begin() + end,
                         [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });
        for (qsizetype i = first; i < end; ++i)
            appendChild(children.at(i), stops);
        first = end;
    }
}

} // namespace

QList<QWidget *> tabStopsInReadingOrder(QWidget *window)
{
    QList<QWidget *> stops;
    appendInReadingOrder(window, stops);
    return stops;
}

void setTabOrderByReadingOrder(QWidget *window)
{
    const QList<QWidget *> stops = tabStopsInReadingOrder(window);
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
}
