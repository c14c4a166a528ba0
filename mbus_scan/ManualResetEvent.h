#pragma once

#include <QMutex>
#include <QString>
#include <QWaitCondition>

// An event that, once set, lets every waiter through until it is reset. Known by its name
// inside this process only: no other program can set it.
class ManualResetEvent
{
public:
    explicit ManualResetEvent(QString name)
        : m_name(std::move(name))
    {
    }
    ManualResetEvent(const ManualResetEvent &) = delete;
    ManualResetEvent &operator=(const ManualResetEvent &) = delete;

    const QString &name() const { return m_name; }

    void set()
    {
        QMutexLocker locker(&m_mutex);
        m_set = true;
        m_condition.wakeAll();
    }
    void reset()
    {
        QMutexLocker locker(&m_mutex);
        m_set = false;
    }
    bool isSet() const
    {
        QMutexLocker locker(&m_mutex);
        return m_set;
    }
    // Blocks until the event is set.
    void wait()
    {
        QMutexLocker locker(&m_mutex);
        ++m_waiting;
        while (!m_set)
            m_condition.wait(&m_mutex);
        --m_waiting;
    }
    // How many threads are blocked on the event now.
    int waiting() const
    {
        QMutexLocker locker(&m_mutex);
        return m_waiting;
    }

private:
    QString m_name;
    mutable QMutex m_mutex;
    QWaitCondition m_condition;
    bool m_set = false;
    int m_waiting = 0;
};
