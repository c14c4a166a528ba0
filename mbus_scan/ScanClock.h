#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <memory>

// Ticks that do not come from the real clock. Tests move them along the dialogue with a
// simulated gateway, so that no answer is ever late however busy the machine is.
class ScanTickSource
{
public:
    virtual ~ScanTickSource() = default;
    virtual qint64 ticks() = 0;
    // A request is about to leave; the start of its wait has been read before.
    virtual void requestSent() = 0;
};

// The scanner's sense of time: a millisecond tick that only grows, for the answer
// time-outs, and the real length of each pause between its steps and before its frames.
// Used on the scanner's thread only.
class ScanClock
{
public:
    ScanClock() { m_timer.start(); }
    // Tests: pauses pacingSpeedUp times shorter, the ticks from source.
    ScanClock(int pacingSpeedUp, std::shared_ptr<ScanTickSource> source)
        : m_pacingSpeedUp(qMax(1, pacingSpeedUp))
        , m_source(std::move(source))
    {
        m_timer.start();
    }

    qint64 ticks() const { return m_source ? m_source->ticks() : m_timer.elapsed(); }
    void requestSent() const
    {
        if (m_source)
            m_source->requestSent();
    }
    // The real length of a pause of msecs, at least 1 ms for any pause asked.
    int pauseMsecs(int msecs) const { return msecs <= 0 ? 0 : qMax(1, msecs / m_pacingSpeedUp); }

private:
    int m_pacingSpeedUp = 1;
    std::shared_ptr<ScanTickSource> m_source;
    QElapsedTimer m_timer;
};
