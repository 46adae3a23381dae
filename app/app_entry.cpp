// The entry point the host's engine calls once its window is up, and the
// app's start-up: translations, the error hook, the app's services
// (app_services.cpp), Global::init, the window, tray and accent colour, then
// the root page in the theme mode of the setting `darkMode`.
#include <QPointer>
#include <QPromise>
#include <QScopeGuard>
#include <QQuickWindow>
#include <memory>
#include <optional>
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
#include "page/me/cloud_backup_sheet.h"
#include "page/route/app_theme.h"
#include "page/route/route_manager.h"
#include "page/route/self_test.h"
#include "page/schedule/store/box_database_helper.h"
#include "page/setting/pages/box_data_transfer.h"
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
#include <qcoro/qcorofuture.h>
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

// What follows the start-up error page.
enum class AfterError {
    Quit,       // the user quit, or the page could not be shown
    StartAgain, // a damaged file was set aside (and items restored): start again
    StartAndRestoreFromCloud, // the same, then open the cloud backup to restore from it
};

// Carries out a choice for a damaged item store: its files are set aside
// (once per page; their bytes stay as they were), then the items of the
// picked backup file are brought in. "" when start-up can go on; the
// message for the page otherwise. `cancelled` when the user picked no file.
QCoro::Task<QString> recoverItemStore(StartupErrorState::Recovery choice, bool *setAside, bool *cancelled) {
    *cancelled = false;
    QString file;
    if (choice == StartupErrorState::Recovery::BackupFile) {
        file = co_await BoxDataTransfer::pickImportFile();
        if (file.isEmpty()) {
            *cancelled = true;
            co_return QString();
        }
    }
    if (!*setAside) {
        QString error;
        const QString aside = BoxDatabaseHelper::setDamagedStoreAside(&error);
        if (aside.isEmpty())
            co_return i18n(QStringLiteral("无法保留损坏的数据文件：")) + redactSecrets(error);
        qCWarning(lcCore).noquote() << "the damaged item store is kept as" << aside;
        *setAside = true;
    }
    if (choice == StartupErrorState::Recovery::BackupFile) {
        const BoxDataTransfer::Outcome outcome = co_await BoxDataTransfer::importArchive(file);
        if (!outcome.ok()) {
            qCWarning(lcCore).noquote() << "restoring the item store from a backup file failed:" << outcome.error;
            co_return BoxDataTransfer::messageFor(outcome);
        }
    }
    co_return QString();
}

// The start-up error page in place of the app: says what failed, on which
// file and why, and offers what can be done: for a damaged settings file a
// fresh one; for a damaged item store a restore from a backup file or the
// cloud backup, or an empty store (each keeps the damaged file aside). Never
// completes when the user quits (the process ends).
QCoro::Task<AfterError> showStartupError(QPointer<QQmlEngine> engine, QPointer<QQuickItem> view,
                                         StartupFailure failure) {
    if (!engine || !view)
        co_return AfterError::Quit;
    QQmlComponent component(engine, QUrl(QmlComponent::url(QStringLiteral("Tarvo"), QStringLiteral("StartupErrorPage"))));
    const bool signedIn = !Global::instance()->settings()->get(QString::fromLatin1(Settings::tokenKey)).isEmpty();
    auto *state = new StartupErrorState(std::move(failure), nullptr, signedIn);
    QObject *root = component.createWithInitialProperties({{QStringLiteral("errorState"), QVariant::fromValue(state)}});
    auto *page = qobject_cast<QQuickItem *>(root);
    if (!page) {
        qCWarning(lcCore).noquote() << "the start-up error page did not load:" << component.errorString();
        delete root;
        delete state;
        co_return AfterError::Quit;
    }
    state->setParent(page);
    page->setParent(view);
    page->setParentItem(view);
    QMetaObject::invokeMethod(page, "takeFocus");
    QPointer<QQuickItem> guard(page);
    QPointer<StartupErrorState> stateGuard(state);
    AfterError after = AfterError::StartAgain;
    bool storeSetAside = false;
    for (;;) {
        const StartupErrorState::Recovery choice = co_await qCoro(state, &StartupErrorState::recoveryRequested);
        if (!guard)
            co_return AfterError::Quit;
        if (choice == StartupErrorState::Recovery::FreshSettings) {
            QString error;
            if (!DatabaseHelper::setDamagedFileAside(&error).isEmpty())
                break;
            state->setFreshStartError(redactSecrets(error));
            continue;
        }
        state->setBusy(true);
        bool cancelled = false;
        const QString error = co_await recoverItemStore(choice, &storeSetAside, &cancelled);
        if (!guard || !stateGuard)
            co_return AfterError::Quit;
        state->setBusy(false);
        if (cancelled)
            continue;
        if (error.isEmpty()) {
            if (choice == StartupErrorState::Recovery::CloudBackup)
                after = AfterError::StartAndRestoreFromCloud;
            break;
        }
        state->setFreshStartError(error);
    }
    // The request comes from the page's own key or click handler, which is
    // still running: let it return before the page goes.
    page->setVisible(false);
    page->deleteLater();
    co_return after;
}

// Completes once `component` has loaded, failed, or gone with its engine.
QCoro::Task<> loaded(QPointer<QQmlComponent> component) {
    if (!component || !component->isLoading())
        co_return;
    QPromise<void> done;
    done.start();
    const QMetaObject::Connection status = QObject::connect(component, &QQmlComponent::statusChanged, [&done, component] {
        if (!component->isLoading())
            done.finish();
    });
    const QMetaObject::Connection gone = QObject::connect(component, &QObject::destroyed, [&done] { done.finish(); });
    co_await done.future();
    QObject::disconnect(status);
    QObject::disconnect(gone);
}

// The files of the root page's first frame, loaded on the QML engine's
// loader thread while start-up goes on here: Main.qml, the home page and
// the home page that opens first. Made synchronously, each would hold this
// thread until its files were read (the root page's own some 35 ms, the
// home page's some 25 ms more); loaded ahead, the translations, the fonts,
// the settings read and the window's first frame run meanwhile.
//
// The Qt Quick modules they import come first, and synchronously: their
// plug-ins are set up on this thread, and the loader thread would wait for
// it at each one while it is busy. The components stay until the root page
// is made, so that its files stay in the engine's type cache; they go with
// the engine should it end first.
class FirstFrameFiles {
public:
    explicit FirstFrameFiles(QQmlEngine *engine) : _engine(engine) {
        QQmlComponent modules(engine);
        modules.setData("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Controls.Material\n"
                        "import QtQuick.Controls.Material.impl\nimport QtQuick.Layouts\nQtObject {}\n",
                        QUrl());
        _root = load(QStringLiteral("qrc:/qt/qml/Tarvo/Main.qml"));
        load(RouteManager::pageUrl(QStringLiteral("/")));
    }
    ~FirstFrameFiles() {
        for (const QPointer<QQmlComponent> &file : std::as_const(_files))
            delete file.data();
    }

    // The file of a home page (as MyHomePage.qml names them), once.
    void addHomePage(const QString &page) {
        static const QHash<QString, QString> files = {{QStringLiteral("scene"), QStringLiteral("ScenePage")},
                                                      {QStringLiteral("schedule"), QStringLiteral("SchedulePage")},
                                                      {QStringLiteral("statistic"), QStringLiteral("StatisticPage")},
                                                      {QStringLiteral("me"), QStringLiteral("MePage")}};
        const QString name = files.value(page);
        if (!name.isEmpty() && !_pages.contains(name)) {
            _pages << name;
            load(QmlComponent::url(QStringLiteral("Tarvo.Home"), name));
        }
    }

    // Main.qml's component once every file has loaded (or failed to), so
    // that none of them is still on its way when the root page is made;
    // null when the engine ended meanwhile. The caller takes it over.
    QCoro::Task<QQmlComponent *> takeRoot() {
        for (const QPointer<QQmlComponent> &file : QList<QPointer<QQmlComponent>>(_files))
            co_await loaded(file);
        QPointer<QQmlComponent> root = _root;
        _files.removeAll(root);
        _root = nullptr;
        co_return root.data();
    }

private:
    QQmlComponent *load(const QString &url) {
        if (!_engine || url.isEmpty())
            return nullptr;
        auto *component = new QQmlComponent(_engine, _engine);
        component->loadUrl(QUrl(url), QQmlComponent::Asynchronous);
        _files << component;
        return component;
    }

    QPointer<QQmlEngine> _engine;
    QPointer<QQmlComponent> _root;
    QList<QPointer<QQmlComponent>> _files;
    QStringList _pages;
};

QCoro::Task<> runApp(QPointer<QQmlEngine> engine, QPointer<QQuickItem> view) {
    FirstFrameGate::instance()->close();
    try {
        std::optional<FirstFrameFiles> files;
        if (engine)
            files.emplace(engine);
        co_await BetterLocalizationExtension::load();
        GlobalErrorHook::install();
        AppServices::install();
        Global *global = Global::instance();
        // The home page that opens first: the default one, or another once
        // the settings are read.
        if (files)
            files->addHomePage(global->page());
        const QMetaObject::Connection pageWatch = QObject::connect(global, &Global::pageChanged, global, [&files, global] {
            if (files)
                files->addHomePage(global->page());
        });
        const auto unwatch = qScopeGuard([pageWatch] { QObject::disconnect(pageWatch); });
        bool facesLoaded = false;
        for (;;) {
            QCoro::Task<bool> init = global->init();
            // While the settings are read on their worker: the app's font
            // families, and the faces the home page shows first, before the
            // root page lays out text.
            if (!facesLoaded) {
                AppTheme::installFonts();
                co_await AppTheme::loadFirstFaces();
                facesLoaded = true;
            }
            const bool started = co_await std::move(init);
            if (started)
                break;
            const AfterError after = co_await showStartupError(engine, view, global->startupFailure());
            if (after == AfterError::Quit)
                co_return;
            // The cloud backup sheet, once the home page is up: its
            // "恢复数据" brings the items back into the empty store.
            if (after == AfterError::StartAndRestoreFromCloud)
                FirstFrameGate::instance()->runAfterFirstFrame([] { CloudBackupSheetState::open(); });
        }
        co_await initWindow();
        // Not awaited: the tray comes up while the app root starts.
        initSystemTray();
        initDynamicColorUpdater();
        global->setThemeMode(Global::themeModeFromSetting(global->settings()->get(QStringLiteral("darkMode"))));
        const std::unique_ptr<QQmlComponent> rootComponent(files ? co_await files->takeRoot() : nullptr);
        if (!engine || !view || !rootComponent) {
            FirstFrameGate::instance()->open();
            co_return;
        }
        if (!createItem(engine, view, *rootComponent))
            throw std::runtime_error(redactSecrets(rootComponent->errorString()).toStdString());
        files.reset();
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
    AppTheme::setBodyFontAsDefault();

    if (AppHost::arguments().contains(QStringLiteral("--self-test")))
        return SelfTest::start(launch->engine, launch->view) ? 0 : 1;

    // Runs on the event loop; the root page appears when start-up is done.
    runApp(launch->engine, launch->view);
    return 0;
}
