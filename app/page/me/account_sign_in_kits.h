#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

// The providers' own sign-in kits for Apple and QQ accounts. Neither
// provider offers one for this desktop: the Apple kit reports that it is
// not supported, and the QQ kit finds no QQ app and answers every login as
// cancelled. The sign-in operations still run through them in full, so a
// kit that can sign in drops in here.

// Asks for an Apple ID credential with the scopes e-mail and full name;
// completes with its identity token, or with nothing when the request
// failed, was cancelled or is not supported.
using AppleCredentialRequest = std::function<QCoro::Task<std::optional<QString>>()>;

// One answer of the QQ kit.
struct QQResponse {
    bool isLogin = false;               // a login answer (others are ignored)
    std::optional<QString> accessToken; // none when the user cancelled
};

Q_DECLARE_METATYPE(QQResponse)

class QQSignInKit : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Marks the privacy permission as granted.
    virtual QCoro::Task<> setPermissionGranted(bool granted);
    virtual QCoro::Task<> registerApp(QString appId);
    // Completes when the kit has taken the request; the answer comes as a
    // response.
    virtual QCoro::Task<> login(QStringList scopes);

Q_SIGNALS:
    void response(const QQResponse &response);
};

class AccountSignInKits {
public:
    static AppleCredentialRequest apple();
    static void setApple(AppleCredentialRequest request); // empty: this desktop's
    static QQSignInKit *qq();
    static void setQQ(QQSignInKit *kit); // not owned; nullptr: this desktop's

    static constexpr const char *qqAppId = "357913579";
};
