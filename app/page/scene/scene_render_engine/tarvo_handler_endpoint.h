#pragma once

#include <QElapsedTimer>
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

    // A page may make this many calls in one second. The calls past it are
    // refused at once, without being read, so a page that floods the bridge
    // costs the app nothing but the refusals.
    static constexpr int maxCallsPerSecond = 100;

    Q_INVOKABLE void call(int id, const QString &argsJson) {
        if (!_window.isValid() || _window.elapsed() >= 1000) {
            _window.start();
            _callsInWindow = 0;
        }
        if (++_callsInWindow > maxCallsPerSecond) {
            Q_EMIT answer(id, QStringLiteral(R"({"ok":false,"error":"too many calls: at most %1 a second"})")
                                  .arg(maxCallsPerSecond));
            return;
        }
        if (_receiver)
            _receiver(id, argsJson);
    }

Q_SIGNALS:
    void answer(int id, const QString &text);

private:
    Receiver _receiver;
    QElapsedTimer _window; // the second the calls are counted in
    int _callsInWindow = 0;
};
