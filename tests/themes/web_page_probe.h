#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class SceneRenderEngineV2;

// Runs a script in the engine's theme page and waits for its result (the
// value of the script's last expression; promises are not awaited).
class WebPageProbe : public QObject {
    Q_OBJECT
public:
    explicit WebPageProbe(SceneRenderEngineV2 *engine) : _engine(engine) {}

    // The result, or an invalid QVariant when none arrived within timeoutMs.
    QVariant evaluate(const QString &script, int timeoutMs = 10000);
    // Starts `call` (a JS expression giving a promise) and waits until it
    // settles; the result as {"ok": bool, "value" | "error"} JSON text.
    QString settle(const QString &call, int timeoutMs = 10000);

    Q_INVOKABLE void receive(const QVariant &value) {
        _result = value;
        _done = true;
    }

private:
    SceneRenderEngineV2 *_engine;
    QVariant _result;
    bool _done = false;
};
