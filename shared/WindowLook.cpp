#include "WindowLook.h"

#include "ULanguage.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QPalette>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QThread>
#include <QWidget>

#include <memory>

namespace {

// Lives as long as the application, so that no picture outlives it.
class StandardIcons : public QObject
{
public:
    using QObject::QObject;
    QHash<int, QIcon> icons;
};

StandardIcons *standardIcons()
{
    static QPointer<StandardIcons> cache;
    if (!cache)
        cache = new StandardIcons(qApp);
    return cache;
}

// The push buttons' padding around their caption, in pixels.
constexpr int buttonPaddingY = 2;
constexpr int buttonPaddingX = 6;
constexpr int leftTextPaddingLeft = 8;
// Between a button's icon and its caption, as QPushButton counts it in its size.
constexpr int iconTextSpacing = 4;

QString cssColour(const QColor &colour)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

QColor buttonBorderColour()
{
    return QColor(160, 160, 160);
}

QColor hoveredButtonColour()
{
    return QColor(255, 255, 200);
}

QColor disabledButtonTextColour()
{
    return QColor(160, 160, 160);
}

// Draws a push button as the style sheet of applyWindowLook does: a flat face in the
// window's colour (light yellow under the mouse while enabled, orange while pressed) in a
// grey one-pixel border, the caption within the padding. Everything else is the
// application style's.
class ButtonLookStyle : public QProxyStyle
{
public:
    ButtonLookStyle(ButtonText text, QObject *owner)
        : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
        , m_text(text)
    {
        setParent(owner);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        if (!button) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        switch (element) {
        case CE_PushButton: {
            drawFace(*button, painter);
            QStyleOptionButton label(*button);
            label.rect = contentsRect(button->rect);
            drawLabel(label, painter, widget);
            if (button->state & State_HasFocus) {
                QStyleOptionFocusRect focus;
                focus.QStyleOption::operator=(*button);
                focus.rect = label.rect;
                proxy()->drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
            }
            break;
        }
        case CE_PushButtonBevel:
            drawFace(*button, painter);
            break;
        case CE_PushButtonLabel:
            drawLabel(*button, painter, widget);
            break;
        default:
            QProxyStyle::drawControl(element, option, painter, widget);
        }
    }

    // Hover as under the style sheet: the face lights up once the mouse moves over it
    // (tracked moves), not when a window opens beneath a resting pointer.
    void polish(QWidget *widget) override
    {
        QProxyStyle::polish(widget);
        widget->setAttribute(Qt::WA_Hover, true);
        widget->setMouseTracking(true);
    }

private:
    QRect contentsRect(const QRect &face) const
    {
        const int left = m_text == ButtonText::Left ? leftTextPaddingLeft : buttonPaddingX;
        return face.adjusted(1 + left, 1 + buttonPaddingY, -(1 + buttonPaddingX), -(1 + buttonPaddingY));
    }

    static void drawFace(const QStyleOptionButton &button, QPainter *painter)
    {
        QColor face = windowBackgroundColour();
        if (button.state & State_Sunken)
            face = pressedButtonColour();
        else if ((button.state & State_MouseOver) && (button.state & State_Enabled))
            face = hoveredButtonColour();
        const QRect r = button.rect;
        painter->fillRect(r, face);
        const QColor border = buttonBorderColour();
        painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), border);
        painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), border);
        painter->fillRect(QRect(r.left(), r.top(), 1, r.height()), border);
        painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), border);
    }

    void drawLabel(QStyleOptionButton label, QPainter *painter, const QWidget *widget) const
    {
        label.palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabledButtonTextColour());
        if (m_text == ButtonText::Centred) {
            QProxyStyle::drawControl(CE_PushButtonLabel, &label, painter, widget);
            return;
        }
        // Icon at the left edge, the caption beside it.
        uint flags = Qt::TextShowMnemonic | Qt::AlignVCenter | Qt::AlignLeft;
        if (!proxy()->styleHint(SH_UnderlineShortcut, &label, widget))
            flags |= Qt::TextHideMnemonic;
        QRect textRect = label.rect;
        if (!label.icon.isNull()) {
            QIcon::Mode mode = label.state & State_Enabled ? QIcon::Normal : QIcon::Disabled;
            if (mode == QIcon::Normal && (label.state & State_HasFocus))
                mode = QIcon::Active;
            const QPixmap pixmap = label.icon.pixmap(label.iconSize, mode,
                                                     label.state & State_On ? QIcon::On : QIcon::Off);
            const QSize size = pixmap.deviceIndependentSize().toSize();
            const QRect iconRect(textRect.x(), textRect.y() + (textRect.height() - size.height()) / 2,
                                 size.width(), size.height());
            painter->drawPixmap(iconRect, pixmap);
            textRect.setLeft(iconRect.right() + 1 + iconTextSpacing);
        }
        proxy()->drawItemText(painter, textRect, int(flags), label.palette, label.state & State_Enabled,
                              label.text, QPalette::ButtonText);
    }

    ButtonText m_text;
};

ButtonLookStyle *buttonLookStyle(ButtonText text)
{
    static QPointer<ButtonLookStyle> centred;
    static QPointer<ButtonLookStyle> left;
    QPointer<ButtonLookStyle> &style = text == ButtonText::Left ? left : centred;
    if (!style)
        style = new ButtonLookStyle(text, qApp);
    return style;
}

} // namespace

QColor windowBackgroundColour()
{
    return QColor(248, 247, 237);
}

QColor pressedButtonColour()
{
    return QColor(255, 128, 0);
}

void applyWindowLook(QWidget *window)
{
    applyWindowLookWithoutSheet(window);
    window->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid %2;"
                                         " padding: %3px %4px; }"
                                         "QPushButton:hover { background-color: %5; }"
                                         "QPushButton:pressed { background-color: %6; }"
                                         "QPushButton:disabled { color: %7; }")
                              .arg(cssColour(windowBackgroundColour()), cssColour(buttonBorderColour()))
                              .arg(buttonPaddingY)
                              .arg(buttonPaddingX)
                              .arg(cssColour(hoveredButtonColour()), cssColour(pressedButtonColour()),
                                   cssColour(disabledButtonTextColour())));
}

void applyWindowLookWithoutSheet(QWidget *window)
{
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, windowBackgroundColour());
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(8);
    window->setFont(font);
}

void setButtonLook(QPushButton *button, ButtonText text)
{
    button->setStyle(buttonLookStyle(text));
}

QLabel *createLabel(QWidget *parent, const QString &objectName, const QString &text)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    // Texts come from language files and configuration files: never rich text.
    label->setTextFormat(Qt::PlainText);
    setLabelText(label, text);
    return label;
}

QPushButton *createButton(QWidget *parent, const QString &objectName, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    return button;
}

TitlePanel createTitlePanel(QWidget *form, int codePointSize)
{
    TitlePanel panel;
    panel.L_SW_Code = createLabel(form, QStringLiteral("L_SW_Code"));
    QFont codeFont(QStringLiteral("Verdana"));
    codeFont.setPointSize(codePointSize);
    panel.L_SW_Code->setFont(codeFont);
    QPalette grey = panel.L_SW_Code->palette();
    grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
    panel.L_SW_Code->setPalette(grey);
    panel.L_SW_Code->move(16, 8);
    setLabelText(panel.L_SW_Code, SW_Code);

    panel.L_SW_Desc = createLabel(form, QStringLiteral("L_SW_Desc"));
    QFont descFont(QStringLiteral("Verdana"));
    descFont.setPointSize(8);
    descFont.setBold(true);
    panel.L_SW_Desc->setFont(descFont);
    panel.L_SW_Desc->setPalette(grey);
    panel.L_SW_Desc->move(16, 42);
    return panel;
}

int titleCodePointSize2004Small()
{
    return Product_Type == 2004 ? 18 : 24;
}

QIcon standardIcon(QStyle::StandardPixmap icon)
{
    // Pictures are made on the GUI thread only.
    Q_ASSERT(QThread::currentThread() == qApp->thread());
    StandardIcons *cache = standardIcons();
    auto found = cache->icons.constFind(int(icon));
    if (found == cache->icons.cend())
        found = cache->icons.insert(int(icon), QApplication::style()->standardIcon(icon));
    return *found;
}

void setLabelText(QLabel *label, const QString &text)
{
    label->setText(text);
    label->adjustSize();
}
