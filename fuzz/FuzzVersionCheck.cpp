// The version check's reply: an HTTP/1.0 answer read by httpGet (status line, headers,
// Content-Length, chunked bodies) from a server on 127.0.0.1 that answers with the
// input, and the version read from its body.

#include "shell/HttpGet.h"
#include "shell/VersionCheck.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdlib>

namespace {

QTcpServer *server = nullptr;
QByteArray reply;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static int argc = 1;
    static char name[] = "FuzzVersionCheck";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    server = new QTcpServer(&app);
    if (!server->listen(QHostAddress::LocalHost))
        std::abort();
    QObject::connect(server, &QTcpServer::newConnection, [] {
        while (QTcpSocket *socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            socket->write(reply);
            // HTTP/1.0: the end of the reply is the end of the connection.
            socket->disconnectFromHost();
        }
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    reply = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    const HttpGetResult result =
        httpGet(QStringLiteral("http://127.0.0.1:%1/version").arg(server->serverPort()), {}, 5000);
    if (result.ok != result.error.isEmpty())
        __builtin_trap(); // a failure always says why, a success never
    const QString body = QString::fromLatin1(result.body);
    (void)Conv_Version(body);
    (void)isNewerVersionReply(body, QStringLiteral("1.100"));
    return 0;
}
