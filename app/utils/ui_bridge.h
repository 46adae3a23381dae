#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The way code that belongs to no screen reaches the user: toasts now;
// dialogs, menus and pushes as the UI toolkit adds them. C++ calls the
// process instance; the app root's QML listens to its signals and shows the
// real thing. Tests install a recording subclass.
class UiBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static UiBridge *instance();
    // Installs `bridge` (not owned); nullptr restores the default one.
    static void setInstance(UiBridge *bridge);
    static UiBridge *create(class QQmlEngine *, class QJSEngine *);

    explicit UiBridge(QObject *parent = nullptr);

    // A toast of durationMs (2000 normal, 500 short).
    virtual void toast(const QString &text, int durationMs = 2000);

Q_SIGNALS:
    void toastRequested(const QString &text, int durationMs);
};
