#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The welcome page's actions ("/welcome"): after its first frame the
// agreement dialog (a refusal closes the page) and, without waiting for the
// answer, the default scenes and focus modes; every way out of the page but
// the refusal stores "true" under showV4WelcomePage.
class WelcomePageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit WelcomePageModel(QObject *parent = nullptr) : QObject(parent) {}

    // The page has drawn its first frame.
    Q_INVOKABLE void firstFrame();
    // "跳过": close the page.
    Q_INVOKABLE void skip();
    // "快速登录": close the page and open the sign-in page.
    Q_INVOKABLE void quickLogin();
    // A sign-in entry of the page has signed somebody in.
    Q_INVOKABLE void loginDone();
};
