/*
 * Sets up the world a focus runs in for a test and offers small builders for its JSON input. A
 * test creates a FocusTestEnv first, since that resets the shared focus state, settings and audio
 * handler, then starts a controller with startFocus and moves time with env.clock.advance. Results
 * are read from the FocusState singleton, the settings and the recording fakes.
 */
#pragma once

#include <QDateTime>
#include <QTest>
#include <memory>

#include "focus_fakes.h"
#include "app_globals.h"
#include "page/scene/focus/focus_controller.h"
#include "page/scene/focus/focus_feedback.h"
#include "page/scene/focus/focus_state_keys.h"
#include "page/scene/focus/focus_state.h"
#include "page/scene/focus/my_audio_handler.h"
#include "wait_for.h"
#include "recording_ui_bridge.h"
#include "localization/better_localization.h"
#include "utils/database_helper.h"
#include "utils/settings.h"

using Json = FocusJson::Json;

// Monday 6 May 2024, 10:00 local time.
inline qint64 focusTestStart() {
    // Built from a local date and time, so the hour is 10:00 in whatever time zone the machine
    // uses, while the millisecond value differs.
    return QDateTime(QDate(2024, 5, 6), QTime(10, 0)).toMSecsSinceEpoch();
}

inline Settings *settings() { return Tests::appSettings(); }

// Everything a focus test runs against: the fake clock, recording UI and
// platform fakes, a recording record store, a fake audio player, the
// settings database in the test's own home, and the settings the focus reads
// back at their built-in defaults.
struct FocusTestEnv {
    FakeClock clock{focusTestStart()};
    RecordingUiBridge ui;
    FocusFakes fakes = FocusFakes::install();
    RecordingRecordStore store;
    FakeRewardProvider rewards;
    FakeAudioPlayer *player = new FakeAudioPlayer();
    // Parent of the controllers. As the last member it is destroyed first, so they are deleted
    // while the clock, store and fakes still exist.
    QObject owner;

    FocusTestEnv() {
        rewards.loggedIn = false;
        // The database is opened once per process and shared by later environments.
        if (!DatabaseHelper::isInitialized())
            Tests::waitFor(DatabaseHelper::initDatabase());
        // The texts are checked in their Chinese source form.
        BetterLocalizationExtension::setSystemLocaleName(QStringLiteral("zh_CN"));
        settings()->setValue(QStringLiteral("locale"), QString());
        // Settings outlive an environment, so a test that changes a key must find it in this list,
        // or the next test inherits the value.
        static const char *keys[] = {
            "focusNotificationSound", "restNotificationSound", "finishNotificationSound", "autoMoveOnRestPeriod",
            "autoMoveOnFocusPeriod", "saveRecordLessThanAMinute", "isAutoDND", "current_action_record",
            "skip_last_rest", "showFocusPause", "showFocusFinishNotification", "showWorkStartNotification",
            "showRestStartNotification", "enhanceFocusStatusBackgroundMusic", "isAutoKeepScreenOn",
            "focusDaySplitHour"};
        for (const char *key : keys)
            settings()->setValue(QString::fromLatin1(key), DatabaseHelper::defaultValue(QString::fromLatin1(key)));
        MyAudioHandler::instance()->setPlayer(player);
        FocusState::instance()->setIsFocusing(false);
        FocusState::instance()->set(QStringLiteral("focusTogether"), QVariant::fromValue(nullptr));
    }
    ~FocusTestEnv() {
        PluginRegistry::instance()->clear();
        FocusState::instance()->setIsFocusing(false);
    }

    QString snapshotText() const { return settings()->get(QStringLiteral("current_action_record")); }
};

// A focus mode in its map form.
inline Json focusMode(const QString &kind, qint64 workMs = 1500000, qint64 restMs = 300000, int repeat = 1,
                      const QString &name = QStringLiteral("阅读")) {
    // Durations and the repeat count go in as decimal text: "1500000" is 25 minutes, "300000" is
    // 5.
    Json data = Json::object();
    data["work"] = std::to_string(workMs);
    data["rest"] = std::to_string(restMs);
    data["repeat"] = std::to_string(repeat);
    Json mode = Json::object();
    mode["id"] = 42;
    mode["position"] = 1;
    mode["name"] = name.toStdString();
    mode["sceneId"] = "scene-1";
    mode["actionName"] = kind.toStdString();
    mode["style"] = Json{{"color", "#4CAF50"}};
    mode["data"] = data;
    mode["info"] = "";
    mode["createTime"] = 1;
    return mode;
}

inline Json startArgs(const Json &mode, const Json &boxData = nullptr) {
    Json args = Json::object();
    args["action"] = mode;
    args["boxData"] = boxData;
    return args;
}

// The environment's owner deletes the controller, so the pointer is good only as long as env.
inline FocusController *startFocus(FocusTestEnv &env, const Json &args) {
    auto *controller = new FocusController(&env.owner);
    auto task = controller->init(args);
    Q_UNUSED(task)
    return controller;
}

inline FocusState *state() { return FocusState::instance(); }
inline QStringList timelineTypes() {
    QStringList types;
    for (const FocusProcessEntry &e : state()->timeline())
        types << e.type;
    return types;
}

// JSON values compared by their compact text (QCOMPARE cannot take them).
inline QString js(const Json &json) { return QString::fromStdString(json.dump()); }
// A macro, because QCOMPARE reports the line it expands on and returns from the enclosing test on
// failure.
#define QCOMPARE_JSON(actual, expected) QCOMPARE(js(actual), js(expected))
