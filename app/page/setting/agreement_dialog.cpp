/*
 * Builds the agreement alert on UiBridge and offers it in two forms: show() takes callbacks, ask()
 * is a coroutine. Both create a shared Answer and pass it to openAlert(), whose event handler
 * fills it in when a button is pressed and then closes the request. Each form reads the Answer
 * after the close has been reported, so the choice is settled by then. The two document pages are
 * resolved against the configuration base and opened through the registered launcher plugin.
 */
#include "agreement_dialog.h"

#include <QJSEngine>
#include <memory>
#include <optional>

#include "global.h"
#include "localization/better_localization.h"
#include "page/setting/api_provider/api_endpoints.h"
#include "page/setting/setting_log.h"
#include "plugin_registry.h"
#include "url_launcher_service.h"
#include "utils/qml_component.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"

namespace {
struct Answer {
    int requestId = 0;
    // Empty until a button is pressed, which keeps a close without a choice distinct from a
    // refusal.
    std::optional<bool> agreed;
};

// Opens the alert; `answer` learns the choice, `onClosed` runs once it has gone.
int openAlert(const std::shared_ptr<Answer> &answer, std::function<void()> onClosed) {
    const QVariantList actions{
        QVariantMap{{QStringLiteral("text"), i18n(QStringLiteral("拒绝"))}, {QStringLiteral("isHighlight"), false}},
        QVariantMap{{QStringLiteral("text"), i18n(QStringLiteral("同意"))}, {QStringLiteral("isHighlight"), true}},
    };
    UiBridge::Handlers handlers;
    handlers.onEvent = [answer](const QString &event, int index, const QVariant &) {
        // The index follows the order of `actions`: 0 refuses, 1 agrees. The first choice stands;
        // a further press while the dialog is closing is ignored.
        if (event != QLatin1String("action") || (index != 0 && index != 1) || answer->agreed)
            return;
        const bool agreed = index == 1;
        answer->agreed = agreed;
        Global::instance()->settings()->setValue(QStringLiteral("acceptAgreement"),
                                                 agreed ? QStringLiteral("true") : QStringLiteral("false"));
        UiBridge::instance()->closeRequest(answer->requestId);
    };
    handlers.onClosed = [onClosed = std::move(onClosed)](const QVariant &) {
        if (onClosed)
            onClosed();
    };
    // The id exists only after the handlers are registered, so the event handler reads it through
    // the shared Answer. It must be set before the alert is shown, or a press would close request
    // 0.
    answer->requestId = UiBridge::registerRequest(std::move(handlers));
    UiBridge::instance()->showAlertDialog(answer->requestId, actions, QString(),
                                          i18n(QStringLiteral("用户协议及隐私条款")),
                                          QVariantMap{{QStringLiteral("contentWidget"),
                                                       QmlComponent::url(QStringLiteral("Tarvo.Setting"),
                                                                         QStringLiteral("AgreementDialogContent"))}});
    return answer->requestId;
}

bool openInBrowser(const QUrl &url) {
    auto *launcher = PluginRegistry::instance()->find<UrlLauncherService>();
    if (!launcher) {
        qCWarning(lcSetting, "agreement: no URL launcher to open the page with");
        return false;
    }
    return launcher->openUrl(url);
}
} // namespace

AgreementDialog *AgreementDialog::instance() {
    static AgreementDialog *dialog = new AgreementDialog();
    return dialog;
}

AgreementDialog *AgreementDialog::create(QQmlEngine *, QJSEngine *) {
    AgreementDialog *dialog = instance();
    // The engine would otherwise be free to delete the object, while instance() keeps returning
    // the same pointer and show() uses it as the context of its queued call.
    QJSEngine::setObjectOwnership(dialog, QJSEngine::CppOwnership);
    return dialog;
}

void AgreementDialog::show(std::function<void()> onAgree, std::function<void()> onRefuse) {
    auto answer = std::make_shared<Answer>();
    openAlert(answer, [answer, onAgree = std::move(onAgree), onRefuse = std::move(onRefuse)] {
        // After the dialog has gone, from the event loop.
        QMetaObject::invokeMethod(
            instance(),
            [answer, onAgree, onRefuse] {
                // An empty optional equals neither true nor false, so a close without a choice
                // runs neither callback.
                if (answer->agreed == true && onAgree)
                    onAgree();
                else if (answer->agreed == false && onRefuse)
                    onRefuse();
            },
            Qt::QueuedConnection);
    });
}

QCoro::Task<bool> AgreementDialog::ask() {
    auto answer = std::make_shared<Answer>();
    const int id = openAlert(answer, {});
    // The id was taken from openAlert() beforehand, and this frame holds its own share of the
    // Answer while it waits.
    co_await UiBridge::closed(id);
    co_return answer->agreed.value_or(false);
}

QUrl AgreementDialog::agreementUrl() {
    // The trailing slash of the base matters: resolving against a path of "/a/" gives
    // "/a/agreement/tarvo/agreement.html", while "/a" would lose its "a".
    return ApiEndpoints::configBase().resolved(QUrl(QStringLiteral("agreement/tarvo/agreement.html")));
}

QUrl AgreementDialog::privacyUrl() {
    return ApiEndpoints::configBase().resolved(QUrl(QStringLiteral("agreement/tarvo/privacy.html")));
}

bool AgreementDialog::openAgreement() { return openInBrowser(agreementUrl()); }

bool AgreementDialog::openPrivacy() { return openInBrowser(privacyUrl()); }
