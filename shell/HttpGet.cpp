/*
 * Fetches one address over a single TCP exchange: httpGet() checks the address, builds the
 * request, hands it to the network backend and then takes the reply apart. parseHead() serves
 * twice, first in the test by which the backend can tell that a reply is whole, then on the final
 * bytes. Failures go through failWith(), which leaves a status or body already stored in place.
 */
#include "HttpGet.h"

#include "shared/NetworkBackend.h"

#include <QUrl>

#include <optional>

namespace {

struct ReplyHead
{
    int status = 0;
    qsizetype bodyStart = 0;
    std::optional<qsizetype> contentLength;
    bool chunked = false;
};

// The status line and headers, once they have arrived whole.
std::optional<ReplyHead> parseHead(const QByteArray &received, QString *error)
{
    qsizetype end = received.indexOf("\r\n\r\n");
    qsizetype separator = 4;
    const qsizetype bareEnd = received.indexOf("\n\n");
    // Whichever blank line comes first ends the head, so that a CRLF pair in the body is not taken
    // for its end. In "HTTP/1.0 200 OK\n\nab" end is 15 and the body starts at 17.
    if (end < 0 || (bareEnd >= 0 && bareEnd < end)) {
        end = bareEnd;
        separator = 2;
    }
    if (end < 0)
        return std::nullopt;

    ReplyHead head;
    head.bodyStart = end + separator;
    const QList<QByteArray> lines = received.left(end).split('\n');
    // Splitting at line feeds leaves a carriage return on each line, which trimming removes here
    // and from the header values below.
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    bool isNumber = false;
    const int status = statusLine.size() >= 2 ? statusLine.at(1).toInt(&isNumber) : 0;
    if (!statusLine.first().startsWith("HTTP/") || !isNumber || status < 100 || status > 999) {
        *error = QStringLiteral("The reply has no valid status line");
        // An empty head with the error set, not nullopt, which means that the head has not arrived
        // whole.
        return ReplyHead{};
    }
    head.status = status;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        // A line without a colon, or with nothing before it, is no header and is passed over.
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = false;
            const qlonglong length = value.toLongLong(&ok);
            if (!ok || length < 0) {
                *error = QStringLiteral("The reply has an invalid Content-Length");
                return ReplyHead{};
            }
            head.contentLength = length;
        } else if (name == "transfer-encoding") {
            head.chunked = value.toLower().contains("chunked");
        }
    }
    return head;
}

// The body of a chunked reply; nullopt when it is malformed or has not ended.
std::optional<QByteArray> decodeChunked(const QByteArray &data)
{
    QByteArray body;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype lineEnd = data.indexOf("\r\n", pos);
        if (lineEnd < 0)
            return std::nullopt;
        // Traced on "5;x\r\nhello\r\n0\r\n": the extension is cut off to leave "5", pos moves to
        // 5, five bytes are appended, pos moves to 12, and the size 0 there ends the body.
        QByteArray sizeText = data.mid(pos, lineEnd - pos);
        const qsizetype extension = sizeText.indexOf(';');
        if (extension >= 0)
            sizeText.truncate(extension);
        bool ok = false;
        const qlonglong size = sizeText.trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0)
            return std::nullopt;
        pos = lineEnd + 2;
        if (size == 0)
            return body;
        // The size is compared with what remains rather than added to pos first, so a huge one
        // cannot overflow; pos + size is computed only once it is known to fit.
        if (size > data.size() - pos - 2 || data.mid(pos + size, 2) != "\r\n")
            return std::nullopt;
        body.append(data.mid(pos, size));
        pos += size + 2;
    }
}

bool failWith(HttpGetResult *result, const QString &error)
{
    result->ok = false;
    result->error = error;
    return false;
}

} // namespace

HttpGetResult httpGet(const QString &address, const QList<HttpHeader> &headers, int timeoutMs,
                      qsizetype maxReplyBytes)
{
    HttpGetResult result;
    const QUrl url(address);
    if (!url.isValid() || url.scheme() != QLatin1String("http") || url.host().isEmpty()) {
        failWith(&result, QStringLiteral("Not an http address: %1").arg(address));
        return result;
    }

    // The fragment is not sent. An empty path becomes "/", so a query alone still gives a valid
    // target such as "/?a=1".
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray request = "GET " + target + " HTTP/1.0\r\nHost: "
                         + url.authority(QUrl::FullyEncoded | QUrl::RemoveUserInfo).toLatin1()
                         + "\r\n";
    for (const HttpHeader &header : headers)
        request += header.name + ": " + header.value + "\r\n";
    request += "\r\n";

    // The head tells whether the reply is complete before the server closes.
    const auto whole = [](const QByteArray &received) {
        // Discarded here: a malformed head carries no length, so it does not count as whole, and
        // the parse after the exchange reports it.
        QString headError;
        const std::optional<ReplyHead> head = parseHead(received, &headError);
        // Without a Content-Length this stays false, and the reply lasts until the exchange ends
        // by itself.
        return head && head->contentLength
               && received.size() - head->bodyStart >= *head->contentLength;
    };
    // A reply longer than maxReplyBytes, like a time-out, comes back as an error.
    const TcpExchangeResult exchange = networkBackend().tcpExchange(
        url.host(), quint16(url.port(80)), request, timeoutMs, maxReplyBytes, whole);
    if (!exchange.error.isEmpty()) {
        // Bytes that came before the failure still count as an answer, though they are not parsed.
        result.answered = !exchange.received.isEmpty();
        failWith(&result, exchange.error);
        return result;
    }
    const QByteArray &received = exchange.received;
    if (received.isEmpty()) {
        failWith(&result, QStringLiteral("The server closed the connection without a reply"));
        return result;
    }
    result.answered = true;

    QString headError;
    const std::optional<ReplyHead> head = parseHead(received, &headError);
    if (!head) {
        failWith(&result, QStringLiteral("The reply ended before its head"));
        return result;
    }
    if (!headError.isEmpty()) {
        failWith(&result, headError);
        return result;
    }
    result.status = head->status;
    QByteArray body = received.mid(head->bodyStart);
    // Chunked framing takes precedence over a Content-Length. With neither, the body is everything
    // received after the head.
    if (head->chunked) {
        const std::optional<QByteArray> decoded = decodeChunked(body);
        if (!decoded) {
            failWith(&result, QStringLiteral("The reply's chunked body is malformed or cut short"));
            return result;
        }
        body = *decoded;
    } else if (head->contentLength) {
        if (body.size() < *head->contentLength) {
            failWith(&result, QStringLiteral("The reply was cut short"));
            return result;
        }
        body.truncate(*head->contentLength);
    }
    // Stored before the status is judged, so that the caller gets the body of an error reply too.
    result.body = body;
    if (head->status < 200 || head->status > 299) {
        failWith(&result, QStringLiteral("The server answered with status %1").arg(head->status));
        return result;
    }
    result.ok = true;
    return result;
}
