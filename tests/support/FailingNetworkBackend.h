#pragma once

#include "shared/NetworkBackend.h"

// A network on which everything fails for one reason, to put behind the seam of
// shared/NetworkBackend.h: sockets bind nothing and send nothing, no name is looked up, no
// address is read and no connection is made. Nothing leaves the process.
class FailingNetworkBackend final : public NetworkBackend
{
public:
    explicit FailingNetworkBackend(QString reason)
        : m_reason(std::move(reason))
    {
    }

    std::unique_ptr<DatagramSocket> datagramSocket() override
    {
        return std::make_unique<Socket>(m_reason);
    }
    QString canonicalAddress(const QString &) override { return QString(); }
    QString lookUpIPv4(const QString &, QString *error) override
    {
        if (error)
            *error = m_reason;
        return QString();
    }
    TcpExchangeResult tcpExchange(const QString &, quint16, const QByteArray &, int, qsizetype,
                                  const std::function<bool(const QByteArray &)> &) override
    {
        return {QByteArray(), m_reason};
    }

private:
    class Socket final : public DatagramSocket
    {
    public:
        explicit Socket(QString reason)
            : m_reason(std::move(reason))
        {
        }
        void onReadyRead(std::function<void()>) override {}
        bool bind(const QString &, quint16, QString *error) override { return fail(error); }
        bool isBound() const override { return false; }
        quint16 localPort() const override { return 0; }
        bool isBoundToIPv4() const override { return false; }
        qint64 send(const QByteArray &, const QString &, quint16, QString *error) override
        {
            fail(error);
            return -1;
        }
        bool hasPending() const override { return false; }
        Datagram receive(qint64) override { return {}; }
        bool drop() override { return false; }
        bool waitForReadyRead(int) override { return false; }
        void abort() override {}

    private:
        bool fail(QString *error) const
        {
            if (error)
                *error = m_reason;
            return false;
        }
        QString m_reason;
    };

    QString m_reason;
};
