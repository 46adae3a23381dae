#include "app_services.h"

#include <QDir>

#include "core_log.h"
#include "global.h"
#include "global_error_hook.h"
#include "page/box/box_dialog/box_dialog.h"
#include "page/box/box_dialog/box_reference_links.h"
#include "page/box/editors/box_item_editors.h"
#include "page/box/editors/todo_save_service.h"
#include "page/home/app_link_handler.h"
#include "page/home/home_page_switch.h"
#include "page/me/account_manager.h"
#include "page/me/backpack_manager.h"
#include "page/route/mouse_drag_scroll_guard.h"
#include "page/scene/focus/focus_rewards.h"
#include "page/scene/focus/my_audio_handler.h"
#include "page/route/app_theme.h"
#include "page/scene/scene_page/focus_mode_dialog.h"
#include "page/scene/scene_page/focus_theme_chooser.h"
#include "page/scene/scene_render_engine/focus_theme_installer.h"
#include "page/schedule/store/box_database_helper.h"
#include "page/schedule/store/box_reminder_pusher.h"
#include "page/schedule/store/object_store.h"
#include "page/setting/api_provider/api_box_reminder_pusher.h"
#include "page/setting/pages/box_data_transfer.h"
#include "page/setting/api_provider/app_provider.h"
#include "page/setting/api_provider/http_api.h"
#include "page/setting/task_manager.h"
#include "page/vorrin/vorrin_store_page_state.h"
#include "utils/desktop/desktop_integration.h"
#include "utils/desktop/desktop_notifications.h"
#include "utils/file_picker.h"
#include "utils/first_frame_gate.h"
#include "utils/online_config.h"
#include "utils/work_pool.h"

namespace {

// The account, task and backpack side of a finished focus: the signed-in
// account, the daily focus-time claim, today's minutes and the
// received-item cards.
class AppRewardProvider : public FocusRewardProvider {
public:
    bool isLoggedIn() override { return Global::instance()->accountManager()->isSignedIn(); }
    QCoro::Task<QList<Item>> getRewards(const QStringList &kinds) override {
        auto task = TaskManager::getRewards(kinds);
        QList<Item> items = co_await std::move(task);
        co_return items;
    }
    int dailyFocusTimeInMinutes() override { return TaskManager::getDailyFocusTimeInMinutes(); }
    int highestDailyFocusTimeThreshold() override {
        const QList<int> &thresholds = Global::instance()->taskManager()->dailyFocusTimeThresholds();
        return thresholds.isEmpty() ? 90 : thresholds.last();
    }
    void onGetItems(const QList<Item> &items) override { BackpackManager::onGetItems(items); }
};

// One error report to the server, not retried; its own failure is only
// logged by the API client.
QCoro::Task<> sendErrorReport(QString text) {
    // A report about a failed report is not sent again.
    if (text.contains(QLatin1String("/app/error")))
        co_return;
    try {
        co_await AppProvider::appError(std::move(text));
    } catch (const std::exception &e) {
        qCWarning(lcCore).noquote() << "the error report was not sent:" << e.what();
    }
}

} // namespace

void AppServices::install() {
    Global *global = Global::instance();

    // What Global's page, accent colour and tray members do.
    static HomePageSwitch homeShell;
    global->setHomeShell(&homeShell);
    static DesktopIntegration desktop;
    global->setDesktopShell(&desktop);

    // Drag scrolling follows touch, trackpad and stylus, not the mouse.
    MouseDragScrollGuard::install();

    // Error reports of the global error hook go to the server's "/app/error"
    // (redacted by the hook and again by the endpoint).
    GlobalErrorHook::setReportSender([](const QString &, const QString &text) { sendErrorReport(text); });

    // The rewards claimed and shown after a focus.
    static AppRewardProvider rewards;
    FocusRewardProvider::setInstance(&rewards);

    // Item references in rich texts open through the item sheets.
    static BoxSheetReferenceSource references;
    BoxReferenceSource::setInstance(&references);

    // Taps, menus and long presses on item cards open the item sheets.
    static BoxSheetCardActions cardActions;
    BoxItemActions::setInstance(&cardActions);

    // The todo, countdown and scene editors behind the item sheets; the
    // todo editor's save service stores what is pending when the app quits.
    static BoxItemEditors itemEditors;
    BoxEditors::setInstance(&itemEditors);
    TodoSaveService::instance();

    // The item sheets' focus-mode editor.
    FocusModeEditor::setInstance(FocusModeDialog::instance());

    // The focus-theme chooser behind the focus home's "我的专注主题" rows, the
    // focus-mode editor's "专注主题" row and the market sheet's "查看"; its
    // version-2 tiles' "查看" opens the market's detail sheet of the theme.
    VorrinStorePageState::setThemeChooser([](QString currentId, QString uuid) {
        return FocusThemeChooser::showChooseFocusThemeDialog(std::move(currentId), std::move(uuid));
    });
    FocusThemeChooser::setThemeInfoOpener([](const QString &themeId) {
        [](QString id) -> QCoro::Task<> {
            try {
                co_await VorrinStorePageState::showVorrinInfoDialog(std::move(id));
            } catch (const std::exception &e) {
                qCWarning(lcCore).noquote() << "the theme's market sheet failed:" << e.what();
            }
        }(themeId);
    });

    // File pickers are drawn light or dark as the app is.
    FilePicker::setDarkProvider([] { return AppTheme::instance()->dark(); });

    // The steps of Global::init, in its order (the steps between them are
    // Global's own: time zone, settings database and settings, the page to
    // open, the app-link stream, the sign-in, connectivity, backup check).
    Global::StartupSteps steps;
    // 1. Desktop notifications (utils/desktop).
    steps.initNotifications = [](PlatformService *) { DesktopNotifications::install(); };
    // 5. The item store (page/schedule/store); a failure names its file.
    steps.initItemStore = []() -> QCoro::Task<> {
        try {
            co_await BoxDatabaseHelper::instance()->init();
        } catch (const StartupError &) {
            throw;
        } catch (const StoreDamaged &e) {
            throw StartupError(e.file(), e.what(), true);
        } catch (const std::exception &e) {
            throw StartupError(QDir(BoxDatabaseHelper::getBoxRootPath()).filePath(QString::fromLatin1(ObjectStore::fileName)),
                               e.what());
        }
        // What an import that ended half-way left beside the store goes,
        // on the thread pool (page/setting/pages).
        WorkPool::start(
            [root = BoxDatabaseHelper::getBoxRootPath()] { BoxDataTransfer::removeLeftovers(root); });
    };
    // 7. The built-in focus themes (page/scene/scene_render_engine).
    steps.initFocusTheme = [] { FocusThemeInstaller::initFocusThemeAtStartup(); };
    // 8. The "tarvo" link scheme and its handler (page/home).
    steps.registerUrlScheme = [] { AppLinkHandler::install(); };
    // 9. The HTTP client; from now on the item store's reminder pushes go to
    //    the server (page/setting/api_provider).
    steps.initHttpClient = [] {
        HttpApi::init();
        static ApiBoxReminderPusher reminders;
        BoxReminderPusher::setInstance(&reminders);
    };
    // 11. The online configuration, not awaited (utils/online_config).
    steps.initOnlineConfig = [] { OnlineConfig::load(); };
    // 12. The background-audio service (page/scene/focus).
    steps.initAudio = []() -> QCoro::Task<QObject *> { co_return MyAudioHandler::instance(); };
    // The network work of step 11 starts once the root page has drawn its
    // first frame (the app entry opens the gate).
    steps.afterFirstFrame = [](std::function<void()> work) {
        FirstFrameGate::instance()->runAfterFirstFrame(std::move(work));
    };
    global->setStartupSteps(std::move(steps));
}
