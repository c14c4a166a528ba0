#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QString>
#include <QStyle>

struct ProductInfo;
class QHelpEvent;
class QLabel;
class QPushButton;
class QTabBar;
class QWidget;

// The look every window of the configurator shares: background colour, "Verdana"
// 8-point text, push buttons that turn orange while pressed, and the title panel
// with the model code and a description line.

QColor windowBackgroundColour();
QColor pressedButtonColour();
QColor windowTextColour();
// The grey of the title panel's texts and of the main window's captions.
QColor captionGreyColour();
// The whole palette of a window: its background with the text, field, button and
// selection colours that go with it, whatever the desktop's theme.
QPalette windowLookPalette();

// Puts the window look's style over the application's style, for every window of the
// application: push buttons with a flat face in the window's colour (light yellow under
// the mouse, orange while pressed) in a grey one-pixel border, and the compact tab captions
// of setCompactTabCaptions. Everything else is drawn by the application's style. Call it
// once the application object exists, before the first window; a style set on the
// application afterwards takes its place, and calling it again puts it over that one.
void useWindowLookStyle();

// Palette, background and font of a top-level window.
void applyWindowLook(QWidget *window);

// Where a push button's caption stands: centred within the padding, at the left edge 8
// pixels in with its icon before it (the step buttons of the main window), or centred
// without padding (buttons too small for it).
enum class ButtonCaption { Centred, Left, Unpadded };
void setButtonCaption(QPushButton *button, ButtonCaption caption);

// Leaves as little room beside each tab's caption as the push buttons leave beside theirs.
void setCompactTabCaptions(QTabBar *tabBar);

// The tooltip of a caption drawn cut short, for the tooltip event of widget: the whole
// caption, then the hint on a line of its own where there is one.
void showWholeCaption(const QHelpEvent &event, const QString &caption, const QString &hint,
                      QWidget *widget);

// A label that shows its text as plain text, never as rich text.
QLabel *createLabel(QWidget *parent, const QString &objectName, const QString &text = QString());

// A push button named objectName.
QPushButton *createButton(QWidget *parent, const QString &objectName, const QString &text = QString());

// The title panel: L_SW_Code at 16,8 showing the product's model code in grey "Verdana" of
// codePointSize, and the bold grey L_SW_Desc at 16,42 (its text is the window's to set).
struct TitlePanel
{
    QLabel *L_SW_Code;
    QLabel *L_SW_Desc;
};
TitlePanel createTitlePanel(QWidget *form, const ProductInfo &product, int codePointSize = 24);

// The model code size of the dialogs that use a smaller one for a long model code.
int titleCodePointSize2004Small(const ProductInfo &product);

// A standard icon, made once for the whole program, on the GUI thread only. The pictures of
// the configurator's own buttons (the main window's and the Options arrows) come with the
// program, as the application style draws them without an icon theme, so that every
// machine shows the same ones and the main window needs neither the theme nor the style's
// picture files to show them; each size of them is decoded when it is first drawn. Any
// other icon is the application style's.
QIcon standardIcon(QStyle::StandardPixmap icon);

// Sets a label's text and fits its size to it (labels place themselves by their top left).
void setLabelText(QLabel *label, const QString &text);
