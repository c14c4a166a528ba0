#include "UdpLink.h"

#include "DeviceAddress.h"

#include "shared/IntText.h"

#include <QDeadlineTimer>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QUdpSocket>

UdpLink::UdpLink(Delivery delivery, qsizetype bufferSize, QObject *parent)
    : QObject(parent)
    , m_delivery(delivery)
    , m_bufferSize(qBound(qsizetype(1), bufferSize, qsizetype(65535)))
{
}

UdpLink::~UdpLink() = default;

bool UdpLink::bind(const QHostAddress &localAddress, quint16 localPort, QString *error)
{
    close();
    m_socket = new QUdpSocket(this);
    if (m_delivery == Delivery::Signal)
        connect(m_socket, &QUdpSocket::readyRead, this, &UdpLink::readPending);
    // Shared, the port would let a second socket bind it and take the device's replies.
    if (m_socket->bind(localAddress, localPort, QAbstractSocket::DontShareAddress))
        return true;
    if (error) {
        *error = QStringLiteral("Cannot open UDP port %1 on %2: %3")
                     .arg(localPort)
                     .arg(localAddress.toString(), m_socket->errorString());
    }
    close();
    return false;
}

void UdpLink::close()
{
    if (!m_socket)
        return;
    m_socket->disconnect(this);
    m_socket->abort();
    // The port is free now; on the event loop the socket may still be emitting the signal
    // that led here.
    if (m_delivery == Delivery::Signal)
        m_socket->deleteLater();
    else
        delete m_socket;
    m_socket = nullptr;
}

bool UdpLink::isBound() const
{
    return m_socket && m_socket->state() == QAbstractSocket::BoundState;
}

quint16 UdpLink::localPort() const
{
    return isBound() ? m_socket->localPort() : 0;
}

void UdpLink::setDevice(const QHostAddress &address, quint16 port, PeerPort peerPort)
{
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    m_device = isIPv4 ? QHostAddress(ipv4) : address;
    m_devicePort = port;
    m_peerPort = peerPort;
}

bool UdpLink::send(const QByteArray &datagram, QString *error)
{
    const auto fail = [this, error](const QString &reason) {
        if (error) {
            *error = QStringLiteral("Cannot send to %1 port %2: %3")
                         .arg(m_device.toString())
                         .arg(m_devicePort)
                         .arg(reason);
        }
        return false;
    };
    if (!isBound())
        return fail(QStringLiteral("the UDP link is not open"));
    if (m_device.isNull())
        return fail(QStringLiteral("no device address is set"));
    // Qt refuses this without saying why.
    if (m_socket->localAddress().protocol() == QAbstractSocket::IPv4Protocol &&
        m_device.protocol() != QAbstractSocket::IPv4Protocol) {
        return fail(QStringLiteral("the link is bound to an IPv4 address"));
    }
    const qint64 sent = m_socket->writeDatagram(datagram, m_device, m_devicePort);
    if (sent < 0)
        return fail(m_socket->errorString());
    if (sent != datagram.size()) {
        return fail(QStringLiteral("only %1 of %2 bytes were sent").arg(sent).arg(datagram.size()));
    }
    return true;
}

std::optional<QByteArray> UdpLink::waitForDatagram(int msecs)
{
    if (m_delivery != Delivery::Wait)
        return std::nullopt;
    const QDeadlineTimer deadline = msecs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                              : QDeadlineTimer(msecs, Qt::PreciseTimer);
    for (;;) {
        // A wait that fails closes the socket, which ends the loop here.
        if (!isBound())
            return std::nullopt;
        while (m_socket->hasPendingDatagrams()) {
            QByteArray data;
            if (readOne(&data))
                return data;
        }
        if (deadline.hasExpired())
            return std::nullopt;
        m_socket->waitForReadyRead(int(deadline.remainingTime()));
    }
}

void UdpLink::discardPending()
{
    while (isBound() && m_socket->hasPendingDatagrams()) {
        if (m_socket->readDatagram(nullptr, 0) < 0)
            break;
    }
}

void UdpLink::readPending()
{
    // A slot connected to datagramReceived() may close the link.
    while (isBound() && m_socket->hasPendingDatagrams()) {
        QByteArray data;
        if (readOne(&data))
            emit datagramReceived(data);
    }
}

bool UdpLink::readOne(QByteArray *data)
{
    // One byte more than the buffer tells a datagram that does not fit from one that
    // just fits; the system cuts anything longer, and a cut datagram is never handed on.
    const QNetworkDatagram datagram = m_socket->receiveDatagram(m_bufferSize + 1);
    if (!fromDevice(datagram.senderAddress(), datagram.senderPort()))
        return false;
    if (datagram.data().size() > m_bufferSize)
        return false;
    *data = datagram.data();
    return true;
}

bool UdpLink::fromDevice(const QHostAddress &sender, int senderPort) const
{
    if (m_device.isNull() || sender.isNull())
        return false;
    if (!sender.isEqual(m_device, QHostAddress::ConvertV4MappedToIPv4))
        return false;
    return m_peerPort == PeerPort::Any || senderPort == m_devicePort;
}

std::optional<QHostAddress> resolveDeviceAddress(const QString &text, QString *error)
{
    QString octets[4];
    if (Valid_IP(text, &octets[0], &octets[1], &octets[2], &octets[3])) {
        if (const auto address = deviceAddress({octets[0], octets[1], octets[2], octets[3]}))
            return QHostAddress(addressValue(*address));
    }
    const QString name = trimBlanks(text);
    if (name.isEmpty()) {
        if (error)
            *error = QStringLiteral("No device address is given");
        return std::nullopt;
    }
    const QHostInfo info = QHostInfo::fromName(name);
    for (const QHostAddress &address : info.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address;
    }
    if (error) {
        *error = info.error() == QHostInfo::NoError
                     ? QStringLiteral("\"%1\" has no IPv4 address").arg(name)
                     : QStringLiteral("Cannot resolve \"%1\": %2").arg(name, info.errorString());
    }
    return std::nullopt;
}
