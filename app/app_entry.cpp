// The entry point the host's engine calls once its window is up, and the
// app's start-up: translations, the error hook, the app's services
// (app_services.cpp), Global::init, the window, tray and accent colour, then
// the root page in the theme mode of the setting `darkMode`.
#include <QPointer>
#include <QQuickWindow>
#include <memory>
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
#include "page/route/app_theme.h"
#include "page/route/self_test.h"
#include "utils/desktop/dynamic_color.h"
#include "utils/desktop/init_window.h"
#include "utils/desktop/system_tray.h"
#include "utils/first_frame_gate.h"
#include "utils/qml_component.h"
#include "utils/redaction.h"
#include "utils/database_helper.h"
#include "utils/settings.h"
#include "startup_error_state.h"
#include "startup_trace.h"
#include <qcoro/qcorosignal.h>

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

// The start-up error page in place of the app: says what failed, on which
// file and why. Completes with true when the user chose to start again with
// a fresh settings file (the damaged one was moved aside); never completes
// when the user quits (the process ends).
QCoro::Task<bool> showStartupError(QPointer<QQmlEngine> engine, QPointer<QQuickItem> view, StartupFailure failure) {
    if (!engine || !view)
        co_return false;
    QQmlComponent component(engine, QUrl(QmlComponent::url(QStringLiteral("Tarvo"), QStringLiteral("StartupErrorPage"))));
    auto *state = new StartupErrorState(std::move(failure));
    QObject *root = component.createWithInitialProperties({{QStringLiteral("errorState"), QVariant::fromValue(state)}});
    auto *page = qobject_cast<QQuickItem *>(root);
    if (!page) {
        qCWarning(lcCore).noquote() << "the start-up error page did not load:" << component.errorString();
        delete root;
        delete state;
        co_return false;
    }
    state->setParent(page);
    page->setParent(view);
    page->setParentItem(view);
    QMetaObject::invokeMethod(page, "takeFocus");
    QPointer<QQuickItem> guard(page);
    for (;;) {
        co_await qCoro(state, &StartupErrorState::freshStartRequested);
        if (!guard)
            co_return false;
        QString error;
        if (!DatabaseHelper::setDamagedFileAside(&error).isEmpty())
            break;
        state->setFreshStartError(redactSecrets(error));
    }
    // The request comes from the page's own key or click handler, which is
    // still running: let it return before the page goes.
    page->setVisible(false);
    page->deleteLater();
    co_return true;
}

QCoro::Task<> runApp(QPointer<QQmlEngine> engine, QPointer<QQuickItem> view) {
    FirstFrameGate::instance()->close();
    try {
        co_await BetterLocalizationExtension::load();
        GlobalErrorHook::install();
        AppServices::install();
        Global *global = Global::instance();
        // The root page's files load while the settings are read on their
        // worker (the component is only made after the read). It goes with
        // the engine should the engine end while start-up waits.
        QPointer<QQmlComponent> component;
        for (;;) {
            QCoro::Task<bool> init = global->init();
            if (!component && engine)
                component = new QQmlComponent(engine, QUrl(QStringLiteral("qrc:/qt/qml/Tarvo/Main.qml")), engine);
            const bool started = co_await std::move(init);
            if (started)
                break;
            const bool again = co_await showStartupError(engine, view, global->startupFailure());
            if (!again)
                co_return;
        }
        co_await initWindow();
        // Not awaited: the tray comes up while the app root starts.
        initSystemTray();
        initDynamicColorUpdater();
        global->setThemeMode(Global::themeModeFromSetting(global->settings()->get(QStringLiteral("darkMode"))));
        if (!engine || !view || !component) {
            FirstFrameGate::instance()->open();
            co_return;
        }
        // The app's font families before the root page lays out text, so that
        // none of it is laid out against the families as they were before
        // (after the settings read, which it would otherwise hold up).
        AppTheme::installFonts();
        const std::unique_ptr<QQmlComponent> rootComponent(component.data());
        if (!createItem(engine, view, *rootComponent))
            throw std::runtime_error(redactSecrets(rootComponent->errorString()).toStdString());
        if (qEnvironmentVariableIsSet("TARVO_TRACE_STARTUP") && view->window())
            traceNextFrame(view->window(), [] { return QByteArray("root page first frame"); });
        // What waits for the first frame (the network work of start-up)
        // starts right after it.
        FirstFrameGate::instance()->openOnFirstFrame(view->window());
    } catch (const std::exception &e) {
        // Start-up work queued for the first frame still runs.
        FirstFrameGate::instance()->open();
        GlobalErrorHook::reportException(e, QStringLiteral("start-up"));
        StartupFailure failure;
        failure.step = i18n(QStringLiteral("启动时发生错误"));
        failure.reason = redactSecrets(QString::fromUtf8(e.what()));
        showStartupError(engine, view, std::move(failure));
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
