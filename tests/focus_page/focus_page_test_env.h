/*
 * Gives the focus-page tests a known starting point and short ways to build their input. The
 * members of FocusPageTestEnv put the clock, stores and fakes in place, its constructor then
 * writes the settings and resets the process-wide focus state, and its destructor deletes the
 * running controller and the theme folders. A test builds it before it touches state() or
 * settings(), because the constructor overwrites what was there. PageUnderTest then sets up a page
 * from an argument map.
 */
#pragma once

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>

#include "../store/store_test_support.h"
#include "fake_clock.h"
#include "focus_fakes.h"
#include "app_globals.h"
#include "page/scene/focus/focus_controller.h"
#include "page/scene/focus/focus_state.h"
#include "page/scene/focus/my_audio_handler.h"
#include "page/scene/focus_page/focus_page_state.h"
#include "page/scene/scene_render_engine/focus_theme_folder.h"
#include "recording_ui_bridge.h"
#include "utils/observable_map.h"
#include "utils/database_helper.h"
#include "utils/settings.h"
#include "wait_for.h"

using Json = FocusJson::Json;

// Monday 6 May 2024, 10:00 local time.
inline qint64 pageTestStart() { return QDateTime(QDate(2024, 5, 6), QTime(10, 0)).toMSecsSinceEpoch(); }

inline Settings *settings() { return Tests::appSettings(); }
inline FocusState *state() { return FocusState::instance(); }

// A record store whose items go into the item store, as the app's does.
class ItemRecordStore : public FocusRecordStore {
public:
    // Registered for exactly as long as this object lives. The destructor clears the instance
    // instead of restoring an earlier one, so two of these must not overlap.
    ItemRecordStore() { FocusRecordStore::setInstance(this); }
    ~ItemRecordStore() override { FocusRecordStore::setInstance(nullptr); }
    QCoro::Task<qint64> insertActionRecord(const FocusJson::Json &, const FocusJson::Json &) override {
        // Both payloads are ignored; the id is the running count, so the first insert returns 1
        // and `rows` tells how many were made.
        co_return ++rows;
    }
    QCoro::Task<> putBoxData(const FocusJson::Json &boxData) override {
        BoxData item = BoxData::fromJson(boxData);
        auto task = BoxDataTool::set(item);
        co_await std::move(task);
    }
    qint64 rows = 0;
};

// The constructor below installs this theme, while its settings table spells the same id out again
// under "focusTheme"; change both together.
inline const QString kDefaultThemeId = QStringLiteral("zzz66d35-8048-46c8-8627-ac8d89a80ce9");

// An installed theme folder: info.json with the given content, or none.
inline QString installTheme(const QString &id, const QByteArray &info) {
    const QString folder = FocusThemeFolder::themesRoot() + id;
    QDir().mkpath(folder);
    // Null and empty differ here: QByteArray() leaves the folder without info.json, while a
    // non-null empty array still creates an empty file.
    if (!info.isNull()) {
        QFile file(folder + QStringLiteral("/info.json"));
        if (file.open(QIODevice::WriteOnly))
            file.write(info);
    }
    return folder;
}

inline QByteArray themeInfo(const QString &id, int version) {
    return QStringLiteral(R"({"id":"%1","name":"test","sceneRenderVersion":%2})").arg(id).arg(version).toUtf8();
}

// Everything a focus-page test runs against: the fake clock, a recording UI
// bridge, the platform fakes, a fresh item store, a fake audio player and the
// settings a focus reads, in Chinese.
struct FocusPageTestEnv {
    // Members are built from top to bottom before the constructor's body and destroyed in reverse
    // after the destructor's body, so the clock, fakes and stores still exist while the destructor
    // deletes the controller.
    FakeClock clock{pageTestStart()};
    RecordingUiBridge ui;
    FocusFakes fakes = FocusFakes::install();
    TemporaryItemStore items;
    ItemRecordStore records;
    FakeRewardProvider rewards;
    FakeAudioPlayer *player = new FakeAudioPlayer();

    FocusPageTestEnv() {
        qputenv("TARVO_POETRY_BASE", "http://127.0.0.1:9/");
        // Being static, this opens the database once per process, in the first environment; later
        // ones reuse it.
        static const bool databaseOpen = Tests::waitFor(DatabaseHelper::initDatabase());
        Q_UNUSED(databaseOpen)
        rewards.loggedIn = false;
        // Written again for every environment, so a setting changed by one test does not reach the
        // next. All values are text, booleans and numbers included.
        static const std::pair<const char *, const char *> defaults[] = {
            {"locale", "zh-CN"},
            {"focusNotificationSound", R"({"type":"system"})"},
            {"restNotificationSound", R"({"type":"system"})"},
            {"finishNotificationSound", R"({"type":"system"})"},
            {"autoMoveOnRestPeriod", "true"},
            {"autoMoveOnFocusPeriod", "true"},
            {"saveRecordLessThanAMinute", "false"},
            {"isAutoDND", "false"},
            {"isAutoKeepScreenOn", "false"},
            {"current_action_record", ""},
            {"skip_last_rest", "true"},
            {"showFocusPause", "true"},
            {"doNotShowConfirmExitFocusDialog", "false"},
            {"enhanceFocusStatusBackgroundMusic", "false"},
            {"useSmallerFocusFloatingWindow", "false"},
            {"focusDaySplitHour", "0"},
            {"focusTheme", "zzz66d35-8048-46c8-8627-ac8d89a80ce9"},
        };
        for (const auto &[key, value] : defaults)
            settings()->setValue(QString::fromLatin1(key), QString::fromUtf8(value));
        MyAudioHandler::instance()->setPlayer(player);
        // The focus state is a singleton that outlives each test, so flags left by the previous
        // one are reset here.
        state()->setIsFocusing(false);
        state()->setIsFocusingMinimizing(false);
        state()->set(QStringLiteral("isFinished"), false);
        state()->set(QStringLiteral("focusTogether"), QVariant::fromValue(nullptr));
        FocusPageState::setRunningController(nullptr);
        // The default theme is installed, as the app's start does.
        installTheme(kDefaultThemeId, themeInfo(kDefaultThemeId, 2));
    }
    ~FocusPageTestEnv() {
        // Deleting null does nothing, so a test that started no focus is fine. A test that deletes
        // the controller itself must also clear the pointer, or it would be deleted twice.
        delete FocusPageState::runningController();
        FocusPageState::setRunningController(nullptr);
        PluginRegistry::instance()->clear();
        state()->setIsFocusing(false);
        QDir(FocusThemeFolder::themesRoot()).removeRecursively();
    }

    // The toasts' texts, oldest first.
    QStringList toastTexts() const {
        QStringList out;
        for (const auto &t : ui.toasts)
            out << t.first;
        return out;
    }
    QString snapshotText() const { return settings()->get(QStringLiteral("current_action_record")); }
};

// A focus mode in its map form.
inline QVariantMap focusModeMap(const QString &kind = QStringLiteral("番茄计时"), qint64 workMs = 1500000,
                                qint64 restMs = 300000, int repeat = 1, const QString &name = QStringLiteral("阅读"),
                                const QString &focusTheme = {}) {
    // Durations are milliseconds kept as text: the defaults are 25 minutes of work and 5 of rest.
    QVariantMap data{{QStringLiteral("work"), QString::number(workMs)},
                     {QStringLiteral("rest"), QString::number(restMs)},
                     {QStringLiteral("repeat"), QString::number(repeat)}};
    if (!focusTheme.isNull())
        data.insert(QStringLiteral("focusTheme"), focusTheme);
    return {{QStringLiteral("id"), 42},
            {QStringLiteral("position"), 1},
            {QStringLiteral("name"), name},
            {QStringLiteral("sceneId"), QStringLiteral("scene-1")},
            {QStringLiteral("actionName"), kind},
            {QStringLiteral("style"), QVariantMap{{QStringLiteral("color"), QStringLiteral("#4CAF50")}}},
            {QStringLiteral("data"), data},
            {QStringLiteral("info"), QString()},
            {QStringLiteral("createTime"), 1}};
}

// A page with a root item of the given size, set up with `arguments`.
struct PageUnderTest {
    // Declared before `page` so that it is destroyed after it; the page holds a pointer to this
    // item.
    QQuickItem root;
    FocusPageState page;
    explicit PageUnderTest(const QVariantMap &arguments, double width = 440, double height = 600) {
        root.setSize(QSizeF(width, height));
        page.setPageItem(&root);
        page.setUp(arguments);
    }
};

inline QStringList timelineTypes() {
    QStringList types;
    for (const FocusProcessEntry &e : state()->timeline())
        types << e.type;
    return types;
}
