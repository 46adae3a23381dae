#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Small questions the focus page's views ask.
class FocusPageHelper : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The URL of the app's component of that name, whichever area's module
    // holds it (pieces of other areas that the page shows when they are part
    // of the build); "" when no module holds one.
    Q_INVOKABLE static QString componentUrl(const QString &name);
};
