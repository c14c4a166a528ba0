#include "WindowLook.h"

#include "ULanguage.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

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

void setLabelText(QLabel *label, const QString &text)
{
    label->setText(text);
    label->adjustSize();
}
