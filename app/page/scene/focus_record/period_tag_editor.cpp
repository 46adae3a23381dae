/*
 * Holds a working copy of one record's period tags while they are edited and hands it back to the
 * record's sheet on save. The constructor copies the tags, span and colour out of the sheet; later
 * edits change that copy and emit the signals that make the view read its maps again. Edits made
 * through dialogs arrive in callbacks, which hold guarded pointers and write to whichever tag is
 * current at that moment. The methods that touch the current tag check _current against the list
 * first, since deleting can leave the list empty.
 */
#include "period_tag_editor.h"

#include <QPointer>
#include <algorithm>

#include "focus_record_dialog.h"
#include "localization/better_localization.h"
#include "packages/better_useful_extensions/useful_extensions.h"
#include "page/box/box_dialog/box_sheet.h"
#include "period_tags.h"
#include "utils/dialog_helper.h"
#include "utils/ui_bridge.h"

using Json = nlohmann::ordered_json;

namespace {
// A missing key, a value that is no string or a tag that is no object all read as empty text, so a
// damaged tag can still be listed.
QString tagText(const Json &object, const char *key) {
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}
} // namespace

PeriodTagEditorState::PeriodTagEditorState(FocusRecordViewState *sheet, QObject *parent)
    : QObject(parent), _sheet(sheet) {
    // With exceptions turned off, broken text gives a discarded value, which is no object and so
    // becomes an empty one below. The whole object is kept, not just its tags, because save()
    // passes it back to the sheet.
    _recordData = Json::parse(toStdUtf8(sheet->item().data), nullptr, false);
    if (!_recordData.is_object())
        _recordData = Json::object();
    _tags = PeriodTags::tagsOf(_recordData);
    _t0 = sheet->spanStart();
    _tN = sheet->spanEnd();
    _color = sheet->color();
    // A record without tags starts with one over its whole span, so index 0 names a real tag. It
    // exists only in this copy until save().
    if (_tags.empty())
        _tags.push_back(PeriodTags::makeTag(_t0, _tN, i18n(QStringLiteral("未命名")), _color));
}

QVariantList PeriodTagEditorState::tags() const {
    QVariantList list;
    for (const Json &tag : _tags) {
        const qint64 start = PeriodTags::startOf(tag);
        const qint64 end = PeriodTags::endOf(tag);
        // Times go out as doubles, QML's number type; epoch milliseconds lie far below 2^53 and
        // stay exact. The upper bound max(_t0, _tN) keeps std::clamp defined even if the span ends
        // before it starts.
        list << QVariantMap{
            {QStringLiteral("name"), tagText(tag, "name")},
            {QStringLiteral("note"), tagText(tag, "note")},
            {QStringLiteral("color"), BetterStringExtension::toColor(tagText(tag, "color"))},
            {QStringLiteral("start"), double(start)},
            {QStringLiteral("end"), double(end)},
            // The slider shows the tag inside the record's span.
            {QStringLiteral("sliderStart"), double(std::clamp(start, _t0, std::max(_t0, _tN)))},
            {QStringLiteral("sliderEnd"), double(std::clamp(end, _t0, std::max(_t0, _tN)))},
            // The translated pieces may carry their own blanks.
            {QStringLiteral("minutesText"), i18n(QStringLiteral("共")).trimmed() + QLatin1Char(' ') +
                                                 QString::number(PeriodTags::minutesOf(tag)) + QLatin1Char(' ') +
                                                 i18n(QStringLiteral("分钟")).trimmed()},
            {QStringLiteral("startText"), BoxData::toLocalDateTime(start).toString(QStringLiteral("H:mm"))},
            {QStringLiteral("endText"), BoxData::toLocalDateTime(end).toString(QStringLiteral("H:mm"))}};
    }
    return list;
}

QVariantList PeriodTagEditorState::placements() const {
    return _sheet ? _sheet->tagPlacements(_tags) : QVariantList();
}

QVariantMap PeriodTagEditorState::currentTag() const {
    const QVariantList all = tags();
    // An empty list gives an empty map here, so the dialogs below start from empty text.
    return _current >= 0 && _current < all.size() ? all.at(_current).toMap() : QVariantMap();
}

QVariantList PeriodTagEditorState::barBlocks() const { return _sheet ? _sheet->barBlocks() : QVariantList(); }

// The new tag runs from the latest end to the end of the span: with a span of 0..100 and a tag
// 0..60 it covers 60..100. If the tags already reach 100 it covers 0..100, and the overlap warning
// comes on.
void PeriodTagEditorState::add() {
    const qint64 start = PeriodTags::nextStart(_tags, _t0, _tN);
    _tags.push_back(PeriodTags::makeTag(start, _tN, i18n(QStringLiteral("未命名")), _color));
    checkHasWarning();
    _current = int(_tags.size()) - 1;
    Q_EMIT tagsChanged();
    Q_EMIT currentChanged();
}

void PeriodTagEditorState::select(int index) {
    if (index < 0 || index >= int(_tags.size()) || index == _current)
        return;
    _current = index;
    Q_EMIT currentChanged();
    // The list itself is unchanged, but the currentTag property is notified through tagsChanged;
    // without this signal its bindings would keep showing the tag selected before.
    Q_EMIT tagsChanged();
}

void PeriodTagEditorState::beginDrag() {
    if (_dragging)
        return;
    _dragging = true;
    Q_EMIT draggingChanged();
}

void PeriodTagEditorState::moveCurrent(double start, double end) {
    if (_current < 0 || _current >= int(_tags.size()))
        return;
    const qint64 s = qint64(start);
    // The end is never stored before the start: a move to 500, 300 becomes 500..500. The overlap
    // warning is left alone here and brought up to date by endDrag().
    const qint64 e = std::max(s, qint64(end));
    _tags[size_t(_current)]["start"] = s;
    _tags[size_t(_current)]["end"] = e;
    Q_EMIT tagsChanged();
}

void PeriodTagEditorState::endDrag() {
    if (_dragging) {
        _dragging = false;
        Q_EMIT draggingChanged();
    }
    checkHasWarning();
}

void PeriodTagEditorState::setText(const char *key, const QString &text) {
    if (_current < 0 || _current >= int(_tags.size()))
        return;
    // Writing through the key also creates it in a stored tag that lacks it.
    _tags[size_t(_current)][key] = toStdUtf8(text);
    Q_EMIT tagsChanged();
}

void PeriodTagEditorState::editName() {
    EditTextDialogOptions options;
    options.title = i18n(QStringLiteral("设置名称"));
    options.defaultText = currentTag().value(QStringLiteral("name")).toString();
    QPointer<PeriodTagEditorState> self(this);
    DialogHelper::showBottomDialogWithEditText(
        [self](const QString &text) {
            // The dialog is popped only when the name was taken, so an empty name leaves it open
            // for another try.
            if (self && self->setName(text))
                UiBridge::instance()->pop();
        },
        i18n(QStringLiteral("完成")), options);
}

bool PeriodTagEditorState::setName(const QString &name) {
    if (name.isEmpty()) {
        UiBridge::instance()->toast(i18n(QStringLiteral("名称不能为空哦")));
        return false;
    }
    setText("name", name);
    return true;
}

void PeriodTagEditorState::editNote() {
    EditTextDialogOptions options;
    options.title = i18n(QStringLiteral("设置备注"));
    options.defaultText = currentTag().value(QStringLiteral("note")).toString();
    QPointer<PeriodTagEditorState> self(this);
    DialogHelper::showBottomDialogWithEditText(
        [self](const QString &text) {
            if (self)
                self->setNote(text);
            // Unlike the name, a note may be empty, so the dialog closes in every case, even when
            // the editor has gone.
            UiBridge::instance()->pop();
        },
        i18n(QStringLiteral("完成")), options);
}

void PeriodTagEditorState::setNote(const QString &note) { setText("note", note); }

void PeriodTagEditorState::editColor() {
    QPointer<PeriodTagEditorState> self(this);
    showColorPicker(std::nullopt, [self](const QColor &color) {
        if (self)
            self->setColor(color);
    });
}

void PeriodTagEditorState::setColor(const QColor &color) { setText("color", PeriodTags::colorText(color)); }

void PeriodTagEditorState::deleteCurrent() {
    if (_current < 0 || _current >= int(_tags.size()))
        return;
    const int removed = _current;
    // The selection falls back to the first tag. After the last tag is deleted index 0 is out of
    // range too, and the range checks turn edits into no-ops until add() is called.
    _current = 0;
    _tags.erase(_tags.begin() + removed);
    checkHasWarning();
    Q_EMIT currentChanged();
    Q_EMIT tagsChanged();
}

void PeriodTagEditorState::checkHasWarning() {
    const bool warning = PeriodTags::hasOverlap(_tags);
    if (warning != _warning) {
        _warning = warning;
        Q_EMIT warningChanged();
    }
}

void PeriodTagEditorState::save() {
    // The id stays 0 until setRequestId() is called, and 0 means there is no editor sheet to
    // close.
    if (_requestId)
        BoxSheet::close(_requestId);
    if (_sheet)
        _sheet->saveTags(_recordData, _tags);
}
