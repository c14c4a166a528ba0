/*
 * Runs the echo check as a small state machine over a probe and a clock. start resets the
 * counters, validates the address, opens the probe and takes the first step. Each step settles the
 * outstanding request if there is one, and then either ends the check or sends the next request.
 * Once the state has left Running, step changes nothing until start is called again.
 */
#include "ReachabilityCheck.h"

#include "DeviceAddress.h"

#include <QElapsedTimer>

#include <memory>

ReachabilityCheck::ReachabilityCheck(EchoProbe &probe, Clock clock)
    : m_probe(probe)
    , m_clock(std::move(clock))
{
}

ReachabilityCheck::Clock ReachabilityCheck::steadyClock()
{
    // Copies of the returned function share this one timer, so they all count from the same start.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return timer->elapsed(); };
}

CheckState ReachabilityCheck::start(const QStringList &octetTexts)
{
    m_state = CheckState::Running;
    m_error.clear();
    m_waiting = false;
    m_lastAnswered = false;
    m_sent = 0;
    m_answered = 0;

    const auto address = deviceAddress(octetTexts);
    if (!address) {
        fail(QStringLiteral("\"%1\" is not an IPv4 address").arg(octetTexts.join(QLatin1Char('.'))));
        // Must follow fail, which sets Failed.
        m_state = CheckState::InvalidAddress;
        return m_state;
    }
    QString error;
    if (!m_probe.open(addressValue(*address), &error)) {
        fail(error);
        return m_state;
    }
    m_checkStart = m_clock();
    return step();
}

CheckState ReachabilityCheck::step()
{
    if (m_state != CheckState::Running)
        return m_state;

    if (m_waiting) {
        // The reply is looked for before the time, so one that came during a long pause between
        // steps still counts.
        if (m_probe.replied()) {
            m_lastAnswered = true;
            ++m_answered;
            m_waiting = false;
        } else if (m_clock() - m_requestStart > requestTimeoutMs) {
            m_lastAnswered = false;
            m_waiting = false;
        } else {
            return m_state;
        }
    }

    // The first request always goes out; the last one decides.
    if (m_sent > 0 && (m_answered >= answersNeeded || m_clock() - m_checkStart > checkLimitMs)) {
        m_state = m_lastAnswered ? CheckState::Found : CheckState::NotFound;
        return m_state;
    }

    QString error;
    m_requestStart = m_clock();
    if (!m_probe.sendRequest(&error)) {
        fail(error);
        return m_state;
    }
    ++m_sent;
    m_waiting = true;
    return m_state;
}

CheckState ReachabilityCheck::run(const std::function<void()> &idle)
{
    while (step() == CheckState::Running) {
        if (idle)
            idle();
    }
    return m_state;
}

void ReachabilityCheck::fail(const QString &error)
{
    m_state = CheckState::Failed;
    m_error = error;
    m_waiting = false;
}
