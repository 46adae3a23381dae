/*
 * Runs the bottom sheet that creates or edits a countdown. The dialog function makes a
 * CountdownEditorState, shows it through BoxSheet and gives the sheet a callback to save(). The
 * state holds a working copy of icon, name, moment, pin and colour; the pickers change it through
 * the setters, which emit changed() for the view. The item given at the start is left alone during
 * editing: save() builds the record to store from the working copy, and reset() goes back to the
 * starting values.
 */
#include "event_dialog.h"

#include <QPointer>
#include <QQmlEngine>

#include "editors_log.h"
#include "global.h"
#include "localization/better_i18n.h"
#include "localization/better_localization.h"
#include "packages/better_useful_extensions/date_format.h"
#include "page/box/box_dialog/box_sheet.h"
#include "page/box/box_records.h"
#include "page/box/box_type.h"
#include "page/box/common_dialog/common_dialog.h"
#include "page/schedule/helpers/schedule_dates.h"
#include "page/schedule/store/box_data_tool.h"
#include "utils/clock.h"
#include "utils/dialog_helper.h"
#include "utils/qml_component.h"
#include "utils/ui_bridge.h"

namespace R = BoxRecords;

namespace {
QColor accentColor() { return Global::instance()->dynamicColor(); }

// Exceptions of the store end here as a log line and a message to the user, since they must not
// travel on through Qt's event handling.
bool storeItem(BoxData &item) {
    try {
        // A user's save: stamped with the time it was made.
        BoxDataTool::setNow(item);
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcBoxEditors, "storing %s failed: %s", qPrintable(item.uuid), e.what());
        UiBridge::instance()->toast(i18n(QStringLiteral("保存失败")));
        return false;
    }
}
} // namespace

CountdownEditorState *EventDialog::showAddOrEditEventDialog(std::optional<BoxData> boxDataOrNull,
                                                            std::optional<QDateTime> dateTime) {
    auto *state = new CountdownEditorState(std::move(boxDataOrNull), dateTime);
    // The state has no parent, so without this the QML engine could take ownership and collect it
    // while the sheet still uses it.
    QQmlEngine::setObjectOwnership(state, QQmlEngine::CppOwnership);
    BottomDialogOptions options;
    options.title = CountdownEditorState::sheetTitle(state->creating());
    options.right2Text = (state->creating() ? i18n(QStringLiteral("新建")) : i18n(QStringLiteral("保存")));
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.BoxEditors"), QStringLiteral("CountdownEditorBody"));
    // The lambda captures nothing and takes its values as parameters. Parameters are copied into
    // the coroutine's frame and survive a suspension, whereas captures would die with this
    // temporary lambda at the end of the statement.
    [](BottomDialogOptions o, CountdownEditorState *s) -> QCoro::Task<> {
        std::function<bool()> save = [s] { return s->save(); };
        co_await BoxSheet::run(std::move(o), s, save);
    }(std::move(options), state);
    return state;
}

// The start moment is kept in a member, not just used once, so that a later reset() of a new
// countdown returns to the same date.
CountdownEditorState::CountdownEditorState(std::optional<BoxData> item, std::optional<QDateTime> dateTime,
                                           QObject *parent)
    : QObject(parent), _item(std::move(item)), _startMoment(dateTime) {
    reset();
}

// Drops the edits made so far: an existing item is read again from its record, a new one gets the
// defaults.
void CountdownEditorState::reset() {
    if (_item) {
        // Undecodable data is read as an empty object, so the editor still opens, with whatever
        // textOf gives for absent fields.
        const auto data = R::tryDecodeObject(_item->data).value_or(R::Json::object());
        _icon = R::textOf(data, "icon");
        _name = R::textOf(data, "name");
        // An item without an end time starts from the current moment.
        _moment = _item->endTime ? _item->endDateTime() : Clock::instance()->now();
        _pinned = R::isFlagSet(*_item, R::kStickyOnTop);
        // An item without a colour of its own takes the app's current accent colour.
        _color = R::itemColor(*_item).value_or(accentColor());
    } else {
        _icon = QStringLiteral("🗓");
        _name = i18n(QStringLiteral("未设置名称"));
        _moment = _startMoment.value_or(Clock::instance()->now());
        _pinned = false;
        _color = accentColor();
    }
    Q_EMIT changed();
}

QString CountdownEditorState::kindName() const { return getBoxDataInfo(BoxDataType::countdown).name; }

QString CountdownEditorState::sheetTitle(bool creating) {
    const QString verb = i18n(creating ? QStringLiteral("新建") : QStringLiteral("编辑"));
    const QString kind = getBoxDataInfo(BoxDataType::countdown).name;
    // English needs a blank between verb and kind; the Chinese words are joined directly.
    return BetterI18N::isEnglish() ? verb + QLatin1Char(' ') + kind : verb + kind;
}
QString CountdownEditorState::kindIcon() const { return getBoxDataInfo(BoxDataType::countdown).icon; }
QColor CountdownEditorState::kindColor() const { return getBoxDataInfo(BoxDataType::countdown).color; }

QString CountdownEditorState::dateText() const { return DateFormat::format(_moment, QStringLiteral("Y / m / d")); }

QString CountdownEditorState::timeText() const {
    // Midnight stands for "no time set", so a countdown set to exactly 0:00 reads the same as one
    // without a time.
    if (_moment.time() == QTime(0, 0))
        return i18n(QStringLiteral("无"));
    return DateFormat::format(_moment, QStringLiteral("G:i"));
}

void CountdownEditorState::setPinned(bool pinned) {
    // Setting the same value again emits nothing, which keeps a control bound both ways from going
    // round in circles.
    if (_pinned == pinned)
        return;
    _pinned = pinned;
    Q_EMIT changed();
}

void CountdownEditorState::setColor(const QColor &color) {
    // An invalid colour is ignored and the current one stays.
    if (!color.isValid() || _color == color)
        return;
    _color = color;
    Q_EMIT changed();
}

void CountdownEditorState::setIcon(const QString &icon) {
    _icon = icon;
    Q_EMIT changed();
}

void CountdownEditorState::setName(const QString &name) {
    _name = name;
    Q_EMIT changed();
}

void CountdownEditorState::setDay(const QDate &day) {
    if (!day.isValid())
        return;
    // Picking a day also clears the time: from 3 May 14:30, choosing 5 May gives 5 May at its
    // start, shown as no time. A time therefore has to be picked after the day.
    _moment = ScheduleDates::dayStart(day);
    Q_EMIT changed();
}

void CountdownEditorState::setTime(const QTime &time) {
    if (!time.isValid())
        return;
    // Keeps the day and drops seconds, so 14:30:45 becomes 14:30.
    _moment = QDateTime(_moment.date(), QTime(time.hour(), time.minute()));
    Q_EMIT changed();
}

void CountdownEditorState::pickIcon() { runIconPicker(); }

QCoro::Task<> CountdownEditorState::runIconPicker() {
    // The state may be gone by the time the picker closes, so it is reached through a guarded
    // pointer after the wait. No result means nothing was chosen, and the icon stays. The date and
    // time pickers below work the same way.
    QPointer<CountdownEditorState> self(this);
    const std::optional<QString> picked = co_await CommonDialog::showSelectEmojiDialog(_icon);
    if (self && picked)
        self->setIcon(*picked);
}

void CountdownEditorState::editName() {
    QPointer<CountdownEditorState> self(this);
    EditTextDialogOptions options;
    options.title = i18n(QStringLiteral("名称"));
    options.defaultText = _name;
    // The callback may come after this state is gone, hence the check. An empty text is accepted
    // here and refused only by save().
    DialogHelper::showBottomDialogWithEditText([self](const QString &text) { if (self) self->setName(text); },
                                               i18n(QStringLiteral("完成")), options);
}

void CountdownEditorState::pickDate() { runDatePicker(); }

QCoro::Task<> CountdownEditorState::runDatePicker() {
    QPointer<CountdownEditorState> self(this);
    const std::optional<QDate> picked = co_await CommonDialog::showDatePicker(_moment.date());
    if (self && picked)
        self->setDay(*picked);
}

void CountdownEditorState::pickTime() { runTimePicker(); }

QCoro::Task<> CountdownEditorState::runTimePicker() {
    QPointer<CountdownEditorState> self(this);
    const std::optional<QTime> picked = co_await CommonDialog::showTimePicker(_moment.time());
    if (self && picked)
        self->setTime(*picked);
}

void CountdownEditorState::pickColor() {
    QPointer<CountdownEditorState> self(this);
    // Takes a callback instead of being awaited; each colour it reports goes through setColor(),
    // which filters invalid and unchanged ones.
    showColorPicker(_color, [self](const QColor &c) { if (self) self->setColor(c); });
}

bool CountdownEditorState::save() {
    // A name of blanks alone counts as empty. The trimming is only for this test: blanks around a
    // real name are passed on with it.
    if (_name.trimmed().isEmpty()) {
        UiBridge::instance()->toast(i18n(QStringLiteral("名称不能为空哦")));
        return false;
    }
    BoxData item;
    try {
        if (_item) {
            // Starts from a copy of the record, so what writeCountdown leaves alone is kept. If it
            // throws, _item is untouched and the edits remain in the state.
            item = *_item;
            R::writeCountdown(item, _icon, _name, _pinned, _color, _moment);
        } else {
            item = R::newCountdown(_icon, _name, _pinned, _color, _moment);
        }
    } catch (const std::exception &e) {
        qCWarning(lcBoxEditors, "writing countdown failed: %s", e.what());
        return false;
    }
    storeItem(item);
    _saved = item;
    return true;
}
