#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <qcoro/qcorotask.h>

// The alert that asks the user to accept the user agreement and the privacy
// policy ("用户协议及隐私条款"). The answer is stored under the setting
// `acceptAgreement` ("true" or "false") before the dialog closes; the
// caller's callback runs after it has closed. Both documents are pages of
// the public configuration endpoint, opened in the system browser.
class AgreementDialog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static AgreementDialog *instance();
    static AgreementDialog *create(class QQmlEngine *, class QJSEngine *);

    // Shows the dialog and returns at once.
    static void show(std::function<void()> onAgree, std::function<void()> onRefuse);
    // Shows the dialog; completes, once it has closed, with true for "同意"
    // and false for "拒绝" (or a close without an answer).
    static QCoro::Task<bool> ask();

    static QUrl agreementUrl();
    static QUrl privacyUrl();
    // Open the page in the system browser; false when nothing could open it.
    Q_INVOKABLE static bool openAgreement();
    Q_INVOKABLE static bool openPrivacy();

private:
    explicit AgreementDialog(QObject *parent = nullptr) : QObject(parent) {}
};
