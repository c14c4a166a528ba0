#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

// A small HTTP server on 127.0.0.1 for tests: it records every request head it
// receives and answers each with the bytes it holds, then closes; or, when silent,
// never answers. It serves on the test's own thread: the client under test must
// keep that thread's events running while it waits.
class LocalHttpServer : public QObject
{
public:
    LocalHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
    }

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

    // The raw reply, status line and head included.
    void setReply(const QByteArray &reply, bool closeAfterReply = true)
    {
        m_reply = reply;
        m_silent = false;
        m_closeAfterReply = closeAfterReply;
    }
    // A 200 reply with body, ended by closing the connection.
    void setBody(const QByteArray &body)
    {
        setReply("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n" + body);
    }
    void setSilent() { m_silent = true; }

    QList<QByteArray> requests;

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            auto *received = new QByteArray;
            QObject::connect(socket, &QObject::destroyed, [received] { delete received; });
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, received] {
                received->append(socket->readAll());
                const qsizetype end = received->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                requests.append(received->left(end + 4));
                received->clear();
                if (m_silent)
                    return;
                socket->write(m_reply);
                if (m_closeAfterReply)
                    socket->disconnectFromHost();
            });
        }
    }

    QTcpServer m_server;
    QByteArray m_reply;
    bool m_silent = false;
    bool m_closeAfterReply = true;
};

// An address on 127.0.0.1 where nothing listens: connections are refused.
inline QString refusingAddress()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}
