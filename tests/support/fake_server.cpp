/*
 * Answers HTTP requests from registered handlers or a folder, and spoils chosen answers on demand.
 * handleRequest() logs the request, then either hands the socket to a raw stream or takes a
 * pending delay and asks dispatch() for a reply. dispatch() tries the control paths, injected
 * failures, malformed bodies, routes, static files and at last a 404, in that order. Failures,
 * malformed bodies and delays sit in tables of their own with a use count per path, which
 * takeControl() counts down.
 */
#include "fake_server.h"

#include "utils/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace {
// The result is the first half of a route key and is also what the log shows, so a route has to be
// registered with exactly these spellings.
QByteArray methodName(QHttpServerRequest::Method m) {
    switch (m) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    default: return "OTHER";
    }
}
} // namespace

// Header names are compared without regard to case, and the first match wins. An absent header and
// one with an empty value both give an empty result.
QByteArray FakeServer::Request::header(const QByteArray &name) const {
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

FakeServer::FakeServer(QObject *parent) : QAbstractHttpServer(parent) {}

quint16 FakeServer::start(quint16 port) {
    // With port 0 the real number is known only after binding, so baseUrl() is of use only once
    // this has run.
    _port = listen(QHostAddress::LocalHost, port);
    return _port;
}

QUrl FakeServer::baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(_port)); }

void FakeServer::on(const QByteArray &method, const QString &path, Handler handler) {
    // The key reads like "GET /x". Registering the same method and path again replaces the earlier
    // handler.
    _routes.insert(QString::fromLatin1(method) + QLatin1Char(' ') + path, std::move(handler));
}

QList<FakeServer::Request> FakeServer::requestsTo(const QString &path) const {
    QList<Request> out;
    for (const Request &r : _log)
        if (r.path == path)
            out << r;
    return out;
}

// One table for each kind lets them combine: a path with both a delay and a failure pending fails
// late. A second call for a path replaces the count still left instead of adding to it.
void FakeServer::failNext(const QString &path, int status, int count) { _fail[path] = Control{status, false, 0, count}; }
void FakeServer::malformedNext(const QString &path, int count) { _malformed[path] = Control{0, true, 0, count}; }
void FakeServer::delayNext(const QString &path, int ms, int count) { _delay[path] = Control{0, false, ms, count}; }

// Routes, queued streams and the log are not touched here; the reset control clears the log
// separately.
void FakeServer::resetControls() {
    _fail.clear();
    _malformed.clear();
    _delay.clear();
}

// Uses up one pending control. With count 2 the first call leaves 1, the second reaches 0 and
// removes the entry, and the third finds nothing and returns false, leaving out as it was.
bool FakeServer::takeControl(QHash<QString, Control> &table, const QString &path, Control &out) {
    auto it = table.find(path);
    if (it == table.end() || it->count <= 0)
        return false;
    out = *it;
    if (--it->count <= 0)
        table.erase(it);
    return true;
}

FakeServer::Reply FakeServer::control(const Request &request) {
    // A body that is not a JSON object gives an empty one, so the defaults below apply.
    const QJsonObject args = QJsonDocument::fromJson(request.body).object();
    const QString name = request.path.mid(QStringLiteral("/__control/").size());
    const QString path = args.value(QStringLiteral("path")).toString();
    const int count = args.value(QStringLiteral("count")).toInt(1);
    if (name == QLatin1String("fail"))
        failNext(path, args.value(QStringLiteral("status")).toInt(500), count);
    else if (name == QLatin1String("malformed"))
        malformedNext(path, count);
    else if (name == QLatin1String("delay"))
        delayNext(path, args.value(QStringLiteral("ms")).toInt(1000), count);
    else if (name == QLatin1String("reset"))
        resetControls(), clearLog();
    else if (name == QLatin1String("log")) {
        QJsonArray entries;
        // Control requests do not show up here, since handleRequest() leaves them out of the log.
        for (const Request &r : _log)
            entries.append(QJsonObject{{QStringLiteral("method"), QString::fromLatin1(r.method)},
                                       {QStringLiteral("path"), r.path},
                                       {QStringLiteral("query"), r.query.toString(QUrl::FullyDecoded)},
                                       {QStringLiteral("body"), QString::fromUtf8(r.body)}});
        return json(QJsonDocument(entries).toJson(QJsonDocument::Compact));
    } else
        return json(R"({"error":"unknown control"})", 404);
    return json(R"({"ok":true})");
}

FakeServer::Reply FakeServer::dispatch(const Request &request) {
    if (request.path.startsWith(QLatin1String("/__control/")))
        return control(request);
    Control c;
    // Failures are used up before malformed bodies. With one of each pending, the first request
    // gets the error status, the second the broken JSON and the third the normal answer.
    if (takeControl(_fail, request.path, c))
        return json(R"({"code":)" + QByteArray::number(c.status) + R"(,"message":"injected failure"})", c.status);
    // The status stays 200, so a client gets past its status check and meets the error in its JSON
    // parser.
    if (takeControl(_malformed, request.path, c))
        return json("{\"code\": 200, \"data\": [unterminated");
    const QString key = QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path;
    if (auto it = _routes.constFind(key); it != _routes.constEnd())
        return (*it)(request);
    if (request.method == "GET" && !_staticRoot.isEmpty()) {
        // Canonical paths have their ".." parts and links resolved, so the prefix test compares
        // real locations. The added slash keeps a sibling such as /data2 from matching the root
        // /data. A missing file gives an empty path and falls through to the 404.
        const QString root = QDir(_staticRoot).canonicalPath();
        const QString file = QFileInfo(root + request.path).canonicalFilePath();
        if (!file.isEmpty() && file.startsWith(root + QLatin1Char('/')) && QFileInfo(file).isFile()) {
            QFile f(file);
            if (f.open(QIODevice::ReadOnly))
                return Reply{200, f.readAll(), QMimeDatabase().mimeTypeForFile(file).name().toLatin1()};
        }
    }
    return json(R"({"code":404,"message":"not found"})", 404);
}

bool FakeServer::handleRequest(const QHttpServerRequest &http, QTcpSocket *socket) {
    Request request{methodName(http.method()), http.url().path(), http.query(), http.headers(), http.body()};
    request.atMs = Clock::instance()->nowMs();
    // Logged before any control applies, so requests that fail, stall or are answered late are in
    // the log too.
    if (!request.path.startsWith(QLatin1String("/__control/")))
        _log.append(request);
    if (const auto stream = _streams.constFind(request.path); stream != _streams.constEnd()) {
        // Copied before the erase, which ends the iterator. A stream serves one request and
        // bypasses dispatch(), so failures and delays pending for the path wait for a later
        // request.
        const Stream spec = *stream;
        _streams.erase(stream);
        startStream(request.path, spec, socket);
        return true;
    }
    Control delay;
    const bool delayed = takeControl(_delay, request.path, delay);
    // The handler runs now even for a delayed request: its side effects happen on arrival, and
    // just the writing waits.
    const Reply reply = dispatch(request);
    // A responder cannot be copied; sharing it lets the callback be copied and keep it alive after
    // this function returns.
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(http, socket));
    // A delayed answer may find the client gone (it gave up waiting).
    QPointer<QTcpSocket> client(socket);
    auto send = [responder, reply, client] {
        if (!client || client->state() != QAbstractSocket::ConnectedState)
            return;
        // The single write() call sets type and length itself but takes no further headers. With
        // some present, the parts are written by hand, in the order HTTP needs: status line,
        // headers, body.
        if (reply.headers.isEmpty()) {
            responder->write(reply.body, reply.contentType, QHttpServerResponder::StatusCode(reply.status));
            return;
        }
        responder->writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
        responder->writeHeader("Content-Type", reply.contentType);
        responder->writeHeader("Content-Length", QByteArray::number(reply.body.size()));
        for (const auto &[name, value] : reply.headers)
            responder->writeHeader(name, value);
        responder->writeBody(reply.body);
    };
    // The server is the timer's context, so a reply still waiting when the server is destroyed is
    // dropped.
    if (delayed)
        QTimer::singleShot(delay.delayMs, this, send);
    else
        send();
    return true;
}

void FakeServer::streamNext(const QString &path, const Stream &stream) { _streams.insert(path, stream); }

void FakeServer::startStream(const QString &path, const Stream &stream, QTcpSocket *socket) {
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n";
    // The announced length need not match the body: 1000 announced with 400 sent closes the
    // connection 600 bytes short. With no length given, the close itself marks the end of the
    // body.
    if (stream.announced >= 0)
        head += "Content-Length: " + QByteArray::number(stream.announced) + "\r\n";
    socket->write(head + "\r\n");
    _streamed.insert(path, 0);
    // Written in chunks while the socket's own queue stays short, so the
    // server holds little whatever size it sends.
    QPointer<QTcpSocket> client(socket);
    QPointer<FakeServer> self(this);
    // Runs once directly and then whenever the socket reports bytes written, so the client's
    // reading speed drives it.
    auto pump = [self, client, path, stream] {
        if (!self || !client || client->state() != QAbstractSocket::ConnectedState)
            return;
        static const QByteArray chunk(64 * 1024, 'q');
        // Progress lives in the hash instead of the lambda, so streamedBytes() can read it while
        // the stream runs.
        qint64 &sent = self->_streamed[path];
        // The queue is checked before each write, so it stays below 256 + 64 = 320 KiB. A body of
        // 100000 bytes goes out as 65536 and then 34464.
        while (sent < stream.sendBytes && client->bytesToWrite() < 256 * 1024) {
            const qint64 n = qMin<qint64>(chunk.size(), stream.sendBytes - sent);
            client->write(chunk.constData(), n);
            sent += n;
        }
        // Closes only once the queue is empty. A stream of 0 bytes also waits here until its head
        // has left, when bytesWritten runs the pump again.
        if (sent >= stream.sendBytes && !stream.stall && client->bytesToWrite() == 0)
            client->disconnectFromHost();
    };
    connect(socket, &QTcpSocket::bytesWritten, this, pump);
    pump();
}

// Nothing is left to do: handleRequest() returns true on both its paths and unknown paths get
// their 404 from dispatch().
void FakeServer::missingHandler(const QHttpServerRequest &, QTcpSocket *) {}
