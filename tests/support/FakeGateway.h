#pragma once

#include "TestSupport.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QList>
#include <QNetworkDatagram>
#include <QThread>
#include <QUdpSocket>

#include <functional>
#include <memory>
#include <optional>

// Runs the calling thread's events until done() holds or msecs have passed; true when
// done() holds.
inline bool processEventsUntil(const std::function<bool()> &done, int msecs = generousWaitMs)
{
    const QDeadlineTimer deadline(msecs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(2);
    }
    return true;
}

// A gateway's UDP service on 127.0.0.1 for tests. It records every datagram it receives
// and answers each with scripted datagrams sent back to the sender, or stays silent.
// Replies may leave from another socket (another port, or another loopback address such
// as 127.0.0.2) to show that the client takes answers only from where it asked.
//
// It serves on the thread that created it: that thread must keep its events running
// (processEventsUntil) while a client elsewhere waits for answers.
class FakeGateway
{
public:
    struct Datagram
    {
        QByteArray data;
        QHostAddress from;
        quint16 fromPort = 0;
    };
    // The datagrams that answer one request; an empty list is silence.
    using Responder = std::function<QList<QByteArray>(const QByteArray &request)>;

    // port 0 takes a free port. The socket is not shared, so a port in use fails
    // (isListening() is false then).
    explicit FakeGateway(quint16 port = 0, const QHostAddress &address = QHostAddress::LocalHost)
    {
        m_socket.bind(address, port, QAbstractSocket::DontShareAddress);
        QObject::connect(&m_socket, &QUdpSocket::readyRead, [this] { receive(); });
    }
    FakeGateway(const FakeGateway &) = delete;
    FakeGateway &operator=(const FakeGateway &) = delete;

    bool isListening() const { return m_socket.state() == QAbstractSocket::BoundState; }
    QString errorString() const { return m_socket.errorString(); }
    QHostAddress address() const { return m_socket.localAddress(); }
    quint16 port() const { return m_socket.localPort(); }

    // Every request gets what the responder returns for it.
    void setResponder(Responder responder) { m_responder = std::move(responder); }
    // The n-th request gets the n-th entry; an empty entry, and any request beyond the
    // list, gets no answer.
    void setReplies(const QList<std::optional<QByteArray>> &replies)
    {
        auto next = std::make_shared<qsizetype>(0);
        m_responder = [replies, next](const QByteArray &) {
            const qsizetype index = (*next)++;
            if (index >= replies.size() || !replies.at(index))
                return QList<QByteArray>();
            return QList<QByteArray>{*replies.at(index)};
        };
    }
    void setSilent() { m_responder = nullptr; }
    // Called once a request has been served: recorded and its replies, if any, sent.
    void setServedHook(std::function<void()> served) { m_served = std::move(served); }

    // Replies (and send()) leave from a socket of their own bound to address on a free
    // port; false when it cannot be bound.
    bool setReplySource(const QHostAddress &address)
    {
        m_replySocket = std::make_unique<QUdpSocket>();
        return m_replySocket->bind(address, 0, QAbstractSocket::DontShareAddress);
    }
    // The reply socket's port (the gateway's own port when there is none).
    quint16 replyPort() const { return m_replySocket ? m_replySocket->localPort() : port(); }

    // Sends a datagram that nobody asked for (a radio telegram, a stray packet). Only
    // loopback addresses are accepted: tests send nowhere else.
    bool send(const QByteArray &data, const QHostAddress &to, quint16 toPort)
    {
        if (!to.isLoopback())
            return false;
        QUdpSocket &from = m_replySocket ? *m_replySocket : m_socket;
        return from.writeDatagram(data, to, toPort) == data.size();
    }

    // Everything received so far, in order.
    const QList<Datagram> &received() const { return m_received; }
    // Runs events until count datagrams have been received in all.
    bool waitForReceived(qsizetype count, int msecs = generousWaitMs)
    {
        return processEventsUntil([&] { return m_received.size() >= count; }, msecs);
    }

private:
    void receive()
    {
        while (m_socket.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = m_socket.receiveDatagram(65536);
            const Datagram request{datagram.data(), datagram.senderAddress(),
                                   quint16(datagram.senderPort())};
            m_received.append(request);
            if (m_responder) {
                for (const QByteArray &reply : m_responder(request.data))
                    send(reply, request.from, request.fromPort);
            }
            if (m_served)
                m_served();
        }
    }

    QUdpSocket m_socket;
    std::unique_ptr<QUdpSocket> m_replySocket;
    Responder m_responder;
    std::function<void()> m_served;
    QList<Datagram> m_received;
};
