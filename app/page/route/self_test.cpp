#include "self_test.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTimer>
#include <cstdio>

QStringList SelfTest::pageUrls() { return {QStringLiteral("qrc:/qt/qml/Tarvo/Main.qml")}; }

QStringList SelfTest::loadAll(QQmlEngine *engine, QQuickItem *view) {
    QStringList errors;
    for (const QString &url : pageUrls()) {
        QQmlComponent component(engine, QUrl(url));
        QObject *object = component.create();
        if (!object) {
            errors << url + QStringLiteral(": ") + component.errorString().trimmed();
            continue;
        }
        if (auto *item = qobject_cast<QQuickItem *>(object))
            item->setParentItem(view);
        delete object;
    }
    return errors;
}

bool SelfTest::start(QQmlEngine *engine, QQuickItem *view) {
    if (!engine || !view)
        return false;
    QTimer::singleShot(0, view, [engine, view] {
        const QStringList errors = loadAll(engine, view);
        for (const QString &e : errors)
            std::fprintf(stderr, "self-test: %s\n", qPrintable(e));
        std::fprintf(stdout, "self-test: %lld of %lld pages loaded\n",
                     static_cast<long long>(pageUrls().size() - errors.size()),
                     static_cast<long long>(pageUrls().size()));
        std::fflush(stdout);
        QCoreApplication::exit(errors.isEmpty() ? 0 : 1);
    });
    return true;
}
