/*
 * Holds the state behind the property editor and its repeat picker, and opens the editor as an
 * awaited sheet. The setters and toggles change a working copy of the metadata and emit changed(),
 * from which the bound properties are read again. Start and end times bypass that copy and go
 * straight into the item. Finishing the sheet calls confirm(), which merges the copy into the item
 * and hands it back through a shared result. The nested pickers are coroutines or callbacks that
 * may end after the editor is gone, so they check a guarded pointer before applying anything.
 */
#include "box_property_editor.h"

#include <QPointer>
#include <memory>

#include "box_dialog.h"
#include "box_sheet.h"
#include "localization/better_localization.h"
#include "packages/better_useful_extensions/date_format.h"
#include "page/box/box_log.h"
#include "page/box/box_records.h"
#include "page/box/box_type.h"
#include "page/box/common_dialog/common_dialog.h"
#include "page/schedule/store/box_data_tool.h"
#include "utils/clock.h"
#include "utils/dialog_helper.h"
#include "utils/format_helper.h"
#include "utils/qml_component.h"
#include "utils/ui_bridge.h"

using Json = BoxData::Json;

namespace {
// The position is the option index used by options() and toggle(), so the order must match
// optionNames() and the length must stay at the 6 they count to.
const BoxRecords::RepeatMode kRepeatModes[] = {
    BoxRecords::RepeatMode::daily,   BoxRecords::RepeatMode::weekly,          BoxRecords::RepeatMode::monthly,
    BoxRecords::RepeatMode::yearly,  BoxRecords::RepeatMode::forgettingCurve, BoxRecords::RepeatMode::forgettingCurveInfinite};

// Opaque colours are written without alpha, others with alpha in front: (255, 136, 0) becomes
// #FF8800, and with alpha 128 it becomes #80FF8800.
QString colorText(const QColor &color) {
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb).toUpper();
    return color.name(QColor::HexArgb).toUpper();
}

// Starts the write and does not wait for it. The item is a parameter of the coroutine, so it lives
// in the coroutine's frame until the store is done. A failure is only logged; the caller does not
// learn of it.
void storeDetached(BoxData item) {
    [](BoxData i) -> QCoro::Task<> {
        try {
            co_await BoxDataTool::set(i);
        } catch (const std::exception &e) {
            qCWarning(lcBox, "storing %s failed: %s", qPrintable(i.uuid), e.what());
        }
    }(std::move(item));
}
} // namespace

BoxPropertyEditorState::BoxPropertyEditorState(BoxData item, QObject *parent)
    : QObject(parent), _item(std::move(item)) {
    const Json &decoded = _item.metadataMap.get();
    // Metadata that is not an object is replaced by an empty one, because the lookups, erasures
    // and assignments by key below need an object. Confirming then overwrites the old value.
    _metadata = decoded.is_object() ? decoded : Json::object();
    _keys = getBoxDataInfo(_item).properties;
}

bool BoxPropertyEditorState::showTime() const {
    return getBoxDataInfo(_item).type == BoxDataType::todo && _keys.contains(QStringLiteral("time"));
}

bool BoxPropertyEditorState::showRepeat() const {
    return getBoxDataInfo(_item).type == BoxDataType::todo && _keys.contains(QStringLiteral("repeat"));
}

// Only the string "true" counts as on. A JSON boolean true, or any other text, reads as off.
bool BoxPropertyEditorState::flag(const char *key) const {
    const auto it = _metadata.find(key);
    return it != _metadata.end() && it->is_string() && it->get<std::string>() == "true";
}

// Off is stored as a missing key, not as "false". A value of another type counts as off, so
// toggling replaces it with the string.
void BoxPropertyEditorState::toggle(const char *key) {
    if (flag(key))
        _metadata.erase(key);
    else
        _metadata[key] = "true";
    Q_EMIT changed();
}

QString BoxPropertyEditorState::timeText() const {
    const auto text = [](const QDateTime &t) {
        return t.isValid() ? DateFormat::format(t, QStringLiteral("Y / m / d")) : i18n(QStringLiteral("未设置"));
    };
    return text(_item.startDateTime()) + QStringLiteral(" ~ ") + text(_item.endDateTime());
}

QString BoxPropertyEditorState::repeatText() const {
    // Tests only whether the key is there, so an empty list would also read as set.
    // setRepeatRules() therefore removes the key when no rule is left.
    return i18n(_metadata.contains(BoxRecords::kEventRepeat) ? QStringLiteral("已设置") : QStringLiteral("未设置"));
}

QColor BoxPropertyEditorState::color() const {
    const auto it = _metadata.find(BoxRecords::kColor);
    if (it == _metadata.end() || !it->is_string())
        return QColor(Qt::transparent);
    // itemColor() works on an item, while the colour being edited is still only in the working
    // copy. A throwaway item with just that key lets the same parser read it; text it cannot parse
    // shows as transparent.
    BoxData probe;
    probe.metadataMap = Json{{BoxRecords::kColor, *it}};
    return BoxRecords::itemColor(probe).value_or(QColor(Qt::transparent));
}

// The returned task is dropped. The coroutine has already started and runs on by itself, which is
// why it guards its own access to the editor.
void BoxPropertyEditorState::editTime() { pickTimes(); }

QCoro::Task<> BoxPropertyEditorState::pickTimes() {
    QPointer<BoxPropertyEditorState> self(this);
    // Start first, end second; the picked values are read back by the same positions. A missing
    // time is passed as unset instead of as a made-up date.
    QList<SelectDateTimeDialogRequest> requests{
        {i18n(QStringLiteral("开始时间")), _item.startTime ? std::optional(_item.startDateTime()) : std::nullopt, true},
        {i18n(QStringLiteral("结束时间")), _item.endTime ? std::optional(_item.endDateTime()) : std::nullopt, true}};
    const auto values = co_await CommonDialog::showSelectDateTimeDialog(requests, true);
    // A dismissed picker leaves both times as they were.
    if (!self || !values || values->size() != 2)
        co_return;
    applyTimes(values->at(0), values->at(1));
}

// The check comes before any change, so a refused pair leaves both old times in place. An end
// equal to the start is accepted, and with only one time given there is nothing to compare.
bool BoxPropertyEditorState::applyTimes(const std::optional<QDateTime> &start, const std::optional<QDateTime> &end) {
    if (start && end && *end < *start) {
        UiBridge::instance()->toast(i18n(QStringLiteral("结束时间不能早于开始时间：")) +
                                    DateFormat::format(*start, i18n(QStringLiteral("Y年m月d日"))));
        return false;
    }
    _item.startTime = start ? std::optional(start->toMSecsSinceEpoch()) : std::nullopt;
    _item.endTime = end ? std::optional(end->toMSecsSinceEpoch()) : std::nullopt;
    Q_EMIT changed();
    return true;
}

// Returns the rules as plain text and skips entries that are neither strings nor objects. An
// object entry becomes its JSON text, so after a confirmed picker it is written back as a string.
QStringList BoxPropertyEditorState::repeatRules() const {
    QStringList out;
    const auto it = _metadata.find(BoxRecords::kEventRepeat);
    if (it == _metadata.end() || !it->is_array())
        return out;
    for (const Json &entry : *it) {
        if (entry.is_string())
            out << QString::fromStdString(entry.get<std::string>());
        else if (entry.is_object())
            out << QString::fromStdString(entry.dump()); // the older object form
    }
    return out;
}

void BoxPropertyEditorState::setRepeatRules(const QStringList &rules) {
    if (rules.isEmpty()) {
        _metadata.erase(BoxRecords::kEventRepeat);
    } else {
        Json list = Json::array();
        for (const QString &rule : rules)
            list.push_back(rule.toStdString());
        _metadata[BoxRecords::kEventRepeat] = list;
    }
    Q_EMIT changed();
}

void BoxPropertyEditorState::editRepeat() { pickRepeat(); }

// The picker works on its own copy of the rules, so cancelling it leaves the editor's metadata
// untouched.
QCoro::Task<> BoxPropertyEditorState::pickRepeat() {
    QPointer<BoxPropertyEditorState> self(this);
    auto *picker = new RepeatPickerState(repeatRules());
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("设置循环"));
    options.backButtonType = BackButtonType::Cancel;
    options.allowFullscreen = true;
    options.right2Text = i18n(QStringLiteral("完成"));
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.Box"), QStringLiteral("RepeatPickerBody"));
    // The rules are copied out at confirmation, because the picker may no longer exist once the
    // sheet has finished. The result is shared so that it is reachable from both the job and this
    // coroutine.
    auto rules = std::make_shared<QStringList>();
    // A named job: GCC 12 destroys a closure written inside the co_await
    // expression twice, and with it the shared result it captures.
    auto confirm = [picker, rules] {
        *rules = picker->rules();
        return true;
    };
    const bool done = co_await BoxSheet::run(options, picker, confirm);
    // Both tests are needed: the sheet can be cancelled, and the editor can be destroyed while the
    // sheet is open.
    if (done && self)
        setRepeatRules(*rules);
}

void BoxPropertyEditorState::pickColor() {
    QPointer<BoxPropertyEditorState> self(this);
    const QColor current = color();
    // color() reports a missing colour as transparent, so alpha 0 is turned back into "no colour"
    // for the picker.
    showColorPicker(current.alpha() > 0 ? std::optional(current) : std::nullopt, [self](const QColor &c) {
        if (self)
            self->setColor(c);
    });
}

// An invalid colour keeps the old one. A fully transparent colour is valid and is stored, as
// #00000000 for plain transparent; only clearColor() removes the key.
void BoxPropertyEditorState::setColor(const QColor &color) {
    if (!color.isValid())
        return;
    _metadata[BoxRecords::kColor] = colorText(color).toStdString();
    Q_EMIT changed();
}

void BoxPropertyEditorState::clearColor() {
    _metadata.erase(BoxRecords::kColor);
    Q_EMIT changed();
}

void BoxPropertyEditorState::editNote() {
    QPointer<BoxPropertyEditorState> self(this);
    EditTextDialogOptions options;
    options.title = i18n(QStringLiteral("备注"));
    const auto it = _metadata.find(BoxRecords::kNote);
    options.defaultText = it != _metadata.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
    options.keyboardType = QStringLiteral("multiline");
    options.maxLines = 6;
    options.textInputAction = QStringLiteral("newline");
    options.showBoxDataInsertCard = true;
    DialogHelper::showBottomDialogWithEditText(
        [self](const QString &text) {
            if (self)
                self->setNote(text);
            // Runs even when the editor is gone, so the text sheet is still told to go back.
            AlertDialogAction::back();
        },
        i18n(QStringLiteral("完成")), options);
}

// A note of nothing but white space removes the key. Any other text is stored exactly as typed,
// with its outer spaces.
void BoxPropertyEditorState::setNote(const QString &text) {
    if (text.trimmed().isEmpty())
        _metadata.erase(BoxRecords::kNote);
    else
        _metadata[BoxRecords::kNote] = text.toStdString();
    Q_EMIT changed();
}

// Both forms of the metadata, the decoded map and the encoded text, are updated before the item is
// copied for storing; otherwise the stored item and the returned one could disagree. The write may
// still be running, or may fail, after this returns.
BoxData BoxPropertyEditorState::confirm(bool onlyReturn) {
    _item.metadataMap = _metadata;
    _item.metadata = BoxRecords::encode(_metadata);
    if (!onlyReturn)
        storeDetached(_item);
    const auto reminders = _metadata.find(BoxRecords::kReminder);
    // Without a start time there is nothing to count a reminder from, so no notice is shown.
    if (reminders != _metadata.end() && reminders->is_array() && _item.startTime) {
        const qint64 now = Clock::instance()->nowMs();
        for (const Json &entry : *reminders) {
            if (!entry.is_object() || BoxRecords::textOf(entry, "mode") != QLatin1String("start"))
                continue;
            const auto d = entry.find("duration");
            const qint64 duration = d != entry.end() && d->is_number() ? d->get<qint64>() : 0;
            // The duration is an offset in milliseconds from the start, 0 when missing or not a
            // number. With a start 600000 ms ahead, -300000 still lies in the future and shows the
            // notice, while -900000 has passed and does not. Each matching reminder shows its own.
            if (*_item.startTime + duration > now)
                UiBridge::instance()->toast(i18n(QStringLiteral("在当前设备平台上可能无法接收到通知")), 2000);
        }
    }
    return _item;
}

// ---- Repeat picker ------------------------------------------------------------------

RepeatPickerState::RepeatPickerState(QStringList rules, QObject *parent) : QObject(parent), _rules(std::move(rules)) {}

// Only the labels depend on the current date: on day 15 of month 3 the monthly option ends in
// (每月的15) and the yearly one in (每年的3月15). The rule texts come from kRepeatModes instead.
QStringList RepeatPickerState::optionNames() {
    const QDate today = Clock::instance()->now().date();
    const QString open = QStringLiteral(" (");
    const QString close = QStringLiteral(")");
    return {i18n(QStringLiteral("每天")),
            i18n(QStringLiteral("每周")) + open + i18n(QStringLiteral("每周的")) +
                FormatHelper::getChineseWeekday(today.dayOfWeek()) + close,
            i18n(QStringLiteral("每月")) + open + i18n(QStringLiteral("每月的")) + QString::number(today.day()) + close,
            i18n(QStringLiteral("每年")) + open + i18n(QStringLiteral("每年的")) + QString::number(today.month()) +
                i18n(QStringLiteral("月")) + QString::number(today.day()) + close,
            i18n(QStringLiteral("艾宾浩斯遗忘曲线")),
            i18n(QStringLiteral("艾宾浩斯遗忘曲线（无限）"))};
}

// An option is on when its exact rule text is in the list. Rules that match no option have no
// switch, but they stay in the list and are returned by rules().
QVariantList RepeatPickerState::options() const {
    QVariantList out;
    const QStringList names = optionNames();
    for (int i = 0; i < 6; ++i)
        out << QVariantMap{{QStringLiteral("name"), names[i]},
                           {QStringLiteral("on"), _rules.contains(BoxRecords::repeatRuleText(kRepeatModes[i]))}};
    return out;
}

// Switching off removes every copy of the rule, so duplicates cannot leave it on. Switching on
// appends, so the list follows the order of switching and not the order of the options.
void RepeatPickerState::toggle(int index) {
    if (index < 0 || index >= 6)
        return;
    const QString rule = BoxRecords::repeatRuleText(kRepeatModes[index]);
    if (_rules.contains(rule))
        _rules.removeAll(rule);
    else
        _rules << rule;
    Q_EMIT changed();
}

// ---- The editor sheet -------------------------------------------------------------

QCoro::Task<BoxData> BoxDialog::showEditDialog(BoxData item, bool onlyReturn) {
    // The state gets its own copy, so the parameter stays unchanged as the fallback at the end.
    auto *state = new BoxPropertyEditorState(item);
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("编辑属性"));
    options.allowFullscreen = true;
    options.right2Text = i18n(QStringLiteral("完成"));
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.Box"), QStringLiteral("BoxPropertyEditorBody"));
    auto result = std::make_shared<std::optional<BoxData>>();
    // Tells after the sheet has ended whether the state still exists; the plain pointer must not
    // be used from then on.
    QPointer<BoxPropertyEditorState> alive(state);
    // A named job: GCC 12 destroys a closure written inside the co_await
    // expression twice, and with it the shared result it captures.
    auto confirm = [state, onlyReturn, result] {
        *result = state->confirm(onlyReturn);
        return true;
    };
    const bool done = co_await BoxSheet::run(options, state, confirm);
    // The confirmed item has priority. Metadata edits reach the item only through confirm(), so a
    // dismissed editor returns none of them, and if the state is already gone the caller gets back
    // the item it passed in.
    if (done && *result)
        co_return **result;
    // Dismissed: the item with the time changes made on it.
    co_return alive ? alive->item() : item;
}
