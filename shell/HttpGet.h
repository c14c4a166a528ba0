#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A plain HTTP/1.0 GET, as small servers such as the maker's version service expect
// it: no cookies, no proxy, no authentication, redirects not followed.

struct HttpHeader
{
    QByteArray name;
    QByteArray value;
};

struct HttpGetResult
{
    bool ok = false;  // a 2xx reply was read whole
    int status = 0;   // the reply's status code; 0 when no status line was read
    QByteArray body;  // the reply's body (also of an error reply)
    QString error;    // why the request failed; empty when ok
    bool answered = false; // the server sent something, whole or not
};

// Sends "GET <path and query> HTTP/1.0" to an "http" address with a Host header
// followed by headers, and waits until the reply has ended, the request has failed
// or timeoutMs have passed, whichever comes first; the wait covers connecting too.
// Meanwhile the caller's thread serves its other events except user input, so
// windows keep repainting and take no clicks. A reply longer than maxReplyBytes,
// one cut short, one with a malformed head and every status outside 200 to 299
// fail.
HttpGetResult httpGet(const QString &address, const QList<HttpHeader> &headers, int timeoutMs,
                      qsizetype maxReplyBytes = 64 * 1024);
