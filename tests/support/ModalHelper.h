#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs action as soon as a modal dialog is open (the caller then starts whatever
// opens it). action typically fills in fields and clicks OK or Cancel.
inline void whenModalOpens(std::function<void(QWidget *dialog)> action, int triesLeft = 500)
{
    QTimer::singleShot(10, [action, triesLeft] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            action(modal);
        } else if (triesLeft > 0) {
            whenModalOpens(action, triesLeft - 1);
        }
    });
}
