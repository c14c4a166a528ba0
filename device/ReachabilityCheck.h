#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// Sends echo requests to one device, one at a time.
class EchoProbe
{
public:
    virtual ~EchoProbe() = default;

    // Prepares requests to address (host byte order). False with a message when the
    // probe cannot be used (no socket).
    virtual bool open(uint32_t address, QString *error) = 0;

    // Sends one echo request; from now on only its reply counts.
    virtual bool sendRequest(QString *error) = 0;

    // Whether the reply to the latest request has come. Never blocks.
    virtual bool replied() = 0;
};

enum class CheckState {
    Idle,
    Running,
    Found,          // the last request was answered
    NotFound,       // the last request went unanswered
    InvalidAddress, // the address is no IPv4 address: nothing was sent
    Failed,         // the probe could not be used: no socket, or the system sends nothing
                    // to the address (no route to its network)
};

// Whether a device answers: echo requests, each given 400 ms, go out one after another
// until two have been answered or 10 s have passed; the device counts as found when
// the last request was answered. Driven step by step so that the caller keeps its
// window responsive between steps; time comes from the clock given (milliseconds,
// monotonic) so that tests need neither network nor waiting.
class ReachabilityCheck
{
public:
    using Clock = std::function<qint64()>;

    static constexpr qint64 requestTimeoutMs = 400;
    static constexpr qint64 checkLimitMs = 10000;
    static constexpr int answersNeeded = 2;

    ReachabilityCheck(EchoProbe &probe, Clock clock);

    // A monotonic clock in milliseconds.
    static Clock steadyClock();

    // Validates the address and sends the first request. Nothing is sent to an
    // address that is not valid.
    CheckState start(const QStringList &octetTexts);

    // Advances without blocking.
    CheckState step();

    // Steps until the check ends, calling idle between the steps.
    CheckState run(const std::function<void()> &idle);

    CheckState state() const { return m_state; }
    // Milliseconds since the first request went out (0 before).
    qint64 elapsedMs() const { return m_sent > 0 ? m_clock() - m_checkStart : 0; }
    QString errorString() const { return m_error; }
    int requestsSent() const { return m_sent; }
    int requestsAnswered() const { return m_answered; }

private:
    void fail(const QString &error);

    EchoProbe &m_probe;
    Clock m_clock;
    CheckState m_state = CheckState::Idle;
    QString m_error;
    qint64 m_checkStart = 0;
    qint64 m_requestStart = 0;
    bool m_waiting = false;
    bool m_lastAnswered = false;
    int m_sent = 0;
    int m_answered = 0;
};
