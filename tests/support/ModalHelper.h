#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs an action as soon as a modal dialog is open; the test then starts whatever
// opens it. The action typically fills in fields and clicks OK or Cancel. Watching
// stops when the object goes out of scope, so an action never outlives its test.
class WhenModalOpens
{
public:
    explicit WhenModalOpens(std::function<void(QWidget *dialog)> action)
        : m_action(std::move(action))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal->isVisible()) {
                m_timer.stop();
                m_fired = true;
                m_action(modal);
            }
        });
        m_timer.start();
    }
    WhenModalOpens(const WhenModalOpens &) = delete;
    WhenModalOpens &operator=(const WhenModalOpens &) = delete;

    bool fired() const { return m_fired; }

private:
    std::function<void(QWidget *)> m_action;
    QTimer m_timer;
    bool m_fired = false;
};
