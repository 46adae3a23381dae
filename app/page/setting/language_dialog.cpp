/*
 * Drives the language picker from opening to the switch of language. show() creates the state,
 * hands it to the QML body and routes the sheet's button event to confirm(). Until then select()
 * changes only the pending tag held here, so dismissing the sheet leaves the settings as they
 * were.
 */
#include "language_dialog.h"

#include "global.h"
#include "localization/better_i18n.h"
#include "localization/better_localization.h"
#include "page/me/account_sheet.h"
#include "utils/qml_component.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"

LanguageDialogState::LanguageDialogState(bool needBackToHome, QObject *parent)
    : QObject(parent), _needBackToHome(needBackToHome),
      _selection(BetterLocalizationExtension::currentLocaleTag()) {}

QVariantList LanguageDialogState::languages() {
    QVariantList out;
    for (const auto &entry : BetterI18N::supportLanguages())
        out << QVariantMap{{QStringLiteral("nativeName"), entry.second.nativeName},
                           {QStringLiteral("englishName"), entry.second.englishName},
                           {QStringLiteral("tag"), entry.second.tag}};
    return out;
}

LanguageDialogState *LanguageDialogState::show(bool needBackToHome) {
    // The state has no parent; the last callback given to open() frees it, so a caller must not
    // keep the returned pointer beyond the life of the sheet.
    auto *state = new LanguageDialogState(needBackToHome);
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("选择语言"));
    options.right2Text = i18n(QStringLiteral("完成"));
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.Setting"), QStringLiteral("LanguageDialogBody"));
    options.bodyProperties.insert(QStringLiteral("dialogState"), QVariant::fromValue(static_cast<QObject *>(state)));
    state->_requestId = AccountSheet::open(
        options,
        [state](const QString &event, int, const QVariant &) {
            if (event == QLatin1String("right2"))
                state->confirm();
        },
        [state] { state->deleteLater(); });
    return state;
}

void LanguageDialogState::select(const QString &tag) {
    // Tapping the selected row again emits nothing, so bindings on `selection` are not evaluated
    // without need.
    if (_selection == tag)
        return;
    _selection = tag;
    Q_EMIT selectionChanged();
}

void LanguageDialogState::confirm() {
    Settings *settings = Global::instance()->settings();
    // The new language is in force (and the visible pages retranslated) from here on.
    settings->setValue(QStringLiteral("locale"), _selection);
    // popToHome() needs no id, while the other branch closes just this sheet through the id that
    // show() stored.
    if (_needBackToHome)
        UiBridge::instance()->popToHome();
    else
        UiBridge::instance()->closeRequest(_requestId);
    // Both texts become empty JSON objects after the locale is written and before
    // initOnlineConfig() runs, so nothing kept for the former language is in the settings when
    // that call starts.
    settings->setValue(QStringLiteral("onlineConfigVersion"), QStringLiteral("{}"));
    settings->setValue(QStringLiteral("onlineConfigs"), QStringLiteral("{}"));
    Global::initOnlineConfig();
    AccountSheet::toast(QStringLiteral("建议重新启动Tarvo以应用修改"));
}
