#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class FocusAccess;
class QNetworkAccessManager;
class ThemeItemStore;

// Builds the state payload that a version-2 theme page receives with
// tarvo.setState(...) (`_StateBuilder`). It reads the focus state on every
// build and caches what is costly to gather: battery, the daily motto,
// today's schedule and focus records, and the preferences.
//
// Payload members, in this order (the first three only while the focus
// state holds a focus mode record "dAction"):
//   focusMode  {name, description, actionName, workDuration, restDuration, repeat, color}
//   timer      {currentRemainOrPastTimeStr, currentRemainOrPastTimeInMillisecond, repeatCount,
//               currentTotalTimeInMillisecond, focusProcess, isFinished, currentTotalFocusTime}
//   status     {focusStatus, lastFocusStatus, dnd, keepScreenOn, fullscreen, floatingWindow}
//   device     {platform, battery {level, status}, time, safeArea {top, bottom, left, right}, color}
//   res        {motto}
//   statistic  {todayFocusTime, todayFocusRecord}
//   schedule   {todayTodo}
//   preference {the ten settings below}
class StateBuilder : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isScreenshotMode READ isScreenshotMode WRITE setIsScreenshotMode NOTIFY isScreenshotModeChanged)
public:
    using Json = nlohmann::ordered_json;

    enum class BatteryState { charging, discharging, full, connectedNotCharging, unavailable };

    // `safeArea` is the engine's debug safe area (developer mode; shared, so
    // edits show in the next payload); none outside developer mode.
    StateBuilder(std::shared_ptr<Json> safeArea, bool isDevMode, std::optional<double> top, FocusAccess *focus,
                 ThemeItemStore *store, QObject *parent = nullptr);

    static const QStringList &preferenceKeys();

    // One GET of the daily motto (simplified Chinese only); failures leave
    // the motto as it is.
    QCoro::Task<> fetchMotto();
    // Today's schedule list (the month calendar's today list of the
    // schedule, repeat copies included) and today's focus records.
    QCoro::Task<> updateScheduleData();
    // Each of the two alone.
    QCoro::Task<> updateTodayTodo();
    QCoro::Task<> updateTodayFocusRecords();
    void updateBatteryState(BatteryState state);

    // The payload (the fixed sample while isScreenshotMode is set).
    Json buildStatePayload() const;
    Json buildScreenshotMockData() const;

    bool isScreenshotMode() const { return _isScreenshotMode; }
    void setIsScreenshotMode(bool on);

    // Cached fields (public for the engine and the developer toolbar).
    bool isDevMode = false;
    std::shared_ptr<Json> safeArea;
    std::optional<double> top;
    QString batteryStatus = QStringLiteral("unknown");
    int batteryLevel = 0;
    QString motto;
    Json todayTodo = Json::array();
    qint64 todayFocusTime = 0;
    Json todayFocusRecord = Json::array();
    Json preference = Json::object();
    QString locale;  // language of the fixed sample

    // The poetry service's base address (`ApiEndpoints::poetryBase`).
    static QString mottoBaseUrl();

Q_SIGNALS:
    void isScreenshotModeChanged();

private:
    void loadPreferences();
    Json focusModeMember(const Json &dAction) const;

    FocusAccess *_focus;
    ThemeItemStore *_store;
    bool _isScreenshotMode = false;
    QNetworkAccessManager *_network = nullptr;
};
