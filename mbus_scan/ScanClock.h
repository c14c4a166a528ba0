#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

// The scanner's sense of time: a millisecond tick that only grows, for the answer
// time-outs, and the real length of each pause between its steps and before its frames.
//
// Tests run a scan faster: pauses pacingSpeedUp times shorter and ticks tickSpeedUp
// times faster (so time-outs end that much sooner), the ticks starting at startTicks.
class ScanClock
{
public:
    ScanClock()
        : ScanClock(1, 1, 0)
    {
    }
    ScanClock(int pacingSpeedUp, int tickSpeedUp, qint64 startTicks)
        : m_pacingSpeedUp(qMax(1, pacingSpeedUp))
        , m_tickSpeedUp(qMax(1, tickSpeedUp))
        , m_startTicks(startTicks)
    {
        m_timer.start();
    }

    qint64 ticks() const { return m_startTicks + m_timer.elapsed() * m_tickSpeedUp; }
    // The real length of a pause of msecs, at least 1 ms for any pause asked.
    int pauseMsecs(int msecs) const { return msecs <= 0 ? 0 : qMax(1, msecs / m_pacingSpeedUp); }

private:
    int m_pacingSpeedUp;
    int m_tickSpeedUp;
    qint64 m_startTicks;
    QElapsedTimer m_timer;
};
