#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The typed join code of the join sheet; every letter becomes a capital.
class FocusTogetherJoinState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by FocusTogetherEntry")
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
public:
    using QObject::QObject;
    QString code() const { return _code; }
    void setCode(const QString &code);

Q_SIGNALS:
    void codeChanged();

private:
    QString _code;
};

// The focus home's focus-together card: join a room by its code, create
// one, or read what focus together is. Without a signed-in user, join and
// create open the sign-in page.
class FocusTogetherEntry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE void join();
    Q_INVOKABLE void create();
    Q_INVOKABLE void help();

private:
    static bool requireSignIn();
};
