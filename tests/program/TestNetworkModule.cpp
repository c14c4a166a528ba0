// The program's network functions come from the module beside its executable, loaded when
// the program first talks to the network: the program starts without QtNetwork and the
// libraries behind it, a UDP link, a host name and an HTTP request all work once the
// module is loaded, and each says why where it cannot be. Its own main: the other tests
// link QtNetwork in.

#include "device/UdpLink.h"
#include "shared/NetworkModule.h"
#include "shell/HttpGet.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

bool qtNetworkLoaded()
{
    void *library = dlopen("libQt6Network.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (library)
        dlclose(library);
    return library != nullptr;
}

// A one-request HTTP server on 127.0.0.1, on plain sockets: it answers whatever comes
// with reply and closes.
class OneReplyServer
{
public:
    explicit OneReplyServer(QByteArray reply)
        : m_reply(std::move(reply))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0
            || ::listen(m_listener, 1) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            const int peer = ::accept(m_listener, nullptr, nullptr);
            if (peer < 0)
                return;
            char request[4096];
            const ssize_t n = ::read(peer, request, sizeof(request));
            if (n > 0)
                m_request = QByteArray(request, n);
            const ssize_t sent = ::write(peer, m_reply.constData(), size_t(m_reply.size()));
            (void)sent;
            ::close(peer);
        });
    }
    ~OneReplyServer()
    {
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }
    quint16 port() const { return m_port; }
    QByteArray request()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_request;
    }

private:
    QByteArray m_reply;
    QByteArray m_request;
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

TEST(NetworkModule, TheProgramStartsWithoutQtNetwork)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(TESSALINE_EXE)});
    if (!ldd.waitForFinished(30000) || ldd.exitCode() != 0)
        GTEST_SKIP() << "ldd cannot list the program's libraries";
    const QByteArray libraries = ldd.readAllStandardOutput();
    EXPECT_TRUE(libraries.contains("libQt6Core")) << libraries.toStdString();
    EXPECT_FALSE(libraries.contains("libQt6Network")) << libraries.toStdString();
}

// Where the module is missing or is no module, every network function says so, naming the
// module and why, and none blames a port or a host name.
TEST(NetworkModule, EveryFunctionSaysWhyItCannotBeLoaded)
{
    struct Case
    {
        const char *name;
        QByteArray contents; // empty: no file
        const char *reason;
    };
    const Case cases[] = {
        {"missing", QByteArray(), "it is missing"},
        {"not a module", QByteArray("no library"), "Cannot load library"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString module = folder.filePath(QLatin1String(networkModuleFileName));
        if (!c.contents.isEmpty()) {
            QFile file(module);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.contents);
        }
        setNetworkBackendSource(networkModuleSource(folder.path()));
        const QString expected = QStringLiteral("The network functions cannot be used: the "
                                                "network module %1 cannot be loaded: ")
                                     .arg(module);

        QString error;
        UdpLink link(UdpLink::Delivery::Wait, 16);
        EXPECT_FALSE(link.bind(QStringLiteral("127.0.0.1"), 0, &error));
        EXPECT_TRUE(error.startsWith(expected)) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        EXPECT_EQ(resolveDeviceAddress(QStringLiteral("localhost"), &error), std::nullopt);
        EXPECT_TRUE(error.startsWith(expected)) << error.toStdString();
        const HttpGetResult reply = httpGet(QStringLiteral("http://127.0.0.1:1/"), {}, 1000);
        EXPECT_FALSE(reply.ok);
        EXPECT_TRUE(reply.error.contains(expected)) << reply.error.toStdString();
    }
    EXPECT_FALSE(qtNetworkLoaded());
}

TEST(NetworkModule, LoadsOnFirstUseAndTalks)
{
    ASSERT_FALSE(qtNetworkLoaded());
    setNetworkBackendSource(networkModuleSource(QStringLiteral(TESSALINE_NETWORK_MODULE_DIR)));

    // A device and a client, each a link on the loopback interface.
    QString error;
    UdpLink device(UdpLink::Delivery::Wait, 512);
    ASSERT_TRUE(device.bind(QStringLiteral("127.0.0.1"), 0, &error)) << error.toStdString();
    EXPECT_TRUE(qtNetworkLoaded());
    UdpLink client(UdpLink::Delivery::Wait, 512);
    ASSERT_TRUE(client.bind(QStringLiteral("127.0.0.1"), 0, &error)) << error.toStdString();
    client.setDevice(QStringLiteral("::ffff:127.0.0.1"), device.localPort());
    EXPECT_EQ(client.deviceAddress(), QStringLiteral("127.0.0.1"));
    device.setDevice(QStringLiteral("127.0.0.1"), client.localPort(), UdpLink::PeerPort::Checked);

    ASSERT_TRUE(client.send("poll", &error)) << error.toStdString();
    EXPECT_EQ(device.waitForDatagram(30000), QByteArray("poll"));
    ASSERT_TRUE(device.send("answer", &error)) << error.toStdString();
    EXPECT_EQ(client.waitForDatagram(30000), QByteArray("answer"));

    EXPECT_EQ(resolveDeviceAddress(QStringLiteral("localhost"), &error),
              std::optional<QString>(QStringLiteral("127.0.0.1")))
        << error.toStdString();

    OneReplyServer server("HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\n1.2.3");
    ASSERT_NE(server.port(), 0);
    const HttpGetResult reply =
        httpGet(QStringLiteral("http://127.0.0.1:%1/version?sw=A").arg(server.port()),
                {{"User-Agent", "test"}}, 10000);
    EXPECT_TRUE(reply.ok) << reply.error.toStdString();
    EXPECT_EQ(reply.body, QByteArray("1.2.3"));
    EXPECT_TRUE(server.request().startsWith("GET /version?sw=A HTTP/1.0\r\n"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
