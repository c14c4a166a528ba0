#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// The sockets behind the UDP links and the HTTP requests, and the host name lookup.
//
// The one in use is on QtNetwork (shared/QtNetworkBackend.cpp); a test puts one in its place
// that fails or fakes. Addresses are texts as Qt writes them: "192.168.0.10", "::1".

// One UDP socket. Belongs to the thread that made it; call it from there only.
class DatagramSocket
{
public:
    struct Datagram
    {
        bool read = false;   // false when nothing could be read
        QByteArray data;     // cut to the size asked for
        QString sender;      // an IPv4-mapped IPv6 sender as IPv4
        int senderPort = -1; // -1 when the system did not say
    };

    virtual ~DatagramSocket() = default;

    // Called on the socket's thread, from its event loop, whenever datagrams arrive.
    virtual void onReadyRead(std::function<void()> handler) = 0;
    // Binds without sharing the port. False and the reason on failure.
    virtual bool bind(const QString &address, quint16 port, QString *error) = 0;
    virtual bool isBound() const = 0;
    virtual quint16 localPort() const = 0;
    // Bound to an IPv4 address, from which no IPv6 address can be reached.
    virtual bool isBoundToIPv4() const = 0;
    // The bytes sent, or -1 and the reason.
    virtual qint64 send(const QByteArray &datagram, const QString &address, quint16 port,
                        QString *error) = 0;
    virtual bool hasPending() const = 0;
    // The next datagram, at most maxSize bytes of it.
    virtual Datagram receive(qint64 maxSize) = 0;
    // Drops the next datagram unread; false when there was none to drop.
    virtual bool drop() = 0;
    // Blocks until datagrams arrive or msecs pass; false when none came or the socket
    // failed, which closes it.
    virtual bool waitForReadyRead(int msecs) = 0;
    // Closes at once; the port is free when this returns.
    virtual void abort() = 0;
};

struct TcpExchangeResult
{
    QByteArray received; // everything read, up to one byte more than the limit
    QString error;       // empty when the peer closed or the reply was whole in time
};

class NetworkBackend
{
public:
    virtual ~NetworkBackend() = default;

    virtual std::unique_ptr<DatagramSocket> datagramSocket() = 0;

    // The address as this backend writes it (an IPv4-mapped IPv6 address as IPv4), or
    // empty when the text is no address.
    virtual QString canonicalAddress(const QString &text) = 0;

    // The first IPv4 address of a host name, waiting for the system's resolver; empty and
    // the reason when there is none.
    virtual QString lookUpIPv4(const QString &name, QString *error) = 0;

    // Connects to host:port without a proxy, sends request and reads until the peer
    // closes, whole(received) says the reply has come whole, more than maxBytes have come
    // or timeoutMs have passed (the last two are errors). Meanwhile the calling thread
    // serves its other events except user input.
    virtual TcpExchangeResult tcpExchange(const QString &host, quint16 port,
                                          const QByteArray &request, int timeoutMs,
                                          qsizetype maxBytes,
                                          const std::function<bool(const QByteArray &)> &whole) = 0;
};

// The backend in use: the one on QtNetwork unless a test has put another in its place.
NetworkBackend &networkBackend();

// Puts backend in the place of the one on QtNetwork; null puts that one back. For tests,
// while no other thread talks to the network.
void setNetworkBackend(NetworkBackend *backend);
