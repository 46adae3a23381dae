/*
 * Holds the values of the sheet for entering a focus session by hand and turns them into a stored
 * focusRecord item. Pickers and text dialogs answer later, so each is paired with a plain setter
 * that changes the fields and emits changed. The day comes from _date, while _start gives the
 * record its clock time. Changing a time recomputes the length, and typing a length moves the end
 * instead. buildRecord derives the end from the start and the length, so _end itself is not
 * stored.
 */
#include "focus_record_sheet.h"

#include <QPointer>
#include <algorithm>
#include <limits>
#include <memory>

#include "box_dialog.h"
#include "box_sheet.h"
#include "localization/better_localization.h"
#include "object/d_action.h"
#include "packages/better_useful_extensions/date_format.h"
#include "packages/better_useful_extensions/useful_extensions.h"
#include "page/box/box_log.h"
#include "page/box/box_records.h"
#include "page/box/common_dialog/common_dialog.h"
#include "page/schedule/store/box_data_tool.h"
#include "utils/clock.h"
#include "utils/dialog_helper.h"
#include "utils/qml_component.h"
#include "utils/ui_bridge.h"
#include "utils/uuid_helper.h"

using Json = BoxData::Json;

namespace {
// The latest instant a stored time may name (what the sync peers' dates hold).
constexpr qint64 kLatestMs = 8640000000000000LL;
// The fixed base day the ring's times are put on.
const QDate kBaseDay(2000, 1, 1);
} // namespace

// Without a valid dateTime the current time becomes the end. The start lies 120 minutes before it,
// which matches the initial _length. The focus mode uuid is a new one that belongs to no chosen
// mode until takeFocusMode replaces it.
FocusRecordSheetState::FocusRecordSheetState(std::optional<QDateTime> dateTime, QObject *parent)
    : QObject(parent), _focusModeUuid(UuidHelper::v4()) {
    const QDateTime at = dateTime && dateTime->isValid() ? *dateTime : Clock::instance()->now();
    _date = at;
    _end = at;
    _start = at.addSecs(-120 * 60);
}

QString FocusRecordSheetState::nameText() const {
    // The same blank test is used by save(), so a name shown as not set is also one that cannot be
    // stored.
    return _name.trimmed().isEmpty() ? i18n(QStringLiteral("未设置")) : _name;
}

QString FocusRecordSheetState::dateText() const { return DateFormat::format(_date, i18n(QStringLiteral("n月j日"))); }

void FocusRecordSheetState::chooseFocusMode() { chooseFocusModeTask(); }

QCoro::Task<> FocusRecordSheetState::chooseFocusModeTask() {
    // The sheet may close and its state be deleted while the picker is open, so the pointer is
    // tested again after the wait.
    QPointer<FocusRecordSheetState> self(this);
    const QList<BoxDataType> types{BoxDataType::focusMode};
    const QList<BoxData> picked = co_await BoxDialog::showBoxDataList(types);
    if (self && !picked.isEmpty())
        takeFocusMode(picked.first());
}

void FocusRecordSheetState::takeFocusMode(const BoxData &mode) {
    try {
        // Decoding comes before the first assignment, so data that cannot be decoded leaves the
        // sheet as it was.
        const DAction action = DAction::mapToDAction(BoxRecords::decodeObject(mode.data));
        _name = action.name;
        const auto style = BoxRecords::tryDecodeObject(action.style);
        // A style that does not decode, or one without a readable colour, keeps the current
        // colour; the mode's name, id and uuid are still taken.
        if (style) {
            const std::optional<QColor> c = BetterStringExtension::parseColor(BoxRecords::textOf(*style, "color"));
            if (c)
                _color = *c;
        }
        _actionId = int(action.id);
        _focusModeUuid = mode.uuid;
        Q_EMIT changed();
    } catch (const std::exception &e) {
        qCWarning(lcBox, "focus mode %s cannot be read: %s", qPrintable(mode.uuid), e.what());
    }
}

void FocusRecordSheetState::editName() {
    QPointer<FocusRecordSheetState> self(this);
    EditTextDialogOptions options;
    options.title = i18n(QStringLiteral("名称"));
    options.defaultText = _name;
    DialogHelper::showBottomDialogWithEditText(
        [self](const QString &text) {
            if (self)
                self->setName(text);
            AlertDialogAction::back();
        },
        i18n(QStringLiteral("完成")), options);
}

void FocusRecordSheetState::setName(const QString &name) {
    _name = name;
    Q_EMIT changed();
}

void FocusRecordSheetState::pickColor() {
    QPointer<FocusRecordSheetState> self(this);
    showColorPicker(_color, [self](const QColor &c) {
        if (self)
            self->setColor(c);
    });
}

void FocusRecordSheetState::setColor(const QColor &color) {
    if (!color.isValid())
        return;
    _color = color;
    Q_EMIT changed();
}

void FocusRecordSheetState::pickDate() { pickDateTask(); }

QCoro::Task<> FocusRecordSheetState::pickDateTask() {
    QPointer<FocusRecordSheetState> self(this);
    const std::optional<QDate> day = co_await CommonDialog::showDatePicker(_date.date());
    if (self && day)
        setDate(*day);
}

void FocusRecordSheetState::setDate(QDate day) {
    if (!day.isValid())
        return;
    // The clock part becomes midnight, which does not matter to the record: buildRecord takes just
    // the day from here and the time from _start.
    _date = QDateTime(day, QTime(0, 0));
    Q_EMIT changed();
}

void FocusRecordSheetState::pickStart() { pickTimeTask(true); }
void FocusRecordSheetState::pickEnd() { pickTimeTask(false); }

QCoro::Task<> FocusRecordSheetState::pickTimeTask(bool start) {
    QPointer<FocusRecordSheetState> self(this);
    const std::optional<QTime> time = co_await CommonDialog::showTimePicker(start ? _start.time() : _end.time());
    if (!self || !time)
        co_return;
    if (start)
        setStartTime(*time);
    else
        setEndTime(*time);
}

void FocusRecordSheetState::setStartTime(QTime time) {
    // Seconds of the chosen time are dropped, and _start keeps the date it had.
    _start.setTime(QTime(time.hour(), time.minute()));
    recomputeLength();
}

void FocusRecordSheetState::setEndTime(QTime time) {
    _end.setTime(QTime(time.hour(), time.minute()));
    recomputeLength();
}

void FocusRecordSheetState::setRing(int startMinute, int endMinute) {
    const auto on = [](int minute) {
        // Brings a minute count into one day, negative ones included: -30 becomes 1410, which is
        // 23:30, and 1450 becomes 10, which is 00:10. Outside the day QTime would be invalid.
        minute = ((minute % 1440) + 1440) % 1440;
        return QDateTime(kBaseDay, QTime(minute / 60, minute % 60));
    };
    _start = on(startMinute);
    _end = on(endMinute);
    recomputeLength();
}

void FocusRecordSheetState::recomputeLength() {
    const qint64 startMin = _start.toMSecsSinceEpoch() / 60000;
    const qint64 endMin = _end.toMSecsSinceEpoch() / 60000;
    // An end before the start means that the session passes midnight: on the base day, 23:00 to
    // 01:00 gives 60 - 1380 + 1440 = 120 minutes. Equal instants give 0, not a whole day.
    if (_end >= _start)
        _length = int(_start.secsTo(_end) / 60);
    else
        _length = int(endMin - startMin + 1440);
    Q_EMIT changed();
}

void FocusRecordSheetState::editLength() {
    QPointer<FocusRecordSheetState> self(this);
    EditTextDialogOptions options;
    options.title = i18n(QStringLiteral("共"));
    options.defaultText = QString::number(_length);
    options.keyboardType = QStringLiteral("number");
    options.inputFormatters = {QStringLiteral("allow:[0-9]")};
    DialogHelper::showBottomDialogWithEditText(
        [self](const QString &text) {
            // The dialog stays open when the text is refused, so it can be corrected.
            if (self && self->applyLengthText(text))
                AlertDialogAction::back();
        },
        i18n(QStringLiteral("完成")), options);
}

bool FocusRecordSheetState::applyLengthText(const QString &text) {
    bool ok = false;
    const qlonglong minutes = text.trimmed().toLongLong(&ok);
    // Checked before any date is built: a negative length or one whose end
    // no date can hold is refused like a text that is not a number.
    const qint64 startMs = QDateTime(_date.date(), QTime(_start.time().hour(), _start.time().minute())).toMSecsSinceEpoch();
    // The remaining range is divided instead of multiplying the typed minutes, so a huge number
    // cannot overflow in the test itself. The later of the two starts is used because one leads to
    // the stored end and the other to _end. The last test keeps the value within the int that
    // _length is.
    if (!ok || minutes < 0 || minutes > (kLatestMs - std::max<qint64>(startMs, _start.toMSecsSinceEpoch())) / 60000 ||
        minutes > std::numeric_limits<int>::max()) {
        UiBridge::instance()->toast(i18n(QStringLiteral("请输入正确数字")));
        return false;
    }
    _length = int(minutes);
    // The end may fall on a later day: a start at 23:00 with 1500 minutes ends at 00:00 two days
    // on. recomputeLength is not called, so the typed length stands.
    _end = _start.addSecs(qint64(minutes) * 60);
    Q_EMIT changed();
    return true;
}

BoxData FocusRecordSheetState::buildRecord() const {
    const QDateTime start(_date.date(), QTime(_start.time().hour(), _start.time().minute(), 0));
    const qint64 s = start.toMSecsSinceEpoch();
    // The end follows from the length, so a session past midnight gets the next day: a start at
    // 23:00 with a length of 120 ends at 01:00.
    const qint64 e = s + qint64(_length) * 60000;
    const Json process = Json::array({Json{{"type", "work"}, {"time", s}, {"data", "{}"}},
                                      Json{{"type", "finish"}, {"time", e}, {"data", "{}"}}});
    // An opaque colour is written as # and six hex digits; any other colour has its alpha in
    // front, which gives eight.
    const QString colorText = (_color.alpha() == 255 ? _color.name(QColor::HexRgb) : _color.name(QColor::HexArgb)).toUpper();
    Json data = Json::object();
    data["name"] = _name.toStdString();
    data["actionName"] = "正计时";
    data["actionId"] = _actionId;
    // focusProcess is stored as JSON text inside the map, not as a nested list, and totalTime as a
    // decimal text in milliseconds: 120 minutes gives "7200000".
    data["data"] = Json{{"focusProcess", process.dump()},
                        {"totalTime", std::to_string(qint64(_length) * 60000)},
                        {"color", colorText.toStdString()},
                        {"focusModeUuid", _focusModeUuid.toStdString()}};
    data["recordByUser"] = true;
    return BoxData(UuidHelper::v4(), QStringLiteral("focusRecord"), Clock::instance()->nowMs(),
                   QString::fromStdString(data.dump()), QStringLiteral("{}"), s, e);
}

bool FocusRecordSheetState::save() {
    if (_name.trimmed().isEmpty()) {
        UiBridge::instance()->toast(i18n(QStringLiteral("未设置专注记录名称")));
        return false;
    }
    BoxData record = buildRecord();
    // The write is not waited for: save returns true and the sheet may close before it ends, and a
    // failure reaches the log alone. The record is a parameter, so it lives in the coroutine frame
    // and does not depend on this state object.
    [](BoxData r) -> QCoro::Task<> {
        try {
            co_await BoxDataTool::set(r);
        } catch (const std::exception &e) {
            qCWarning(lcBox, "storing a focus record failed: %s", e.what());
        }
    }(std::move(record));
    return true;
}

void BoxDialog::showAddFocusRecord(std::optional<QDateTime> dateTime) {
    auto *state = new FocusRecordSheetState(dateTime);
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("补记专注"));
    options.tag = QStringLiteral("addFocusRecord");
    options.allowOpenAgain = false;
    options.right2Text = i18n(QStringLiteral("完成"));
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.Box"), QStringLiteral("FocusRecordSheetBody"));
    [](BottomDialogOptions o, FocusRecordSheetState *s) -> QCoro::Task<> {
        // run passes the state to releaseState once the sheet closes, and also when the tag
        // refuses a second sheet, so nothing here has to delete it.
        std::function<bool()> save = [s] { return s->save(); };
        co_await BoxSheet::run(std::move(o), s, save);
    }(std::move(options), state);
}
