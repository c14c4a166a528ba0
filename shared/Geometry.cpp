#include "Geometry.h"

#include <QWidget>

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
