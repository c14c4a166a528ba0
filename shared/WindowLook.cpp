#include "WindowLook.h"

#include "ULanguage.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QWidget>

#include <memory>

namespace {

// Lives as long as the application, so that no picture outlives it.
class StandardIcons : public QObject
{
public:
    using QObject::QObject;
    ~StandardIcons() override { finishPreparing(); }

    void startPreparing(const QList<QStyle::StandardPixmap> &wanted)
    {
        if (m_worker)
            return;
        QStyle *style = QApplication::style();
        m_worker.reset(QThread::create([this, style, wanted] {
            // Where pictures cannot be made on another thread, this one only reads the
            // icon theme's index (which any themed icon does) and the icons are made
            // where they are asked for.
            if (QPixmap(1, 1).isNull()) {
                QIcon::hasThemeIcon(QStringLiteral("dialog-information"));
                return;
            }
            for (QStyle::StandardPixmap icon : wanted)
                m_prepared.insert(int(icon), style->standardIcon(icon));
        }));
        m_worker->start();
    }
    void finishPreparing()
    {
        if (!m_worker)
            return;
        m_worker->wait();
        for (auto it = m_prepared.cbegin(); it != m_prepared.cend(); ++it) {
            if (!it.value().isNull())
                icons.insert(it.key(), it.value());
        }
        m_prepared.clear();
        m_worker.reset();
    }

    QHash<int, QIcon> icons;

private:
    std::unique_ptr<QThread> m_worker;
    QHash<int, QIcon> m_prepared; // the worker's until it has finished
};

StandardIcons *standardIcons()
{
    static QPointer<StandardIcons> cache;
    if (!cache)
        cache = new StandardIcons(qApp);
    return cache;
}

// Drops the polish requests a window posts when it is created; its first showing polishes
// it all the same.
class PolishHold : public QObject
{
public:
    explicit PolishHold(QWidget *window)
        : QObject(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::PolishRequest)
            return true;
        if (event->type() == QEvent::Polish) {
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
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

void applyWindowLook(QWidget *window)
{
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, windowBackgroundColour());
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(8);
    window->setFont(font);
    window->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: rgb(248, 247, 237); border: 1px solid rgb(160, 160, 160);"
        " padding: 2px 6px; }"
        "QPushButton:hover { background-color: rgb(255, 255, 200); }"
        "QPushButton:pressed { background-color: rgb(255, 128, 0); }"
        "QPushButton:disabled { color: rgb(160, 160, 160); }"));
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

void keepUnpolishedUntilShown(QWidget *window)
{
    new PolishHold(window);
}

void prepareStandardIcons(const QList<QStyle::StandardPixmap> &icons)
{
    standardIcons()->startPreparing(icons);
}

QIcon standardIcon(QStyle::StandardPixmap icon)
{
    StandardIcons *cache = standardIcons();
    cache->finishPreparing();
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
