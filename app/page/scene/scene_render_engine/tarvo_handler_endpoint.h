#pragma once

#include <QObject>
#include <QString>
#include <functional>

// The object a theme page reaches as "tarvo_handler" over the web channel.
// It offers exactly one method and one signal, so a page can do nothing
// through it but make calls and receive their answers:
//   call(id, argsJson)    one call, its arguments as JSON text
//   answer(id, text)      the answer: {"ok": true, "value": ...} or
//                         {"ok": false, "error": "..."}
class TarvoHandlerEndpoint : public QObject {
    Q_OBJECT
public:
    using Receiver = std::function<void(int id, const QString &argsJson)>;

    explicit TarvoHandlerEndpoint(Receiver receiver, QObject *parent = nullptr)
        : QObject(parent), _receiver(std::move(receiver)) {
        // objectName is the one property every object shows on the channel;
        // a page that writes it changes nothing.
        connect(this, &QObject::objectNameChanged, this, [this] {
            if (!objectName().isEmpty())
                setObjectName(QString());
        });
    }

    Q_INVOKABLE void call(int id, const QString &argsJson) {
        if (_receiver)
            _receiver(id, argsJson);
    }

Q_SIGNALS:
    void answer(int id, const QString &text);

private:
    Receiver _receiver;
};
