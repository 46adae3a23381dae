// The entry point the host's engine calls once its window is up, and the
// app's start-up: translations, the error hook, the app's services
// (app_services.cpp), Global::init, the window, tray and accent colour, then
// the root page in the theme mode of the setting `darkMode`.
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>

#include "app_export.h"
#include "app_host.h"
#include "app_services.h"
#include "core_log.h"
#include "engine_entry.h"
#include "global.h"
#include "global_error_hook.h"
#include "localization/better_localization.h"
#include "page/route/self_test.h"
#include "utils/desktop/dynamic_color.h"
#include "utils/desktop/init_window.h"
#include "utils/desktop/system_tray.h"
#include "utils/qml_component.h"
#include "utils/redaction.h"
#include "utils/settings.h"

namespace {

QQuickItem *createItem(QQmlEngine *engine, QQuickItem *view, QQmlComponent &component) {
    QObject *root = component.create();
    auto *item = qobject_cast<QQuickItem *>(root);
    if (!item) {
        qCWarning(lcCore).noquote() << component.errorString();
        delete root;
        return nullptr;
    }
    item->setParent(view);
    item->setParentItem(view);
    return item;
}

// A plain page that says why the app could not start, instead of a window
// that never fills.
void showStartupError(QQmlEngine *engine, QQuickItem *view, const QString &message) {
    QQmlComponent component(engine);
    component.setData(R"(
import QtQuick
Rectangle {
    property string title
    property string message
    anchors.fill: parent
    color: "#f7f7f9"
    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 64, 560)
        spacing: 12
        Text { width: parent.width; text: title; font.pixelSize: 22; font.bold: true; wrapMode: Text.Wrap }
        Text { width: parent.width; text: message; font.pixelSize: 14; wrapMode: Text.Wrap; textFormat: Text.PlainText }
    }
})",
                      QUrl(QStringLiteral("qrc:/qt/qml/Tarvo/StartupError.qml")));
    if (QQuickItem *item = createItem(engine, view, component)) {
        item->setProperty("title", i18n(QStringLiteral("Tarvo 无法启动")));
        item->setProperty("message", redactSecrets(message));
    }
}

QCoro::Task<> runApp(QPointer<QQmlEngine> engine, QPointer<QQuickItem> view) {
    try {
        co_await BetterLocalizationExtension::load();
        GlobalErrorHook::install();
        AppServices::install();
        Global *global = Global::instance();
        const bool started = co_await global->init();
        if (!started) {
            if (engine && view)
                showStartupError(engine, view, global->startupError());
            co_return;
        }
        co_await initWindow();
        // Not awaited: the tray comes up while the app root starts.
        initSystemTray();
        initDynamicColorUpdater();
        global->setThemeMode(Global::themeModeFromSetting(global->settings()->get(QStringLiteral("darkMode"))));
        if (!engine || !view)
            co_return;
        QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/Tarvo/Main.qml")));
        createItem(engine, view, component);
    } catch (const std::exception &e) {
        GlobalErrorHook::reportException(e, QStringLiteral("start-up"));
    }
}

} // namespace

extern "C" TARVO_APP_EXPORT int tarvo_app_main(TarvoAppLaunch *launch) {
    if (!launch || launch->version != 1 || !launch->engine || !launch->view)
        return 1;
    AppHost::set(*launch);
    QmlComponent::addImportPath(launch->engine);
    QQuickStyle::setStyle(QStringLiteral("Material"));

    if (AppHost::arguments().contains(QStringLiteral("--self-test")))
        return SelfTest::start(launch->engine, launch->view) ? 0 : 1;

    // Runs on the event loop; the root page appears when start-up is done.
    runApp(launch->engine, launch->view);
    return 0;
}
