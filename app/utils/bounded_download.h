#pragma once

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

class QNetworkReply;

// Reading a network reply that comes from outside with a size limit: the
// reply is aborted as soon as it announces (Content-Length) or sends more
// than the limit, so an endless or huge answer costs no more than the limit.
class BoundedDownload {
public:
    struct Body {
        QByteArray data;
        bool tooLarge = false;
    };
    // Waits until the reply ends and gives its body, empty and tooLarge when
    // it passed maxBytes. The caller keeps owning the reply.
    static QCoro::Task<Body> readAll(QNetworkReply *reply, qint64 maxBytes);

    // Streams the body into `path` as it arrives; the file appears only when
    // the whole body arrived without error and within maxBytes (a partial
    // or oversized download leaves nothing behind). False with `error` set
    // otherwise.
    static QCoro::Task<bool> saveTo(QNetworkReply *reply, QString path, qint64 maxBytes, QString *error = nullptr);
};
