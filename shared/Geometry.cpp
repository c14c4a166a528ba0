#include "Geometry.h"

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>
#include <QWindow>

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

namespace {

const char *const screenFitName = "screenFit";
// The frame the system puts around a window, while it has not said how wide it is.
const QMargins assumedFrame(4, 28, 4, 4);
// A control whose top lies this close to the bottom row's stands in it.
constexpr int rowTolerance = 4;
// Around and between the controls of the bottom row once they stand in lines.
constexpr int lineMargin = 8;
constexpr int lineGap = 8;

bool holdsPushButton(const QWidget *widget)
{
    return qobject_cast<const QPushButton *>(widget) || widget->findChild<QPushButton *>();
}

// Moves a control to another parent at pos, shown or hidden as it was.
void moveInto(QWidget *control, QWidget *parent, QPoint pos)
{
    const bool hidden = control->isHidden();
    control->setParent(parent);
    control->move(pos);
    control->setVisible(!hidden);
}

} // namespace

// Keeps a window within the room of its screen: where the client area its controls need
// is larger, their places are kept in a scrolling area, and the bottom row stands below it.
class ScreenFit final : public QObject
{
    Q_OBJECT

public:
    explicit ScreenFit(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        setObjectName(QLatin1String(screenFitName));
        window->installEventFilter(this);
    }

    static ScreenFit *of(const QWidget *window)
    {
        return window->findChild<ScreenFit *>(QLatin1String(screenFitName),
                                              Qt::FindDirectChildrenOnly);
    }

    void setClientArea(QSize area, bool growing)
    {
        m_design = area;
        m_growing = growing;
        if (m_shown && m_window->isVisible()) {
            fit(false);
            return;
        }
        if (m_area)
            unwrap();
        if (growing) {
            m_window->setMinimumSize(area);
            m_window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            m_window->resize(area);
        } else {
            m_window->setFixedSize(area);
        }
    }

    bool scrolling() const { return m_area; }

    QSize layoutSize() const
    {
        if (!m_area)
            return m_window->size();
        if (!m_growing)
            return m_design;
        const QSize client = m_window->size();
        return QSize(qMax(m_design.width(), client.width()),
                     qMax(m_design.height(), client.height() - rowHeight(client.width()) + m_strip));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window) {
            switch (event->type()) {
            case QEvent::Show:
                if (!event->spontaneous()) {
                    m_shown = true;
                    fit(true);
                }
                break;
            case QEvent::Hide:
                if (!event->spontaneous())
                    m_shown = false;
                break;
            case QEvent::Resize:
                if (m_shown && !m_fitting)
                    followResize(static_cast<QResizeEvent *>(event)->oldSize());
                break;
            default:
                break;
            }
            return false;
        }
        if (m_placing || !m_area)
            return false;
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            // The window placed a control of its bottom row, or showed or hid one.
            noteRowControl(static_cast<QWidget *>(watched));
            placeParts();
            break;
        default:
            break;
        }
        return false;
    }

private:
    struct RowControl
    {
        QPointer<QWidget> widget;
        int x;       // as the window places it
        int yOffset; // below the top of the row
        bool spans;  // as wide as the window
        // Of a control as wide as the window: the width it was laid out for, and the
        // controls in the right half of it with their places then; they keep to its right
        // edge (OK and Cancel at the right of a button panel).
        int laidWidth = 0;
        QList<QPair<QPointer<QWidget>, int>> rightHalf;
    };

    QSize room() const
    {
        QScreen *screen = m_window->screen();
        if (!screen)
            return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        QMargins frame = assumedFrame;
        if (const QWindow *handle = m_window->windowHandle()) {
            if (!handle->frameMargins().isNull())
                frame = handle->frameMargins();
        }
        return screen->availableGeometry().size().shrunkBy(frame);
    }

    bool needsScrolling(QSize client) const
    {
        return client.width() < m_design.width() || client.height() < m_design.height();
    }

    void fit(bool atShow)
    {
        const QScopedValueRollback fitting(m_fitting, true);
        const QSize room = this->room();
        if (!needsScrolling(room)) {
            if (m_area)
                unwrap();
            m_window->setMinimumSize(m_design);
            if (m_growing) {
                m_window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
                // Grown by the user, it keeps its size.
                m_window->resize(atShow ? m_window->size().expandedTo(m_design)
                                        : QSize(m_design.width(), qMax(m_design.height(), m_window->height())));
            } else {
                m_window->setFixedSize(m_design);
            }
            return;
        }
        if (!m_area)
            wrap(m_window->size());
        const QSize shown = m_design.boundedTo(room);
        m_window->setMinimumSize(shown);
        if (m_growing)
            m_window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        else
            m_window->setMaximumSize(m_design);
        m_window->resize(shown);
        placeParts();
        // A dialog is placed over its owner within the screen when it is shown.
        if (!qobject_cast<QDialog *>(m_window))
            keepOnScreen();
    }

    // laidOut: the client area the controls were last laid out for.
    void followResize(QSize laidOut)
    {
        const QScopedValueRollback fitting(m_fitting, true);
        if (m_growing) {
            const bool needed = needsScrolling(m_window->size());
            if (needed && !m_area)
                wrap(laidOut.isValid() ? laidOut : m_window->size());
            else if (!needed && m_area)
                unwrap();
        }
        if (m_area)
            placeParts();
    }

    void keepOnScreen()
    {
        QScreen *screen = m_window->screen();
        if (!screen)
            return;
        const QRect available = screen->availableGeometry();
        const QRect frame = m_window->frameGeometry();
        if (available.contains(frame))
            return;
        const int x = qBound(available.left(), frame.x(), qMax(available.left(), available.right() + 1 - frame.width()));
        const int y = qBound(available.top(), frame.y(), qMax(available.top(), available.bottom() + 1 - frame.height()));
        m_window->move(x, y);
    }

    void wrap(QSize laidOut)
    {
        QWidget *focus = m_window->focusWidget();
        QList<QWidget *> controls;
        for (QObject *child : m_window->children()) {
            auto *control = qobject_cast<QWidget *>(child);
            if (control && !control->isWindow())
                controls.append(control);
        }
        int rowTop = -1;
        for (const QWidget *control : std::as_const(controls)) {
            if (holdsPushButton(control) && control->geometry().bottom() < laidOut.height())
                rowTop = qMax(rowTop, control->y());
        }
        m_strip = rowTop < 0 ? 0 : laidOut.height() - rowTop;

        const QScopedValueRollback placing(m_placing, true);
        m_area = new QScrollArea(m_window);
        m_area->setObjectName(QStringLiteral("screenFitArea"));
        m_area->setFrameShape(QFrame::NoFrame);
        m_content = new QWidget;
        m_content->setObjectName(QStringLiteral("screenFitContent"));
        m_row = new QWidget(m_window);
        m_row->setObjectName(QStringLiteral("screenFitRow"));
        for (QWidget *control : std::as_const(controls)) {
            if (rowTop >= 0 && control->y() >= rowTop - rowTolerance) {
                RowControl row{control, control->x(), qMax(0, control->y() - rowTop),
                               control->x() <= lineMargin &&
                                   control->geometry().right() >= laidOut.width() - 1 - lineMargin};
                if (row.spans) {
                    row.laidWidth = control->width();
                    for (QObject *child : control->children()) {
                        auto *inner = qobject_cast<QWidget *>(child);
                        if (inner && !inner->isWindow() && inner->x() >= control->width() / 2)
                            row.rightHalf.append({inner, inner->x()});
                    }
                }
                m_rowControls.append(row);
                moveInto(control, m_row, control->pos());
                control->installEventFilter(this);
            } else {
                moveInto(control, m_content, control->pos());
            }
        }
        std::stable_sort(m_rowControls.begin(), m_rowControls.end(),
                         [](const RowControl &a, const RowControl &b) { return a.x < b.x; });
        m_content->resize(laidOut.width(), laidOut.height() - m_strip);
        m_area->setWidget(m_content);
        m_area->show();
        m_row->show();
        if (focus && m_window->isAncestorOf(focus))
            focus->setFocus();
        if (m_shown)
            setTabOrderByReadingOrder(m_window);
    }

    void unwrap()
    {
        QWidget *focus = m_window->focusWidget();
        const QScopedValueRollback placing(m_placing, true);
        const int rowTop = layoutSize().height() - m_strip;
        for (QObject *child : m_content->children()) {
            if (auto *control = qobject_cast<QWidget *>(child); control && !control->isWindow())
                moveInto(control, m_window, control->pos());
        }
        for (const RowControl &control : std::as_const(m_rowControls)) {
            if (!control.widget)
                continue;
            for (const auto &[inner, x] : control.rightHalf) {
                if (inner)
                    inner->move(x, inner->y());
            }
            control.widget->removeEventFilter(this);
            moveInto(control.widget, m_window, QPoint(control.x, rowTop + control.yOffset));
        }
        m_rowControls.clear();
        delete m_area;
        delete m_row;
        m_area = nullptr;
        m_content = nullptr;
        m_row = nullptr;
        if (focus && m_window->isAncestorOf(focus))
            focus->setFocus();
        if (m_shown)
            setTabOrderByReadingOrder(m_window);
    }

    void noteRowControl(QWidget *widget)
    {
        const int rowTop = layoutSize().height() - m_strip;
        for (RowControl &control : m_rowControls) {
            if (control.widget == widget) {
                control.x = widget->x();
                control.yOffset = qMax(0, widget->y() - rowTop);
            }
        }
    }

    // Whether the bottom row's controls stand in their places within width.
    bool rowInPlace(int width) const
    {
        for (const RowControl &control : m_rowControls) {
            if (control.widget && !control.spans && control.x + control.widget->width() > width)
                return false;
        }
        return true;
    }

    // Places the bottom row's controls for a window width wide; returns the row's height.
    int placeRow(int width, bool place) const
    {
        if (m_rowControls.isEmpty())
            return 0;
        if (rowInPlace(width)) {
            if (place) {
                for (const RowControl &control : m_rowControls) {
                    if (!control.widget)
                        continue;
                    control.widget->setGeometry(control.spans ? 0 : control.x, control.yOffset,
                                                control.spans ? width : control.widget->width(),
                                                control.widget->height());
                    for (const auto &[inner, x] : control.rightHalf) {
                        if (inner)
                            inner->move(qMax(0, x + width - control.laidWidth), inner->y());
                    }
                }
            }
            return m_strip;
        }
        // Left to right, in as many lines as they take.
        const int room = qMax(1, width - 2 * lineMargin);
        int x = lineMargin;
        int y = lineGap / 2;
        int lineHeight = 0;
        for (const RowControl &control : m_rowControls) {
            if (!control.widget || control.widget->isHidden())
                continue;
            const int w = control.spans ? room : qMin(control.widget->width(), room);
            if (x > lineMargin && x + w > lineMargin + room) {
                y += lineHeight + lineGap;
                x = lineMargin;
                lineHeight = 0;
            }
            if (place) {
                control.widget->setGeometry(control.spans ? 0 : x, y, control.spans ? width : w,
                                            control.widget->height());
                for (const auto &[inner, innerX] : control.rightHalf) {
                    if (inner && control.spans)
                        inner->move(qMax(0, innerX + width - control.laidWidth), inner->y());
                }
            }
            x += w + lineGap;
            lineHeight = qMax(lineHeight, control.widget->height());
        }
        return y + lineHeight + lineMargin;
    }

    int rowHeight(int width) const { return placeRow(width, false); }

    void placeParts()
    {
        const QScopedValueRollback placing(m_placing, true);
        const QSize client = m_window->size();
        const int row = placeRow(client.width(), true);
        m_row->setGeometry(0, client.height() - row, client.width(), row);
        m_area->setGeometry(0, 0, client.width(), client.height() - row);
        const QSize layout = layoutSize();
        m_content->resize(layout.width(), layout.height() - m_strip);
    }

    QWidget *m_window;
    QSize m_design;
    bool m_growing = false;
    bool m_shown = false;
    bool m_fitting = false;
    bool m_placing = false;
    QScrollArea *m_area = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_row = nullptr;
    QList<RowControl> m_rowControls; // from the left
    int m_strip = 0; // from the top of the bottom row to the bottom edge, as laid out
};

namespace {

ScreenFit *screenFitOf(QWidget *window)
{
    ScreenFit *fit = ScreenFit::of(window);
    return fit ? fit : new ScreenFit(window);
}

} // namespace

void setFixedClientSize(QWidget *window, int width, int height)
{
    screenFitOf(window)->setClientArea(QSize(width, height), false);
}

QSize layoutClientSize(const QWidget *window)
{
    const ScreenFit *fit = ScreenFit::of(window);
    return fit ? fit->layoutSize() : window->size();
}

bool isScrollingToFit(const QWidget *window)
{
    const ScreenFit *fit = ScreenFit::of(window);
    return fit && fit->scrolling();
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
    screenFitOf(window)->setClientArea(QSize(width, height), true);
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

#include "Geometry.moc"
