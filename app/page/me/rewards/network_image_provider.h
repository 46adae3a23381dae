#pragma once

#include <QObject>
#include <QQuickAsyncImageProvider>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Pictures from the configuration endpoint through one network client with
// a disk cache in the app's cache folder ("image://tarvonet/..."):
//   item/<id>         the picture of an item kind, or the fallback picture
//                     (item 0's asset) when it cannot be loaded;
//   url/<encoded URL> any picture of the endpoint (theme previews); an
//                     empty image when it cannot be loaded.
// A failed load therefore never shows as an error. QML reaches it through
// the singleton NetworkImages, which adds the provider to its engine.
class NetworkImageProvider : public QQuickAsyncImageProvider {
public:
    static constexpr const char *providerId = "tarvonet";
    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;
};

class NetworkImages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static NetworkImages *create(QQmlEngine *engine, QJSEngine *);
    // Adds the provider to `engine` unless it has one.
    static void install(QQmlEngine *engine);

    Q_INVOKABLE static QUrl itemSource(int itemId);
    Q_INVOKABLE static QUrl urlSource(const QString &url);

private:
    explicit NetworkImages(QObject *parent = nullptr) : QObject(parent) {}
};
