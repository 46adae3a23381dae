/*
 * Pairs each accepted client with its own socket to the target port and joins the two by signal
 * handlers that share one Link. Bytes from the service are queued with a due time, and the link's
 * single-shot timer drives flush, which writes what is due and re-arms the timer for the rest.
 */
#include "delaying_proxy.h"

DelayingProxy::DelayingProxy(quint16 targetPort, int delayMs, QObject *parent)
    : QObject(parent), _targetPort(targetPort), _delayMs(delayMs) {
    _clock.start();
    connect(&_server, &QTcpServer::newConnection, this, &DelayingProxy::accept);
}

DelayingProxy::~DelayingProxy() { qDeleteAll(_links); }

// Port 0 lets the system pick a free port, so port() is useful only after this returned true.
bool DelayingProxy::start() { return _server.listen(QHostAddress::LocalHost, 0); }

void DelayingProxy::accept() {
    while (QTcpSocket *client = _server.nextPendingConnection()) {
        auto *link = new Link;
        _links.append(link);
        link->client = client;
        client->setParent(this);
        auto *service = new QTcpSocket(this);
        link->service = service;
        link->timer.setSingleShot(true);
        connect(&link->timer, &QTimer::timeout, this, [this, link] { flush(link); });
        // Client to service: at once (bytes sent before the service is
        // connected wait in the socket's buffer).
        connect(client, &QTcpSocket::readyRead, this, [link] {
            if (link->service)
                link->service->write(link->client->readAll());
        });
        // Service to client: held back.
        connect(service, &QTcpSocket::readyRead, this, [this, link] {
            link->toClient.enqueue({_clock.elapsed() + _delayMs, link->service->readAll()});
            // Chunks are queued in due order, so a running timer already covers the head;
            // restarting it for each chunk would hold back earlier bytes.
            if (!link->timer.isActive())
                link->timer.start(_delayMs);
        });
        connect(client, &QTcpSocket::disconnected, this, [link] {
            if (link->service)
                link->service->disconnectFromHost();
        });
        connect(service, &QTcpSocket::disconnected, this, [this, link] {
            // Whatever is still held back goes first.
            QTimer::singleShot(_delayMs, this, [link] {
                if (link->client)
                    link->client->disconnectFromHost();
            });
        });
        service->connectToHost(QHostAddress::LocalHost, _targetPort);
        // Bytes that came in before readyRead was connected may raise no further signal, so they
        // are fetched here.
        if (client->bytesAvailable())
            service->write(client->readAll());
    }
}

// With a delay of 1500 ms, chunks read at 100 and 400 are due at 1600 and 1900: a call at 1600
// writes the first and restarts the timer for 300.
void DelayingProxy::flush(Link *link) {
    const qint64 now = _clock.elapsed();
    while (!link->toClient.isEmpty() && link->toClient.head().first <= now) {
        const QByteArray bytes = link->toClient.dequeue().second;
        if (link->client)
            link->client->write(bytes);
    }
    if (!link->toClient.isEmpty())
        link->timer.start(int(qMax<qint64>(1, link->toClient.head().first - now)));
}
