/*
 * Assembles the JSON state that a theme page receives. Today's list, today's focus records, the
 * motto, the preferences and the battery text are refreshed by separate methods and kept in
 * members; building a payload is synchronous and only reads them, so it shows what the last
 * finished refresh left. Focus mode, timer and status are instead taken from the live focus data
 * at each build. In screenshot mode the same build call returns a fixed sample. The schedule
 * refreshes are coroutines that can outlive the builder, so they hold a QPointer and check it
 * before touching members after a wait.
 */
#include "state_builder.h"

#include "page/setting/api_provider/api_endpoints.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUuid>
#include <algorithm>
#include <cstdlib>
#include <qcoro/qcoronetworkreply.h>

#include "focus_access.h"
#include "global.h"
#include "localization/better_i18n.h"
#include "localization/better_localization.h"
#include "localization/translation_set.h"
#include "page/schedule/store/box_data.h"
#include "packages/better_useful_extensions/useful_extensions.h"
#include "theme_item_store.h"
#include "utils/bounded_download.h"
#include "utils/bounded_json.h"
#include "utils/clock.h"
#include "utils/format_helper.h"
#include "utils/json_text.h"
#include "utils/settings.h"

using Json = StateBuilder::Json;

namespace {

// The mode is recognised by comparing the stored action name with this untranslated source text,
// so it must not be localised.
const QString pomodoro = QStringLiteral("番茄计时");

std::string text(const QString &s) { return s.toStdString(); }

// Accepts numbers and numeric text alike: 12.9 gives 12 and " 25 " gives 25. Text that is not a
// whole number, such as "1.5", gives the fallback, as do null, booleans, arrays and objects.
qint64 integerOfJson(const Json &value, qint64 fallback = 0) {
    if (value.is_number_integer() || value.is_number_unsigned())
        return value.get<qint64>();
    if (value.is_number_float())
        return static_cast<qint64>(value.get<double>());
    if (value.is_string()) {
        bool ok = false;
        const qint64 v = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? v : fallback;
    }
    return fallback;
}

// A missing key and a value that is no object both give an empty text, so callers need not check
// the map first.
QString stringOfJson(const Json &map, const char *key) {
    if (!map.is_object())
        return {};
    const auto it = map.find(key);
    return it == map.end() ? QString() : jsonToText(*it);
}

// A stored colour text ("#" and six RGB or eight ARGB digits), or none.
std::optional<QColor> colourOf(const QString &stored) {
    // A text that cannot be parsed raises an exception, which is turned into "no colour" here so
    // that one bad stored value cannot stop a whole payload.
    try {
        return BetterStringExtension::toColor(stored);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// A colour text as #RRGGBBAA; the app's accent colour when the text names
// no colour, so a theme never gets an unreadable value.
std::string webColour(const QString &stored) {
    // Stored texts put alpha first and the web form puts it last, so "#80112233" becomes
    // "#11223380".
    const auto colour = colourOf(stored);
    return text(BetterColorExtension::toWebHex(colour ? *colour : Global::instance()->dynamicColor()));
}

QString currentLocaleTag() { return BetterI18N::getCurrentLanguage().tag; }

// A source text in the language `tag` (the fixed sample's language).
QString translated(const QString &source, const QString &tag) {
    // An empty tag means the app's current language; any other tag is looked up directly, so the
    // sample can be in a language the app is not running in.
    if (tag.isEmpty())
        return i18n(source);
    return BetterLocalizationExtension::translations().lookup(source, tag);
}

// A new box item's envelope.
Json newItem(const QString &type, const QString &data) {
    // The id is new on each call, so two sample payloads never carry the same item ids.
    return BoxData(QUuid::createUuid().toString(QUuid::WithoutBraces), type, Clock::instance()->nowMs(), data).toJson();
}

// Builds midnight from the local date instead of subtracting 24-hour multiples, so it stays right
// on days that a clock change makes shorter or longer.
qint64 localMidnight(qint64 ms) {
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms);
    return QDateTime(at.date(), QTime(0, 0)).toMSecsSinceEpoch();
}

Json statisticData(qint64 work) {
    Json data = Json::object();
    data["time"] = work;
    return data;
}

} // namespace

// The safe area is shared with the caller, so a change made there shows in the next developer-mode
// payload. The focus access may be null, and its uses check for that; the store must not be null,
// as the schedule refreshes use it directly. Preferences are read here so that the first payload
// already has them.
StateBuilder::StateBuilder(std::shared_ptr<Json> safeArea_, bool isDevMode_, std::optional<double> top_,
                           FocusAccess *focus, ThemeItemStore *store, QObject *parent)
    : QObject(parent), isDevMode(isDevMode_), safeArea(std::move(safeArea_)), top(top_), _focus(focus), _store(store) {
    loadPreferences();
}

// These keys make up the payload's "preference" member. The screenshot sample spells out the same
// keys by hand, so a key added here belongs there too.
const QStringList &StateBuilder::preferenceKeys() {
    static const QStringList keys = {QStringLiteral("showFocusUpperRightWidgetTodayRemainTime"),
                                     QStringLiteral("showFocusUpperRightWidgetTodayRemainTimeAlways"),
                                     QStringLiteral("24HourSystem"),
                                     QStringLiteral("strictMode"),
                                     QStringLiteral("strictModeWhiteList"),
                                     QStringLiteral("showFocusPause"),
                                     QStringLiteral("autoAODMode"),
                                     QStringLiteral("locale"),
                                     QStringLiteral("autoMoveOnRestPeriod"),
                                     QStringLiteral("autoMoveOnFocusPeriod")};
    return keys;
}

// Reads the settings afresh into a new object. Payloads use this copy, so a changed setting
// reaches the page only after another call.
void StateBuilder::loadPreferences() {
    preference = Json::object();
    for (const QString &key : preferenceKeys())
        preference[text(key)] = text(Global::settingsStore()->get(key));
    // An empty locale setting is replaced by the tag of the language in use, so the page is told a
    // concrete language.
    if (preference["locale"].get<std::string>().empty())
        preference["locale"] = text(currentLocaleTag());
}

// The early return keeps the signal to real changes.
void StateBuilder::setIsScreenshotMode(bool on) {
    if (_isScreenshotMode == on)
        return;
    _isScreenshotMode = on;
    Q_EMIT isScreenshotModeChanged();
}

// Only the cached text changes here; the page sees it with the next payload. A battery that is
// plugged in but not charging is reported as "discharging", as the page's words have no separate
// one for it.
void StateBuilder::updateBatteryState(BatteryState state) {
    switch (state) {
    case BatteryState::charging:
        batteryStatus = QStringLiteral("charging");
        break;
    case BatteryState::discharging:
    case BatteryState::connectedNotCharging:
        batteryStatus = QStringLiteral("discharging");
        break;
    case BatteryState::full:
        batteryStatus = QStringLiteral("full");
        break;
    case BatteryState::unavailable:
        batteryStatus = QStringLiteral("unknown");
        break;
    }
}

QString StateBuilder::mottoBaseUrl() { return ApiEndpoints::poetryBase().toString(); }

// Fetches a line of poetry for zh-CN only. On a network error, an oversized body or an answer
// without a text "content", the motto keeps its earlier value.
QCoro::Task<> StateBuilder::fetchMotto() {
    if (currentLocaleTag() != QLatin1String("zh-CN"))
        co_return;
    // Created on first use and owned by the builder, so other languages never make one.
    if (!_network)
        _network = new QNetworkAccessManager(this);
    QString base = mottoBaseUrl();
    // The path added below starts with a slash, so trailing ones are removed first: a base ending
    // in "/api//" is cut to "/api".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QNetworkRequest request(QUrl(base + QStringLiteral("/siji/xiatian")));
    // A stalled transfer ends as an error after ten seconds instead of leaving the coroutine
    // waiting.
    request.setTransferTimeout(10000);
    QPointer<StateBuilder> self(this);
    QNetworkReply *reply = _network->get(request);
    const BoundedDownload::Body body = co_await BoundedDownload::readAll(reply, BoundedJson::smallReply.maxBytes);
    reply->deleteLater();
    if (!self || body.tooLarge || reply->error() != QNetworkReply::NoError)
        co_return;
    const Json answer = BoundedJson::parse(body.data, BoundedJson::smallReply).value;
    if (answer.is_object()) {
        const auto it = answer.find("content");
        if (it != answer.end() && it->is_string())
            motto = QString::fromStdString(it->get<std::string>());
    }
}

// The two refreshes run one after the other. The builder may be gone once the first returns, hence
// the check before the second.
QCoro::Task<> StateBuilder::updateScheduleData() {
    QPointer<StateBuilder> self(this);
    co_await updateTodayTodo();
    if (self)
        co_await self->updateTodayFocusRecords();
}

QCoro::Task<> StateBuilder::updateTodayTodo() {
    QPointer<StateBuilder> self(this);
    // Today's list of the schedule's month calendar: countdowns, undone
    // todos, today's repeat copies, done todos.
    const QList<Json> todayList = co_await _store->getTodaySchedule();
    if (!self)
        co_return;
    // The old list stays whole until the store has answered and is then replaced without a further
    // wait, so a payload built meanwhile never holds half a list.
    todayTodo = Json::array();
    for (const Json &item : todayList)
        todayTodo.push_back(item);
}

QCoro::Task<> StateBuilder::updateTodayFocusRecords() {
    QPointer<StateBuilder> self(this);
    ThemeItemStore *store = _store;
    // Both day bounds come from this one reading, so they belong to the same day even if midnight
    // passes during the method.
    const qint64 now = Clock::instance()->nowMs();
    const qint64 today = localMidnight(now);
    // Adds a calendar day, not 24 hours, for the sake of clock changes. The query below gets this
    // minus one, the last millisecond of today.
    const qint64 tomorrow =
        QDateTime(QDateTime::fromMSecsSinceEpoch(now).date().addDays(1), QTime(0, 0)).toMSecsSinceEpoch();

    // Today's focus records with their work time and colour for pages.
    const QList<Json> records =
        co_await store->getByTypeEndingBetween(QStringLiteral("focusRecord"), today, tomorrow - 1);
    if (!self)
        co_return;
    // List and total are gathered in locals and stored together at the end, so the total always
    // belongs to the list beside it.
    Json recordList = Json::array();
    qint64 total = 0;
    for (Json record : records) {
        // A record keeps its content as JSON text. Parsing is set not to throw; unreadable text
        // gives a value that is no object, and the record is left out of both the list and the
        // total.
        Json data = Json::parse(stringOfJson(record, "data").toStdString(), nullptr, false);
        if (!data.is_object())
            continue;
        Json inner = data.contains("data") && data["data"].is_object() ? data["data"] : Json::object();
        Json process = Json::array();
        if (inner.contains("focusProcess")) {
            const Json &stored = inner["focusProcess"];
            // The process may be stored as an array or as JSON text of one. Anything else becomes
            // an empty array, so the record is still listed.
            process = stored.is_string() ? Json::parse(stored.get<std::string>(), nullptr, false) : stored;
            if (!process.is_array())
                process = Json::array();
        }
        const qint64 work = _focus ? _focus->currentTotalTime(process, true) : 0;
        record["statisticData"] = statisticData(work);
        const QString colourText = stringOfJson(inner, "color");
        const auto colour = colourOf(colourText);
        // The web form goes both on the record and into its nested data, so a page reads the same
        // colour from either place. Unlike webColour, an unreadable colour does not fall back to
        // the accent colour: the record gets null and its nested data stays as stored.
        if (colour) {
            record["color"] = text(BetterColorExtension::toWebHex(*colour));
            inner["color"] = record["color"];
            data["data"] = inner;
            // Written back as text, the form in which the record held it.
            record["data"] = data.dump();
        } else {
            record["color"] = nullptr;
        }
        total += work;
        recordList.push_back(std::move(record));
    }
    todayFocusRecord = std::move(recordList);
    todayFocusTime = total;
}

Json StateBuilder::focusModeMember(const Json &dAction) const {
    const QString actionName = stringOfJson(dAction, "actionName");
    const bool isPomodoro = actionName == pomodoro;
    // "data" and "style" may each be an object or JSON text of one. Unreadable content becomes an
    // empty object, so the members below take their defaults.
    Json modeData = dAction.contains("data") ? dAction["data"] : Json::object();
    if (modeData.is_string())
        modeData = Json::parse(modeData.get<std::string>(), nullptr, false);
    if (!modeData.is_object())
        modeData = Json::object();
    Json style = dAction.contains("style") ? dAction["style"] : Json::object();
    if (style.is_string())
        style = Json::parse(style.get<std::string>(), nullptr, false);
    if (!style.is_object())
        style = Json::object();

    Json member = Json::object();
    member["name"] = text(stringOfJson(dAction, "name"));
    member["description"] = text(stringOfJson(dAction, "info"));
    member["actionName"] = text(actionName);
    // Milliseconds become whole minutes, rounded down: 1500000 gives 25 and 90000 gives 1. Other
    // modes have no set durations and send -1.
    member["workDuration"] = isPomodoro ? integerOfJson(modeData.value("work", Json()), 0) / 60000 : -1;
    member["restDuration"] = isPomodoro ? integerOfJson(modeData.value("rest", Json()), 0) / 60000 : -1;
    member["repeat"] = isPomodoro ? integerOfJson(modeData.value("repeat", Json()), 1) : 1;
    member["color"] = webColour(stringOfJson(style, "color"));
    return member;
}

Json StateBuilder::buildStatePayload() const {
    // The sample replaces the whole payload; no live value is merged into it.
    if (_isScreenshotMode)
        return buildScreenshotMockData();

    Json payload = Json::object();
    const Json data = _focus ? _focus->focusData() : Json::object();
    Json dAction = data.is_object() && data.contains("dAction") ? data["dAction"] : Json();
    if (dAction.is_string())
        dAction = Json::parse(dAction.get<std::string>(), nullptr, false);
    // Without a readable action the payload has no "focusMode", "timer" or "status" at all, while
    // the members after this block are still filled.
    if (dAction.is_object()) {
        const bool isPomodoro = stringOfJson(dAction, "actionName") == pomodoro;
        payload["focusMode"] = focusModeMember(dAction);

        // A pomodoro reports the time left, other modes the time passed. value() throws on
        // anything but an object; data is known to be one here, since the action was found in it.
        const qint64 current = integerOfJson(data.value(isPomodoro ? "remainTime" : "pastTime", Json()), 0);
        Json process = data.value("focusProcess", Json::array());
        if (process.is_string())
            process = Json::parse(process.get<std::string>(), nullptr, false);
        if (!process.is_array())
            process = Json::array();
        Json timer = Json::object();
        // The text is made from the absolute value and the number below keeps its sign, so -5000
        // reads as five seconds but is sent as -5000.
        timer["currentRemainOrPastTimeStr"] = text(FormatHelper::clockMillisecondToHourMinuteSecond(std::llabs(current)));
        timer["currentRemainOrPastTimeInMillisecond"] = current;
        timer["repeatCount"] = integerOfJson(data.value("repeat", Json()), 0);
        timer["currentTotalTimeInMillisecond"] = _focus ? _focus->nowTypeTotalTime() : 1;
        timer["focusProcess"] = process;
        // The flag may be a boolean or the text "true"; any other value counts as not finished.
        const Json finished = data.value("isFinished", Json(false));
        timer["isFinished"] = finished.is_boolean() ? finished.get<bool>() : finished == "true";
        timer["currentTotalFocusTime"] = _focus ? _focus->currentTotalTime(process, false) : 0;
        payload["timer"] = std::move(timer);

        Json status = Json::object();
        status["focusStatus"] = text(stringOfJson(data, "nowType"));
        std::string last;
        // The last entry is the current phase, so the one before it is the previous phase: for
        // work, rest this gives "work". With fewer than two entries the text stays empty, and the
        // size check also keeps the unsigned subtraction from wrapping.
        if (process.size() > 1) {
            const Json &entry = process[process.size() - 2];
            if (entry.is_object() && entry.contains("type") && entry["type"].is_string())
                last = entry["type"].get<std::string>();
        }
        status["lastFocusStatus"] = last;
        // Sent as the texts "true" and "false", not as booleans, with "false" for a missing flag;
        // pages must compare them as text.
        for (const char *flag : {"dnd", "keepScreenOn", "fullscreen", "floatingWindow"}) {
            const QString value = stringOfJson(data, flag);
            status[flag] = value.isEmpty() ? "false" : text(value);
        }
        payload["status"] = std::move(status);
    }

    Json device = Json::object();
    device["platform"] = "windows";
    device["battery"] = Json{{"level", batteryLevel}, {"status", text(batteryStatus)}};
    device["time"] = Clock::instance()->nowMs();
    // In developer mode the shared safe area is copied in as it is now. Otherwise only the top
    // inset can differ from zero: the value given at construction, or 8 without one.
    if (isDevMode && safeArea) {
        device["safeArea"] = *safeArea;
    } else {
        device["safeArea"] = Json{{"top", top.value_or(8.0)}, {"bottom", 0.0}, {"left", 0.0}, {"right", 0.0}};
    }
    device["color"] = text(BetterColorExtension::toWebHex(Global::instance()->dynamicColor()));
    payload["device"] = std::move(device);
    payload["res"] = Json{{"motto", text(motto)}};
    payload["statistic"] = Json{{"todayFocusTime", todayFocusTime}, {"todayFocusRecord", todayFocusRecord}};
    payload["schedule"] = Json{{"todayTodo", todayTodo}};
    payload["preference"] = preference;
    return payload;
}

Json StateBuilder::buildScreenshotMockData() const {
    const qint64 now = Clock::instance()->nowMs();
    const QDateTime current = QDateTime::fromMSecsSinceEpoch(now);
    // Date, hour and minute are fixed while seconds and milliseconds follow the real clock, so the
    // sample always shows 08:00 but its seconds still move.
    const QDateTime sampleTime(QDate(2018, 12, 2), QTime(8, 0, current.time().second(), current.time().msec()));

    Json payload = Json::object();
    payload["focusMode"] = Json{{"name", text(translated(QStringLiteral("专注此刻"), locale))},
                                {"description", text(translated(QStringLiteral("沉浸享受当下"), locale))},
                                {"actionName", text(pomodoro)},
                                {"workDuration", 25},
                                {"restDuration", 5},
                                {"repeat", 4},
                                {"color", "#FF9800"}};
    payload["status"] = Json{{"focusStatus", "work"},
                             {"dnd", "false"},
                             {"keepScreenOn", "false"},
                             {"fullscreen", "false"},
                             {"floatingWindow", "false"}};
    payload["device"] = Json{{"platform", "android"},
                             {"battery", Json{{"level", 100}, {"status", "charging"}}},
                             {"time", sampleTime.toMSecsSinceEpoch()},
                             {"safeArea", Json{{"top", 0.0}, {"bottom", 0.0}, {"left", 0.0}, {"right", 0.0}}}};
    Json entry = Json::object();
    entry["type"] = "work";
    // Counted back from the real clock, not from the sample time: 12 × 60 + 2 is 722 seconds,
    // which matches the 722000 and "12 : 02" below.
    entry["time"] = now - (12 * 60 + 2) * 1000;
    payload["timer"] = Json{{"currentRemainOrPastTimeStr", "12 : 02"},
                            {"currentRemainOrPastTimeInMillisecond", 722000},
                            {"repeatCount", 1},
                            {"currentTotalTimeInMillisecond", _focus ? _focus->nowTypeTotalTime() : 1},
                            {"focusProcess", Json::array({entry})},
                            {"isFinished", false},
                            {"currentTotalFocusTime", 722000}};
    payload["res"] = Json{{"motto", text(translated(QStringLiteral("行到水穷处，\n坐看云起时。"), locale))}};
    const QString sampleData =
        QString::fromStdString(Json{{"name", text(translated(QStringLiteral("背单词"), locale))}, {"status", "undone"}}.dump());
    // The total is a constant 32 minutes and is not derived from the sample record.
    payload["statistic"] =
        Json{{"todayFocusTime", 1920000}, {"todayFocusRecord", Json::array({newItem(QStringLiteral("focusRecord"), sampleData)})}};
    payload["schedule"] = Json{{"todayTodo", Json::array({newItem(QStringLiteral("todo"), sampleData)})}};
    // The locale is the sample's own language, so it agrees with the texts translated above and
    // not with the user's setting.
    payload["preference"] = Json{{"showFocusUpperRightWidgetTodayRemainTime", "false"},
                                 {"showFocusUpperRightWidgetTodayRemainTimeAlways", "false"},
                                 {"24HourSystem", "true"},
                                 {"strictMode", "false"},
                                 {"strictModeWhiteList", ""},
                                 {"showFocusPause", "true"},
                                 {"autoAODMode", "false"},
                                 {"locale", text(locale)},
                                 {"autoMoveOnRestPeriod", "true"},
                                 {"autoMoveOnFocusPeriod", "true"}};
    return payload;
}
