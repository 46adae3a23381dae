#include "web_page_probe.h"

#include <QDeadlineTimer>
#include <QJSEngine>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

#include "page/scene/scene_render_engine/scene_render_engine_v2.h"

QVariant WebPageProbe::evaluate(const QString &script, int timeoutMs) {
    if (!_engine->webView())
        return {};
    QObject *view = _engine->webView()->property("view").value<QObject *>();
    QQmlEngine *qml = qmlEngine(_engine->webView());
    if (!view || !qml)
        return {};
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    const QJSValue sink = qml->newQObject(this);
    const QJSValue callback = qml->evaluate(QStringLiteral("(function (sink) { return function (r) { sink.receive(r); }; })"))
                                  .call({sink});
    _done = false;
    _result = {};
    QMetaObject::invokeMethod(view, "runJavaScript", Q_ARG(QString, script), Q_ARG(QJSValue, callback));
    QDeadlineTimer deadline(timeoutMs);
    while (!_done && !deadline.hasExpired())
        QTest::qWait(5);
    return _done ? _result : QVariant();
}

QString WebPageProbe::settle(const QString &call, int timeoutMs) {
    static int counter = 0;
    const QString key = QStringLiteral("__probe%1").arg(++counter);
    evaluate(QStringLiteral(
                 "window.%1 = null; Promise.resolve().then(() => %2).then("
                 "v => { window.%1 = JSON.stringify({ok: true, value: v === undefined ? null : v}); },"
                 "e => { window.%1 = JSON.stringify({ok: false, error: String(e && e.message || e)}); }); true;")
                 .arg(key, call));
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const QVariant value = evaluate(QStringLiteral("window.%1").arg(key));
        if (value.typeId() == QMetaType::QString)
            return value.toString();
        QTest::qWait(10);
    }
    return {};
}
