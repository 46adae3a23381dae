#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <functional>

// A stateful HTTP server on 127.0.0.1 (random port) for tests and local
// runs: routes by method and path, static files from a fixture folder, a log
// of every request, and control routes that make a path fail, answer with
// malformed JSON or answer late.
//
// Control routes (POST, JSON body):
//   /__control/fail       {"path": "/x", "status": 500, "count": 1}
//   /__control/malformed  {"path": "/x", "count": 1}
//   /__control/delay      {"path": "/x", "ms": 2000, "count": 1}
//   /__control/reset      {}
//   GET /__control/log    the request log as JSON
class FakeServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QString path;
        QUrlQuery query;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        qint64 atMs = 0; // the process clock (Clock) when the request came in

        QByteArray header(const QByteArray &name) const;
    };
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        // Further headers (a redirect's "Location", ...).
        QList<QPair<QByteArray, QByteArray>> headers = {};
    };
    using Handler = std::function<Reply(const Request &)>;

    explicit FakeServer(QObject *parent = nullptr);

    // Listens on 127.0.0.1 (port 0: any free port); returns the port, 0 on failure.
    quint16 start(quint16 port = 0);
    QUrl baseUrl() const;

    void on(const QByteArray &method, const QString &path, Handler handler);
    // GET requests with no route are answered from this folder (404 when absent).
    void setStaticRoot(const QString &folder) { _staticRoot = folder; }

    QList<Request> log() const { return _log; }
    QList<Request> requestsTo(const QString &path) const;
    void clearLog() { _log.clear(); }

    void failNext(const QString &path, int status, int count = 1);
    void malformedNext(const QString &path, int count = 1);
    void delayNext(const QString &path, int ms, int count = 1);
    void resetControls();

    // The next GET of `path` is answered by hand, for downloads that go
    // wrong: status 200, a Content-Length of `announced` (none when < 0),
    // then `sendBytes` bytes of body, written only as fast as the client
    // takes them; then the connection closes, or with `stall` stays open
    // and silent.
    struct Stream {
        qint64 announced = -1;
        qint64 sendBytes = 0;
        bool stall = false;
    };
    void streamNext(const QString &path, const Stream &stream);
    // The body bytes the last stream of `path` has handed to its socket so
    // far (-1 before one started).
    qint64 streamedBytes(const QString &path) const { return _streamed.value(path, -1); }

    static Reply json(const QByteArray &body, int status = 200) { return Reply{status, body, "application/json"}; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Control {
        int status = 0;
        bool malformed = false;
        int delayMs = 0;
        int count = 0;
    };
    Reply dispatch(const Request &request);
    Reply control(const Request &request);
    bool takeControl(QHash<QString, Control> &table, const QString &path, Control &out);

    QHash<QString, Handler> _routes; // "METHOD path"
    QString _staticRoot;
    QList<Request> _log;
    QHash<QString, Control> _fail;
    QHash<QString, Control> _malformed;
    QHash<QString, Control> _delay;
    QHash<QString, Stream> _streams;
    QHash<QString, qint64> _streamed;
    void startStream(const QString &path, const Stream &stream, QTcpSocket *socket);
    quint16 _port = 0;
};
