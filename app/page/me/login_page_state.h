#pragma once

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <qcoro/qcorotask.h>

#include "page/setting/api_provider/api_reply.h"

// The four contents of the sign-in page's form area. The last one is named
// register_ because "register" is a keyword of the language.
enum class LoginPageLayout { phoneLogin, verificationCode, passwordLogin, register_ };

// The state of the sign-in page (route "/me/login"): which form shows, the
// agreement tick box, the phone token of a verified SMS code and the texts of
// the five fields, with every operation of the form. The page view binds to
// it; nothing here is stored.
//
// Every sign-in ends in loginWithToken(), which stores the token and hands it
// to the account manager. A reply that comes after the page has gone still
// shows its message and, on success, still signs in.
//
// The sign-in entries for other accounts (QR code, Google, Apple, QQ) are
// static: they run from any screen.
class LoginPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "phoneLogin", "verificationCode", "passwordLogin" or "register".
    Q_PROPERTY(QString layout READ layoutName NOTIFY layoutChanged)
    Q_PROPERTY(bool agreementChecked READ agreementChecked WRITE setAgreementChecked NOTIFY agreementCheckedChanged)
    Q_PROPERTY(QString phoneToken READ phoneToken NOTIFY phoneTokenChanged)
    Q_PROPERTY(QString phoneText MEMBER _phoneText NOTIFY textsChanged)
    Q_PROPERTY(QString accountText MEMBER _accountText NOTIFY textsChanged)
    Q_PROPERTY(QString passwordText MEMBER _passwordText NOTIFY textsChanged)
    Q_PROPERTY(QString usernameText MEMBER _usernameText NOTIFY textsChanged)
    Q_PROPERTY(QString registerPasswordText MEMBER _registerPasswordText NOTIFY textsChanged)
    // The app speaks Simplified Chinese: SMS sign-in first, QR entry shown.
    Q_PROPERTY(bool simplifiedChinese READ isSimplifiedChinese NOTIFY languageChanged)
    // The entries of the account row, in order, only those shown:
    // {"key", "name" (translated), "icon", "color" ("" for none)}.
    Q_PROPERTY(QVariantList thirdPartyEntries READ thirdPartyEntries NOTIFY languageChanged)
    // The picture at the top of the page.
    Q_PROPERTY(QUrl headImage READ headImage CONSTANT)
public:
    explicit LoginPageState(QObject *parent = nullptr);

    LoginPageLayout layout() const { return _layout; }
    QString layoutName() const;
    void setLayout(LoginPageLayout layout);
    bool agreementChecked() const { return _agreementChecked; }
    void setAgreementChecked(bool checked);
    QString phoneToken() const { return _phoneToken; }
    void setTexts(const QString &phone, const QString &account, const QString &password, const QString &username,
                  const QString &registerPassword);
    QString phoneText() const { return _phoneText; }

    static bool isSimplifiedChinese();
    static QUrl headImage();

    // Stores the token and signs it in with the account manager.
    static void loginWithToken(const QString &token);
    // Does nothing (the page has nothing to reload).
    Q_INVOKABLE void refresh() {}

    // The form operations. Each completes when its requests are answered.
    QCoro::Task<bool> checkAcceptUserAgreement();
    QCoro::Task<> getVerificationCode(QString phone);
    QCoro::Task<> loginWithVerificationCode(QString phone, QString code);
    QCoro::Task<> loginWithPhoneToken(QString token);
    QCoro::Task<> registerAccount(QString password, QString username);
    QCoro::Task<> loginWithPassword(QString password, QString account);

    // What the view calls.
    // "获取验证码": the hint about older e-mail accounts first.
    Q_INVOKABLE void requestCodeWithHint();
    // Enter in the phone field: the code at once.
    Q_INVOKABLE void submitPhone();
    Q_INVOKABLE void submitCode(const QString &code);
    Q_INVOKABLE void submitPassword();
    Q_INVOKABLE void submitRegister();
    Q_INVOKABLE void showPasswordLogin() { setLayout(LoginPageLayout::passwordLogin); }
    Q_INVOKABLE void showPhoneLogin() { setLayout(LoginPageLayout::phoneLogin); }
    // "重新发送": the code again for the same number (the server keeps its
    // one-minute spacing).
    Q_INVOKABLE void resendCode();
    // The help sheet with "忘记密码".
    Q_INVOKABLE void meetProblem();
    Q_INVOKABLE void openLanguageDialog();
    // "扫码登录": the QR sheet without the agreement prompt.
    Q_INVOKABLE void startQrCodeSignIn();
    // A tap on an account entry: the agreement dialog, then the entry's
    // sign-in; `onLoginDone` runs once that sign-in has signed somebody in.
    Q_INVOKABLE static void tapThirdPartyEntry(const QString &key, const QJSValue &onLoginDone = {});
    static void tapThirdPartyEntry(const QString &key, std::function<void()> onLoginDone);

    // The account entries, every one of them with its "available" flag.
    static QVariantList allThirdPartyEntries();
    static QVariantList thirdPartyEntries();

    // Sign-in with other accounts. Each completes when its first stage is
    // done (the QR sheet is up, the Google browser step has answered, ...);
    // `onSignedIn` runs once the sign-in itself succeeded.
    static QCoro::Task<> signInWithQRCode(std::function<void()> onSignedIn = {});
    static QCoro::Task<> signInWithGoogle(std::function<void()> onSignedIn = {});
    static QCoro::Task<> signInWithApple(std::function<void()> onSignedIn = {});
    static QCoro::Task<> signInWithQQ(std::function<void()> onSignedIn = {});
    // The reply of an account sign-in ("/account/.../login"): signs in and
    // goes home on code 200, else toasts "登录失败" with code and message.
    static void handleAccountLoginReply(const ApiReply &reply, const std::function<void()> &onSignedIn);

Q_SIGNALS:
    void layoutChanged();
    void agreementCheckedChanged();
    void phoneTokenChanged();
    void textsChanged();
    void languageChanged();

private:
    LoginPageLayout _layout = LoginPageLayout::phoneLogin;
    bool _agreementChecked = false;
    QString _phoneToken;
    QString _phoneText;
    QString _accountText;
    QString _passwordText;
    QString _usernameText;
    QString _registerPasswordText;
};
