#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// A TCP relay on 127.0.0.1 in front of a service: what the client sends goes
// on at once, what the service answers reaches the client only `delayMs`
// later (in order). It stands for a slow link from the sync service to the
// app while the app's own changes reach the service quickly.
class DelayingProxy : public QObject {
    Q_OBJECT
public:
    DelayingProxy(quint16 targetPort, int delayMs, QObject *parent = nullptr);
    ~DelayingProxy() override;
    bool start();
    quint16 port() const { return _server.serverPort(); }

private:
    struct Link {
        QPointer<QTcpSocket> client;
        QPointer<QTcpSocket> service;
        QQueue<QPair<qint64, QByteArray>> toClient; // (due time, bytes)
        QTimer timer;
    };
    void accept();
    void flush(Link *link);

    QTcpServer _server;
    quint16 _targetPort;
    int _delayMs;
    QElapsedTimer _clock;
    QList<Link *> _links;
};
