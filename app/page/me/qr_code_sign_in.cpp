/*
 * Runs a sign-in by QR code, from the server's code to the token. start() fetches the code,
 * creates a session and opens its sheet; timer ticks then ask for the code's state until check()
 * gets a final answer or the sheet closes. The flags _checking, _finished and _closed keep checks
 * from overlapping and late answers from acting.
 */
#include "qr_code_sign_in.h"

#include <QPointer>

#include "account_sheet.h"
#include "localization/better_localization.h"
#include "login_page_state.h"
#include "page/setting/api_provider/user_provider.h"
#include "utils/clock.h"
#include "utils/qml_component.h"
#include "utils/ui_bridge.h"

namespace {
// Becomes null by itself when the session is deleted, so current() does not return a dangling
// pointer.
QPointer<QrCodeSignIn> g_current;
}

QrCodeSignIn::QrCodeSignIn(QString payload, QString checkCode, std::function<void()> onSignedIn, QObject *parent)
    : QObject(parent), _payload(std::move(payload)), _checkCode(std::move(checkCode)),
      _onSignedIn(std::move(onSignedIn)), _timer(new ClockTimer(this)) {
    connect(_timer, &ClockTimer::timeout, this, &QrCodeSignIn::onTick);
}

QrCodeSignIn *QrCodeSignIn::current() { return g_current; }

QString QrCodeSignIn::payloadFor(const nlohmann::ordered_json &code) {
    const nlohmann::ordered_json payload{{"type", "login"}, {"data", code}};
    return QString::fromStdString(payload.dump());
}

// "a/b/c" gives "c"; a code without a slash is sent whole.
QString QrCodeSignIn::checkCodeFor(const QString &code) { return code.section(QLatin1Char('/'), -1); }

QCoro::Task<> QrCodeSignIn::start(std::function<void()> onSignedIn) {
    const ApiReply reply = co_await UserProvider::accountQRCodeGenerate();
    // A failed request was shown by the API client.
    if (!reply.ok())
        co_return;
    if (reply.message() != QLatin1String("ok")) {
        AccountSheet::toast(QStringLiteral("二维码生成失败"));
        co_return;
    }
    const nlohmann::ordered_json &code = reply.value("qrcode_code");
    auto *session = new QrCodeSignIn(payloadFor(code), checkCodeFor(AccountSheet::text(code)), std::move(onSignedIn));
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("二维码登录"));
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.Me"), QStringLiteral("QrCodeSheetBody"));
    options.bodyProperties.insert(QStringLiteral("session"), QVariant::fromValue(static_cast<QObject *>(session)));
    QPointer<QrCodeSignIn> guard(session);
    // The session has no parent, so this close handler is what frees it. deleteLater() lets code
    // still running inside the session, such as finish(), return first.
    session->_requestId = AccountSheet::open(options, {}, [guard] {
        if (!guard)
            return;
        guard->_closed = true;
        guard->_timer->stop();
        guard->deleteLater();
    });
    g_current = session;
    session->_timer->start(checkIntervalMs);
}

void QrCodeSignIn::onTick() {
    if (_closed || _finished) {
        _timer->stop();
        return;
    }
    if (_checking)
        return;
    check();
}

QCoro::Task<> QrCodeSignIn::check() {
    _checking = true;
    // The session may be deleted during the wait, so self is tested before any member is read.
    QPointer<QrCodeSignIn> self(this);
    const ApiReply reply = co_await UserProvider::accountQRCodeCheck(_checkCode);
    // The sheet has closed meanwhile: the user ended this sign-in.
    if (!self || _closed || _finished)
        co_return;
    _checking = false;
    // A failed request was shown by the API client; polling goes on.
    if (!reply.ok())
        co_return;
    const QString status = AccountSheet::text(reply.value("status"));
    if (status == QLatin1String("wait"))
        co_return;
    if (status == QLatin1String("expired")) {
        AccountSheet::toast(QStringLiteral("二维码已过期"));
        finish(true);
    } else if (status == QLatin1String("scanned")) {
        // Copied out first because popToHome() closes the sheet, whose handler schedules this
        // session's deletion. finish(false) stops the polling but leaves the closing of the sheet
        // to popToHome().
        const auto onSignedIn = _onSignedIn;
        finish(false);
        LoginPageState::loginWithToken(AccountSheet::text(reply.value("token")));
        // Home: the sheet and the sign-in page close with everything above home.
        UiBridge::instance()->popToHome();
        if (onSignedIn)
            onSignedIn();
    } else {
        AccountSheet::toast(QStringLiteral("网络异常"));
        finish(true);
    }
}

void QrCodeSignIn::finish(bool closeSheet) {
    // Set before the sheet is closed, so that a tick or answer arriving from here on does nothing.
    _finished = true;
    _timer->stop();
    if (closeSheet)
        AccountSheet::close(_requestId);
}
