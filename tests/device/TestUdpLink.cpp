/*
 * Runs UdpLink against FakeGateway and plain QUdpSocket peers on the loopback interface, covering
 * binding, peer filtering, datagram sizes, sending, discarding and address lookup. Where the way
 * of delivery matters, the same steps run for Signal and Wait, and Client hides the difference
 * behind next(). Refused datagrams are mostly proven by order rather than by silence: an
 * acceptable datagram is sent after the doubtful one and has to be the next to come out. Ports are
 * normally left to the system by binding port 0, so the link has to be bound before a peer can be
 * told where to send.
 */
#include "device/UdpLink.h"

#include "FailingNetworkBackend.h"
#include "FakeGateway.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QHostAddress localHost(QHostAddress::LocalHost);
const QString localHostText = QStringLiteral("127.0.0.1");
// Linux answers on all of 127/8: a second loopback address stands for a stranger.
const QHostAddress otherLoopback(QStringLiteral("127.0.0.2"));

const UdpLink::Delivery deliveries[] = {UdpLink::Delivery::Signal, UdpLink::Delivery::Wait};

const char *deliveryName(UdpLink::Delivery delivery)
{
    return delivery == UdpLink::Delivery::Signal ? "signal" : "wait";
}

// A link on 127.0.0.1 that hands out what it takes in order, whichever way it delivers.
class Client
{
public:
    // The handler is connected before the bind, so no datagram can arrive unheard. It captures
    // this, which ties the object to its place in memory. A failed bind does not stop
    // construction: the reason stays in bindError, and a test that cares has to check
    // link.isBound() itself.
    explicit Client(UdpLink::Delivery delivery, qsizetype bufferSize = 64)
        : link(delivery, bufferSize)
        , m_delivery(delivery)
    {
        QObject::connect(&link, &UdpLink::datagramReceived,
                         [this](const QByteArray &datagram) { m_arrived.append(datagram); });
        link.bind(localHostText, 0, &bindError);
    }

    // Wait mode blocks in the link itself; Signal mode runs the event loop until the handler has
    // queued something or the time is up. nullopt means nothing came, which is different from an
    // empty datagram, returned as an empty QByteArray.
    std::optional<QByteArray> next(int msecs = generousWaitMs)
    {
        if (m_delivery == UdpLink::Delivery::Wait)
            return link.waitForDatagram(msecs);
        processEventsUntil([this] { return !m_arrived.isEmpty(); }, msecs);
        // processEventsUntil also returns when the time runs out, and takeFirst() must not be
        // called on an empty list.
        if (m_arrived.isEmpty())
            return std::nullopt;
        return m_arrived.takeFirst();
    }

    UdpLink link;
    QString bindError;

private:
    UdpLink::Delivery m_delivery;
    // Holds datagrams that arrive in one turn of the event loop, so that next() can hand them out
    // one at a time.
    QList<QByteArray> m_arrived;
};

// Byte i is (7i + 1) mod 256: 1, 8, 15 and so on, with i = 37 giving 260, stored as 4. As 7 is
// odd, values repeat only after 256 bytes, so within a 64-byte buffer each byte differs and a
// shifted or cut datagram cannot compare equal.
QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + 1);
    return bytes;
}

enum class Source { DevicePort, OtherPort, OtherAddress };

struct SenderCase
{
    const char *name;
    Source source;
    UdpLink::PeerPort peerPort;
    // Whether "first" is expected to come out before "second".
    bool taken;
};

// "second" comes from the device in each case and must be accepted. For a refused case it has to
// be the very first thing next() returns; had "first" slipped through, it would appear there
// instead. This needs no waiting for a timeout.
TEST(UdpLink, TakesDatagramsOnlyFromTheDeviceAsked)
{
    const SenderCase cases[] = {
        {"from the device's port", Source::DevicePort, UdpLink::PeerPort::Any, true},
        {"from the device's port, port checked", Source::DevicePort, UdpLink::PeerPort::Checked,
         true},
        {"from another port of the device", Source::OtherPort, UdpLink::PeerPort::Any, true},
        {"from another port of the device, port checked", Source::OtherPort,
         UdpLink::PeerPort::Checked, false},
        {"from another address", Source::OtherAddress, UdpLink::PeerPort::Any, false},
        {"from another address, port checked", Source::OtherAddress, UdpLink::PeerPort::Checked,
         false},
    };
    for (const UdpLink::Delivery delivery : deliveries) {
        for (const SenderCase &c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + deliveryName(delivery));
            FakeGateway device;
            ASSERT_TRUE(device.isListening()) << device.errorString().toStdString();
            // Bound while device still holds its port, so on the same address it gets a different
            // one. OtherPort therefore differs from the device in the port alone, which is what
            // PeerPort::Checked has to notice.
            FakeGateway stranger(0, c.source == Source::OtherAddress ? otherLoopback : localHost);
            ASSERT_TRUE(stranger.isListening()) << stranger.errorString().toStdString();
            FakeGateway &source = c.source == Source::DevicePort ? device : stranger;
            Client client(delivery);
            ASSERT_TRUE(client.link.isBound()) << client.bindError.toStdString();
            client.link.setDevice(localHostText, device.port(), c.peerPort);

            ASSERT_TRUE(source.send("first", localHost, client.link.localPort()));
            ASSERT_TRUE(device.send("second", localHost, client.link.localPort()));

            if (c.taken) {
                EXPECT_EQ(client.next(), QByteArray("first"));
            }
            EXPECT_EQ(client.next(), QByteArray("second"));
        }
    }
}

struct SizeCase
{
    const char *name;
    qsizetype size;
    bool taken;
};

// The limit is inclusive: with a 64-byte buffer, 64 bytes arrive complete and 65 are dropped, not
// cut to 64. The trailing "next" shows both that no shortened remainder was delivered and that an
// oversized datagram does not block the ones behind it.
TEST(UdpLink, TakesADatagramWholeOrNotAtAll)
{
    constexpr qsizetype bufferSize = 64;
    const SizeCase cases[] = {
        {"empty", 0, true},
        {"one byte", 1, true},
        {"fills the buffer", bufferSize, true},
        {"one byte too long", bufferSize + 1, false},
        {"far too long", 65000, false},
    };
    for (const UdpLink::Delivery delivery : deliveries) {
        for (const SizeCase &c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + deliveryName(delivery));
            FakeGateway device;
            Client client(delivery, bufferSize);
            client.link.setDevice(localHostText, device.port());

            ASSERT_TRUE(device.send(pattern(c.size), localHost, client.link.localPort()));
            ASSERT_TRUE(device.send("next", localHost, client.link.localPort()));

            if (c.taken) {
                const std::optional<QByteArray> datagram = client.next();
                // An empty datagram must still count as one received, and dereferencing an empty
                // optional would be undefined.
                ASSERT_TRUE(datagram.has_value());
                EXPECT_EQ(*datagram, pattern(c.size));
            }
            EXPECT_EQ(client.next(), QByteArray("next"));
        }
    }
}

TEST(UdpLink, ABindThatFailsSaysWhy)
{
    // One link for every case: each failure must report its own reason, not an earlier one.
    UdpLink link(UdpLink::Delivery::Signal, 64);
    QString error;
    // The link must be refused even where the occupant itself is willing to share the port.
    const QAbstractSocket::BindMode occupantModes[] = {
        QAbstractSocket::DontShareAddress,
        QAbstractSocket::ShareAddress,
        QAbstractSocket::ReuseAddressHint,
    };
    for (const QAbstractSocket::BindMode mode : occupantModes) {
        SCOPED_TRACE(int(mode));
        QUdpSocket occupant;
        ASSERT_TRUE(occupant.bind(localHost, 0, mode));
        EXPECT_FALSE(link.bind(localHostText, occupant.localPort(), &error));
        EXPECT_FALSE(link.isBound());
        EXPECT_TRUE(error.contains(QString::number(occupant.localPort()))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String("in use"))) << error.toStdString();
    }

    // TEST-NET-1 is on no interface here; binding it sends nothing.
    EXPECT_FALSE(link.bind(QStringLiteral("192.0.2.1"), 0, &error));
    // The text must name the address now asked for; the link's previous failures were all about a
    // port in use.
    EXPECT_TRUE(error.contains(QLatin1String("192.0.2.1"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String("not available"))) << error.toStdString();
}

TEST(UdpLink, HoldsItsPortAloneAndReleasesItOnClose)
{
    UdpLink link(UdpLink::Delivery::Signal, 64);
    QString error;
    ASSERT_TRUE(link.bind(localHostText, 0, &error)) << error.toStdString();
    const quint16 port = link.localPort();
    ASSERT_NE(port, 0);

    // A socket that asks to share the port must not get the device's replies.
    for (const auto mode : {QAbstractSocket::ShareAddress, QAbstractSocket::ReuseAddressHint}) {
        QUdpSocket intruder;
        EXPECT_FALSE(intruder.bind(localHost, port, mode)) << int(mode);
    }

    link.close();
    EXPECT_FALSE(link.isBound());
    // Port 0 stands for an unbound link.
    EXPECT_EQ(link.localPort(), 0);
    // The dialog binds its fixed port again at every showing.
    UdpLink next(UdpLink::Delivery::Signal, 64);
    ASSERT_TRUE(next.bind(localHostText, port, &error)) << error.toStdString();
    // Has to come before link binds again, since an open link keeps others off its port.
    next.close();
    ASSERT_TRUE(link.bind(localHostText, port, &error)) << error.toStdString();
    EXPECT_EQ(link.localPort(), port);
}

// Each step removes the obstacle of the one before: first no socket, then no device, then an IPv6
// device, then a payload that is too long. The same link must then still send.
TEST(UdpLink, ASendThatFailsSaysWhyAndLeavesTheLinkUsable)
{
    FakeGateway device;
    UdpLink link(UdpLink::Delivery::Signal, 64);
    QString error;

    EXPECT_FALSE(link.send("x", &error));
    EXPECT_TRUE(error.contains(QLatin1String("not open"))) << error.toStdString();

    ASSERT_TRUE(link.bind(localHostText, 0, &error)) << error.toStdString();
    EXPECT_FALSE(link.send("x", &error));
    EXPECT_TRUE(error.contains(QLatin1String("no device"))) << error.toStdString();

    // The unsuitable address is reported by the send, not at this call.
    link.setDevice(QStringLiteral("::1"), device.port());
    EXPECT_FALSE(link.send("x", &error));
    EXPECT_TRUE(error.contains(QLatin1String("IPv4"))) << error.toStdString();

    link.setDevice(localHostText, device.port());
    // A UDP length field holds at most 65535, so 70000 bytes can never leave as one datagram.
    EXPECT_FALSE(link.send(QByteArray(70000, 'x'), &error));
    EXPECT_TRUE(error.contains(QString::number(device.port()))) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String("too large"))) << error.toStdString();

    ASSERT_TRUE(link.send("after", &error)) << error.toStdString();
    // The entry read next exists only once the datagram is in. Being at index 0, "after" also
    // shows that none of the refused sends reached the device.
    ASSERT_TRUE(device.waitForReceived(1));
    EXPECT_EQ(device.received().at(0).data, QByteArray("after"));
}

TEST(UdpLink, RoundTripOnTheEventLoop)
{
    FakeGateway device;
    // Echoes the request with two bytes added, so each reply can be matched to its request: B0
    // comes back as B0 05 80. Bytes above 7F must pass unchanged.
    device.setResponder([](const QByteArray &request) {
        return QList<QByteArray>{request + QByteArray("\x05\x80", 2)};
    });
    Client client(UdpLink::Delivery::Signal);
    client.link.setDevice(localHostText, device.port());
    QString error;

    // Both requests go out before any reply is read, so the replies have to be kept and handed out
    // in order.
    ASSERT_TRUE(client.link.send(QByteArray(1, char(0xB0)), &error)) << error.toStdString();
    ASSERT_TRUE(client.link.send(QByteArray(1, char(0xB2)), &error)) << error.toStdString();
    EXPECT_EQ(client.next(), QByteArray("\xB0\x05\x80", 3));
    EXPECT_EQ(client.next(), QByteArray("\xB2\x05\x80", 3));

    // The gateway answers to the port a request came from: requests leave from the
    // link's own port.
    ASSERT_EQ(device.received().size(), 2);
    for (const FakeGateway::Datagram &request : device.received()) {
        EXPECT_EQ(request.from, localHost);
        EXPECT_EQ(request.fromPort, client.link.localPort());
    }
}

// close() runs inside the link's own signal while another datagram is waiting. The link must not
// go on to deliver that one once the handler returns.
TEST(UdpLink, AReplyHandlerMayCloseTheLink)
{
    FakeGateway device;
    UdpLink link(UdpLink::Delivery::Signal, 64);
    QString error;
    ASSERT_TRUE(link.bind(localHostText, 0, &error)) << error.toStdString();
    link.setDevice(localHostText, device.port());
    QList<QByteArray> taken;
    QObject::connect(&link, &UdpLink::datagramReceived, [&](const QByteArray &datagram) {
        taken.append(datagram);
        link.close();
    });
    ASSERT_TRUE(device.send("one", localHost, link.localPort()));
    ASSERT_TRUE(device.send("two", localHost, link.localPort()));

    ASSERT_TRUE(processEventsUntil([&] { return !taken.isEmpty(); }));
    // "two" has arrived as well (loopback delivers before the send returns).
    QCoreApplication::processEvents();
    // The extra round of events gave "two" its chance to be delivered.
    EXPECT_EQ(taken, QList<QByteArray>{"one"});
    EXPECT_FALSE(link.isBound());
}

TEST(UdpLink, RoundTripFromAWorkerThread)
{
    FakeGateway device;
    device.setResponder([](const QByteArray &request) {
        if (request == "silent")
            return QList<QByteArray>();
        return QList<QByteArray>{"re " + request};
    });
    // Read before the thread starts, so the worker never touches device.
    const quint16 devicePort = device.port();

    // Written by the worker and read here only after the thread has ended, so it needs no lock.
    struct Outcome
    {
        QString error;
        std::optional<QByteArray> first, afterSilence, afterSilenceAnswer;
        qint64 silenceWaited = 0;
    } outcome;
    std::unique_ptr<QThread> worker(QThread::create([&outcome, devicePort] {
        // Created, used and destroyed inside the worker, so the link belongs to that thread, which
        // runs no event loop; hence Wait.
        UdpLink link(UdpLink::Delivery::Wait, 64);
        if (!link.bind(localHostText, 0, &outcome.error))
            return;
        link.setDevice(localHostText, devicePort, UdpLink::PeerPort::Checked);
        link.send("first", &outcome.error);
        outcome.first = link.waitForDatagram(generousWaitMs);

        link.send("silent", &outcome.error);
        QElapsedTimer waited;
        waited.start();
        // The responder returns no reply to "silent", so this has to run out its time and give
        // nullopt. The exchange after it shows that a timeout leaves the link usable.
        outcome.afterSilence = link.waitForDatagram(300);
        outcome.silenceWaited = waited.elapsed();

        link.send("again", &outcome.error);
        outcome.afterSilenceAnswer = link.waitForDatagram(generousWaitMs);
    }));
    worker->start();
    // Keeps this thread's events running while the worker blocks. The limit has to cover two waits
    // of up to generousWaitMs and the 300 ms of silence.
    ASSERT_TRUE(processEventsUntil([&] { return worker->isFinished(); }, 3 * generousWaitMs));
    worker->wait();

    EXPECT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
    EXPECT_EQ(outcome.first, QByteArray("re first"));
    EXPECT_EQ(outcome.afterSilence, std::nullopt);
    // Only a lower bound: a busy machine may take longer, but giving up early would be wrong.
    EXPECT_GE(outcome.silenceWaited, 300);
    EXPECT_EQ(outcome.afterSilenceAnswer, QByteArray("re again"));
    // "silent" was received too, merely not answered.
    EXPECT_EQ(device.received().size(), 3);
}

TEST(UdpLink, DiscardDropsOnlyWhatHasArrived)
{
    FakeGateway device;
    Client client(UdpLink::Delivery::Wait);
    client.link.setDevice(localHostText, device.port());
    // Loopback delivers before the send returns.
    ASSERT_TRUE(device.send("late answer", localHost, client.link.localPort()));
    // An empty datagram has to be discarded like any other; left behind, it would come out below
    // as an empty array instead of nullopt.
    ASSERT_TRUE(device.send("", localHost, client.link.localPort()));
    client.link.discardPending();
    EXPECT_EQ(client.link.waitForDatagram(0), std::nullopt);

    ASSERT_TRUE(device.send("answer", localHost, client.link.localPort()));
    // A wait of 0 takes what is already there without blocking.
    EXPECT_EQ(client.link.waitForDatagram(0), QByteArray("answer"));
}

struct ResolveCase
{
    const char *name;
    const char *text;
    const char *address; // nullptr: refused
};

TEST(UdpLink, ResolvesTheDeviceAddressText)
{
    // Leading zeros must not switch an octet to octal: "010" is 10, where an octal reading would
    // give 8.
    const ResolveCase cases[] = {
        {"dotted address", "192.168.0.5", "192.168.0.5"},
        {"octets read in decimal, blanks ignored", " 192.168.000.010 ", "192.168.0.10"},
        {"host name from the hosts file", "localhost", "127.0.0.1"},
        {"empty", "", nullptr},
        {"blanks only", " \t ", nullptr},
    };
    for (const ResolveCase &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const std::optional<QString> address =
            resolveDeviceAddress(QString::fromLatin1(c.text), &error);
        if (c.address) {
            ASSERT_TRUE(address.has_value()) << error.toStdString();
            EXPECT_EQ(*address, QString::fromLatin1(c.address));
        } else {
            EXPECT_FALSE(address.has_value());
            // A refusal must come with a reason.
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

// What the network says when it fails reaches the caller, with the port it was asked for.
TEST(UdpLink, PassesOnWhyTheNetworkFails)
{
    FailingNetworkBackend failing(QStringLiteral("the network is down"));
    setNetworkBackend(&failing);
    // The backend is set for the whole process. Declared after failing, this guard runs before
    // failing is destroyed, and also when an assertion leaves the test early, so no later test
    // meets a dangling pointer.
    const auto restore = qScopeGuard([] { setNetworkBackend(nullptr); });
    QString error;
    UdpLink link(UdpLink::Delivery::Wait, 16);
    EXPECT_FALSE(link.bind(localHostText, 0, &error));
    // Compared in full: the port and address asked for, then the backend's own words.
    EXPECT_EQ(error, QStringLiteral("Cannot open UDP port 0 on 127.0.0.1: the network is down"));
    EXPECT_FALSE(link.isBound());
    link.setDevice(localHostText, 5000);
    EXPECT_FALSE(link.send("x", &error));
    // A host name needs the network, so here the backend's text comes back with nothing added.
    EXPECT_EQ(resolveDeviceAddress(QStringLiteral("localhost"), &error), std::nullopt);
    EXPECT_EQ(error, QStringLiteral("the network is down"));
    // Dotted addresses need no lookup.
    EXPECT_EQ(resolveDeviceAddress(QStringLiteral("10.0.0.1"), &error),
              std::optional<QString>(QStringLiteral("10.0.0.1")));
}

} // namespace
