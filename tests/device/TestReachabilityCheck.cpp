/*
 * Drives the reachability check without network or waiting. A hand-moved clock serves both the
 * check and a scripted probe, so run's idle callback, which adds 10 ms, is what makes replies
 * arrive and time limits pass. The tests pin down the verdict rules: two answers end the check as
 * found, and otherwise the fate of the request running when ten seconds are over decides. Invalid
 * addresses and probe errors must end it early.
 */
#include "device/ReachabilityCheck.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// A clock the test moves by hand: every idle step of the check is 10 ms.
struct FakeClock
{
    qint64 now = 0;
    // The returned function reads now through this object, which must therefore outlive the check
    // and stay where it is.
    ReachabilityCheck::Clock clock()
    {
        return [this] { return now; };
    }
};

// Answers the n-th request after latency[n] ms, or never (nullopt); requests beyond
// the script go unanswered.
class ScriptedProbe : public EchoProbe
{
public:
    ScriptedProbe(FakeClock &clock, std::vector<std::optional<qint64>> script)
        : m_clock(clock)
        , m_script(std::move(script))
    {
    }

    bool open(uint32_t address, QString *error) override
    {
        ++opened;
        openedAddress = address;
        if (!openError.isEmpty()) {
            *error = openError;
            return false;
        }
        return true;
    }

    bool sendRequest(QString *error) override
    {
        // A failing send returns before the count and the script move on, so sent holds successful
        // sends alone.
        if (!sendError.isEmpty()) {
            *error = sendError;
            return false;
        }
        m_sentAt = m_clock.now;
        // Sending replaces the pending reply: an answer that would come later than the next
        // request is lost.
        m_latency = sent < m_script.size() ? m_script[sent] : std::nullopt;
        ++sent;
        return true;
    }

    // Stays true from the moment the latency has passed until the next request; before the first
    // request m_latency is empty and the result is false.
    bool replied() override { return m_latency && m_clock.now - m_sentAt >= *m_latency; }

    int opened = 0;
    uint32_t openedAddress = 0;
    size_t sent = 0;
    QString openError;
    QString sendError;

private:
    FakeClock &m_clock;
    std::vector<std::optional<qint64>> m_script;
    qint64 m_sentAt = 0;
    std::optional<qint64> m_latency;
};

const QStringList deviceOctets{"192", "168", "2", "205"};
constexpr std::nullopt_t silent = std::nullopt;

struct Outcome
{
    CheckState state;
    size_t sent;
    int answered;
    qint64 elapsed;
};

Outcome runCheck(std::vector<std::optional<qint64>> script)
{
    FakeClock clock;
    ScriptedProbe probe(clock, std::move(script));
    ReachabilityCheck check(probe, clock.clock());
    check.start(deviceOctets);
    check.run([&clock] { clock.now += 10; });
    return {check.state(), probe.sent, check.requestsAnswered(), clock.now};
}

TEST(ReachabilityCheck, DeviceAnsweringEveryRequestIsFoundAfterTwoAnswers)
{
    const Outcome outcome = runCheck({2, 2, 2, 2});
    EXPECT_EQ(outcome.state, CheckState::Found);
    EXPECT_EQ(outcome.sent, 2u);
    EXPECT_EQ(outcome.answered, 2);
    EXPECT_LT(outcome.elapsed, 100);
}

TEST(ReachabilityCheck, SilentDeviceIsNotFoundAfterTenSecondsOfFourHundredMillisecondRequests)
{
    const Outcome outcome = runCheck({});
    EXPECT_EQ(outcome.state, CheckState::NotFound);
    EXPECT_EQ(outcome.answered, 0);
    // Each request is given 400 ms (ended by the first 10 ms step beyond it).
    EXPECT_EQ(outcome.sent, 25u);
    // A request thus lasts 410 ms: 24 of them end at 9840, before the limit, so a 25th starts and
    // ends at 10250.
    EXPECT_GT(outcome.elapsed, 10000);
    EXPECT_LE(outcome.elapsed, 10000 + 420);
}

TEST(ReachabilityCheck, DeviceAnsweringOnceThenSilentIsNotFound)
{
    const Outcome outcome = runCheck({2});
    EXPECT_EQ(outcome.state, CheckState::NotFound);
    EXPECT_EQ(outcome.answered, 1);
    EXPECT_GT(outcome.elapsed, 10000);
}

TEST(ReachabilityCheck, TheLastRequestDecides)
{
    struct Case
    {
        const char *name;
        std::vector<std::optional<qint64>> script;
        CheckState state;
        size_t sent;
    };
    // The 24 silent requests use up 24 * 410 = 9840 ms; the 25th is answered at about 10040 and
    // gives Found with a single answer.
    std::vector<std::optional<qint64>> lateAnswer(24, silent);
    lateAnswer.push_back(200); // answered after the 10 s have passed
    // Answers needn't be consecutive, as the first row shows. 400 ms is still in time, since a
    // request ends at the first step past it; 500 ms comes after the end at 410 and is missed.
    const Case cases[] = {
        {"answered, silent, answered", {2, silent, 2}, CheckState::Found, 3},
        {"silent then two answers", {silent, silent, 50, 50}, CheckState::Found, 4},
        {"only the request that ends the check answered", lateAnswer, CheckState::Found, 25},
        {"reply just within 400 ms counts", {400, 400}, CheckState::Found, 2},
        {"reply after 400 ms does not", {500, 500, 500}, CheckState::NotFound, 25},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = runCheck(c.script);
        EXPECT_EQ(outcome.state, c.state);
        EXPECT_EQ(outcome.sent, c.sent);
    }
}

TEST(ReachabilityCheck, AnInvalidAddressFailsWithoutTouchingTheNetwork)
{
    FakeClock clock;
    ScriptedProbe probe(clock, {2, 2});
    ReachabilityCheck check(probe, clock.clock());
    // Refused before open is called, as the probe's zero counters below show; 256 is out of range
    // and gateway isn't a number.
    EXPECT_EQ(check.start({"192", "168", "2", "256"}), CheckState::InvalidAddress);
    EXPECT_EQ(check.start({"gateway", "local", "", ""}), CheckState::InvalidAddress);
    EXPECT_FALSE(check.errorString().isEmpty());
    EXPECT_EQ(probe.opened, 0);
    EXPECT_EQ(probe.sent, 0u);
}

TEST(ReachabilityCheck, ProbeErrorsFailTheCheck)
{
    FakeClock clock;
    ScriptedProbe noSocket(clock, {2, 2});
    noSocket.openError = QStringLiteral("Cannot open an ICMP socket: Operation not permitted");
    ReachabilityCheck first(noSocket, clock.clock());
    EXPECT_EQ(first.start(deviceOctets), CheckState::Failed);
    EXPECT_EQ(first.errorString(), noSocket.openError);
    EXPECT_EQ(noSocket.sent, 0u);

    ScriptedProbe unreachable(clock, {2, 2});
    unreachable.sendError =
        QStringLiteral("Cannot send an echo request to 192.168.2.205: Network is unreachable");
    ReachabilityCheck second(unreachable, clock.clock());
    // The result isn't checked here: opening works, and the send error has to show in what run
    // returns.
    second.start(deviceOctets);
    EXPECT_EQ(second.run([&clock] { clock.now += 10; }), CheckState::Failed);
    EXPECT_EQ(second.errorString(), unreachable.sendError);
    EXPECT_EQ(unreachable.openedAddress, 0xC0A802CDu);
}

} // namespace
