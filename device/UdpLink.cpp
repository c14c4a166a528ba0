/*
 * Carries datagrams between one bound UDP socket and one device, and turns a device address given
 * as text into an IPv4 address. Every binding gets a new socket from the network backend, and both
 * bind() and setDevice() must have been called before send() can succeed. Incoming data reaches
 * readOne() either from the socket's ready handler through readPending() or from the loop in
 * waitForDatagram(), and there the sender and size are checked against the device and buffer
 * limit.
 */
#include "UdpLink.h"

#include "DeviceAddress.h"

#include "shared/IntText.h"

#include "shared/NetworkBackend.h"

#include <QDeadlineTimer>
#include <QTimer>

// The size is clamped, not refused: 0 becomes 1 and 70000 becomes 65535.
UdpLink::UdpLink(Delivery delivery, qsizetype bufferSize, QObject *parent)
    : QObject(parent)
    , m_delivery(delivery)
    , m_bufferSize(qBound(qsizetype(1), bufferSize, qsizetype(65535)))
{
}

UdpLink::~UdpLink()
{
    close();
}

bool UdpLink::bind(const QString &localAddress, quint16 localPort, QString *error)
{
    close();
    m_socket = networkBackend().datagramSocket();
    // In Wait mode no handler is set, so arrivals stay queued until waitForDatagram() or
    // discardPending() reads them.
    if (m_delivery == Delivery::Signal)
        m_socket->onReadyRead([this] { readPending(); });
    QString reason;
    if (m_socket->bind(localAddress, localPort, &reason))
        return true;
    if (error) {
        *error = QStringLiteral("Cannot open UDP port %1 on %2: %3")
                     .arg(localPort)
                     .arg(localAddress, reason);
    }
    // Drops the socket that failed, so that isBound() is false and send() refuses until a later
    // bind() succeeds.
    close();
    return false;
}

void UdpLink::close()
{
    if (!m_socket)
        return;
    m_socket->abort();
    // The port is free now; on the event loop the socket may still be announcing the
    // datagrams that led here.
    if (m_delivery == Delivery::Signal)
        QTimer::singleShot(0, [socket = m_socket.release()] { delete socket; });
    // In Signal mode release() has already emptied the pointer, so this deletes the socket only in
    // Wait mode.
    m_socket.reset();
}

bool UdpLink::isBound() const
{
    return m_socket && m_socket->isBound();
}

quint16 UdpLink::localPort() const
{
    return isBound() ? m_socket->localPort() : 0;
}

void UdpLink::setDevice(const QString &address, quint16 port, PeerPort peerPort)
{
    // Kept in canonical form because fromDevice() compares the sender as plain text; another
    // spelling of the same address would match nothing.
    m_device = networkBackend().canonicalAddress(address);
    m_devicePort = port;
    m_peerPort = peerPort;
}

bool UdpLink::send(const QByteArray &datagram, QString *error)
{
    const auto fail = [this, error](const QString &reason) {
        if (error) {
            *error = QStringLiteral("Cannot send to %1 port %2: %3")
                         .arg(m_device)
                         .arg(m_devicePort)
                         .arg(reason);
        }
        return false;
    };
    if (!isBound())
        return fail(QStringLiteral("the UDP link is not open"));
    if (m_device.isEmpty())
        return fail(QStringLiteral("no device address is set"));
    // The system refuses this without saying why.
    if (m_socket->isBoundToIPv4() && m_device.contains(u':'))
        return fail(QStringLiteral("the link is bound to an IPv4 address"));
    QString reason;
    const qint64 sent = m_socket->send(datagram, m_device, m_devicePort, &reason);
    if (sent < 0)
        return fail(reason);
    if (sent != datagram.size()) {
        return fail(QStringLiteral("only %1 of %2 bytes were sent").arg(sent).arg(datagram.size()));
    }
    return true;
}

std::optional<QByteArray> UdpLink::waitForDatagram(int msecs)
{
    if (m_delivery != Delivery::Wait)
        return std::nullopt;
    // The deadline is fixed once, so rejected datagrams do not prolong the wait: with 500 ms, a
    // stranger's datagram after 200 ms leaves 300 ms.
    const QDeadlineTimer deadline = msecs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                              : QDeadlineTimer(msecs, Qt::PreciseTimer);
    for (;;) {
        // A wait that fails closes the socket, which ends the loop here.
        if (!isBound())
            return std::nullopt;
        // Runs before the deadline is checked, so that a wait of 0 still returns a datagram that
        // has already arrived.
        while (m_socket->hasPending()) {
            QByteArray data;
            if (readOne(&data))
                return data;
        }
        if (deadline.hasExpired())
            return std::nullopt;
        // The result is not needed: the next pass looks again at the binding, the queue and the
        // deadline.
        m_socket->waitForReadyRead(int(deadline.remainingTime()));
    }
}

void UdpLink::discardPending()
{
    while (isBound() && m_socket->hasPending()) {
        // A datagram that cannot be dropped may stay pending, and going on would then loop
        // forever.
        if (!m_socket->drop())
            break;
    }
}

void UdpLink::readPending()
{
    // A slot connected to datagramReceived() may close the link.
    while (isBound() && m_socket->hasPending()) {
        QByteArray data;
        if (readOne(&data))
            emit datagramReceived(data);
    }
}

// False means that this datagram was not taken, not that the queue is empty, so callers go on
// while hasPending() holds.
bool UdpLink::readOne(QByteArray *data)
{
    // One byte more than the buffer tells a datagram that does not fit from one that
    // just fits; the system cuts anything longer, and a cut datagram is never handed on.
    const DatagramSocket::Datagram datagram = m_socket->receive(m_bufferSize + 1);
    if (!datagram.read || !fromDevice(datagram.sender, datagram.senderPort))
        return false;
    // With a buffer of 1024, up to 1025 bytes are asked for: 1024 received bytes pass, 1025 mean
    // the datagram was too long.
    if (datagram.data.size() > m_bufferSize)
        return false;
    *data = datagram.data;
    return true;
}

bool UdpLink::fromDevice(const QString &sender, int senderPort) const
{
    if (m_device.isEmpty() || sender != m_device)
        return false;
    // An unknown port is -1, which equals no quint16, so a checked link refuses it.
    return m_peerPort == PeerPort::Any || senderPort == m_devicePort;
}

std::optional<QString> resolveDeviceAddress(const QString &text, QString *error)
{
    QString octets[4];
    // Text that passes Valid_IP() but gives no device address falls through to the name lookup.
    if (Valid_IP(text, &octets[0], &octets[1], &octets[2], &octets[3])) {
        if (const auto address = deviceAddress({octets[0], octets[1], octets[2], octets[3]}))
            return dottedAddress(*address);
    }
    const QString name = trimBlanks(text);
    if (name.isEmpty()) {
        if (error)
            *error = QStringLiteral("No device address is given");
        return std::nullopt;
    }
    const QString address = networkBackend().lookUpIPv4(name, error);
    if (!address.isEmpty())
        return address;
    return std::nullopt;
}
