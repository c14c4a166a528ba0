#pragma once

#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QThread>

#include <functional>

// Waits for a condition that another process brings about, bounded only so that a broken
// test cannot hang.
inline bool waitForCondition(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(generousWaitMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}
