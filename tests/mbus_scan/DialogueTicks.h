#pragma once

#include "mbus_scan/ScanClock.h"

#include "FakeGateway.h"

#include <QMutex>

// The bound of a wait for a whole scan, which on a machine whose every core is busy may
// take far longer than any single answer.
constexpr int wholeScanBound = 120000;

// The scanner's ticks in tests, moved by the dialogue with a simulated gateway instead of
// by the real clock. Time stands still while the scanner waits for the gateway to serve
// its request, however long that takes on a busy machine. Once the gateway has served it
// (its replies, if any, sent), and the scanner has looked at the clock several times more
// without sending anything new, it has taken every reply and still waits: the ticks then
// jump past every time-out it has. A test of the time-out itself holds the jumps and
// moves the ticks by hand.
//
// Every request the scanner sends must reach a gateway served through serve(): requests
// are told apart by count.
class DialogueTicks : public ScanTickSource
{
public:
    // Beyond the longest wait of the scanner: a long frame at 300 Bd with the remote
    // time-out added.
    static constexpr qint64 pastEveryTimeOut = 3600 * 1000;
    // Looks at the clock after its request was served by which the scanner has surely
    // taken the replies: it looks once a step and takes a waiting datagram between two
    // steps, so a reply is acted on by the second look at the latest, the second of two
    // replies by the third; an answer counts even in the step its time runs out.
    static constexpr int looksToTakeReplies = 4;

    explicit DialogueTicks(qint64 start = 0)
        : m_base(start)
    {
    }

    qint64 ticks() override
    {
        QMutexLocker locker(&m_mutex);
        ++m_reads;
        if (m_served == m_sent && !m_holdJumps && ++m_looksSinceServed > looksToTakeReplies)
            m_waitsInVain = true;
        return m_base + (m_waitsInVain ? pastEveryTimeOut : 0);
    }

    void requestSent() override
    {
        QMutexLocker locker(&m_mutex);
        // The jump stays: the ticks only grow.
        if (m_waitsInVain)
            m_base += pastEveryTimeOut;
        m_waitsInVain = false;
        ++m_sent;
    }

    // Serves the gateway's requests with respond, the ticks moving as said above.
    void serve(FakeGateway &gateway, FakeGateway::Responder respond)
    {
        gateway.setResponder(std::move(respond));
        gateway.setServedHook([this] {
            QMutexLocker locker(&m_mutex);
            ++m_served;
            m_looksSinceServed = 0;
        });
    }

    // Tests of the time-out itself: the ticks move only by advance().
    void holdJumps()
    {
        QMutexLocker locker(&m_mutex);
        m_holdJumps = true;
    }
    void advance(qint64 ticks)
    {
        QMutexLocker locker(&m_mutex);
        m_base += ticks;
    }
    // How often the scanner has looked at the clock.
    qint64 reads() const
    {
        QMutexLocker locker(&m_mutex);
        return m_reads;
    }

private:
    mutable QMutex m_mutex;
    qint64 m_base;
    qint64 m_sent = 0;
    qint64 m_served = 0;
    qint64 m_reads = 0;
    int m_looksSinceServed = 0;
    bool m_waitsInVain = false;
    bool m_holdJumps = false;
};
