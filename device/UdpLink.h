#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class DatagramSocket;

// One UDP endpoint that talks to one gateway: it sends datagrams to the device and takes
// back only what comes from the device, whole and no larger than its buffer.
//
// The gateway's services answer to the port a request came from, so requests and replies
// share this one socket. The link is used in one of two ways, fixed when it is created:
// - Delivery::Signal: on a thread with an event loop (the GUI thread); every datagram
//   taken is announced by datagramReceived().
// - Delivery::Wait: on a worker thread that blocks in waitForDatagram() with a time-out.
// The socket belongs to the thread that created the link; call it from there only.
//
// Which datagrams are taken: none before setDevice(); afterwards only those sent from the
// device's address (and from its port, when the port is checked) and at most bufferSize()
// bytes long. A longer datagram is dropped whole: no part of it is ever handed on. An
// empty datagram from the device is taken like any other, as an empty array.
class UdpLink : public QObject
{
    Q_OBJECT

public:
    enum class Delivery { Signal, Wait };
    enum class PeerPort { Any, Checked };

    // bufferSize: the longest datagram taken, in bytes (1 to 65535).
    UdpLink(Delivery delivery, qsizetype bufferSize, QObject *parent = nullptr);
    ~UdpLink() override;

    // Binds the local end, closing an earlier binding first. Nobody else may bind the
    // same port while the link holds it, so no other program reads the device's replies.
    // localAddress: "0.0.0.0" for every IPv4 interface, "127.0.0.1", "::1" and so on.
    // False and a message naming the address, the port and the reason on failure.
    bool bind(const QString &localAddress, quint16 localPort, QString *error);
    // Releases the port at once; datagrams not yet taken are lost. Safe to call from a
    // slot connected to datagramReceived().
    void close();
    bool isBound() const;
    // The port bound (the one the system chose when 0 was asked), 0 when not bound.
    quint16 localPort() const;

    // Where send() goes, and the only sender whose datagrams are taken from now on.
    // PeerPort::Checked takes datagrams only from that port of the device.
    // An address that is none takes nothing and sends nowhere.
    void setDevice(const QString &address, quint16 port, PeerPort peerPort = PeerPort::Any);
    // As the system writes it (an IPv4-mapped IPv6 address as IPv4); empty when none.
    QString deviceAddress() const { return m_device; }
    quint16 devicePort() const { return m_devicePort; }

    qsizetype bufferSize() const { return m_bufferSize; }

    // Sends one datagram to the device. False and a message naming the device and the
    // reason when the link is not bound, no device is set, an IPv6 device is asked from an
    // IPv4 binding, or the system did not send the whole datagram (too large, no route).
    bool send(const QByteArray &datagram, QString *error);

    // Delivery::Wait: the next datagram taken, waiting at most msecs for it (0 only looks
    // at what has arrived; a negative value waits without limit). Nothing when the time
    // is up, the link is not bound, or the link delivers by signal.
    std::optional<QByteArray> waitForDatagram(int msecs);
    // Delivery::Wait: drops whatever has arrived and not been taken, so that a late
    // answer to an earlier request is not taken for the answer to the next one.
    void discardPending();

signals:
    // Delivery::Signal: one datagram taken from the device.
    void datagramReceived(const QByteArray &datagram);

private:
    void readPending();
    // Reads one datagram off the socket; true and the data when it is taken.
    bool readOne(QByteArray *data);
    // senderPort: -1 when the system did not say.
    bool fromDevice(const QString &sender, int senderPort) const;

    // A fresh socket for every binding: a socket that failed keeps reporting its old error.
    std::unique_ptr<DatagramSocket> m_socket;
    Delivery m_delivery;
    qsizetype m_bufferSize;
    QString m_device;
    quint16 m_devicePort = 0;
    PeerPort m_peerPort = PeerPort::Any;
};

// The address of the device named by text: a dotted IPv4 address (read as the address
// fields read it: decimal octets, leading zeros allowed, blanks around them ignored) is
// taken as it stands; any other text is looked up as a host name, which blocks until the
// system's resolver answers, and its first IPv4 address is taken. Nothing and a message
// when the text is empty or names no address.
std::optional<QString> resolveDeviceAddress(const QString &text, QString *error);
