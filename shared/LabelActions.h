#pragma once

#include <QString>

#include <functional>

class QLabel;
class QWidget;

// Clicks and links on labels and pictures, which have no click signal of their own.

// Makes a left click on widget (pressed and released over it) run handler.
void onClick(QWidget *widget, std::function<void()> handler);

// Shows text as one link to address. The text is shown as it is, never read as rich
// text; the label reports a click through QLabel::linkActivated with the address.
void setLinkText(QLabel *label, const QString &address, const QString &text);

// Shows plain text in a label that may have shown a link before.
void setPlainLabelText(QLabel *label, const QString &text);
