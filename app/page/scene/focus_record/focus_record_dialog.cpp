#include "focus_record_dialog.h"

#include <QJsonDocument>
#include <QPointer>

#include "focus_process_edit.h"
#include "focus_record_log.h"
#include "localization/better_localization.h"
#include "packages/better_useful_extensions/useful_extensions.h"
#include "page/box/box_dialog/box_dialog.h"
#include "page/box/box_dialog/box_sheet.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/query_condition.h"
#include "period_tag_editor.h"
#include "period_tags.h"
#include "utils/dialog_helper.h"
#include "utils/format_helper.h"
#include "utils/popup_menu_helper.h"
#include "utils/qml_component.h"
#include "utils/ui_bridge.h"

using Json = nlohmann::ordered_json;

namespace {

// Unreadable text and JSON that is not an object both become an empty object, so callers can look
// up and assign keys without checking first.
Json decodeObject(const QString &text) {
    Json json = Json::parse(toStdUtf8(text), nullptr, false);
    return json.is_object() ? json : Json::object();
}

// A missing key and a value of another type both give an empty string, so callers cannot tell the
// two apart.
QString textOf(const Json &object, const char *key) {
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Passes through JSON text, which both libraries understand, to get the Qt maps and lists that QML
// can read.
QVariant toVariant(const Json &json) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(json.dump())).toVariant();
}

// Saves without making the caller wait. The item is a parameter of the coroutine and not a
// capture, because parameters live in the coroutine's frame while captures would die with the
// temporary lambda at the first suspension. Failures are caught inside, as nobody awaits the task,
// and end up in the log.
void storeDetached(BoxData item) {
    [](BoxData i) -> QCoro::Task<> {
        try {
            co_await BoxDataTool::set(i);
        } catch (const std::exception &e) {
            qCWarning(lcFocusRecord, "storing the focus record %s failed: %s", qPrintable(i.uuid), e.what());
        }
    }(std::move(item));
}

QString clockText(qint64 ms, const QString &format) {
    return BoxData::toLocalDateTime(ms).toString(format);
}

// The icon (a MaterialIcons glyph) of an entry type.
QString typeIcon(const QString &type) {
    if (type == QLatin1String("work"))
        return QStringLiteral("\ue425"); // timer
    if (type == QLatin1String("rest"))
        return QStringLiteral("\ue541"); // coffee cup
    if (type == QLatin1String("pause"))
        return QStringLiteral("\ue034"); // pause
    if (type == QLatin1String("finish"))
        return QStringLiteral("\ue86c"); // filled check circle
    if (type == QLatin1String("empty"))
        return QStringLiteral("\ue835"); // empty square
    return QStringLiteral("\ue8fd"); // question mark
}

// The opacity of an entry type's bar block over the record colour.
double typeOpacity(const QString &type) {
    if (type == QLatin1String("rest"))
        return 0.6;
    if (type == QLatin1String("work") || type == QLatin1String("finish") || type == QLatin1String("empty"))
        return 1.0;
    return 0.1;
}

} // namespace

// Builds the whole snapshot in order: the record data first, then the inner data, then the
// timeline taken from it. The parameter has been moved from by the time the body runs, so the body
// reads only _item.
FocusRecordViewState::FocusRecordViewState(BoxData item, QObject *parent) : QObject(parent), _item(std::move(item)) {
    const Json recordData = decodeObject(_item.data);
    const auto inner = recordData.find("data");
    // The inner data may be stored as an object or as JSON text of one. Anything else counts as
    // empty, which also leaves the timeline empty.
    if (inner != recordData.end() && inner->is_object())
        _inner = *inner;
    else if (inner != recordData.end() && inner->is_string())
        _inner = decodeObject(QString::fromStdString(inner->get<std::string>()));
    else
        _inner = Json::object();
    _process = FocusProcessEdit::processOf(_inner);
    _tags = PeriodTags::tagsOf(recordData);
    _color = BetterStringExtension::toColor(textOf(_inner, "color"));
    // Bar colours are derived from _color by changing its alpha, so an invalid colour is replaced
    // by a fixed blue here.
    if (!_color.isValid())
        _color = QColor(0x21, 0x96, 0xF3);
    _name = textOf(recordData, "name");
    // Computed from the timeline and not read from the stored "totalTime", so the figure shown
    // agrees with the entries. It is not computed again after an edit.
    _totalMinutes = FocusProcessEdit::workMinutes(_process);

    // The todos done during the focus, as listed in the metadata.
    QStringList uuids;
    try {
        const Json metadata = BoxData::decodeMetadata(_item.metadata);
        auto list = metadata.find("done_todo");
        // The list may itself be JSON text. If that text is broken, the parse gives a discarded
        // value, which fails the array check and adds nothing.
        Json done = list != metadata.end() ? *list : Json::array();
        if (done.is_string())
            done = Json::parse(done.get<std::string>(), nullptr, false);
        if (done.is_array())
            for (const Json &uuid : done)
                if (uuid.is_string())
                    uuids << QString::fromStdString(uuid.get<std::string>());
    } catch (const std::exception &e) {
        qCWarning(lcFocusRecord, "the record's metadata is unreadable: %s", e.what());
    }
    if (!uuids.isEmpty()) {
        try {
            _doneTodos = BoxDataTool::getMany(BoxData_::uuid.oneOf(uuids) & BoxData_::notDeleted());
        } catch (const std::exception &e) {
            qCWarning(lcFocusRecord, "reading the done todos failed: %s", e.what());
        }
    }
}

// An unknown type gives an empty label, whereas typeIcon answers it with a question mark.
QString FocusRecordViewState::typeLabel(const QString &type) {
    if (type == QLatin1String("work"))
        return i18n(QStringLiteral("专注"));
    if (type == QLatin1String("rest"))
        return i18n(QStringLiteral("休息"));
    if (type == QLatin1String("pause"))
        return i18n(QStringLiteral("暂停"));
    if (type == QLatin1String("finish"))
        return i18n(QStringLiteral("结束"));
    if (type == QLatin1String("empty"))
        return i18n(QStringLiteral("空时段"));
    return {};
}

QString FocusRecordViewState::totalText() const { return FormatHelper::minuteToHourMinute(_totalMinutes); }

// Walks the timeline by index because a segment's length needs the next entry too. The last entry
// still gets a map, with 0 minutes and no length text.
QVariantList FocusRecordViewState::entries() const {
    QVariantList list;
    for (int i = 0; i < int(_process.size()); ++i) {
        const Json &entry = _process[size_t(i)];
        const QString type = textOf(entry, "type");
        const auto minutes = FocusProcessEdit::segmentMinutes(_process, i);
        const QString length = minutes ? FormatHelper::minuteToHourMinute(*minutes) : QString();
        QColor bar = _color;
        // The type's opacity multiplies the alpha the colour already has: a rest block over a
        // colour of alpha 0.5 is drawn at 0.5 × 0.6 = 0.3.
        bar.setAlphaF(float(_color.alphaF() * typeOpacity(type)));
        list << QVariantMap{{QStringLiteral("index"), i},
                            {QStringLiteral("type"), type},
                            {QStringLiteral("label"), typeLabel(type)},
                            {QStringLiteral("icon"), typeIcon(type)},
                            {QStringLiteral("minutes"), minutes.value_or(0)},
                            {QStringLiteral("lengthText"), length},
                            {QStringLiteral("title"), typeLabel(type) + QLatin1Char(' ') + length},
                            {QStringLiteral("note"), FocusProcessEdit::noteOf(entry)},
                            {QStringLiteral("clock"), clockText(FocusProcessEdit::timeOf(entry), QStringLiteral("HH:mm:ss"))},
                            {QStringLiteral("barColor"), bar},
                            {QStringLiteral("isFinish"), type == QLatin1String("finish")}};
    }
    return list;
}

// The span runs from the first entry's time to the last entry's time. An empty timeline gives 0
// for both ends, and so does a time that is missing or not a number.
qint64 FocusRecordViewState::spanStart() const {
    return _process.empty() ? 0 : FocusProcessEdit::timeOf(_process.front());
}

qint64 FocusRecordViewState::spanEnd() const {
    return _process.empty() ? 0 : FocusProcessEdit::timeOf(_process.back());
}

QString FocusRecordViewState::startText() const { return clockText(spanStart(), QStringLiteral("MM-dd HH:mm")); }
QString FocusRecordViewState::endText() const { return clockText(spanEnd(), QStringLiteral("MM-dd HH:mm")); }

// Places the given tags against the span of the working timeline. The tags are a parameter, so a
// caller can have a list placed that is not the stored one.
QVariantList FocusRecordViewState::tagPlacements(const Json &tags) const {
    QVariantList list;
    for (const Json &tag : tags) {
        const PeriodTags::Placement at = PeriodTags::place(tag, spanStart(), spanEnd());
        list << QVariantMap{{QStringLiteral("name"), textOf(tag, "name")},
                            {QStringLiteral("color"), BetterStringExtension::toColor(textOf(tag, "color"))},
                            {QStringLiteral("left"), at.left},
                            {QStringLiteral("width"), at.width}};
    }
    return list;
}

// The inner data takes precedence; the outer record data is decoded again and asked only when the
// inner uuid is missing or empty.
QString FocusRecordViewState::modeUuid() const {
    const QString inner = textOf(_inner, "focusModeUuid");
    return inner.isEmpty() ? textOf(decodeObject(_item.data), "focusModeUuid") : inner;
}

QVariantList FocusRecordViewState::doneTodos() const {
    QVariantList list;
    for (const BoxData &todo : _doneTodos)
        list << toVariant(todo.toJson());
    return list;
}

// An id of 0 means that no sheet has been assigned to this state yet, in which case there is
// nothing to close.
void FocusRecordViewState::close() {
    if (_requestId)
        BoxSheet::close(_requestId);
}

// Hands over a copy of the item, so the background save keeps working on its own data even if this
// state changes or goes away meanwhile.
void FocusRecordViewState::store() { storeDetached(_item); }

void FocusRecordViewState::rename() {
    EditTextDialogOptions options;
    options.title = i18n(QStringLiteral("编辑名称"));
    options.defaultText = _name;
    QPointer<FocusRecordViewState> self(this);
    DialogHelper::showBottomDialogWithEditText(
        [self](const QString &text) {
            // The state may be gone when the user confirms. The rename is then skipped, but the
            // dialog is still popped.
            if (self)
                self->renameTo(text);
            UiBridge::instance()->pop();
        },
        i18n(QStringLiteral("完成")), options);
}

// Decodes the item's current data and replaces one key, so the rest of the record is carried
// along. Unlike the segment edits this leaves the sheet open, which is why the name has a change
// signal.
void FocusRecordViewState::renameTo(const QString &name) {
    Json recordData = decodeObject(_item.data);
    recordData["name"] = toStdUtf8(name);
    _item.data = fromStdUtf8(recordData.dump());
    store();
    _name = name;
    Q_EMIT nameChanged();
}

// The editor gets its own sheet on top of this one and is a child of this state. The release
// callback frees it when its sheet closes, and the guarded pointer keeps a late event from
// reaching a destroyed editor.
void FocusRecordViewState::openPeriodTags() {
    auto *editor = new PeriodTagEditorState(this);
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("时间段标签"));
    options.right2Text = i18n(QStringLiteral("完成"));
    options.allowFullscreen = true;
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.FocusRecord"), QStringLiteral("PeriodTagEditorBody"));
    QPointer<PeriodTagEditorState> guard(editor);
    const int id = BoxSheet::open(
        options, editor,
        [guard](const QString &event) {
            // Only the right-hand "完成" button, reported as "right2", saves; other events are
            // ignored here.
            if (guard && event == QLatin1String("right2"))
                guard->save();
        },
        [editor] { BoxSheet::releaseState(editor); });
    // The id exists only after open has returned, so it is handed to the editor afterwards.
    editor->setRequestId(id);
}

// Builds the menu from the timeline as it is now, but the actions keep just the index. They
// therefore rely on the entries keeping their positions until the user taps, and the methods they
// call check the index again.
void FocusRecordViewState::openSegmentMenu(int index, const QRectF &anchor) {
    if (index < 0 || index >= int(_process.size()))
        return;
    const Json &entry = _process[size_t(index)];
    const bool last = index + 1 == int(_process.size());
    const auto minutes = FocusProcessEdit::segmentMinutes(_process, index);
    QList<PopupMenuEntry> entries;
    PopupMenuEntry title;
    title.kind = PopupMenuEntry::Section;
    // Users count from 1, so entry 0 is headed as segment 1. The length is left out for the last
    // entry, which has none.
    title.title = i18n(QStringLiteral("时段")) + QString::number(index + 1) + QLatin1Char(' ') +
                  typeLabel(textOf(entry, "type")) + QLatin1Char(' ') +
                  (minutes ? FormatHelper::minuteToHourMinute(*minutes) : QString());
    entries << title;
    QPointer<FocusRecordViewState> self(this);
    // The last entry only marks the end of the timeline, so there is no length to edit. Deleting
    // it is still offered, and deleteSegment answers with a toast.
    if (!last) {
        PopupMenuEntry length;
        length.title = i18n(QStringLiteral("编辑时段时长"));
        length.icon = QStringLiteral("\ue8b5");
        length.onTap = [self, index] {
            if (self)
                self->editLength(index);
        };
        entries << length;
    }
    PopupMenuEntry note;
    note.title = i18n(QStringLiteral("编辑记录内容"));
    note.icon = QStringLiteral("\ue3c9");
    note.onTap = [self, index] {
        if (self)
            self->editNote(index);
    };
    entries << note;
    PopupMenuEntry divider;
    divider.kind = PopupMenuEntry::Divider;
    entries << divider;
    PopupMenuEntry remove;
    remove.title = i18n(QStringLiteral("删除该时段"));
    remove.icon = QStringLiteral("\ue872");
    remove.destructive = true;
    remove.onTap = [self, index] {
        if (self)
            self->askDelete(index);
    };
    entries << remove;
    // The rectangle and the entries are passed as parameters so that they live in the coroutine's
    // frame while the menu is open, after this method has returned.
    [](QRectF at, QList<PopupMenuEntry> list) -> QCoro::Task<> {
        co_await PopupMenuHelper::show(at, std::move(list));
    }(anchor, std::move(entries));
}

void FocusRecordViewState::openModeRecords() {
    const QString uuid = modeUuid();
    if (uuid.isEmpty())
        return;
    QList<BoxData> modes;
    try {
        modes = BoxDataTool::getMany(BoxData_::type.equals(QStringLiteral("focusMode")) & BoxData_::uuid.equals(uuid) &
                                     BoxData_::notDeleted());
    } catch (const std::exception &e) {
        qCWarning(lcFocusRecord, "looking up the focus mode failed: %s", e.what());
        return;
    }
    // The list opens only for a single match. A mode that has been deleted gives no match, and the
    // tap then does nothing.
    if (modes.size() == 1)
        FocusRecordDialog::showFocusModeRecordsDialog(modes.first());
}

// The dialog starts with the length rounded to whole minutes. Confirming it unchanged still sets
// the segment to that exact length: 90 seconds are offered as 2 and would become 120 seconds.
void FocusRecordViewState::editLength(int index) {
    const auto minutes = FocusProcessEdit::segmentMinutes(_process, index);
    if (!minutes)
        return;
    EditTextDialogOptions options;
    options.defaultText = QString::number(*minutes);
    options.keyboardType = QStringLiteral("number");
    options.inputFormatters = {QStringLiteral("digitsOnly")};
    QPointer<FocusRecordViewState> self(this);
    DialogHelper::showBottomDialogWithEditText(
        [self, index](const QString &text) {
            // The dialog and the sheet close only after an accepted length; after a refusal the
            // dialog stays so that the input can be corrected.
            if (self && self->confirmLength(index, text)) {
                UiBridge::instance()->pop();
                self->close();
            }
        },
        i18n(QStringLiteral("完成")), options);
}

bool FocusRecordViewState::confirmLength(int index, const QString &text) {
    bool isNumber = false;
    int minutes = text.trimmed().toInt(&isNumber);
    // Empty text, other non-numbers and values too large for an int become 0, which lies below the
    // minimum. They thus share the toast with numbers such as 240.
    if (!isNumber)
        minutes = 0;
    if (minutes < FocusProcessEdit::kMinLength || minutes > FocusProcessEdit::kMaxLength) {
        UiBridge::instance()->toast(i18n(QStringLiteral("时段长度单位为分钟")));
        return false;
    }
    if (!FocusProcessEdit::setSegmentLength(_process, index, minutes))
        return false;
    // Changing a length moves the last entry, so the record's end time has to follow.
    storeProcess(true);
    return true;
}

void FocusRecordViewState::editNote(int index) {
    if (index < 0 || index >= int(_process.size()))
        return;
    EditTextDialogOptions options;
    options.defaultText = FocusProcessEdit::noteOf(_process[size_t(index)]);
    QPointer<FocusRecordViewState> self(this);
    DialogHelper::showBottomDialogWithEditText(
        [self, index](const QString &text) {
            if (!self)
                return;
            self->confirmNote(index, text);
            UiBridge::instance()->pop();
            self->close();
        },
        i18n(QStringLiteral("完成")), options);
}

void FocusRecordViewState::confirmNote(int index, const QString &text) {
    FocusProcessEdit::setNote(_process, index, text);
    // A note changes no times, so the item's end time is left as it is.
    storeProcess(false);
}

void FocusRecordViewState::askDelete(int index) {
    QPointer<FocusRecordViewState> self(this);
    QList<AlertDialogAction> actions;
    actions << AlertDialogAction{i18n(QStringLiteral("取消")), [] { AlertDialogAction::back(); }};
    actions << AlertDialogAction{i18n(QStringLiteral("删除")),
                                 [self, index] {
                                     // Takes down the alert first, whether or not the state still
                                     // exists.
                                     AlertDialogAction::back();
                                     if (!self)
                                         return;
                                     self->close();
                                     self->deleteSegment(index);
                                 },
                                 std::nullopt, true};
    // The warning about the end time holds because later entries move earlier by the deleted
    // length while the start stays in place.
    DialogHelper::showAlertDialog(actions, i18n(QStringLiteral("删除后，该专注记录的专注结束时间将会前移")),
                                  i18n(QStringLiteral("确定删除该时段？")));
}

// Only a completed deletion is stored. The two refusals leave the timeline unchanged and tell the
// user why in a toast.
void FocusRecordViewState::deleteSegment(int index) {
    switch (FocusProcessEdit::deleteSegment(_process, index)) {
    case FocusProcessEdit::DeleteResult::OnlyOneEntry:
        UiBridge::instance()->toast(i18n(QStringLiteral("至少保留一个时段")));
        return;
    case FocusProcessEdit::DeleteResult::LastEntry:
        UiBridge::instance()->toast(i18n(QStringLiteral("无法删除最后一个时段")));
        return;
    case FocusProcessEdit::DeleteResult::Deleted:
        storeProcess(true);
        return;
    }
}

// Works from the inside out: the timeline goes into the inner data, that into the record data, and
// that into the item, which is then saved. Leaving out a step would save an older state of the
// layer below.
void FocusRecordViewState::storeProcess(bool moveEnd) {
    FocusProcessEdit::storeProcess(_inner, _process);
    Json recordData = decodeObject(_item.data);
    // Inner data kept as JSON text stays text.
    const auto inner = recordData.find("data");
    if (inner != recordData.end() && inner->is_string())
        recordData["data"] = _inner.dump();
    else
        recordData["data"] = _inner;
    _item.data = fromStdUtf8(recordData.dump());
    // The record ends where its last entry lies, so the end time is copied from there after a
    // shift. An empty timeline offers no time and leaves the old one.
    if (moveEnd && !_process.empty())
        _item.endTime = FocusProcessEdit::timeOf(_process.back());
    store();
}

// The given record data replaces the item's data as a whole, so it must already hold the keys that
// are to be kept. The tags held here are not updated, as the sheet closes right after.
void FocusRecordViewState::saveTags(Json recordData, const Json &tags) {
    recordData["periodTag"] = tags;
    _item.data = fromStdUtf8(recordData.dump());
    store();
    close();
}

// The state is created first because its constructor does the decoding that shows whether there is
// a timeline. Once the sheet is open, the release callback is responsible for the state.
void FocusRecordDialog::showFocusRecordDialog(const BoxData &item) {
    auto *state = new FocusRecordViewState(item);
    if (state->process().empty()) {
        // Neither the timer nor the hand entry store such a record.
        qCWarning(lcFocusRecord, "the focus record %s has no timeline", qPrintable(item.uuid));
        // No sheet has taken over the state yet, so it has to be deleted here.
        delete state;
        return;
    }
    BottomDialogOptions options;
    // The name chip heads the body (the dialog title takes no state).
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.FocusRecord"), QStringLiteral("FocusRecordSheetBody"));
    options.backButtonType = BackButtonType::Done;
    options.allowFullscreen = true;
    const int id = BoxSheet::open(options, state, {}, [state] { BoxSheet::releaseState(state); });
    // Without this id close would do nothing, and edits would leave the sheet with its old
    // snapshot on screen.
    state->setRequestId(id);
}

void FocusRecordDialog::showFocusModeRecordsDialog(const BoxData &mode) {
    QList<BoxData> records;
    try {
        // Selects records by the mode's uuid occurring in their data, so it does not matter
        // whether the uuid sits in the outer or the inner data. A failed read is logged and opens
        // no list.
        records = BoxDataTool::getMany(BoxData_::type.equals(QStringLiteral("focusRecord")) &
                                       BoxData_::data.contains(mode.uuid) & BoxData_::notDeleted());
    } catch (const std::exception &e) {
        qCWarning(lcFocusRecord, "reading the records of a focus mode failed: %s", e.what());
        return;
    }
    BoxDialog::showBoxDataListDialog(records, textOf(decodeObject(mode.data), "name"));
}
