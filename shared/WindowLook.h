#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStyle>

class QLabel;
class QPushButton;
class QWidget;

// The look every window of the configurator shares: background colour, "Verdana"
// 8-point text, push buttons that turn orange while pressed, and the title panel
// with the model code and a description line.

QColor windowBackgroundColour();
QColor pressedButtonColour();

// Background, font and button colours of a top-level window.
void applyWindowLook(QWidget *window);

// The background and font of applyWindowLook without its style sheet, which is matched
// against every control of the window when it is created and polished: for the window
// that must come up first. Its push buttons take the look one by one (setButtonLook).
void applyWindowLookWithoutSheet(QWidget *window);

// Draws the button as the window look's style sheet does, in a window without it. Left:
// icon and caption at the left edge, 8 pixels in (the step buttons of the main window).
enum class ButtonText { Centred, Left };
void setButtonLook(QPushButton *button, ButtonText text = ButtonText::Centred);

// A label that shows its text as plain text, never as rich text.
QLabel *createLabel(QWidget *parent, const QString &objectName, const QString &text = QString());

// A push button named objectName.
QPushButton *createButton(QWidget *parent, const QString &objectName, const QString &text = QString());

// The title panel: L_SW_Code at 16,8 showing SW_Code in grey "Verdana" of codePointSize,
// and the bold grey L_SW_Desc at 16,42 (its text is the window's to set).
struct TitlePanel
{
    QLabel *L_SW_Code;
    QLabel *L_SW_Desc;
};
TitlePanel createTitlePanel(QWidget *form, int codePointSize = 24);

// The model code size of the dialogs that use a smaller one for product type 2004.
int titleCodePointSize2004Small();

// The application style's standard icon, decoded once for the whole program: the style
// reads its picture files anew at every call, and many buttons show the same few. On the
// GUI thread only, as every picture.
QIcon standardIcon(QStyle::StandardPixmap icon);

// Sets a label's text and fits its size to it (labels place themselves by their top left).
void setLabelText(QLabel *label, const QString &text);
