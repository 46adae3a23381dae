#include "box_records.h"

#include "packages/better_useful_extensions/useful_extensions.h"
#include "page/schedule/store/box_data_tool.h"
#include "global.h"
#include "utils/clock.h"
#include "utils/color_helper.h"
#include "utils/json_text.h"
#include "utils/settings.h"
#include "utils/uuid_helper.h"

namespace BoxRecords {

Json decodeObject(const QString &text) {
    if (text.isEmpty())
        return Json::object();
    // With exceptions off, malformed text parses to a discarded value. That is not an object
    // either, so the one test below covers broken JSON as well as arrays, numbers and null.
    Json json = Json::parse(toStdUtf8(text), nullptr, false);
    if (!json.is_object())
        throw BoxDataError("not a JSON object: " + toStdUtf8(text.left(80)));
    return json;
}

std::optional<Json> tryDecodeObject(const QString &text) {
    if (text.isEmpty())
        return Json::object();
    Json json = Json::parse(toStdUtf8(text), nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    return json;
}

namespace {

// Where to cut the string written from `open` (its opening quote) to `end`
// (its closing quote) so that at most `maxChars` characters of it stay:
// never inside an escape, after a lone high surrogate or between the two
// escapes of a surrogate pair.
qsizetype cutPoint(QStringView text, qsizetype open, qsizetype maxChars) {
    // The caller must pass a string with more than maxChars characters, which keeps every index
    // below limit inside it. With `"ab\ncd"` as written and maxChars 3, `a` and `b` fit, but the
    // escape would end one past the limit, so the cut falls after `b`.
    const qsizetype limit = open + 1 + maxChars;
    qsizetype at = open + 1;
    qsizetype lastWhole = at; // the end of the last whole character kept
    bool afterHighEscape = false;
    while (at < limit) {
        qsizetype next = at + 1;
        bool highEscape = false;
        if (text[at] == u'\\') {
            const bool unicode = at + 1 < text.size() && text[at + 1] == u'u';
            next = at + (unicode ? 6 : 2);
            if (unicode && next <= text.size()) {
                const uint unit = text.mid(at + 2, 4).toUInt(nullptr, 16);
                highEscape = unit >= 0xD800 && unit <= 0xDBFF;
            }
        } else if (text[at].isHighSurrogate()) {
            next = at + 2;
        }
        if (next > limit)
            break;
        at = next;
        if (!highEscape)
            lastWhole = at;
        afterHighEscape = highEscape;
    }
    return afterHighEscape ? lastWhole : at;
}

} // namespace

std::optional<Json> tryDecodeObjectCut(const QString &text, qsizetype maxChars) {
    // No string can be longer than the text that holds it, so a short text needs no scan.
    if (text.size() <= maxChars)
        return tryDecodeObject(text);
    const QStringView view(text);
    QString cut;
    qsizetype copied = 0; // text before this is in `cut`
    qsizetype at = 0;
    // Walks from string to string, copying to `cut` only when one is too long. `{"k":"abcdef"}`
    // with maxChars 3 passes over `k`, then appends `{"k":"abc` and a quote and sets copied to 13;
    // the tail `}` follows after the loop, giving `{"k":"abc"}`.
    while (true) {
        const qsizetype open = view.indexOf(u'"', at);
        if (open < 0)
            break;
        // The closing quote: the next one not escaped by a backslash.
        qsizetype close = open;
        while (true) {
            close = view.indexOf(u'"', close + 1);
            if (close < 0)
                return std::nullopt; // a string that never ends
            qsizetype slashes = 0;
            // Needs no lower bound: the walk back stops at the opening quote at the latest.
            // Backslashes pair up, so after an even number the quote closes the string, and after
            // an odd number it is part of it.
            while (view[close - 1 - slashes] == u'\\')
                ++slashes;
            if (slashes % 2 == 0)
                break;
        }
        if (close - open - 1 > maxChars) {
            const qsizetype keep = cutPoint(view, open, maxChars);
            cut += view.mid(copied, keep - copied);
            cut += u'"';
            copied = close + 1;
        }
        at = close + 1;
    }
    // A cut sets copied to at least 1, so 0 means that no string was too long and the text can be
    // parsed as it is.
    if (copied == 0)
        return tryDecodeObject(text);
    cut += view.mid(copied);
    return tryDecodeObject(cut);
}

QString encode(const Json &object) { return fromStdUtf8(object.dump()); }

QString textOf(const Json &object, const char *key) {
    if (!object.is_object())
        return QString();
    const auto it = object.find(key);
    return it == object.end() ? QString() : jsonToText(*it);
}

bool isFlagSet(const BoxData &item, const char *key) {
    const auto it = item.metadataMap.find(key);
    // The JSON boolean true does not count as a set flag here.
    return it != item.metadataMap.end() && it->is_string() && it->get_ref<const std::string &>() == "true";
}

std::optional<QColor> itemColor(const BoxData &item) {
    const auto it = item.metadataMap.find(kColor);
    if (it == item.metadataMap.end() || !it->is_string())
        return std::nullopt;
    return BetterStringExtension::parseColor(fromStdUtf8(it->get_ref<const std::string &>()));
}

namespace {

// Decodes the metadata text (not the cached map, which a caller may have
// changed), lets `edit` change it and writes both forms back.
template <class Edit> void editMetadata(BoxData &item, Edit edit) {
    // Decoding and editing work on a local copy, so an exception there leaves the item untouched.
    // The text must be encoded before the move empties `metadata`.
    Json metadata = BoxData::decodeMetadata(item.metadata);
    edit(metadata);
    item.metadata = encode(metadata);
    item.metadataMap = std::move(metadata);
}

template <class Edit> void editData(BoxData &item, Edit edit) {
    Json data = decodeObject(item.data);
    edit(data);
    item.data = encode(data);
}

} // namespace

void setMetadataValue(BoxData &item, const char *key, const Json &value) {
    editMetadata(item, [&](Json &m) { m[key] = value; });
}

void removeMetadataKey(BoxData &item, const char *key) {
    editMetadata(item, [&](Json &m) { m.erase(key); });
}

void setFlag(BoxData &item, const char *key, bool on) {
    editMetadata(item, [&](Json &m) {
        if (on)
            m[key] = "true";
        else
            m.erase(key);
    });
}

// The present state comes from metadataMap but the edit starts from the text, so both must agree
// when this is called.
void toggleFlag(BoxData &item, const char *key) { setFlag(item, key, !isFlagSet(item, key)); }

void setColor(BoxData &item, const QColor &color) {
    setMetadataValue(item, kColor, toStdUtf8(QStringLiteral("#") + BetterColorExtension::toHex(color)));
}

void setDataValue(BoxData &item, const char *key, const Json &value) {
    editData(item, [&](Json &d) { d[key] = value; });
}

bool isDone(const Json &data) {
    if (!data.is_object())
        return false;
    const auto it = data.find(kStatus);
    return it != data.end() && it->is_string() && it->get_ref<const std::string &>() == "done";
}

bool isTodoDone(const BoxData &item) {
    const auto data = tryDecodeObject(item.data);
    return data && isDone(*data);
}

BoxData newTodo(std::optional<QDateTime> endTime, std::optional<QDateTime> startTime, std::optional<int> fourQuadrant) {
    Json data = Json::object();
    data[kStatus] = "undone";
    data[kContent] = "";
    Json metadata = Json::object();
    if (fourQuadrant)
        metadata[kFourQuadrant] = *fourQuadrant;
    // The times stay unset unless given. `status` is set before `content` because the encoded text
    // keeps that order.
    BoxData todo(UuidHelper::v4(), QStringLiteral("todo"), Clock::instance()->nowMs(), encode(data), encode(metadata));
    if (endTime)
        todo.endTime = endTime->toMSecsSinceEpoch();
    if (startTime)
        todo.startTime = startTime->toMSecsSinceEpoch();
    return todo;
}

bool isSubTodo(const BoxData &item) {
    const auto it = item.metadataMap.find(kParentTodoUuid);
    return it != item.metadataMap.end() && !it->is_null();
}

bool hasReminders(const BoxData &item) {
    const auto it = item.metadataMap.find(kReminder);
    return it != item.metadataMap.end() && it->is_array() && !it->empty();
}

void cleanSteps(Json &data) {
    const auto it = data.find(kStep);
    if (it == data.end() || !it->is_array())
        return;
    Json kept = Json::array();
    for (const Json &step : *it) {
        // `step` is const, so operator[] may only be used on a key that exists; contains() has to
        // come first. Entries that are not objects are kept.
        const bool empty = step.is_object() && step.contains(kContent) && step[kContent].is_string() &&
                           step[kContent].get_ref<const std::string &>().empty();
        if (!empty)
            kept.push_back(step);
    }
    if (kept.empty())
        data.erase(kStep);
    else
        *it = std::move(kept);
}

bool toggleStep(Json &data, int index) {
    const auto it = data.find(kStep);
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    if (it == data.end() || !it->is_array() || index < 0 || size_t(index) >= it->size() || !(*it)[index].is_object())
        return false;
    Json &step = (*it)[index];
    step[kStatus] = isDone(step) ? "undone" : "done";
    bool anyUndone = false;
    for (const Json &s : *it)
        anyUndone = anyUndone || (s.is_object() && textOf(s, kStatus) == QLatin1String("undone"));
    // May add a key, which can move the object's storage; `it` and `step` must not be used after
    // it.
    if (!anyUndone)
        data[kStatus] = "done";
    return true;
}

void postponeToToday(BoxData &todo) {
    // startOfDay gives the first valid moment of the day, even where a clock change skips
    // midnight.
    todo.endTime = Clock::instance()->now().date().startOfDay().toMSecsSinceEpoch();
}

// ---- Repeat rules -----------------------------------------------------------

QString repeatModeName(RepeatMode mode) {
    switch (mode) {
    case RepeatMode::daily: return QStringLiteral("daily");
    case RepeatMode::weekly: return QStringLiteral("weekly");
    case RepeatMode::monthly: return QStringLiteral("monthly");
    case RepeatMode::yearly: return QStringLiteral("yearly");
    case RepeatMode::forgettingCurve: return QStringLiteral("forgetting_curve");
    case RepeatMode::forgettingCurveInfinite: return QStringLiteral("forgetting_curve_infinite");
    }
    return QString();
}

std::optional<RepeatMode> repeatModeFromName(const QString &name) {
    // Finds the name by trying each mode, so the match is exact and case-sensitive. A new mode
    // needs an entry in this list as well as in repeatModeName.
    for (RepeatMode mode : {RepeatMode::daily, RepeatMode::weekly, RepeatMode::monthly, RepeatMode::yearly,
                            RepeatMode::forgettingCurve, RepeatMode::forgettingCurveInfinite})
        if (repeatModeName(mode) == name)
            return mode;
    return std::nullopt;
}

// entryIs compares this text with stored entries and with dump() output, so it must stay free of
// blanks.
QString repeatRuleText(RepeatMode mode) { return QStringLiteral("{\"mode\":\"%1\"}").arg(repeatModeName(mode)); }

namespace {

QString modeOfEntry(const Json &entry) {
    if (entry.is_object())
        return textOf(entry, "mode");
    if (entry.is_string()) {
        // Unreadable text gives "" instead of throwing, so one bad entry does not hide the others.
        const Json decoded = Json::parse(entry.get_ref<const std::string &>(), nullptr, false);
        return decoded.is_object() ? textOf(decoded, "mode") : QString();
    }
    return QString();
}

// The entry stands for the rule text: the same text, or an older object
// whose compact form is that text.
bool entryIs(const Json &entry, const std::string &ruleText) {
    if (entry.is_string())
        return entry.get_ref<const std::string &>() == ruleText;
    return entry.is_object() && entry.dump() == ruleText;
}

} // namespace

QStringList repeatRuleModes(const Json &eventRepeat) {
    QStringList modes;
    if (!eventRepeat.is_array())
        return modes;
    for (const Json &entry : eventRepeat)
        modes << modeOfEntry(entry);
    return modes;
}

bool hasRepeatRules(const BoxData &item) {
    const auto it = item.metadataMap.find(kEventRepeat);
    return it != item.metadataMap.end() && it->is_array() && !it->empty();
}

bool hasRepeatMode(const BoxData &item, RepeatMode mode) {
    const auto it = item.metadataMap.find(kEventRepeat);
    // Entries without a readable mode appear as "", which equals no mode name, and a value that is
    // not a list gives no modes.
    return it != item.metadataMap.end() && repeatRuleModes(*it).contains(repeatModeName(mode));
}

void setRepeatMode(BoxData &item, RepeatMode mode, bool on, bool removeKeyWhenEmpty) {
    const std::string rule = toStdUtf8(repeatRuleText(mode));
    editMetadata(item, [&](Json &m) {
        // Anything but a list is treated as an empty one, and is replaced or removed below.
        Json list = m.contains(kEventRepeat) && m[kEventRepeat].is_array() ? m[kEventRepeat] : Json::array();
        Json next = Json::array();
        bool present = false;
        for (const Json &entry : list) {
            // Switching on keeps the first match in its place and drops repeats: daily, weekly,
            // daily becomes daily, weekly. Switching off drops every match, leaving weekly.
            if (entryIs(entry, rule)) {
                if (on && !present)
                    next.push_back(entry);
                present = true;
            } else {
                next.push_back(entry);
            }
        }
        if (on && !present)
            next.push_back(rule);
        if (next.empty() && removeKeyWhenEmpty)
            m.erase(kEventRepeat);
        else
            m[kEventRepeat] = std::move(next);
    });
}

bool convertOlderRepeatRules(BoxData &item) {
    const auto it = item.metadataMap.find(kEventRepeat);
    // Only the first entry decides, so a list that starts with a text is left as it is.
    if (it == item.metadataMap.end() || !it->is_array() || it->empty() || !it->front().is_object())
        return false;
    editMetadata(item, [](Json &m) {
        // The object `{"mode":"daily"}` becomes a string with that same text, the form
        // repeatRuleText gives.
        for (Json &entry : m[kEventRepeat])
            if (entry.is_object())
                entry = entry.dump();
    });
    return true;
}

// ---- Repeat copies ------------------------------------------------------------

bool isRepeatCopy(const BoxData &item) { return isFlagSet(item, kVirtualBoxData); }

QString repeatOriginalUuid(const BoxData &item) {
    const auto it = item.metadataMap.find(kRepeatOriginalUuid);
    if (it == item.metadataMap.end() || !it->is_string())
        return QString();
    return fromStdUtf8(it->get_ref<const std::string &>());
}

bool isHiddenCopy(const BoxData &item) {
    const auto it = item.metadataMap.find(kHideVirtualBoxData);
    return it != item.metadataMap.end() && it->is_boolean() && it->get<bool>();
}

void hideRepeatCopy(BoxData &copy) { setMetadataValue(copy, kHideVirtualBoxData, true); }

void copyContentToSource(const BoxData &copy, BoxData &source) {
    // Decoded before the source is touched, so a copy with unreadable data throws and leaves the
    // source unchanged.
    const Json copyData = decodeObject(copy.data);
    setDataValue(source, kContent, copyData.contains(kContent) ? copyData[kContent] : Json());
}

// ---- Saving ---------------------------------------------------------------------

void prepareTodoForSave(BoxData &todo, bool isNew) {
    convertOlderRepeatRules(todo);
    editData(todo, [](Json &d) { cleanSteps(d); });
    if (isNew && !todo.metadataMap.contains(kColor) &&
        Global::settingsStore()->get(QStringLiteral("useRandomTodoColor")) == QLatin1String("true"))
        setMetadataValue(todo, kColor, toStdUtf8(BetterColorExtension::toHex(ColorHelper::getRandomColor())));
}

QCoro::Task<> saveTodo(BoxData &todo, bool isNew) {
    // This function is no coroutine itself: the preparation runs during the call, and a
    // BoxDataError from it reaches the caller before there is a task to await.
    prepareTodoForSave(todo, isNew);
    return BoxDataTool::set(todo);
}

void writeCountdown(BoxData &countdown, const QString &icon, const QString &name, bool stickyOnTop,
                    const QColor &color, const QDateTime &day) {
    Json data = decodeObject(countdown.data);
    data["icon"] = toStdUtf8(icon);
    data["name"] = toStdUtf8(name);
    // Both texts are decoded before the item is changed, so a bad one leaves data, metadata and
    // times as they were.
    Json metadata = BoxData::decodeMetadata(countdown.metadata);
    metadata[kStickyOnTop] = stickyOnTop ? "true" : "false";
    metadata[kColor] = toStdUtf8(QStringLiteral("#") + BetterColorExtension::toHex(color));
    // Must be worked out before endTime is set below, or a new countdown would pass for an
    // existing one and get no startTime.
    const bool isNew = countdown.id == 0 && !countdown.endTime;
    countdown.data = encode(data);
    countdown.metadata = encode(metadata);
    countdown.metadataMap = std::move(metadata);
    countdown.endTime = day.toMSecsSinceEpoch();
    if (isNew)
        countdown.startTime = countdown.endTime;
}

BoxData newCountdown(const QString &icon, const QString &name, bool stickyOnTop, const QColor &color,
                     const QDateTime &day) {
    BoxData countdown(UuidHelper::v4(), QStringLiteral("countdown"), Clock::instance()->nowMs());
    writeCountdown(countdown, icon, name, stickyOnTop, color, day);
    return countdown;
}

void writeScene(BoxData &scene, const QString &name, const QColor &color) {
    Json data = decodeObject(scene.data);
    // Taken as a copy, because adding the keys below can move the object's storage. A themeId that
    // is not a string becomes "".
    const Json themeId = data.contains("themeId") && data["themeId"].is_string() ? data["themeId"] : Json("");
    data["name"] = toStdUtf8(name);
    data["type"] = "local";
    data["themeId"] = themeId;
    scene.data = encode(data);
    setColor(scene, color);
}

BoxData newScene(const QString &name, const QColor &color) {
    BoxData scene(UuidHelper::v4(), QStringLiteral("scene"), Clock::instance()->nowMs());
    writeScene(scene, name, color);
    return scene;
}

} // namespace BoxRecords
