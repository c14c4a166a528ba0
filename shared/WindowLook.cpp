#include "WindowLook.h"

#include "Geometry.h"
#include "ProductTable.h"
#include "ULanguage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QGroupBox>
#include <QHash>
#include <QHelpEvent>
#include <QIconEngine>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QThread>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <vector>

static void addButtonPicturesResource()
{
    Q_INIT_RESOURCE(ButtonPictures);
}

namespace {

// The standard icons the program carries pictures of, each a folder of the resources with a
// file per size, named for its size in pixels (ButtonPictures.qrc).
struct CarriedPicture
{
    QStyle::StandardPixmap icon;
    const char *folder;
};
constexpr CarriedPicture carriedPictures[] = {
    {QStyle::SP_MessageBoxInformation, "information"},
    {QStyle::SP_FileDialogContentsView, "contents"},
    {QStyle::SP_DialogCloseButton, "close"},
    {QStyle::SP_FileIcon, "file"},
    {QStyle::SP_DialogOpenButton, "open"},
    {QStyle::SP_ComputerIcon, "computer"},
    {QStyle::SP_ArrowUp, "up"},
    {QStyle::SP_DialogSaveButton, "save"},
    {QStyle::SP_FileDialogDetailedView, "details"},
    {QStyle::SP_ArrowLeft, "left"},
    {QStyle::SP_ArrowRight, "right"},
};

// A picture the program carries, one file per size. QIcon::addFile (Qt 6.4) decodes a file
// the moment it is added, so an icon made of all of them would decode every size of every
// button's picture while the main window is made, a tenth of its start. This one adds the
// file of a size when that size is first drawn, once the window is on the screen, and for
// each size takes the file QIcon would take: the smallest that covers it, else the largest.
class CarriedPictureEngine final : public QIconEngine
{
public:
    explicit CarriedPictureEngine(const QString &folder)
    {
        QDirIterator files(folder);
        while (files.hasNext()) {
            const QString file = files.next();
            m_sizes.push_back({QFileInfo(file).baseName().toInt(), file, QIcon()});
        }
        std::sort(m_sizes.begin(), m_sizes.end(),
                  [](const OneSize &a, const OneSize &b) { return a.side < b.side; });
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device()->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return iconFor(size).pixmap(size, 1.0, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return iconFor(size).actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const OneSize &one : m_sizes)
            sizes.append(QSize(one.side, one.side));
        return sizes;
    }
    QIconEngine *clone() const override { return new CarriedPictureEngine(*this); }

private:
    struct OneSize
    {
        int side; // in pixels
        QString file;
        QIcon icon; // of this file alone, once read
    };

    QIcon &iconFor(const QSize &size)
    {
        const int area = size.width() * size.height();
        auto one = std::find_if(m_sizes.begin(), m_sizes.end(),
                                [area](const OneSize &o) { return o.side * o.side >= area; });
        if (one == m_sizes.end())
            one = std::prev(m_sizes.end());
        if (one->icon.isNull())
            one->icon.addFile(one->file, QSize(one->side, one->side));
        return one->icon;
    }

    std::vector<OneSize> m_sizes; // by side, smallest first
};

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
    if (!cache) {
        addButtonPicturesResource();
        cache = new StandardIcons(qApp);
    }
    return cache;
}

// The push buttons' padding around their caption, in pixels.
constexpr int buttonPaddingY = 2;
constexpr int buttonPaddingX = 6;
constexpr int leftTextPaddingLeft = 8;
// Between an icon and its caption, as QPushButton counts it in its size and the base
// styles draw it in check boxes and list boxes.
constexpr int iconTextSpacing = 4;
constexpr int buttonBorder = 1;

// Where a push button's caption stands, and whether a tab bar's captions are compact.
const char *const captionProperty = "tessalineButtonCaption";
const char *const compactTabsProperty = "tessalineCompactTabs";
// Set on a window once its keyboard is the window look's (WindowKeys).
const char *const readingOrderProperty = "tessalineReadingOrder";
// Set while the style draws a widget's caption cut short: its tooltip then shows it whole.
const char *const cutCaptionProperty = "tessalineCutCaption";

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

ButtonCaption captionOf(const QWidget *widget)
{
    return widget ? ButtonCaption(widget->property(captionProperty).toInt()) : ButtonCaption::Centred;
}

// The caption as it fits into width pixels: whole, or cut with "…". Notes on the widget
// whether it was cut, for its tooltip.
QString fittedCaption(const QString &text, const QFontMetrics &metrics, int width,
                      const QWidget *widget)
{
    const QString fitted =
        metrics.elidedText(text, Qt::ElideRight, qMax(width, 0), Qt::TextShowMnemonic);
    const bool cut = fitted != text;
    if (widget && widget->property(cutCaptionProperty).toBool() != cut)
        const_cast<QWidget *>(widget)->setProperty(cutCaptionProperty, cut);
    return fitted;
}

// What a widget's caption says in full: the text of a button without its mnemonic marks,
// the chosen item of a list box.
QString wholeCaption(const QWidget *widget)
{
    if (const auto *box = qobject_cast<const QComboBox *>(widget))
        return box->currentText();
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    if (!button)
        return QString();
    QString text = button->text();
    // "&&" stands for an ampersand; a single "&" marks the next letter.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&')
            text.remove(i, 1);
    }
    return text;
}

// The application's style with the window look's push buttons: a flat face in the
// window's colour (light yellow under the mouse while enabled, orange while pressed) in a
// grey one-pixel border, the caption within the padding; and compact tab captions where a
// tab bar asks for them. Everything else is the application style's.
class WindowLookStyle : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *list = qstyleoption_cast<const QStyleOptionComboBox *>(option);
        if (element == CE_ComboBoxLabel && list && !list->editable) {
            // The base styles draw the chosen item 1 pixel in from each side of the field.
            const QRect field =
                proxy()->subControlRect(CC_ComboBox, list, SC_ComboBoxEditField, widget);
            int room = field.width() - 2;
            if (!list->currentIcon.isNull())
                room -= list->iconSize.width() + iconTextSpacing;
            QStyleOptionComboBox fitted(*list);
            fitted.currentText = fittedCaption(list->currentText, list->fontMetrics, room, widget);
            QProxyStyle::drawControl(element, &fitted, painter, widget);
            return;
        }
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        if (!button) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const ButtonCaption caption = captionOf(widget);
        switch (element) {
        case CE_PushButton: {
            drawFace(*button, painter);
            QStyleOptionButton label(*button);
            label.rect = contentsRect(button->rect, caption);
            drawLabel(label, caption, painter, widget);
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
            drawLabel(*button, caption, painter, widget);
            break;
        case CE_CheckBoxLabel:
        case CE_RadioButtonLabel: {
            QStyleOptionButton fitted(*button);
            fitted.text = fittedCaption(button->text, button->fontMetrics,
                                        button->rect.width() - iconRoom(*button), widget);
            QProxyStyle::drawControl(element, &fitted, painter, widget);
            break;
        }
        default:
            QProxyStyle::drawControl(element, option, painter, widget);
        }
    }

    // The caption, its icon and the padding and border around them, and no less than the
    // base style asks for: message boxes and file dialogs lay their buttons out by this
    // size, and their "OK" is then as wide as anywhere else on the desktop.
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contents,
                           const QWidget *widget) const override
    {
        const QSize base = QProxyStyle::sizeFromContents(type, option, contents, widget);
        if (type != CT_PushButton || !qstyleoption_cast<const QStyleOptionButton *>(option))
            return base;
        const QRect box(QPoint(0, 0), QSize(1000, 1000));
        const QRect inner = contentsRect(box, captionOf(widget));
        return (contents + box.size() - inner.size()).expandedTo(base);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        // As much room beside a tab's caption as the push buttons leave beside theirs.
        if (metric == PM_TabBarTabHSpace && widget && widget->property(compactTabsProperty).toBool())
            return 2 * buttonPaddingX;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    // The face lights up once the mouse moves over it (tracked moves), not when a window
    // opens beneath a resting pointer.
    void polish(QWidget *widget) override
    {
        QProxyStyle::polish(widget);
        if (qobject_cast<QPushButton *>(widget)) {
            widget->setAttribute(Qt::WA_Hover, true);
            widget->setMouseTracking(true);
            // The face is the window look's whatever the desktop's theme, so the caption
            // is too: a dark theme's light text would vanish on it (message boxes and file
            // dialogs take the desktop's palette).
            QPalette palette = widget->palette();
            palette.setColor(QPalette::Active, QPalette::ButtonText, windowTextColour());
            palette.setColor(QPalette::Inactive, QPalette::ButtonText, windowTextColour());
            palette.setColor(QPalette::Button, windowBackgroundColour());
            widget->setPalette(palette);
        }
        // Their captions may be cut; their tooltips then show them whole.
        if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QComboBox *>(widget))
            widget->installEventFilter(this);
    }
    void unpolish(QWidget *widget) override
    {
        widget->removeEventFilter(this);
        QProxyStyle::unpolish(widget);
    }
    // The overloads that these hide.
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    // A caption drawn cut short is shown whole as the tooltip, before the widget's own hint.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() != QEvent::ToolTip || !widget ||
            !widget->property(cutCaptionProperty).toBool())
            return QProxyStyle::eventFilter(watched, event);
        showWholeCaption(*static_cast<QHelpEvent *>(event), wholeCaption(widget), widget->toolTip(),
                         widget);
        return true;
    }

private:
    static QRect contentsRect(const QRect &face, ButtonCaption caption)
    {
        if (caption == ButtonCaption::Unpadded)
            return face.adjusted(buttonBorder, buttonBorder, -buttonBorder, -buttonBorder);
        const int left = caption == ButtonCaption::Left ? leftTextPaddingLeft : buttonPaddingX;
        return face.adjusted(buttonBorder + left, buttonBorder + buttonPaddingY,
                             -(buttonBorder + buttonPaddingX), -(buttonBorder + buttonPaddingY));
    }

    static int iconRoom(const QStyleOptionButton &button)
    {
        return button.icon.isNull() ? 0 : button.iconSize.width() + iconTextSpacing;
    }

    // The default button, which Enter presses, is framed twice as thick in the palette's
    // highlight colour, with which the base styles mark it.
    static void drawFace(const QStyleOptionButton &button, QPainter *painter)
    {
        QColor face = windowBackgroundColour();
        if (button.state & State_Sunken)
            face = pressedButtonColour();
        else if ((button.state & State_MouseOver) && (button.state & State_Enabled))
            face = hoveredButtonColour();
        const QRect r = button.rect;
        painter->fillRect(r, face);
        const bool isDefault =
            (button.features & QStyleOptionButton::DefaultButton) && (button.state & State_Enabled);
        const QColor border =
            isDefault ? button.palette.color(QPalette::Highlight) : buttonBorderColour();
        const int width = isDefault ? 2 * buttonBorder : buttonBorder;
        painter->fillRect(QRect(r.left(), r.top(), r.width(), width), border);
        painter->fillRect(QRect(r.left(), r.bottom() + 1 - width, r.width(), width), border);
        painter->fillRect(QRect(r.left(), r.top(), width, r.height()), border);
        painter->fillRect(QRect(r.right() + 1 - width, r.top(), width, r.height()), border);
    }

    void drawLabel(QStyleOptionButton label, ButtonCaption caption, QPainter *painter,
                   const QWidget *widget) const
    {
        label.palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabledButtonTextColour());
        if (caption != ButtonCaption::Left) {
            label.text = fittedCaption(label.text, label.fontMetrics,
                                       label.rect.width() - iconRoom(label), widget);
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
        label.text = fittedCaption(label.text, label.fontMetrics, textRect.width(), widget);
        proxy()->drawItemText(painter, textRect, int(flags), label.palette, label.state & State_Enabled,
                              label.text, QPalette::ButtonText);
    }
};

} // namespace

QColor windowBackgroundColour()
{
    return QColor(248, 247, 237);
}

QColor pressedButtonColour()
{
    return QColor(255, 128, 0);
}

QColor windowTextColour()
{
    return QColor(0, 0, 0);
}

QColor captionGreyColour()
{
    // As dark a grey as keeps 4.5:1 against the window's colour with room to spare.
    return QColor(100, 100, 100);
}

QPalette windowLookPalette()
{
    // Every role is set, so that no colour of the desktop's theme (light text of a dark
    // theme, say) meets the window's own light background.
    QPalette palette;
    const auto all = [&palette](QPalette::ColorRole role, const QColor &colour) {
        palette.setColor(QPalette::All, role, colour);
    };
    all(QPalette::Window, windowBackgroundColour());
    all(QPalette::WindowText, windowTextColour());
    all(QPalette::Base, QColor(255, 255, 255));
    all(QPalette::AlternateBase, QColor(240, 239, 226));
    all(QPalette::Text, windowTextColour());
    all(QPalette::Button, windowBackgroundColour());
    all(QPalette::ButtonText, windowTextColour());
    all(QPalette::BrightText, QColor(255, 255, 255));
    all(QPalette::Light, QColor(255, 255, 255));
    all(QPalette::Midlight, QColor(236, 235, 222));
    all(QPalette::Mid, QColor(160, 160, 160));
    all(QPalette::Dark, QColor(120, 120, 120));
    all(QPalette::Shadow, QColor(64, 64, 64));
    all(QPalette::Highlight, QColor(0, 90, 170));
    all(QPalette::HighlightedText, QColor(255, 255, 255));
    all(QPalette::Link, QColor(0, 0, 238));
    all(QPalette::LinkVisited, QColor(85, 26, 139));
    all(QPalette::ToolTipBase, QColor(255, 255, 225));
    all(QPalette::ToolTipText, windowTextColour());
    all(QPalette::PlaceholderText, captionGreyColour());
    const QColor disabledText(120, 120, 120);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Base, windowBackgroundColour());
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
    return palette;
}

void useWindowLookStyle()
{
    if (qobject_cast<WindowLookStyle *>(QApplication::style()))
        return;
    // Takes the application's style as its base.
    QApplication::setStyle(new WindowLookStyle(QApplication::style()));
}

namespace {

// The keyboard of a window. Tab goes through it in reading order, whatever order its
// controls were made in; the order is taken anew whenever the window is shown, after it
// has laid itself out. Enter presses the push button that has the focus; elsewhere a
// dialog's default button takes it (the buttons are not auto-default, which would make
// the one with the focus the default and frame it so).
//
// A group box takes the keys that press a button (the desktop theme's: Space and Select,
// and Enter too under GNOME's) when they come to it from a control inside that leaves
// them, as an edit leaves Enter; they would never reach the dialog. Such keys go past
// every group box that does not have the focus itself. Under GNOME's theme Enter would
// also tick or untick the check box or choose the radio button with the focus, and a
// dialog whose focus starts on one (Update Device's Firmware) would change its choices
// instead of taking its default button: Enter goes past them to the dialog, and Space
// still ticks.
class WindowKeys : public QObject
{
public:
    explicit WindowKeys(QWidget *window)
        : QObject(window)
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (auto *box = qobject_cast<QGroupBox *>(watched))
            return QApplication::focusWidget() != box &&
                   passOnKey(event, {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Select});
        if (qobject_cast<QCheckBox *>(watched) || qobject_cast<QRadioButton *>(watched))
            return passOnKey(event, {Qt::Key_Return, Qt::Key_Enter});
        if (watched != parent())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::ShowToParent) {
            setTabOrderByReadingOrder(window);
            for (QWidget *box : window->findChildren<QWidget *>()) {
                if (qobject_cast<QGroupBox *>(box) || qobject_cast<QCheckBox *>(box) ||
                    qobject_cast<QRadioButton *>(box))
                    box->installEventFilter(this);
            }
        } else if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            auto *button = qobject_cast<QPushButton *>(QApplication::focusWidget());
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                key->modifiers() == Qt::NoModifier && button && window->isAncestorOf(button) &&
                button->isEnabled()) {
                button->click();
                return true;
            }
        }
        return false;
    }

private:
    // Left unaccepted and kept from the control, one of keys goes on to its parent.
    static bool passOnKey(QEvent *event, std::initializer_list<Qt::Key> keys)
    {
        if (event->type() != QEvent::KeyPress ||
            std::find(keys.begin(), keys.end(), static_cast<QKeyEvent *>(event)->key()) ==
                keys.end())
            return false;
        event->ignore();
        return true;
    }
};

} // namespace

void applyWindowLook(QWidget *window)
{
    // Its push buttons are drawn by the application's style.
    Q_ASSERT(qobject_cast<WindowLookStyle *>(QApplication::style()));
    window->setPalette(windowLookPalette());
    window->setAutoFillBackground(true);
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(8);
    window->setFont(font);
    if (!window->property(readingOrderProperty).toBool()) {
        window->setProperty(readingOrderProperty, true);
        new WindowKeys(window);
    }
}

void showWholeCaption(const QHelpEvent &event, const QString &caption, const QString &hint,
                      QWidget *widget)
{
    QString tip = caption;
    if (!hint.isEmpty())
        tip += QLatin1Char('\n') + hint;
    QToolTip::showText(event.globalPos(), tip, widget);
}

void setButtonCaption(QPushButton *button, ButtonCaption caption)
{
    button->setProperty(captionProperty, int(caption));
}

void setCompactTabCaptions(QTabBar *tabBar)
{
    tabBar->setProperty(compactTabsProperty, true);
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

namespace {

TitlePanel titlePanel(QWidget *form, int codePointSize)
{
    TitlePanel panel;
    panel.L_SW_Code = createLabel(form, QStringLiteral("L_SW_Code"));
    QFont codeFont(QStringLiteral("Verdana"));
    codeFont.setPointSize(codePointSize);
    panel.L_SW_Code->setFont(codeFont);
    QPalette grey = panel.L_SW_Code->palette();
    grey.setColor(QPalette::WindowText, captionGreyColour());
    panel.L_SW_Code->setPalette(grey);
    panel.L_SW_Code->move(16, 8);

    panel.L_SW_Desc = createLabel(form, QStringLiteral("L_SW_Desc"));
    QFont descFont(QStringLiteral("Verdana"));
    descFont.setPointSize(8);
    descFont.setBold(true);
    panel.L_SW_Desc->setFont(descFont);
    panel.L_SW_Desc->setPalette(grey);
    panel.L_SW_Desc->move(16, 42);
    return panel;
}

} // namespace

TitlePanel createTitlePanel(QWidget *form, const ProductInfo &product, int codePointSize)
{
    TitlePanel panel = titlePanel(form, codePointSize);
    setLabelText(panel.L_SW_Code, QString::fromLatin1(product.swCode));
    return panel;
}

int titleCodePointSize2004Small(const ProductInfo &product)
{
    return product.longModelCode ? 18 : 24;
}

QIcon standardIcon(QStyle::StandardPixmap icon)
{
    Q_ASSERT(QThread::currentThread() == qApp->thread());
    StandardIcons *cache = standardIcons();
    auto found = cache->icons.constFind(int(icon));
    if (found != cache->icons.cend())
        return *found;
    QIcon made;
    const auto carried = std::find_if(std::begin(carriedPictures), std::end(carriedPictures),
                                      [icon](const CarriedPicture &c) { return c.icon == icon; });
    if (carried != std::end(carriedPictures)) {
        made = QIcon(new CarriedPictureEngine(QStringLiteral(":/pictures/") +
                                              QLatin1String(carried->folder)));
    } else {
        made = QApplication::style()->standardIcon(icon);
    }
    return *cache->icons.insert(int(icon), made);
}

void setLabelText(QLabel *label, const QString &text)
{
    label->setText(text);
    label->adjustSize();
}

#include "WindowLook.moc"
