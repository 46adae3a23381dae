#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

// One sheet of an account flow, as its view binds to it: the entry of a
// phone number or e-mail address, the six-digit code, or the new password.
// The view reports the user's actions with submit(); the flow decides. A
// step lives as long as its sheet.
class AccountStep : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by UserDialog")
    // "entry", "code" or "password".
    Q_PROPERTY(QString kind READ kind CONSTANT)
    // A phone number (digits only, phone keyboard) or an e-mail address.
    Q_PROPERTY(bool phone READ isPhone CONSTANT)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(QString secondHint READ secondHint CONSTANT)
    // The entry field / the first password field.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // The second password field.
    Q_PROPERTY(QString secondText READ secondText WRITE setSecondText NOTIFY textChanged)
    // Code step: the heading and the line under it.
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString detail READ detail CONSTANT)
    // The entry step's full-width button ("" for none).
    Q_PROPERTY(QString buttonText READ buttonText CONSTANT)
public:
    struct Setup {
        QString kind;
        bool phone = true;
        QString hint;
        QString secondHint;
        QString text;
        QString heading;
        QString detail;
        QString buttonText;
    };
    explicit AccountStep(Setup setup, QObject *parent = nullptr);

    QString kind() const { return _setup.kind; }
    bool isPhone() const { return _setup.phone; }
    QString hint() const { return _setup.hint; }
    QString secondHint() const { return _setup.secondHint; }
    QString text() const { return _text; }
    void setText(const QString &text);
    QString secondText() const { return _secondText; }
    void setSecondText(const QString &text);
    QString heading() const { return _setup.heading; }
    QString detail() const { return _setup.detail; }
    QString buttonText() const { return _setup.buttonText; }
    int requestId() const { return _requestId; }
    void setRequestId(int id) { _requestId = id; }
    // A check of the step is under way.
    bool isBusy() const { return _busy; }
    void setBusy(bool busy) { _busy = busy; }

    // The user confirms the step (button, Enter, the sixth digit with the
    // code as the argument, the title-bar action).
    Q_INVOKABLE void submit(const QString &code = {});
    // "重新发送" under the code.
    Q_INVOKABLE void resend();
    // Closes the step's sheet.
    void close();

    std::function<void(AccountStep *, const QString &code)> onSubmit;
    std::function<void(AccountStep *)> onResend;

Q_SIGNALS:
    void textChanged();

private:
    Setup _setup;
    QString _text;
    QString _secondText;
    int _requestId = 0;
    bool _busy = false;
};

// The account dialogs: the password reset (by SMS or e-mail code) and the
// rebinding of the account's phone number or e-mail address. Each step is a
// bottom sheet; a step closes itself and opens the next one, so one sheet of
// a flow is open at a time. A failed check keeps the step open with a toast.
class UserDialog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static UserDialog *instance();
    static UserDialog *create(class QQmlEngine *, class QJSEngine *);

    // The choice "短信验证" / "邮箱验证".
    Q_INVOKABLE static void showForgotPasswordDialog();
    Q_INVOKABLE static void showForgotPasswordViaPhoneDialog();
    Q_INVOKABLE static void showForgotPasswordViaEmailDialog();
    // The new password, for exactly one of the two tokens.
    static void showChangePasswordDialog(std::optional<QString> emailToken, std::optional<QString> phoneToken);
    Q_INVOKABLE static void showChangePhoneBindDialog();
    Q_INVOKABLE static void showChangeEmailBindDialog();

    // The step of the sheet open last (tests and the view); null when none.
    static AccountStep *lastStep();

private:
    explicit UserDialog(QObject *parent = nullptr) : QObject(parent) {}
};
