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

    // Whether the app's QML module holds a component of that name (pieces
    // of other areas that the page shows when they are part of the build).
    Q_INVOKABLE static bool hasComponent(const QString &name);
};
