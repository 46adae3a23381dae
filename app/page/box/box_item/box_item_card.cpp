/*
 * Turns an item's envelope map into the values a card draws, and carries the card's gestures and
 * edits. Changing the item or an input other than the anchor runs build, which sets _kind,
 * _content and the frame fields and then emits built; a focus mode's theme name is added later
 * from a worker. _item holds the item decoded by the last build and is empty when that failed, so
 * actions test it first. Edits change an item, have it stored and come back through setItem.
 * Serial numbers tell late callbacks whether their build or press is still the current one.
 */
#include "box_item_card.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cmath>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include "box_item_actions.h"
#include "box_item_drop.h"
#include "global.h"
#include "localization/better_localization.h"
#include "packages/better_useful_extensions/date_format.h"
#include "packages/better_useful_extensions/useful_extensions.h"
#include "page/box/box_card_rules.h"
#include "page/box/box_log.h"
#include "page/box/box_records.h"
#include "page/box/box_type.h"
#include "page/box/boxdata_helper.h"
#include "page/route/app_theme.h"
#include "page/scene/focus/focus_controller.h"
#include "page/scene/focus/focus_json.h"
#include "page/scene/focus/focus_timeline.h"
#include "page/scene/scene_render_engine/focus_theme_folder.h"
#include "page/schedule/store/todo_status.h"
#include "page/schedule/store/box_data_tool.h"
#include "utils/clock.h"
#include "utils/dialog_helper.h"
#include "utils/format_helper.h"
#include "utils/settings.h"
#include "utils/uuid_helper.h"
#include "widget/better_icons.h"
#include "utils/work_pool.h"

using Json = BoxRecords::Json;

namespace {

// How much of each text of a todo a card decodes: more than its few lines
// show (a text display lays out at most 1,000 characters a line), even
// when every character is written as a six-character escape.
constexpr qsizetype kShownTextChars = 20'000;
const QString kPomodoro = QStringLiteral("番茄计时");

// The card's item from its envelope map, read as BoxData::fromJson reads
// it, except that the data and metadata texts are taken as they are: a
// todo of a megabyte is not turned into JSON text and back for each card.
BoxData itemOfEnvelope(const QVariantMap &map) {
    static const QString kData = QStringLiteral("data"), kMetadata = QStringLiteral("metadata");
    const QVariant data = map.value(kData), metadata = map.value(kMetadata);
    // Values that are not text cannot be copied over as they are, so such an envelope takes the
    // full way through fromJson.
    if (data.typeId() != QMetaType::QString || metadata.typeId() != QMetaType::QString)
        return BoxData::fromJson(FocusJson::fromVariant(map));
    QVariantMap rest = map;
    // The placeholders keep both keys present as text, while the long texts stay out of the
    // conversion to JSON.
    rest.insert(kData, QString());
    rest.insert(kMetadata, QStringLiteral("{}"));
    BoxData item = BoxData::fromJson(FocusJson::fromVariant(rest));
    item.data = data.toString();
    item.metadata = metadata.toString();
    // fromJson saw just the placeholder "{}", so the map has to be decoded again from the real
    // text; otherwise the note that buildTodo reads from it would be missing.
    item.metadataMap = BoxData::decodeMetadata(item.metadata);
    return item;
}
const QString kCountUp = QStringLiteral("正计时");

// A content needs a key of this form; a missing key or another form fails
// the content (the card shows its error content).
QString requireText(const Json &object, const char *key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        throw BoxDataError(std::string("'") + key + "' is not text");
    return fromStdUtf8(it->get<std::string>());
}

// An optional text: missing or null gives "", other forms their JSON text.
QString optionalText(const Json &object, const char *key) { return BoxRecords::textOf(object, key); }

// A map stored as an object or as the JSON text of one; a text that does
// not decode to an object fails the content. Missing gives {}.
Json objectOrJsonText(const Json &object, const char *key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return Json::object();
    if (it->is_object())
        return *it;
    if (it->is_string()) {
        // With exceptions switched off, parse returns a discarded value for bad text. is_object
        // rejects that too, so bad JSON and JSON of another form both end at the throw below.
        Json decoded = Json::parse(it->get<std::string>(), nullptr, false);
        if (decoded.is_object())
            return decoded;
    }
    throw BoxDataError(std::string("'") + key + "' is not a map");
}

// The same for lists.
Json listOrJsonText(const Json &object, const char *key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return Json::array();
    if (it->is_array())
        return *it;
    if (it->is_string()) {
        Json decoded = Json::parse(it->get<std::string>(), nullptr, false);
        if (decoded.is_array())
            return decoded;
    }
    throw BoxDataError(std::string("'") + key + "' is not a list");
}

// Only a real bool counts: the text "true" or the number 1 does not. A missing option is therefore
// neither true here nor false in optionFalse, which lets each caller choose its own default.
bool optionTrue(const QVariantMap &options, const char *key) {
    const QVariant value = options.value(QLatin1String(key));
    return value.typeId() == QMetaType::Bool && value.toBool();
}

bool optionFalse(const QVariantMap &options, const char *key) {
    const QVariant value = options.value(QLatin1String(key));
    return value.typeId() == QMetaType::Bool && !value.toBool();
}

// A missing or null option gives nullopt, so the caller can fall back to something else. A value
// that does not convert throws, which turns the card into its error content.
std::optional<int> optionInt(const QVariantMap &options, const char *key) {
    const QVariant value = options.value(QLatin1String(key));
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok)
        throw BoxDataError(std::string("option '") + key + "' is not an integer");
    return number;
}

QString clockText(qint64 ms) { return BoxData::toLocalDateTime(ms).toString(QStringLiteral("HH:mm")); }

} // namespace

BoxItemCard::BoxItemCard(QObject *parent) : QObject(parent) {
    _pointerDownTime = Clock::instance()->nowMs();
    // Theme colours enter the focus-mode tile; the accent colour every kind.
    if (AppTheme *theme = AppTheme::instance())
        connect(theme, &AppTheme::themeChanged, this, &BoxItemCard::rebuild);
    // itemColor() asks for the accent colour when it is read, so a change of it needs the signal
    // but no new build.
    connect(Global::instance(), &Global::dynamicColorChanged, this, &BoxItemCard::built);
}

void BoxItemCard::componentComplete() {
    // While _deferred is set, changes to the item and the inputs do not build. The build that
    // follows here takes them all at once.
    _deferred = false;
    build();
}

void BoxItemCard::rebuild() {
    if (!_deferred)
        build();
}

void BoxItemCard::setItem(const BoxData &item) {
    // The item is read in this line and not afterwards. That matters because callers pass *_item
    // itself, which the build started below resets and decodes anew.
    _boxData = FocusJson::toVariant(item.toJson()).toMap();
    Q_EMIT boxDataChanged();
    rebuild();
}

void BoxItemCard::setBoxData(const QVariantMap &map) {
    _boxData = map;
    Q_EMIT boxDataChanged();
    rebuild();
}

// Each setter ignores an equal value, so assigning the same value again costs no build.
// inputsChanged goes out before the rebuild, so its listeners see the new input together with the
// content of the previous build.
#define BOX_ITEM_CARD_SETTER(setter, member, type)                                                                    \
    void BoxItemCard::setter(type value) {                                                                            \
        if (member == value)                                                                                          \
            return;                                                                                                   \
        member = value;                                                                                               \
        Q_EMIT inputsChanged();                                                                                       \
        rebuild();                                                                                                    \
    }
BOX_ITEM_CARD_SETTER(setOptions, _options, const QVariantMap &)
BOX_ITEM_CARD_SETTER(setAllowInteract, _allowInteract, bool)
BOX_ITEM_CARD_SETTER(setNoPadding, _noPadding, bool)
BOX_ITEM_CARD_SETTER(setShowBorder, _showBorder, bool)
BOX_ITEM_CARD_SETTER(setUseUuidAsHeroTag, _useUuidAsHeroTag, bool)
BOX_ITEM_CARD_SETTER(setCustomTap, _customTap, bool)
BOX_ITEM_CARD_SETTER(setShownKinds, _shownKinds, const QStringList &)
#undef BOX_ITEM_CARD_SETTER

void BoxItemCard::setAnchor(QQuickItem *anchor) {
    if (_anchor == anchor)
        return;
    // The anchor says where the menu opens and has no part in the content, so no build follows.
    _anchor = anchor;
    Q_EMIT inputsChanged();
}

// ---- Build ---------------------------------------------------------------------

void BoxItemCard::finishBuild() {
    // The padding depends on fields that a build changes, so its signal goes out with each build,
    // even when the values happen to be the same.
    Q_EMIT paddingChanged();
    Q_EMIT built();
}

// Works out kind and content, and may end early: with no item, with an envelope that cannot be
// read, or with an item that is to be hidden. Each of these paths and the normal one end in
// finishBuild, so listeners hear of each result, the error content included.
void BoxItemCard::build() {
    // readThemeName keeps this number across its wait and drops a name that was read for an
    // earlier build.
    ++_buildSerial;
    _isBuilt = true;
    // Every build starts as the error content.
    _kind = QStringLiteral("error");
    _content = {{QStringLiteral("text"), i18n(QStringLiteral("数据加载失败"))}};
    _itemColor.reset();
    _todoPadding = false;
    _item.reset();
    if (_boxData.isEmpty()) {
        // No item handed yet.
        finishBuild();
        return;
    }
    try {
        _item = itemOfEnvelope(_boxData);
    } catch (const std::exception &e) {
        qCWarning(lcBox) << "10" << e.what();
        finishBuild();
        return;
    }
    const BoxData &item = *_item;
    _itemColor = BoxRecords::itemColor(item);
    // An empty _shownKinds filters nothing. The raw type name is compared before it is looked up,
    // so a type that is not on the list is hidden instead of becoming error content. _item stays
    // set for a hidden card, which is why the gesture handlers test the kind as well.
    if (BoxRecords::isHiddenCopy(item) || (!_shownKinds.isEmpty() && !_shownKinds.contains(item.type))) {
        _kind = QStringLiteral("hidden");
        _content.clear();
        finishBuild();
        return;
    }
    const auto type = boxDataTypeFromName(item.type);
    try {
        if (!type)
            throw BoxDataError("unknown item type '" + toStdUtf8(item.type) + "'");
        switch (*type) {
        case BoxDataType::todo: buildTodo(item); break;
        case BoxDataType::anniversary: throw BoxDataError("anniversaries have no card content");
        case BoxDataType::focusMode: buildFocusMode(item); break;
        case BoxDataType::focusRecord: buildFocusRecord(item); break;
        case BoxDataType::countdown: buildCountdown(item); break;
        case BoxDataType::scene: buildScene(item); break;
        case BoxDataType::appData:
        case BoxDataType::unknown:
            _kind = QStringLiteral("plain");
            _content = {{QStringLiteral("text"), getBoxDataInfo(*type).name}};
            break;
        }
    } catch (const std::exception &e) {
        qCWarning(lcBox) << "10" << e.what();
        // The builders set _kind before they fill _content, so both are set back here in case the
        // filling throws.
        _kind = QStringLiteral("error");
        _content = {{QStringLiteral("text"), i18n(QStringLiteral("数据加载失败"))}};
    }
    finishBuild();
}

// Keys: text, done, mini, showExtraData, dueState, tagText, tagTone
// ("normal", "accent", "filled", "red"), tagOpacity, showRepeatMark,
// showTagLine, note, noteOpacity, showPostpone, steps [{content, done}],
// stepsDone, stepsTotal, textSize, checkSize, checkBorderWidth, checkMargin,
// starred, showStar, starSize, sticky.
void BoxItemCard::buildTodo(const BoxData &item) {
    // A card shows the start of a long text only (at most a few lines):
    // the data is decoded with its strings cut, once.
    const std::optional<Json> decoded = BoxRecords::tryDecodeObjectCut(item.data, kShownTextChars);
    // The message carries the first 80 characters alone, so a long broken text does not fill the
    // log.
    if (!decoded)
        throw BoxDataError("not a JSON object: " + toStdUtf8(item.data.left(80)));
    const Json &data = *decoded;
    if (item.data.trimmed().isEmpty())
        throw BoxDataError("todo data is empty");
    // The option can switch the small card on but not off: with the setting at "true", an option
    // of false still gives the small card.
    const bool mini =
        optionTrue(_options, "mini") || Global::settingsStore()->get(QStringLiteral("todoMiniCard")) == QLatin1String("true");
    // Shown unless the option is exactly false, so a missing option counts as shown.
    const bool showExtraData = !optionFalse(_options, "showExtraData");
    const bool ignoreOnlyDate = optionTrue(_options, "ignoreOnlyDate");
    const bool done = BoxRecords::isDone(data);
    const TodoDueState state = todoDueState(item, done, Clock::instance()->now());

    QString tone = QStringLiteral("normal");
    double tagOpacity = 1;
    // Tone and opacity follow the due state alone: an item due today gets the accent tone at full
    // opacity, and one in the future keeps the normal tone at 0.3. A state without a case here
    // keeps the normal tone at full opacity.
    switch (state) {
    case TodoDueState::future:
    case TodoDueState::done: tagOpacity = 0.3; break;
    case TodoDueState::today: tone = QStringLiteral("accent"); break;
    case TodoDueState::progress: tone = QStringLiteral("filled"); break;
    case TodoDueState::expired: tone = QStringLiteral("red"); break;
    }
    const QString tag = todoDateTagText(item, mini, ignoreOnlyDate, state);
    const bool repeatMark = !mini && todoShowsRepeatMark(item);

    QVariantList steps;
    int stepsDone = 0;
    const auto stepIt = data.find(BoxRecords::kStep);
    if (stepIt != data.end() && stepIt->is_array()) {
        for (const Json &step : *stepIt) {
            // An entry that is not an object still gets a row, empty and not done, so the rows
            // keep the positions of the stored list and stepsTotal counts it.
            const Json entry = step.is_object() ? step : Json::object();
            const bool stepDone = optionalText(entry, "status") == QLatin1String("done");
            stepsDone += stepDone ? 1 : 0;
            steps.append(QVariantMap{{QStringLiteral("content"), optionalText(entry, BoxRecords::kContent)},
                                     {QStringLiteral("done"), stepDone}});
        }
    }
    const bool starred = BoxRecords::isFlagSet(item, BoxRecords::kStar);
    // The note shows at most three lines too: a note of megabytes is held to
    // the start a text keeps, never cut inside a character.
    QString note = optionalText(item.metadataMap, BoxRecords::kNote);
    // With the limit of 20,000 the last kept unit is the one at index 19,999. If that is the first
    // half of a surrogate pair, 19,999 units are kept instead.
    if (note.size() > kShownTextChars)
        note.truncate(note.at(kShownTextChars - 1).isHighSurrogate() ? kShownTextChars - 1 : kShownTextChars);

    _kind = QStringLiteral("todo");
    _showStatusBar = false;
    _todoPadding = true;
    // The small card drops the note, the postpone button and the sticky mark. Its text size is 14
    // with extra data and 12 without, against 16 on the full card, and a starred item keeps its
    // star even when the extra data is off.
    _content = {
        {QStringLiteral("text"), optionalText(data, BoxRecords::kContent)},
        {QStringLiteral("done"), done},
        {QStringLiteral("mini"), mini},
        {QStringLiteral("showExtraData"), showExtraData},
        {QStringLiteral("dueState"), todoDueStateName(state)},
        {QStringLiteral("tagText"), tag},
        {QStringLiteral("tagTone"), tone},
        {QStringLiteral("tagOpacity"), tagOpacity},
        {QStringLiteral("showRepeatMark"), repeatMark},
        {QStringLiteral("showTagLine"), !tag.isEmpty() || repeatMark},
        {QStringLiteral("note"), mini || note.trimmed().isEmpty() ? QString() : note},
        {QStringLiteral("noteOpacity"), done ? 0.2 : 0.4},
        {QStringLiteral("showPostpone"), !mini && state == TodoDueState::expired},
        {QStringLiteral("steps"), steps},
        {QStringLiteral("stepsDone"), stepsDone},
        {QStringLiteral("stepsTotal"), steps.size()},
        {QStringLiteral("textSize"), !mini ? 16 : (showExtraData ? 14 : 12)},
        {QStringLiteral("checkSize"), mini ? 16 : 18},
        {QStringLiteral("checkBorderWidth"), mini ? 1.5 : 2.0},
        {QStringLiteral("checkMargin"), _noPadding ? 0 : 12},
        {QStringLiteral("starred"), starred},
        {QStringLiteral("showStar"), !mini || showExtraData || starred},
        {QStringLiteral("starSize"), mini ? 14 : 18},
        {QStringLiteral("sticky"), !mini && BoxRecords::isFlagSet(item, BoxRecords::kStickyOnTop)},
    };
}

// Keys: icon, name, dateLine, label, count, dueToday, sticky.
void BoxItemCard::buildCountdown(const BoxData &item) {
    // The date line, the label and the count all rest on endTime, so a countdown without one fails
    // before the date is asked for.
    if (!item.endTime)
        throw BoxDataError("countdown without endTime");
    const Json data = BoxRecords::decodeObject(item.data);
    const QDateTime end = item.endDateTime();
    // The count is taken from the clock at build time, so it stays as it is until the card is
    // built again.
    const CountdownCardText text = countdownCardText(end, Clock::instance()->now());
    _kind = QStringLiteral("countdown");
    _showStatusBar = false;
    _content = {
        {QStringLiteral("icon"), optionalText(data, "icon")},
        {QStringLiteral("name"), optionalText(data, "name")},
        {QStringLiteral("dateLine"), i18n(QStringLiteral("倒数日")) + QStringLiteral(" | ") +
                                         DateFormat::format(end, i18n(QStringLiteral("Y年n月j日")))},
        {QStringLiteral("label"), text.label},
        {QStringLiteral("count"), text.count},
        {QStringLiteral("dueToday"), text.dueToday},
        {QStringLiteral("sticky"), BoxRecords::isFlagSet(item, BoxRecords::kStickyOnTop)},
    };
}

// Keys: name, word.
void BoxItemCard::buildScene(const BoxData &item) {
    const Json data = BoxRecords::decodeObject(item.data);
    _kind = QStringLiteral("scene");
    // A missing name gives an empty text here, whereas a focus mode without a name fails its
    // content.
    _content = {
        {QStringLiteral("name"), optionalText(data, "name")},
        {QStringLiteral("word"), i18n(QStringLiteral("场景"))},
    };
}

// Keys: name, summary, emoji, pomodoro, modeColor, fill, textColor,
// iconColor, glowBar, fontFamily, border, heroTag, starred, sticky.
void BoxItemCard::buildFocusMode(const BoxData &item) {
    const Json data = BoxRecords::decodeObject(item.data);
    const QString action = requireText(data, "actionName");
    const QString name = requireText(data, "name");
    // The result is not used, but the call still has an effect: a mode whose data is neither a map
    // nor the text of one fails the card here.
    const Json modeData = objectOrJsonText(data, "data");
    const Json style = objectOrJsonText(data, "style");
    Q_UNUSED(modeData);
    const QString colorText = optionalText(style, "color");
    // A mode without a stored colour gets the same blue that the focus record sheet starts with.
    const QColor modeColor = colorText.isEmpty() ? QColor(0xFF2196F3) : BetterStringExtension::toColor(colorText);
    bool ok = false;
    const std::optional<int> tintOverride = optionInt(_options, "overrideFocusCardTint");
    const int tint = focusCardTint(tintOverride);
    std::optional<int> fontIndex = optionInt(_options, "overrideFocusCardFontIndex");
    // The option wins over the stored setting. An empty setting means index 0, while a setting
    // that is not a number fails the content instead of falling back to 0.
    if (!fontIndex) {
        const QString setting = Global::settingsStore()->get(QStringLiteral("focusCardFontIndex")).trimmed();
        fontIndex = setting.isEmpty() ? 0 : setting.toInt(&ok);
        if (!setting.isEmpty() && !ok)
            throw BoxDataError("focusCardFontIndex is not an integer");
    }
    AppTheme *theme = AppTheme::instance();
    const FocusModeTint painted = focusModeTint(tint, modeColor, theme->cardColor(), theme->onSurface());
    // An action that is neither of the two timers is taken as the id of a theme.
    const bool isTheme = action != kPomodoro && action != kCountUp;

    _kind = QStringLiteral("focusMode");
    _useBorder = false;
    _showStatusBar = false;
    // The summary is written without a theme name at first, and readThemeName replaces it once the
    // name is known. Unless _useUuidAsHeroTag is set, each build makes a new hero tag, so two
    // cards of the same item do not share one.
    _content = {
        {QStringLiteral("name"), name},
        {QStringLiteral("summary"), focusModeSummary(data, QString())},
        {QStringLiteral("emoji"), optionalText(style, "icon")},
        {QStringLiteral("pomodoro"), action == kPomodoro},
        {QStringLiteral("modeColor"), modeColor},
        {QStringLiteral("fill"), painted.fill},
        {QStringLiteral("textColor"), painted.text},
        {QStringLiteral("iconColor"), painted.icon},
        {QStringLiteral("glowBar"), painted.glowBar},
        {QStringLiteral("fontFamily"), focusCardFontFamily(*fontIndex)},
        {QStringLiteral("border"), focusModeNeedsBorder(optionTrue(_options, "showBorder"), modeColor)},
        {QStringLiteral("heroTag"), _useUuidAsHeroTag ? item.uuid : UuidHelper::v4()},
        {QStringLiteral("starred"), BoxRecords::isFlagSet(item, BoxRecords::kStar)},
        {QStringLiteral("sticky"), BoxRecords::isFlagSet(item, BoxRecords::kStickyOnTop)},
    };
    // This comes after the content is filled: if the read has already finished when it is awaited,
    // the coroutine goes straight on and writes into _content.
    if (isTheme)
        readThemeName(action, _buildSerial);
}

// The theme's name is read from its info file off the UI thread. The id
// names a folder under the themes root only when it passes the theme-id
// rule; any other id (a path, "..") shows no name and reads nothing.
void BoxItemCard::readThemeName(const QString &themeId, quint64 buildSerial) {
    const QString folder = FocusThemeFolder::themeFolder(themeId);
    if (folder.isEmpty())
        return;
    QPointer<BoxItemCard> self(this);
    // The job runs on a worker thread, so it works on its folder text alone and touches nothing of
    // the card. A missing file or a name that is not text gives an empty name.
    auto job = [](QString folder) -> QString {
        const auto info = FocusThemeFolder::readRootInfo(folder);
        if (!info || !info->contains("name") || !(*info)["name"].is_string())
            return QString();
        return fromStdUtf8((*info)["name"].get<std::string>());
    };
    [](QPointer<BoxItemCard> self, QFuture<QString> future, quint64 serial) -> QCoro::Task<> {
        const QString name = co_await future;
        // The answer counts only while the card exists and still shows the build that asked for
        // it; by now it may show another item. An empty name leaves the first summary in place.
        if (!self || self->_buildSerial != serial || self->_kind != QLatin1String("focusMode") || name.isEmpty())
            co_return;
        try {
            // A card of kind focusMode has _item set by the same build, so it can be read without
            // a test.
            const Json data = BoxRecords::decodeObject(self->_item->data);
            self->_content[QStringLiteral("summary")] = focusModeSummary(data, name);
            Q_EMIT self->built();
        } catch (const std::exception &) {
        }
    }(self, WorkPool::run(job, folder), buildSerial);
}

// Keys: name, color, pomodoro, thought, chips [{glyph, name, duration,
// color}], thoughts [{label, text}], clockRange, total, dateText.
void BoxItemCard::buildFocusRecord(const BoxData &item) {
    Json data = BoxRecords::decodeObject(item.data);
    const QString name = requireText(data, "name");
    const QString action = requireText(data, "actionName");
    const auto innerIt = data.find("data");
    if (innerIt == data.end() || !innerIt->is_object())
        throw BoxDataError("focus record without its data map");
    Json &inner = *innerIt;
    const QColor color = BetterStringExtension::toColor(requireText(inner, "color"));
    Json process = listOrJsonText(inner, "focusProcess");
    // An empty list is refused here because front() and back() are read further down.
    if (process.empty())
        throw BoxDataError("focus record without focus process");
    // Entries whose data is JSON text get their decoded map (this build only).
    for (Json &entry : process) {
        if (entry.is_object() && entry.contains("data") && entry["data"].is_string()) {
            // Text that is not JSON becomes an empty map. JSON of another form is kept as it is
            // and skipped by the loop below, which asks for an object.
            Json decoded = Json::parse(entry["data"].get<std::string>(), nullptr, false);
            entry["data"] = decoded.is_discarded() ? Json::object() : decoded;
        }
    }
    // A time may be stored as a whole or a fractional number, and a fraction is cut off. A missing
    // time fails the whole card, but it is asked for just where it is needed: at the first and
    // last entry, and at an entry with a thought and the one after it.
    const auto entryTime = [](const Json &entry) -> qint64 {
        if (!entry.is_object() || !entry.contains("time") || !entry["time"].is_number())
            throw BoxDataError("focus process entry without time");
        return entry["time"].is_number_integer() ? entry["time"].get<qint64>() : qint64(entry["time"].get<double>());
    };

    QVariantList chips;
    QVariantList thoughts;
    for (size_t i = 0; i < process.size(); ++i) {
        const Json &entry = process[i];
        if (!entry.is_object() || !entry.contains("data") || !entry["data"].is_object())
            continue;
        const Json &entryData = entry["data"];
        const auto records = entryData.find("instant_record");
        if (records != entryData.end() && records->is_array()) {
            for (const Json &record : *records) {
                if (!record.is_object())
                    continue;
                const QString duration = optionalText(record, "duration");
                // A record without a readable colour of its own is drawn in the colour of the
                // whole focus record.
                const auto recordColor = BetterStringExtension::parseColor(optionalText(record, "color"));
                chips.append(QVariantMap{
                    {QStringLiteral("glyph"), BetterIcons::fromCodeText(optionalText(record, "icon"))},
                    {QStringLiteral("name"), optionalText(record, "name")},
                    {QStringLiteral("duration"),
                     duration.isEmpty() ? QString() : FormatHelper::minuteToHourMinute(duration.toInt())},
                    {QStringLiteral("color"), recordColor.value_or(color)},
                });
            }
        }
        if (entryData.contains("thought")) {
            QString label;
            // The last entry has no entry after it to measure against, so its thought gets the
            // word for completion instead of a type and a length.
            if (i + 1 == process.size()) {
                label = i18n(QStringLiteral("完成"));
            } else {
                const QString type = optionalText(entry, "type");
                QString word;
                if (type == QLatin1String("work"))
                    word = i18n(QStringLiteral("专注"));
                else if (type == QLatin1String("rest"))
                    word = i18n(QStringLiteral("休息"));
                else if (type == QLatin1String("pause"))
                    word = i18n(QStringLiteral("暂停"));
                else if (type == QLatin1String("empty"))
                    word = i18n(QStringLiteral("空时段"));
                // An entry lasts until the next one begins: a gap of 1,500,000 ms gives 25
                // minutes, and one of 90,000 ms is rounded up to 2.
                const qint64 length = entryTime(process[i + 1]) - entryTime(entry);
                label = word + QLatin1Char(' ') + FormatHelper::minuteToHourMinute(int(std::llround(length / 60000.0)));
            }
            thoughts.append(QVariantMap{{QStringLiteral("label"), label},
                                        {QStringLiteral("text"), optionalText(entryData, "thought")}});
        }
    }
    const qint64 start = entryTime(process.front());
    const qint64 end = entryTime(process.back());
    // The hours decide whether the end is marked as the next day: for 23:10 to 00:40, 0 is less
    // than 23, so the mark goes before the end time.
    const int startHour = BoxData::toLocalDateTime(start).time().hour();
    const int endHour = BoxData::toLocalDateTime(end).time().hour();
    const QString range = clockText(start) + QStringLiteral(" - ") +
                          (endHour < startHour ? i18n(QStringLiteral("次日")) : QString()) + clockText(end);
    // The total is worked out from the timeline; the totalTime text stored in the record is not
    // read here. By this point the entries carry their data as decoded maps.
    const FocusTimeline timeline = FocusTimelineCodec::fromJson(process);
    const qint64 totalMs = FocusController::getCurrentTotalTime(timeline, true);

    _kind = QStringLiteral("focusRecord");
    _content = {
        {QStringLiteral("name"), name},
        {QStringLiteral("color"), color},
        {QStringLiteral("pomodoro"), action == kPomodoro},
        {QStringLiteral("thought"), optionalText(inner, "thought")},
        {QStringLiteral("chips"), chips},
        {QStringLiteral("thoughts"), thoughts},
        {QStringLiteral("clockRange"), range},
        {QStringLiteral("total"), i18n(QStringLiteral("共专注")) + QLatin1Char(' ') +
                                      FormatHelper::minuteToHourMinute(int(std::llround(totalMs / 1000.0 / 60.0)))},
        {QStringLiteral("dateText"),
         item.startTime ? FormatHelper::getFriendlyDateTime(item.startDateTime(), false) : QString()},
    };
}

// ---- Frame values ------------------------------------------------------------------

QColor BoxItemCard::itemColor() const { return _itemColor.value_or(Global::instance()->dynamicColor()); }

qreal BoxItemCard::paddingVertical() const {
    if (_noPadding)
        return 0;
    if (_todoPadding)
        return 4;
    return _useBorder ? 16 : 0;
}

qreal BoxItemCard::paddingHorizontal() const {
    if (_noPadding || _todoPadding)
        return 0;
    return _useBorder ? 16 : 0;
}

bool BoxItemCard::statusStar() const { return _item && BoxRecords::isFlagSet(*_item, BoxRecords::kStar); }
bool BoxItemCard::statusSticky() const { return _item && BoxRecords::isFlagSet(*_item, BoxRecords::kStickyOnTop); }
bool BoxItemCard::statusRepeatCopy() const { return _item && BoxRecords::isRepeatCopy(*_item); }

// Being a repeat copy does not bring up the bar by itself; it takes a star or a sticky flag.
bool BoxItemCard::statusBarVisible() const {
    return _showStatusBar && _kind != QLatin1String("hidden") && (statusStar() || statusSticky());
}

QString BoxItemCard::dragText() const {
    return _item ? QStringLiteral("tarvo://") + _item->uuid + QLatin1Char('/') : QString();
}

// ---- Press, menu and drag ------------------------------------------------------------

void BoxItemCard::showInfo(bool preferOpenBlockDirectly, bool showEditOnly) {
    showInfoAt(preferOpenBlockDirectly, showEditOnly, _anchor);
}

void BoxItemCard::showInfoAt(bool preferOpenBlockDirectly, bool showEditOnly, QQuickItem *anchor) {
    // After an envelope that could not be read there is nothing to show. Further down, a missing
    // implementation and a std::exception from the sheets both end in a log line, so they do not
    // reach the gesture handlers.
    if (!_item)
        return;
    BoxItemActions *actions = BoxItemActions::instance();
    if (!actions) {
        qCWarning(lcBox, "no item sheets installed to show %s", qPrintable(_item->uuid));
        return;
    }
    try {
        actions->showBoxDataInfo(*_item, {preferOpenBlockDirectly, showEditOnly, anchor});
    } catch (const std::exception &e) {
        qCWarning(lcBox, "opening the item sheet failed: %s", e.what());
    }
}

void BoxItemCard::openMenu() { showInfo(false, false); }

// Starts a press and the delay after which a held press opens the menu. A press with just the
// right mouse button is recorded but starts no delay, since secondaryTap opens the menu for it.
void BoxItemCard::pointerDown(int buttons, bool isMouse) {
    if (_kind == QLatin1String("hidden"))
        return;
    _isPointerDown = true;
    _pointerDownTime = Clock::instance()->nowMs();
    _menuOpenedByDrag = false;
    ++_pressSerial;
    if (isMouse && buttons == Qt::RightButton)
        return;
    // Both values are copied so that the delayed call can tell its own press from a later one: two
    // presses within the same millisecond share the time but not the serial.
    const qint64 stamp = _pointerDownTime;
    const quint64 serial = _pressSerial;
    // The delay belongs to the card: it ends with it.
    Clock::singleShot(kLongPressMs, this, [this, stamp, serial] {
        // The menu opens only if this very press is still held and no drag has taken it over.
        if (_isDragging || !_isPointerDown || _menuOpenedByDrag || _pointerDownTime != stamp || _pressSerial != serial)
            return;
        if (_allowInteract) {
            // Noted before the menu opens, so that releaseTap does not also take the end of this
            // press as a tap.
            _longPressSerial = serial;
            openMenu();
        }
    });
}

void BoxItemCard::pointerUp() { _isPointerDown = false; }

void BoxItemCard::tap() {
    if (!_allowInteract || _kind == QLatin1String("hidden"))
        return;
    // With _customTap the owner decides what a tap does and gets just the signal. Otherwise the
    // tap asks for the item's first operation.
    if (_customTap) {
        Q_EMIT tapRequested();
        return;
    }
    showInfo(true, false);
}

void BoxItemCard::releaseTap() {
    // Equal serials mean that the current press has already opened the menu through its delay.
    if (_longPressSerial == _pressSerial)
        return;
    tap();
}

void BoxItemCard::secondaryTap() {
    if (!_allowInteract || _kind == QLatin1String("hidden"))
        return;
    openMenu();
}

void BoxItemCard::openMenuAt(QQuickItem *anchor) {
    if (!_allowInteract || _kind == QLatin1String("hidden"))
        return;
    // Without an anchor of its own the menu is placed at the card's anchor.
    showInfoAt(false, false, anchor ? anchor : _anchor.data());
}

void BoxItemCard::statusBarTap() {
    // The hidden kind needs no test here, because statusBarVisible already excludes it.
    if (!_allowInteract)
        return;
    showInfo(false, true);
}

void BoxItemCard::updateDraggingState(bool dragging) {
    if (_item && _item->type == QLatin1String("todo"))
        Global::instance()->setIsBoxDataDragging(dragging);
    if (_isDragging != dragging) {
        _isDragging = dragging;
        Q_EMIT isDraggingChanged();
    }
    if (dragging) {
        Global::instance()->dropEventStatus = Global::DropEventStatus::dragging;
        _wasDragging = true;
        return;
    }
    // A drag ends with the pointer's release, which the drag session takes:
    // the press is over, so its long-press delay opens nothing afterwards.
    _isPointerDown = false;
    // If the drop was marked as eventHappened, the status is left alone and no menu opens. A drag
    // let go elsewhere sets the status back to none and opens the menu where interaction is
    // allowed. _wasDragging keeps a call with false from doing this when no drag came before it.
    if (_wasDragging && Global::instance()->dropEventStatus != Global::DropEventStatus::eventHappened) {
        Global::instance()->dropEventStatus = Global::DropEventStatus::none;
        if (_allowInteract) {
            openMenu();
            // Also keeps a long-press delay that is still running from opening a second menu. The
            // next press clears it.
            _menuOpenedByDrag = true;
        }
    }
    _wasDragging = false;
}

void BoxItemCard::errorTap() {
    // An envelope that could not be read leaves no item to delete. A card whose content failed
    // after that still has its item and can be removed.
    if (!_item)
        return;
    // The deletion outlives the card (it runs in the item helper).
    BoxDataHelper::deleteBoxData(*_item);
}

// ---- Edits ------------------------------------------------------------------------------

void BoxItemCard::store() {
    if (!_item)
        return;
    // Stored at once without waiting; the list catches up through the watch.
    BoxDataTool::set(*_item);
    // Building again from the changed item shows the edit at once; without this the content would
    // keep its old values until a new item is handed in.
    setItem(*_item);
}

void BoxItemCard::toggleTodo() {
    if (!_item || _kind != QLatin1String("todo"))
        return;
    try {
        // If this throws, the card is not rebuilt and keeps its last content. Unlike the step,
        // star and sticky edits, this one goes through BoxDataHelper instead of store().
        BoxDataHelper::setTodoStatus(*_item, !BoxRecords::isTodoDone(*_item));
    } catch (const std::exception &e) {
        qCWarning(lcBox, "ticking %s failed: %s", qPrintable(_item->uuid), e.what());
        return;
    }
    setItem(*_item);
}

void BoxItemCard::toggleStep(int index) {
    if (!_item || _kind != QLatin1String("todo"))
        return;
    // The data is decoded in full from _item. What buildTodo works with has its long strings cut,
    // and encoding that back would lose the rest of the text.
    Json data = BoxRecords::decodeObject(_item->data);
    // When nothing was toggled, nothing is encoded or stored.
    if (!BoxRecords::toggleStep(data, index))
        return;
    _item->data = BoxRecords::encode(data);
    store();
}

void BoxItemCard::toggleStar() {
    if (!_item)
        return;
    BoxRecords::toggleFlag(*_item, BoxRecords::kStar);
    store();
}

void BoxItemCard::toggleSticky() {
    if (!_item)
        return;
    BoxRecords::toggleFlag(*_item, BoxRecords::kStickyOnTop);
    store();
}

void BoxItemCard::postpone() {
    if (!_item || _kind != QLatin1String("todo"))
        return;
    QPointer<BoxItemCard> self(this);
    const QString uuid = _item->uuid;
    AlertDialogAction cancel{i18n(QStringLiteral("取消")), [] { AlertDialogAction::back(); }, std::nullopt, false};
    // The answer may come after the card has gone: the item is taken from
    // the card when it is still there, else from the card's last build.
    AlertDialogAction confirm{i18n(QStringLiteral("顺延")),
                              [self, item = *_item]() mutable {
                                  // The captured copy is the item as it was when the dialog
                                  // opened. The card's own item is preferred because it may have
                                  // been edited since.
                                  BoxData todo = self && self->_item ? *self->_item : item;
                                  BoxRecords::postponeToToday(todo);
                                  BoxDataTool::set(todo);
                                  if (self)
                                      self->setItem(todo);
                                  AlertDialogAction::back();
                              },
                              std::nullopt, true};
    DialogHelper::showAlertDialog({cancel, confirm}, i18n(QStringLiteral("是否将该事项的截止日期顺延至今天？")),
                                  i18n(QStringLiteral("顺延至今天")));
}

// ---- Swipe actions ------------------------------------------------------------------

bool BoxItemCard::hasSwipeStart() const { return _item && _item->type == QLatin1String("todo") && _kind == QLatin1String("todo"); }

bool BoxItemCard::hasSwipeEnd() const {
    return _item && _kind != QLatin1String("hidden") && _item->type != QLatin1String("todo") &&
           _item->type != QLatin1String("focusMode");
}

bool BoxItemCard::swipeStartDone() const { return _item && BoxRecords::isTodoDone(*_item); }

QString BoxItemCard::swipeStartTitle() const {
    return swipeStartDone() ? i18n(QStringLiteral("未完成")) : i18n(QStringLiteral("已完成"));
}

void BoxItemCard::swipeStart() {
    if (!hasSwipeStart())
        return;
    // A copy is flipped, because the card may show another item or be gone when the delay ends.
    // _item and the card's content are not changed here.
    BoxData todo = *_item;
    // The flip runs after the removal animation, on a context that outlives
    // the row (the list may rebuild meanwhile).
    Clock::singleShot(kSwipeDelayMs, QCoreApplication::instance(), [todo]() mutable {
        try {
            TodoStatus::apply(todo, std::nullopt);
            BoxDataTool::set(todo);
        } catch (const std::exception &e) {
            qCWarning(lcBox, "ticking %s failed: %s", qPrintable(todo.uuid), e.what());
        }
    });
    // Sent at once, ahead of the delayed write, so the row can be taken away while the delay runs.
    Q_EMIT swipeFinished(true);
}

void BoxItemCard::swipeEnd() {
    if (!hasSwipeEnd())
        return;
    QPointer<BoxItemCard> self(this);
    [](QPointer<BoxItemCard> self, BoxData item) -> QCoro::Task<> {
        // An exception leaves this false and the signal is still sent, so a listener learns of a
        // failed deletion too. Nothing is sent if the card has gone in the meantime.
        bool removed = false;
        try {
            removed = co_await BoxDataHelper::deleteBoxData(item, getBoxDataInfo(item).confirmDelete, kSwipeDelayMs);
        } catch (const std::exception &) {
        }
        if (self)
            Q_EMIT self->swipeFinished(removed);
    }(self, *_item);
}

// Decides where a released swipe comes to rest, the same way for both directions because the sign
// of offset is dropped. With a width of 400 and an actionWidth of 80, a distance of 300 or more
// triggers the action, 40 up to 300 rests open and less than 40 closes. The larger limit is tested
// first, since a full swipe passes the smaller one as well.
QString BoxItemCard::swipeSettle(qreal offset, qreal width, qreal actionWidth, bool hasAction) {
    const qreal distance = std::abs(offset);
    if (!hasAction || width <= 0)
        return QStringLiteral("close");
    if (distance >= width * 0.75)
        return QStringLiteral("trigger");
    if (distance >= actionWidth / 2)
        return QStringLiteral("open");
    return QStringLiteral("close");
}
