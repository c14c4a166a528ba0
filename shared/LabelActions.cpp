/*
 * Gives widgets that have no click signal a left-click handler, and switches a label between one
 * link and plain text. A filter object installed on the widget follows press and release and calls
 * the handler. The widget is its parent, so the filter lives exactly as long as the widget.
 */
#include "LabelActions.h"

#include "WindowLook.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

namespace {

class ClickFilter : public QObject
{
public:
    ClickFilter(QWidget *widget, std::function<void()> handler)
        : QObject(widget)
        , m_handler(std::move(handler))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::MouseButtonPress) {
            m_pressed = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // The press must have been the left button too, and the pointer must still be inside,
            // so dragging off the widget before letting go cancels the click.
            const bool click = m_pressed && mouse->button() == Qt::LeftButton
                               && widget->rect().contains(mouse->position().toPoint());
            m_pressed = false;
            if (click && widget->isEnabled()) {
                m_handler();
                return true;
            }
        }
        return false;
    }

private:
    std::function<void()> m_handler;
    bool m_pressed = false;
};

} // namespace

void onClick(QWidget *widget, std::function<void()> handler)
{
    new ClickFilter(widget, std::move(handler));
}

void setLinkText(QLabel *label, const QString &address, const QString &text)
{
    label->setTextFormat(Qt::RichText);
    // QLabel emits linkActivated only when it does not open links itself.
    label->setOpenExternalLinks(false);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The two-argument arg() fills both places in one pass, so a "%2" inside the address stays as
    // it is.
    setLabelText(label, QStringLiteral("<a href=\"%1\">%2</a>")
                            .arg(address.toHtmlEscaped(), text.toHtmlEscaped()));
}

void setPlainLabelText(QLabel *label, const QString &text)
{
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    setLabelText(label, text);
}
