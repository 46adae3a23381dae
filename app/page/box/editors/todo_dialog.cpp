#include "todo_dialog.h"

#include <QQmlEngine>

#include "editors_log.h"
#include "global.h"
#include "localization/better_localization.h"
#include "packages/better_useful_extensions/date_format.h"
#include "packages/better_useful_extensions/useful_extensions.h"
#include "page/box/box_dialog/box_dialog.h"
#include "page/box/box_dialog/box_sheet.h"
#include "page/box/box_records.h"
#include "page/box/common_dialog/common_dialog.h"
#include "page/schedule/helpers/schedule_dates.h"
#include "page/schedule/store/box_data_tool.h"
#include "todo_save_service.h"
#include "utils/clock.h"
#include "utils/color_helper.h"
#include "utils/format_helper.h"
#include "utils/popup_menu_helper.h"
#include "utils/qml_component.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"

using Json = BoxData::Json;
namespace R = BoxRecords;

namespace {
PopupMenuEntry divider() {
    PopupMenuEntry e;
    e.kind = PopupMenuEntry::Divider;
    return e;
}

std::string utf8(const QString &text) { return text.toStdString(); }
QString fromUtf8(const std::string &text) { return QString::fromStdString(text); }

// The compact JSON of a text that holds an object, else the text itself, so
// that two texts of one object compare equal whatever their spacing.
QString canonical(const QString &text) {
    const auto decoded = R::tryDecodeObject(text);
    return decoded ? R::encode(*decoded) : text;
}

Json decodeOrEmpty(const QString &text) { return R::tryDecodeObject(text).value_or(Json::object()); }

// Flags are kept as the text "true"; a JSON boolean, another text or a missing key all count as
// false.
bool isTrue(const Json &map, const char *key) {
    const auto it = map.find(key);
    return it != map.end() && it->is_string() && it->get<std::string>() == "true";
}

// The repeat list in the older object form becomes a list of texts.
void normaliseRepeat(Json &metadata) {
    // The first entry decides whether the list is in the older form. For example
    // [{"mode":"daily"}] becomes a list with the one text {"mode":"daily"}; entries that are
    // already texts stay as they are.
    auto it = metadata.find(R::kEventRepeat);
    if (it == metadata.end() || !it->is_array() || it->empty() || !(*it)[0].is_object())
        return;
    for (Json &entry : *it)
        if (entry.is_object())
            entry = entry.dump();
}

void logFailure(const char *what, const QString &uuid, const std::exception &e) {
    qCWarning(lcBoxEditors, "%s %s failed: %s", what, qPrintable(uuid), e.what());
}

// Returns false after logging and a toast when the write throws, so no exception reaches the
// callers, some of which run from dialog callbacks.
bool store(BoxData &item) {
    try {
        // A user's save: stamped with the time it was made.
        BoxDataTool::setNow(item);
        return true;
    } catch (const std::exception &e) {
        logFailure("storing", item.uuid, e);
        UiBridge::instance()->toast(i18n(QStringLiteral("保存失败")));
        return false;
    }
}

struct Quadrant {
    const char16_t *numeral;
    const char *text;
    const char *color;
};
const Quadrant kQuadrants[] = {{u"Ⅰ", "重要且紧急", "#F44336"},
                               {u"Ⅱ", "重要不紧急", "#FF9800"},
                               {u"Ⅲ", "不重要但紧急", "#2196F3"},
                               {u"Ⅳ", "不重要不紧急", "#4CAF50"}};
// The texts are written out so that the translation check finds them.
QString quadrantText(int index) {
    switch (index) {
    case 0: return i18n(QStringLiteral("重要且紧急"));
    case 1: return i18n(QStringLiteral("重要不紧急"));
    case 2: return i18n(QStringLiteral("不重要但紧急"));
    default: return i18n(QStringLiteral("不重要不紧急"));
    }
}

struct RepeatEntry {
    const char *mode;
};
// A mode that matches none of the tests gets the last label, so a new mode needs its own line here
// as well as an entry in kRepeatModes.
QString repeatLabel(const QString &mode) {
    if (mode == QLatin1String("daily")) return i18n(QStringLiteral("每天"));
    if (mode == QLatin1String("weekly")) return i18n(QStringLiteral("每周"));
    if (mode == QLatin1String("monthly")) return i18n(QStringLiteral("每月"));
    if (mode == QLatin1String("yearly")) return i18n(QStringLiteral("每年"));
    if (mode == QLatin1String("forgetting_curve")) return i18n(QStringLiteral("遗忘曲线"));
    return i18n(QStringLiteral("遗忘曲线（持续记忆）"));
}
// These texts are written into the stored rules and compared with them, and their order is the
// order of the menu.
const char *const kRepeatModes[] = {"daily", "weekly", "monthly", "yearly", "forgetting_curve",
                                    "forgetting_curve_infinite"};
} // namespace

// ---- TodoDialog --------------------------------------------------------------

QPointer<TodoEditorState> TodoDialog::showAddOrEditTodoDialog(std::optional<BoxData> boxDataOrNull,
                                                              std::optional<QDateTime> dateTime,
                                                              std::optional<QDateTime> startDateTime,
                                                              std::optional<int> fourQuadrant) {
    // The state is adopted by the save service before the sheet opens, because it has to outlive
    // the sheet until its save step has run. The caller gets a guarded pointer, which turns null
    // when the state is deleted and must be tested before use.
    auto *state = new TodoEditorState(std::move(boxDataOrNull), dateTime, startDateTime, fourQuadrant);
    QQmlEngine::setObjectOwnership(state, QQmlEngine::CppOwnership);
    TodoSaveService::instance()->adopt(state);
    QPointer<TodoEditorState> guard(state);

    BottomDialogOptions options;
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.BoxEditors"), QStringLiteral("TodoEditorBody"));
    options.floatingComponent = QmlComponent::url(QStringLiteral("Tarvo.BoxEditors"), QStringLiteral("TodoQuadrantCard"));
    options.tag = kTag;
    options.allowOpenAgain = false;
    options.alwaysOnBottom = true;
    options.showActionBar = false;
    options.padding = QMarginsF(16, 16, 16, 12);
    options.cardBackground = true;
    options.floatingProperties.insert(QStringLiteral("sheetState"), QVariant::fromValue(static_cast<QObject *>(state)));
    // The callback holds the guarded pointer, as the sheet may report its closing after the state
    // is gone.
    const int id = BoxSheet::open(options, state, {}, [guard] {
        if (guard)
            guard->onSheetClosed();
    });
    // An id of 0 counts as no sheet: _open then stays false, and dismiss() goes straight to
    // onSheetClosed() instead of closing a request.
    if (guard && id != 0)
        guard->attachSheet(id);
    return guard;
}

// ---- TodoEditorState: opening ---------------------------------------------------

TodoEditorState::TodoEditorState(std::optional<BoxData> item, std::optional<QDateTime> dateTime,
                                 std::optional<QDateTime> startDateTime, std::optional<int> fourQuadrant,
                                 QObject *parent)
    : QObject(parent), _extractor(Clock::instance()->now()) {
    if (item) {
        _item = std::move(*item);
        // Set only for an existing item; saveCurrentTodo() compares against it to skip a write
        // that would change nothing.
        _openJson = _item.toJsonText();
    } else {
        _isNew = true;
        std::optional<int> quadrant;
        if (fourQuadrant && *fourQuadrant >= 0 && *fourQuadrant <= 3)
            quadrant = fourQuadrant;
        _item = R::newTodo(dateTime, startDateTime, quadrant);
    }
    // The opening values are taken before normaliseRepeat() runs. An item with the older repeat
    // form therefore counts as changed, and its list is written as texts at the next save.
    _openData = canonical(_item.data);
    _openMetadata = canonical(_item.metadata);
    _openStart = _item.startTime;
    _openEnd = _item.endTime;
    _data = decodeOrEmpty(_item.data);
    _metadata = decodeOrEmpty(_item.metadata);
    normaliseRepeat(_metadata);

    const auto steps = _data.find(R::kStep);
    _stepsShown = steps != _data.end() && steps->is_array() && !steps->empty();
    _noteShown = !R::textOf(_metadata, R::kNote).trimmed().isEmpty();
    updateSuggestion();
}

// Must follow the opening of the sheet: dismiss() closes the sheet by this id, and only while
// _open is set.
void TodoEditorState::attachSheet(int requestId) {
    _requestId = requestId;
    _open = true;
    Q_EMIT openChanged();
}

// ---- Fields -------------------------------------------------------------------

QString TodoEditorState::content() const { return R::textOf(_data, R::kContent); }

void TodoEditorState::setContent(const QString &text) {
    const auto it = _data.find(R::kContent);
    // An equal text returns before the signal, so a field that writes back the value it was just
    // given does not set off another round.
    if (it != _data.end() && it->is_string() && fromUtf8(it->get<std::string>()) == text)
        return;
    if (it == _data.end() && text.isEmpty())
        return; // a field showing "" for a missing content writes nothing
    _data[R::kContent] = utf8(text);
    Q_EMIT contentChanged();
    // The date suggestion is read from the content, so it is worked out again after each change.
    updateSuggestion();
}

bool TodoEditorState::done() const { return R::isDone(_data); }

void TodoEditorState::toggleDone() {
    _data[R::kStatus] = done() ? "undone" : "done";
    touch();
}

bool TodoEditorState::star() const { return isTrue(_metadata, R::kStar); }

void TodoEditorState::toggleStar() {
    if (star())
        _metadata.erase(R::kStar);
    else
        _metadata[R::kStar] = "true";
    touch();
}

// Gives -1 when the key is missing or holds something other than an integer, which matches no
// index that tapQuadrant() accepts.
int TodoEditorState::quadrant() const {
    const auto it = _metadata.find(R::kFourQuadrant);
    if (it == _metadata.end() || !it->is_number_integer())
        return -1;
    return it->get<int>();
}

QVariantList TodoEditorState::quadrants() {
    QVariantList out;
    for (int i = 0; i < 4; ++i)
        out << QVariantMap{{QStringLiteral("numeral"), QString::fromUtf16(kQuadrants[i].numeral)},
                           {QStringLiteral("text"), quadrantText(i)},
                           {QStringLiteral("color"), QColor(QLatin1String(kQuadrants[i].color))}};
    return out;
}

void TodoEditorState::tapQuadrant(int index) {
    if (index < 0 || index > 3)
        return;
    // A tap on the chosen quadrant clears it: with 2 stored, tapping 2 erases the key and
    // quadrant() gives -1, while tapping 0 stores 0.
    if (quadrant() == index)
        _metadata.erase(R::kFourQuadrant);
    else
        _metadata[R::kFourQuadrant] = index;
    touch();
}

QString TodoEditorState::note() const { return R::textOf(_metadata, R::kNote); }

void TodoEditorState::setNote(const QString &text) {
    const auto it = _metadata.find(R::kNote);
    if (it != _metadata.end() && it->is_string() && fromUtf8(it->get<std::string>()) == text)
        return;
    if ((it == _metadata.end() || it->is_null()) && text.isEmpty())
        return;
    _metadata[R::kNote] = utf8(text);
    Q_EMIT noteChanged();
}

void TodoEditorState::toggleNote() {
    // Only the field's visibility changes; the note's text stays in the metadata when the field is
    // hidden.
    _noteShown = !_noteShown;
    Q_EMIT noteChanged();
    if (_noteShown)
        Q_EMIT focusNoteRequested();
}

// ---- Steps ----------------------------------------------------------------------

Json &TodoEditorState::stepList() {
    // Indexing adds a missing key as null, and the test then turns null or any other non-list into
    // an empty list. Since this alters _data, it is for callers about to write; readers use
    // find().
    Json &steps = _data[R::kStep];
    if (!steps.is_array())
        steps = Json::array();
    return steps;
}

QVariantList TodoEditorState::steps() const {
    QVariantList out;
    const auto it = _data.find(R::kStep);
    if (it == _data.end() || !it->is_array())
        return out;
    // An entry that is not an object still gives a blank, undone row. Skipping it would shift the
    // rows, and the index that the step methods receive would then point at the wrong entry.
    for (const Json &step : *it)
        out << QVariantMap{{QStringLiteral("content"), step.is_object() ? R::textOf(step, R::kContent) : QString()},
                           {QStringLiteral("done"), step.is_object() && R::isDone(step)}};
    return out;
}

void TodoEditorState::setStepContent(int index, const QString &text) {
    auto it = _data.find(R::kStep);
    if (it == _data.end() || !it->is_array() || index < 0 || index >= int(it->size()) || !(*it)[index].is_object())
        return;
    Json &step = (*it)[index];
    // A step with no content key gets one even when the text is empty; only a present and equal
    // content is left alone.
    if (R::textOf(step, R::kContent) == text && step.contains(R::kContent))
        return;
    step[R::kContent] = utf8(text);
    // The list keeps its rows: the fields show what was typed already.
}

void TodoEditorState::toggleStep(int index) {
    auto it = _data.find(R::kStep);
    if (it == _data.end() || !it->is_array() || index < 0 || index >= int(it->size()) || !(*it)[index].is_object())
        return;
    Json &step = (*it)[index];
    step[R::kStatus] = R::isDone(step) ? "undone" : "done";
    Q_EMIT stepsChanged();
}

void TodoEditorState::removeStep(int index) {
    auto it = _data.find(R::kStep);
    // Unlike the two methods above, this one does not require the entry to be an object, so a
    // malformed row can be removed too.
    if (it == _data.end() || !it->is_array() || index < 0 || index >= int(it->size()))
        return;
    it->erase(it->begin() + index);
    Q_EMIT stepsChanged();
}

void TodoEditorState::addStep() {
    // The nested braces build an object, not a list, because each inner pair begins with a text.
    stepList().push_back(Json{{R::kContent, ""}, {R::kStatus, "undone"}});
    _stepsShown = true;
    Q_EMIT stepsChanged();
}

void TodoEditorState::toggleSteps() {
    const auto it = _data.find(R::kStep);
    if (it == _data.end() || it->is_null() || !it->is_array()) {
        _data[R::kStep] = Json::array();
        addStep();
        return;
    }
    // The content is not trimmed here, so a step holding only spaces counts as filled and the tap
    // adds a step instead of hiding the list.
    const bool onlyOneEmpty = it->size() == 1 && (*it)[0].is_object() && R::textOf((*it)[0], R::kContent).isEmpty();
    if (it->empty() || onlyOneEmpty) {
        _data[R::kStep] = nullptr;
        _stepsShown = false;
        Q_EMIT stepsChanged();
        return;
    }
    addStep();
}

// ---- Chips ------------------------------------------------------------------------

QString TodoEditorState::dueText() const {
    if (!_item.endTime)
        return {};
    QString text = FormatHelper::getFriendlyDateTime(_item.endDateTime(), false);
    if (isTrue(_metadata, R::kVirtualBoxData))
        text += QStringLiteral(" ") + i18n(QStringLiteral("（计划）"));
    return text;
}

bool TodoEditorState::reminderSet() const {
    const auto it = _metadata.find(R::kReminder);
    return it != _metadata.end() && it->is_array() && !it->empty();
}

QString TodoEditorState::reminderText() const { return reminderSet() ? i18n(QStringLiteral("已设置提醒")) : QString(); }

bool TodoEditorState::repeatSet() const {
    const auto it = _metadata.find(R::kEventRepeat);
    return it != _metadata.end() && it->is_array() && !it->empty();
}

// The text test has to come first: _metadata is const here, and operator[] on a const object must
// not be given a missing key.
bool TodoEditorState::showPlanButton() const { return !R::textOf(_metadata, R::kRepeatOriginalUuid).isEmpty() &&
                                                      _metadata[R::kRepeatOriginalUuid].is_string(); }

void TodoEditorState::setDueDay(const QDate &day) {
    if (!day.isValid())
        return;
    // The end is replaced by the start of the chosen day, so an earlier time of day is lost; the
    // start time is not touched.
    _item.endTime = ScheduleDates::dayStartMs(day);
    touch();
}

QList<PopupMenuEntry> TodoEditorState::dueMenuEntries() {
    QPointer<TodoEditorState> self(this);
    const QDate today = ScheduleDates::today();
    const QDate tomorrow = today.addDays(1);
    // Qt counts Monday as 1 and Sunday as 7, so this is the Sunday that ends the current week:
    // Monday adds 6 days, Saturday 1, and Sunday 0. On a Sunday it equals today, and both entries
    // carry the tick.
    const QDate sunday = today.addDays(7 - today.dayOfWeek());
    const std::optional<QDate> due = _item.endTime ? std::optional(ScheduleDates::dateOf(*_item.endTime)) : std::nullopt;
    // The date picker entry is ticked, with the date as its subtitle, only when a due date exists
    // and none of the three quick entries stands for it.
    const bool other = due && *due != today && *due != tomorrow && *due != sunday;

    QList<PopupMenuEntry> entries;
    PopupMenuEntry range;
    range.title = i18n(QStringLiteral("设置时间范围"));
    range.icon = QStringLiteral("\ue8b5"); // schedule
    range.onTap = [self] { if (self) self->editProperties(); };
    entries << range;
    entries << divider();
    PopupMenuEntry title;
    title.kind = PopupMenuEntry::Section;
    title.title = i18n(QStringLiteral("设置截止日期"));
    entries << title;
    // The helper may capture by reference because it is used only inside this method. The onTap it
    // makes runs later, from the menu, and so copies the guarded pointer and the day.
    auto dayEntry = [&](const QString &label, const QDate &day, const QString &icon) {
        PopupMenuEntry e;
        e.title = label;
        e.icon = icon;
        e.checked = due && *due == day;
        e.onTap = [self, day] { if (self) self->setDueDay(day); };
        return e;
    };
    entries << dayEntry(i18n(QStringLiteral("今天")) + QStringLiteral(" (") + FormatHelper::getChineseWeekday(today.dayOfWeek()) + QStringLiteral(")"),
                        today, QStringLiteral("\ue8df")); // today
    entries << dayEntry(i18n(QStringLiteral("明天")) + QStringLiteral(" (") + FormatHelper::getChineseWeekday(tomorrow.dayOfWeek()) + QStringLiteral(")"),
                        tomorrow, QStringLiteral("\ue430")); // wb_sunny
    entries << dayEntry(i18n(QStringLiteral("本周")) + QStringLiteral(" ") + i18n(QStringLiteral("(周日)")), sunday,
                        QStringLiteral("\ue916")); // date_range
    PopupMenuEntry pick;
    pick.title = i18n(QStringLiteral("选取日期"));
    pick.icon = QStringLiteral("\ue935"); // event
    pick.checked = other;
    if (other)
        pick.subtitle = DateFormat::format(_item.endDateTime(), i18n(QStringLiteral("Y年n月j日")));
    pick.onTap = [self] { if (self) self->pickDate(); };
    entries << pick;
    return entries;
}

void TodoEditorState::openDueMenu(const QRectF &anchor) { PopupMenuHelper::show(anchor, dueMenuEntries(), false); }

QCoro::Task<> TodoEditorState::pickDate() {
    // The state may be deleted while the picker is open, so the pointer is tested after the wait
    // before any member is used. No picked date leaves the due date as it is.
    QPointer<TodoEditorState> self(this);
    const QDate current = _item.endTime ? ScheduleDates::dateOf(*_item.endTime) : ScheduleDates::today();
    const std::optional<QDate> picked = co_await CommonDialog::showDatePicker(current);
    if (self && picked)
        self->setDueDay(*picked);
}

QList<PopupMenuEntry> TodoEditorState::repeatMenuEntries() {
    QPointer<TodoEditorState> self(this);
    const auto it = _metadata.find(R::kEventRepeat);
    const QStringList modes = it != _metadata.end() ? R::repeatRuleModes(*it) : QStringList();
    QList<PopupMenuEntry> entries;
    PopupMenuEntry title;
    title.kind = PopupMenuEntry::Section;
    title.title = i18n(QStringLiteral("设置循环"));
    entries << title;
    for (const char *mode : kRepeatModes) {
        PopupMenuEntry e;
        const QString name = QString::fromLatin1(mode);
        e.title = repeatLabel(name);
        e.checked = modes.contains(name);
        e.onTap = [self, name] { if (self) self->toggleRepeatMode(name); };
        entries << e;
    }
    return entries;
}

void TodoEditorState::openRepeatMenu(const QRectF &anchor) { PopupMenuHelper::show(anchor, repeatMenuEntries(), false); }

// Adds the mode when no rule has it, else removes each rule that does. With daily and weekly
// stored, tapping daily leaves weekly; tapping it again gives weekly, daily. Removing the last
// rule leaves an empty list, which repeatSet() reads as not set.
void TodoEditorState::toggleRepeatMode(const QString &modeName) {
    auto it = _metadata.find(R::kEventRepeat);
    if (it == _metadata.end() || !it->is_array()) {
        _metadata[R::kEventRepeat] = Json::array();
        // Looked up again, since the earlier iterator may be the end one and does not point at the
        // new list.
        it = _metadata.find(R::kEventRepeat);
    }
    const QStringList modes = R::repeatRuleModes(*it);
    if (modes.contains(modeName)) {
        Json others = Json::array();
        // Position i is used for both lists, which relies on repeatRuleModes() giving one mode for
        // each entry in the same order.
        for (qsizetype i = 0; i < modes.size(); ++i) {
            if (modes[i] == modeName)
                continue;
            const Json &entry = (*it)[size_t(i)];
            others.push_back(entry.is_string() ? entry : Json(entry.dump()));
        }
        *it = others;
    } else {
        // Each rule is stored as the text of a small object, such as {"mode":"daily"}, not as an
        // object.
        it->push_back(Json{{"mode", utf8(modeName)}}.dump());
    }
    touch();
}

void TodoEditorState::tapReminder() { UiBridge::instance()->toast(i18n(QStringLiteral("正在加紧开发中..敬请期待"))); }

// ---- Plan item and property edit --------------------------------------------------------

void TodoEditorState::openPlanItem() {
    const QString planUuid = R::textOf(_metadata, R::kRepeatOriginalUuid);
    if (planUuid.isEmpty())
        return;
    // The plan is read now and copied into the timer's callback. The timer's context is the save
    // service, not this editor, so it still fires after the editor has been released.
    std::optional<BoxData> plan = BoxDataTool::get(planUuid);
    if (!plan) {
        UiBridge::instance()->toast(i18n(QStringLiteral("计划任务已被删除")));
        return;
    }
    // Started before the closing sheet asks for its own save step, so the
    // plan's editor opens first.
    Clock::singleShot(TodoSaveService::kSaveDelayMs, TodoSaveService::instance(),
                      [plan = *plan] { TodoDialog::showAddOrEditTodoDialog(plan); });
    dismiss();
}

void TodoEditorState::editProperties() { runPropertyEdit(); }

QCoro::Task<> TodoEditorState::runPropertyEdit() {
    QPointer<TodoEditorState> self(this);
    // Edits go to _metadata only, so the item's text and map are brought up to date before the
    // dialog reads them. The item's data is not: it keeps its opening text until
    // saveCurrentTodo().
    _item.metadata = R::encode(_metadata);
    _item.metadataMap = _metadata;
    BoxData edited = co_await BoxDialog::showEditDialog(_item, true);
    if (self)
        self->applyEditedItem(edited);
}

// Takes back the times and the metadata only, so the content and steps typed in this sheet are
// kept. Text and map are set together, as they must describe the same metadata.
void TodoEditorState::applyEditedItem(const BoxData &edited) {
    _metadata = decodeOrEmpty(edited.metadata);
    _item.startTime = edited.startTime;
    _item.endTime = edited.endTime;
    _item.metadata = edited.metadata;
    _item.metadataMap = _metadata;
    const auto note = _metadata.find(R::kNote);
    if (note != _metadata.end() && !note->is_null()) {
        // A note with text opens the note field, but a blank one does not hide a field that is
        // already open.
        if (!R::textOf(_metadata, R::kNote).trimmed().isEmpty())
            _noteShown = true;
        Q_EMIT noteChanged();
    }
    touch();
}

// ---- Suggestion -------------------------------------------------------------------------

void TodoEditorState::updateSuggestion() {
    std::optional<DateTimeExtractor::Result> found = _extractor.extractDate(content());
    // A match with an invalid date is treated as no match, so a suggestion that is set can be
    // formatted and applied.
    if (found && !found->date.isValid())
        found.reset();
    // Equal means both absent, or both present with the same text and date. The first comparison
    // guarantees that _suggestion is set wherever it is read in the second.
    const bool same = found.has_value() == _suggestion.has_value() &&
                      (!found || (found->text == _suggestion->text && found->date == _suggestion->date));
    _suggestion = found;
    if (!same)
        Q_EMIT suggestionChanged();
}

QString TodoEditorState::suggestionDateText() const {
    return _suggestion ? DateFormat::format(_suggestion->date, i18n(QStringLiteral("n月j日"))) : QString();
}

void TodoEditorState::applySuggestion() {
    if (!_suggestion)
        return;
    // A copy, since setContent() below works out _suggestion again.
    const DateTimeExtractor::Result found = *_suggestion;
    setDueDay(found.date.date());
    // Only the stored text "false" keeps the words in the content; any other value lets them be
    // removed.
    if (Global::settingsStore()->get(QStringLiteral("removeTextAfterSuggestion")) != QLatin1String("false")) {
        QString text = content();
        // Only the first occurrence goes, and the rest is trimmed: if the matched text is 明天, "明天
        // 买牛奶" becomes "买牛奶".
        const qsizetype at = text.indexOf(found.text);
        if (at >= 0) {
            text.remove(at, found.text.size());
            setContent(text.trimmed());
        }
    }
    updateSuggestion();
}

// ---- Closing and saving -------------------------------------------------------------------

void TodoEditorState::submit() {
    if (!_open && _closedOnce)
        return;
    // Set before dismiss(), because onSheetClosed() reads it. With blank content, closing alone
    // would complete the editor without saving, but after a submit the save step is already
    // requested and must be left to do that.
    _enterPressed = true;
    requestSave();
    dismiss();
}

// With a sheet open this only asks it to close, and onSheetClosed() follows from the sheet's
// callback. Without one the closing work is done directly, unless it was done before.
void TodoEditorState::dismiss() {
    if (_open && _requestId > 0)
        BoxSheet::close(_requestId);
    else if (!_closedOnce)
        onSheetClosed();
}

void TodoEditorState::onSheetClosed() {
    if (_closedOnce)
        return;
    _closedOnce = true;
    if (_open) {
        _open = false;
        Q_EMIT openChanged();
    }
    if (!content().trimmed().isEmpty())
        requestSave();
    else if (!_enterPressed)
        complete();
    finishIfIdle();
}

void TodoEditorState::requestSave() {
    // Submitting and then closing can ask twice; once the save step has run, further requests are
    // ignored.
    if (_saved)
        return;
    _stepPending = true;
    TodoSaveService::instance()->scheduleSave(this);
}

bool TodoEditorState::unchanged() const {
    // Compares the encoded texts with those taken at opening, so edits that were undone count as
    // no change. The times are compared separately because they live in _item, not in the JSON
    // objects.
    return R::encode(_data) == _openData && R::encode(_metadata) == _openMetadata && _item.startTime == _openStart &&
           _item.endTime == _openEnd;
}

void TodoEditorState::runSaveStep(bool canAsk) {
    _stepPending = false;
    if (!_saved) {
        // Set before anything is written or asked, so a second step cannot save again or raise the
        // question twice.
        _saved = true;
        if (!unchanged()) {
            if (isTrue(_metadata, R::kVirtualBoxData) && canAsk) {
                _asking = true;
                QPointer<TodoEditorState> self(this);
                UiBridge::Handlers handlers;
                handlers.onEvent = [self](const QString &event, int index, const QVariant &) {
                    if (!self || event != QLatin1String("action"))
                        return;
                    if (index == 0)
                        self->answerThisCopyOnly();
                    else if (index == 1)
                        self->answerAllCopies();
                };
                // Dismissed without an answer: the copy keeps what was typed.
                handlers.onClosed = [self](const QVariant &) {
                    // Both answers clear _asking before they close the dialog, so this does
                    // nothing when the closing comes from an answer.
                    if (self && self->_asking)
                        self->answerThisCopyOnly();
                };
                _questionId = UiBridge::registerRequest(std::move(handlers));
                // The two answers are shown as written.
                const QVariantList actions{QVariantMap{{QStringLiteral("text"), QStringLiteral("仅修改本次待办")},
                                                       {QStringLiteral("isHighlight"), false}},
                                           QVariantMap{{QStringLiteral("text"), QStringLiteral("修改全部同类待办")},
                                                       {QStringLiteral("isHighlight"), true}}};
                UiBridge::instance()->showAlertDialog(_questionId, actions, i18n(QStringLiteral("这是一项循环待办")),
                                                      i18n(QStringLiteral("提示")));
            } else {
                saveCurrentTodo();
            }
        }
    }
    complete();
    finishIfIdle();
}

void TodoEditorState::saveCurrentTodo() {
    const auto color = _metadata.find(R::kColor);
    if ((color == _metadata.end() || color->is_null()) &&
        Global::settingsStore()->get(QStringLiteral("useRandomTodoColor")) == QLatin1String("true") &&
        !BoxDataTool::get(_item.uuid, true))
        _metadata[R::kColor] = utf8(BetterColorExtension::toHex(ColorHelper::getRandomColor()));
    // Works on _data in place, so it has to run before the encoding below.
    R::cleanSteps(_data);
    _item.data = R::encode(_data);
    _item.metadata = R::encode(_metadata);
    _item.metadataMap = _metadata;
    // A second check on the whole item: cleaning the steps may bring back the JSON it had at
    // opening, and then nothing is written. The item joins _savedList either way.
    if (_item.toJsonText() != _openJson)
        store(_item);
    _savedList << _item;
}

void TodoEditorState::answerThisCopyOnly() {
    if (!_asking)
        return;
    _asking = false;
    saveCurrentTodo();
    // This may be called from the dialog's own closing, when the request is no longer open, so it
    // is closed only if it still is.
    if (UiBridge::isOpen(_questionId))
        UiBridge::instance()->closeRequest(_questionId);
    finishIfIdle();
}

void TodoEditorState::answerAllCopies() {
    if (!_asking)
        return;
    _asking = false;
    // The copy is saved first: that packs the edits into _item, from which copyContentToSource()
    // then takes them. It also keeps the user's changes when the plan turns out to be deleted.
    saveCurrentTodo();
    std::optional<BoxData> plan = BoxDataTool::get(R::textOf(_metadata, R::kRepeatOriginalUuid));
    if (!plan) {
        UiBridge::instance()->toast(i18n(QStringLiteral("计划任务已被删除")));
    } else {
        // store() handles its own failures; this guards the copying, and a throw there means the
        // plan is not written.
        try {
            R::copyContentToSource(_item, *plan);
            store(*plan);
        } catch (const std::exception &e) {
            logFailure("changing the plan of", _item.uuid, e);
        }
    }
    if (UiBridge::isOpen(_questionId))
        UiBridge::instance()->closeRequest(_questionId);
    finishIfIdle();
}

// Does at once what would otherwise wait for the service or the user. An open sheet is treated as
// closed, a pending save step runs without asking, and a question still on screen is answered as
// this copy only.
void TodoEditorState::flushForQuit() {
    if (_open) {
        // The window goes with its sheets: handled as a close.
        _open = false;
        // Mirrors onSheetClosed(), but marks the step as pending instead of scheduling it, since
        // it is run directly below.
        if (!_closedOnce) {
            _closedOnce = true;
            if (!content().trimmed().isEmpty())
                _stepPending = true;
            else if (!_enterPressed)
                complete();
        }
    }
    if (_stepPending)
        runSaveStep(false);
    if (_asking)
        answerThisCopyOnly();
    finishIfIdle();
}

void TodoEditorState::complete() {
    // Several paths lead here, and the flag lets finished() go out only once.
    if (_completed)
        return;
    _completed = true;
    Q_EMIT finished(_savedList);
}

// Each caller makes this its last step, after its flags are settled, because hasPendingWork()
// decides whether the service may let go of the state.
void TodoEditorState::finishIfIdle() {
    if (!hasPendingWork())
        TodoSaveService::instance()->release(this);
}
