/*
 * Carries the program's UDP and TCP traffic over QtNetwork behind the NetworkBackend interface.
 * Datagram sockets are thin wrappers that pass addresses as text, while a TCP exchange opens a
 * socket of its own and runs a local event loop until the reply is whole, the peer closes, an
 * error occurs or time runs out. Callers reach all this through networkBackend(), which prefers a
 * replacement when one has been set.
 */
#include "NetworkBackend.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <atomic>

namespace {

QString canonical(const QHostAddress &address)
{
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(ipv4).toString() : address.toString();
}

class QtDatagramSocket final : public DatagramSocket
{
public:
    // Dropping the earlier connection first keeps a single handler; otherwise each call would add
    // one and a datagram would run them all.
    void onReadyRead(std::function<void()> handler) override
    {
        QObject::disconnect(m_readyRead);
        m_readyRead = QObject::connect(&m_socket, &QUdpSocket::readyRead, std::move(handler));
    }
    bool bind(const QString &address, quint16 port, QString *error) override
    {
        // Shared, the port would let a second socket bind it and take the device's replies.
        if (m_socket.bind(QHostAddress(address), port, QAbstractSocket::DontShareAddress))
            return true;
        if (error)
            *error = m_socket.errorString();
        return false;
    }
    bool isBound() const override { return m_socket.state() == QAbstractSocket::BoundState; }
    quint16 localPort() const override { return m_socket.localPort(); }
    bool isBoundToIPv4() const override
    {
        return m_socket.localAddress().protocol() == QAbstractSocket::IPv4Protocol;
    }
    qint64 send(const QByteArray &datagram, const QString &address, quint16 port,
                QString *error) override
    {
        const qint64 sent = m_socket.writeDatagram(datagram, QHostAddress(address), port);
        if (sent < 0 && error)
            *error = m_socket.errorString();
        return sent;
    }
    bool hasPending() const override { return m_socket.hasPendingDatagrams(); }
    // A failed read shows as read being false, which tells it from a valid datagram with no data.
    // The sender stays empty when Qt reports no address.
    Datagram receive(qint64 maxSize) override
    {
        const QNetworkDatagram datagram = m_socket.receiveDatagram(maxSize);
        Datagram result;
        result.read = datagram.isValid();
        result.data = datagram.data();
        if (!datagram.senderAddress().isNull())
            result.sender = canonical(datagram.senderAddress());
        result.senderPort = datagram.senderPort();
        return result;
    }
    // Reading into no buffer still takes the datagram off the queue, since UDP discards whatever
    // does not fit.
    bool drop() override { return m_socket.readDatagram(nullptr, 0) >= 0; }
    bool waitForReadyRead(int msecs) override { return m_socket.waitForReadyRead(msecs); }
    // The handler goes before the socket is reset, so a socket bound again stays silent until
    // onReadyRead is called anew.
    void abort() override
    {
        QObject::disconnect(m_readyRead);
        m_socket.abort();
    }

private:
    QUdpSocket m_socket;
    QMetaObject::Connection m_readyRead;
};

class QtNetworkBackend final : public NetworkBackend
{
public:
    std::unique_ptr<DatagramSocket> datagramSocket() override
    {
        return std::make_unique<QtDatagramSocket>();
    }

    // Parses only and asks no name server: a host name gives an empty string.
    QString canonicalAddress(const QString &text) override
    {
        const QHostAddress address(text);
        return address.isNull() ? QString() : canonical(address);
    }

    // Blocks until the resolver answers, then takes the first IPv4 address. The error tells a name
    // that has only other addresses from one that does not resolve.
    QString lookUpIPv4(const QString &name, QString *error) override
    {
        const QHostInfo info = QHostInfo::fromName(name);
        for (const QHostAddress &address : info.addresses()) {
            if (address.protocol() == QAbstractSocket::IPv4Protocol)
                return address.toString();
        }
        if (error) {
            *error = info.error() == QHostInfo::NoError
                         ? QStringLiteral("\"%1\" has no IPv4 address").arg(name)
                         : QStringLiteral("Cannot resolve \"%1\": %2").arg(name, info.errorString());
        }
        return QString();
    }

    // Blocks the caller but keeps the event loop turning. whole sees everything received so far
    // after each arrival, so it must cope with a partial reply. A peer that closes early is no
    // error here, so the caller has to judge whether the reply is complete.
    TcpExchangeResult tcpExchange(const QString &host, quint16 port, const QByteArray &request,
                                  int timeoutMs, qsizetype maxBytes,
                                  const std::function<bool(const QByteArray &)> &whole) override
    {
        TcpExchangeResult result;
        QTcpSocket socket;
        socket.setProxy(QNetworkProxy::NoProxy);
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        bool done = false;

        // The first outcome wins: a closing peer raises both errorOccurred and disconnected, and
        // the later call must not overwrite the error already stored.
        const auto finish = [&](const QString &error) {
            if (done)
                return;
            done = true;
            result.error = error;
            loop.quit();
        };
        const auto tooLong = [maxBytes] {
            return QStringLiteral("The reply is longer than %1 bytes").arg(maxBytes);
        };
        QObject::connect(&deadline, &QTimer::timeout, &loop,
                         [&] { finish(QStringLiteral("No reply within %1 ms").arg(timeoutMs)); });
        QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] { socket.write(request); });
        QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
            result.received += socket.readAll();
            if (result.received.size() > maxBytes)
                finish(tooLong());
            else if (whole(result.received))
                finish(QString());
        });
        QObject::connect(&socket, &QTcpSocket::disconnected, &loop, [&] { finish(QString()); });
        QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop,
                         [&](QAbstractSocket::SocketError error) {
                             // An HTTP/1.0 server ends its reply by closing the connection.
                             finish(error == QAbstractSocket::RemoteHostClosedError
                                        ? QString()
                                        : socket.errorString());
                         });

        // One limit covers connecting, sending and the entire reply; arriving bytes do not restart
        // it.
        deadline.start(timeoutMs);
        socket.connectToHost(host, port);
        // If the connection attempt ends at once, quit() has come before exec() and would be lost,
        // so the loop is entered only while nothing has finished.
        if (!done)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        deadline.stop();
        // Fetches bytes still buffered when the exchange ended, at most one beyond the limit: with
        // maxBytes 100 and 90 received it reads up to 11, and a total of 101 trips the check
        // below.
        if (result.error.isEmpty() && result.received.size() <= maxBytes)
            result.received += socket.read(maxBytes + 1 - result.received.size());
        socket.abort();
        if (result.error.isEmpty() && result.received.size() > maxBytes)
            result.error = tooLong();
        return result;
    }
};

// Not owned: whoever sets a backend keeps it alive while it is in use. Null selects the QtNetwork
// one.
std::atomic<NetworkBackend *> replacement{nullptr};

} // namespace

NetworkBackend &networkBackend()
{
    static QtNetworkBackend qtNetwork;
    NetworkBackend *backend = replacement.load();
    return backend ? *backend : qtNetwork;
}

void setNetworkBackend(NetworkBackend *backend)
{
    replacement.store(backend);
}
