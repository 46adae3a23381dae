/*
 * Edits a focus mode, new or stored, on a working copy and saves it on confirmation.
 * FocusModeEditorState splits the item into the mode map, the style and data maps nested in it,
 * and the metadata; the setters change these maps and emit changed, and confirm() folds them back
 * into JSON text and stores the item. FocusModeDialog checks that the state is valid, runs the
 * sheet on it and, when name or colour differs from the start, offers to carry the change into
 * past records. Store writes run detached, so a failed one is logged and not reported to the
 * caller.
 */
#include "focus_mode_dialog.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <cmath>

#include "focus_mode_preview.h"
#include "global.h"
#include "localization/better_localization.h"
#include "object/d_action.h"
#include "packages/better_useful_extensions/useful_extensions.h"
#include "page/box/box_card_rules.h"
#include "page/box/box_dialog/box_dialog.h"
#include "page/box/box_dialog/box_sheet.h"
#include "page/box/box_records.h"
#include "page/box/common_dialog/common_dialog.h"
#include "page/route/app_theme.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/vorrin/vorrin_store_page_state.h"
#include "scene_page_log.h"
#include "utils/clock.h"
#include "utils/dialog_helper.h"
#include "utils/qml_component.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"
#include "utils/uuid_helper.h"

using Json = nlohmann::ordered_json;

namespace {

// These two texts are stored as a mode's actionName and compared literally, so they must stay
// untranslated and unchanged; i18n is applied just for display names. Any other actionName is
// taken as the id of a focus theme.
const QString kPomodoro = QStringLiteral("番茄计时");
const QString kCountUp = QStringLiteral("正计时");

Settings *settings() { return Global::instance()->settings(); }

// Distinguishes two failures: no value when the file is missing or cannot be opened, an empty
// object when its content is not a JSON object. The constructor refuses a new theme mode only in
// the first case.
std::optional<Json> readThemeInfo(const QString &id) {
    const QString path = VorrinStorePageState::getFocusThemeInfoPath(id);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Json info = Json::parse(file.readAll().toStdString(), nullptr, false);
    return info.is_object() ? info : Json::object();
}

QString text(const Json &map, const char *key) { return BoxRecords::textOf(map, key); }

void storeDetached(BoxData item) {
    // The item travels as a parameter so that it lives in the coroutine frame until the write is
    // done. Errors are caught inside because nobody awaits the task.
    [](BoxData i) -> QCoro::Task<> {
        try {
            co_await BoxDataTool::set(i);
        } catch (const std::exception &e) {
            qCWarning(lcScenePage, "storing %s failed: %s", qPrintable(i.uuid), e.what());
        }
    }(std::move(item));
}

} // namespace

// ---- The working state -------------------------------------------------------------------

FocusModeEditorState::FocusModeEditorState(const QString &kind, const std::optional<BoxData> &item,
                                           const std::optional<BoxData> &scene, QObject *parent)
    : QObject(parent) {
    if (item) {
        _item = *item;
        const QString stored = text(Json::parse(toStdUtf8(_item.data), nullptr, false), "actionName");
        // A stored mode stays editable when its theme's info file is gone: the info becomes an
        // empty object and the theme card falls back to the id.
        if (stored != kPomodoro && stored != kCountUp && !stored.isEmpty())
            _themeInfo = readThemeInfo(stored).value_or(Json::object());
    } else {
        DAction action;
        action.id = -1;
        action.position = -1;
        action.sceneId = QString();
        action.info = QString();
        action.createTime = -1;
        action.actionName = kind;
        // The pomodoro preset is 1500000 ms of work and 300000 ms of rest, that is 25 and 5
        // minutes, repeated once. Counting up needs no durations, so its data stays unset.
        if (kind == kPomodoro) {
            action.name = i18n(kPomodoro);
            action.style = QStringLiteral("{\"color\":\"#FF5252\"}");
            action.data = QStringLiteral("{\"work\":\"1500000\",\"rest\":\"300000\",\"repeat\":\"1\"}");
        } else if (kind == kCountUp) {
            action.name = i18n(kCountUp);
            action.style = QStringLiteral("{\"color\":\"#2196F3\"}");
        } else {
            const std::optional<Json> info = readThemeInfo(kind);
            if (!info) {
                // Leaves before the maps, colours and scenes are set up, so the caller has to
                // check valid() before using the state.
                _valid = false;
                return;
            }
            _themeInfo = *info;
            action.name = text(*info, "description");
            action.style = QStringLiteral("{\"color\":\"#2196F3\"}");
        }
        // The fresh uuid reaches the store only through confirm(); a cancelled dialog leaves no
        // trace of the new mode.
        _item = BoxData(UuidHelper::v4(), QStringLiteral("focusMode"), Clock::instance()->nowMs(),
                        fromStdUtf8(DAction::DActionToMap(action).dump()), QStringLiteral("{}"));
    }
    // New and stored items meet here and are decoded the same way. Data that is no object is
    // replaced by an empty one, because the setters assign by key and the JSON library throws when
    // that is done on, say, an array or a string.
    _mode = Json::parse(toStdUtf8(_item.data), nullptr, false);
    if (!_mode.is_object())
        _mode = Json::object();
    _style = FocusModePreview::mapOf(_mode, "style");
    _data = FocusModePreview::mapOf(_mode, "data");
    _metadata = BoxData::decodeMetadata(_item.metadata);
    // Taken after the maps are decoded, since both getters read them; touched() compares against
    // these two values.
    _originalName = name();
    _originalColor = modeColor();

    // Scenes: all of them, and the stored ones that still exist.
    try {
        _allScenes = BoxDataTool::getType(BoxDataType::scene);
    } catch (const std::exception &e) {
        qCWarning(lcScenePage, "reading the scenes failed: %s", e.what());
    }
    // Going through the existing scenes on the outside gives the selection their order and drops
    // unknown or repeated uuids: stored B, X, A, B with scenes A and B selects A, B. The metadata
    // itself is not rewritten here.
    const auto stored = _metadata.find("scene");
    if (stored != _metadata.end() && stored->is_array())
        for (const BoxData &candidate : _allScenes)
            for (const Json &uuid : *stored)
                if (uuid.is_string() && fromStdUtf8(uuid.get<std::string>()) == candidate.uuid &&
                    !_selectedScenes.contains(candidate.uuid))
                    _selectedScenes << candidate.uuid;
    if (scene) {
        _selectedScenes << scene->uuid;
        // Puts the preselected scene into the metadata at once, so it is saved even if the user
        // never touches a scene chip.
        writeSceneList();
    }

    bool ok = false;
    const int fontIndex = settings()->get(QStringLiteral("focusCardFontIndex")).trimmed().toInt(&ok);
    // A missing or non-numeric setting selects font index 0.
    _fontFamily = focusCardFontFamily(ok ? fontIndex : 0);
    // Has to come after the style is decoded, because the paint is derived from the mode's colour.
    updateColor();
}

QString FocusModeEditorState::name() const { return text(_mode, "name"); }

void FocusModeEditorState::setName(const QString &name) {
    // Changes the working map alone; the item keeps its old data text until confirm().
    _mode["name"] = toStdUtf8(name);
    Q_EMIT changed();
}

QString FocusModeEditorState::info() const { return text(_mode, "info"); }

void FocusModeEditorState::setInfo(const QString &info) {
    _mode["info"] = toStdUtf8(info);
    Q_EMIT changed();
}

QString FocusModeEditorState::emoji() const { return text(_style, "icon"); }

void FocusModeEditorState::setEmoji(const QString &emoji) {
    // Icon and colour belong to the nested style map, not to the mode map that holds name and
    // info.
    _style["icon"] = toStdUtf8(emoji);
    Q_EMIT changed();
}

QString FocusModeEditorState::kind() const { return text(_mode, "actionName"); }

// Everything but the two built-in texts counts as a theme, an empty kind included.
bool FocusModeEditorState::isThemeKind() const { return kind() != kPomodoro && kind() != kCountUp; }

bool FocusModeEditorState::pomodoro() const { return kind() == kPomodoro; }

QString FocusModeEditorState::themeCardText() const {
    // Prefers the name from the theme's info and shows the raw id when there is none.
    QString provider = text(_themeInfo, "name");
    if (provider.isEmpty())
        provider = kind();
    return i18n(QStringLiteral("该专注模式由 ")) + provider + i18n(QStringLiteral(" 提供，暂无法进行配置"));
}

int FocusModeEditorState::roundMinutes(const QString &milliseconds) {
    bool ok = false;
    const double value = milliseconds.trimmed().toDouble(&ok);
    // Rounds to the nearest minute, halves upwards for positive values: "1530000" is 25.5 minutes
    // and shows as 26. Text that is not a number gives 0.
    return ok ? int(std::llround(value / 60000.0)) : 0;
}

int FocusModeEditorState::minutesOf(const char *key) const { return roundMinutes(text(_data, key)); }

QString FocusModeEditorState::repeatText() const { return text(_data, "repeat"); }

QColor FocusModeEditorState::modeColor() const {
    // Wraps the live style in a mode-shaped map, because the style inside _mode is still the old
    // one until confirm() writes it back.
    return FocusModePreview::colorOf(Json{{"style", _style}});
}

// Compares values rather than recording edits, so a name changed and changed back counts as
// untouched. Icon, info and durations are left out because rewriteRecords carries over just name
// and colour.
bool FocusModeEditorState::touched() const { return name() != _originalName || modeColor() != _originalColor; }

QVariantList FocusModeEditorState::scenes() const {
    QVariantList out;
    for (const BoxData &scene : _allScenes) {
        const Json data = Json::parse(toStdUtf8(scene.data), nullptr, false);
        out << QVariantMap{{QStringLiteral("uuid"), scene.uuid},
                           {QStringLiteral("name"), text(data, "name")},
                           {QStringLiteral("selected"), _selectedScenes.contains(scene.uuid)}};
    }
    return out;
}

void FocusModeEditorState::writeSceneList() {
    // Replaces the whole list with the current selection. Uuids the constructor dropped because
    // their scene no longer exists therefore leave the metadata at the first toggle.
    Json list = Json::array();
    for (const QString &uuid : _selectedScenes)
        list.push_back(toStdUtf8(uuid));
    _metadata["scene"] = list;
}

void FocusModeEditorState::toggleScene(const QString &uuid) {
    if (_selectedScenes.contains(uuid))
        _selectedScenes.removeAll(uuid);
    else
        _selectedScenes << uuid;
    // The metadata must match the selection before changed is emitted, as confirm() saves the
    // metadata and not the selection.
    writeSceneList();
    Q_EMIT changed();
}

void FocusModeEditorState::setKindIndex(int index) {
    // A theme mode is tied to its theme and cannot be turned into one of the built-in kinds.
    if (isThemeKind())
        return;
    // Index 0 is the pomodoro and always starts from 25 and 5 minutes. Switching a 40/10 mode to
    // counting up and back thus gives 25/5; counting up by itself leaves the old durations in the
    // map. The repeat count returns to 1 either way.
    if (index == 0) {
        _data["work"] = "1500000";
        _data["rest"] = "300000";
    }
    _data["repeat"] = "1";
    _mode["actionName"] = toStdUtf8(index == 0 ? kPomodoro : kCountUp);
    Q_EMIT changed();
}

void FocusModeEditorState::editField(int field) {
    const Field f = Field(field);
    EditTextDialogOptions options;
    options.keyboardType = QStringLiteral("number");
    // The formatter keeps out letters but not a zero or an empty field, so submitField still
    // checks the value.
    options.inputFormatters = {QStringLiteral("digitsOnly")};
    switch (f) {
    case Field::work:
        options.title = i18n(QStringLiteral("工作时长（分钟）"));
        options.defaultText = QString::number(workMinutes());
        break;
    case Field::rest:
        options.title = i18n(QStringLiteral("休息时长（分钟）"));
        options.defaultText = QString::number(restMinutes());
        break;
    case Field::repeat:
        options.title = i18n(QStringLiteral("重复次数（至少为1）"));
        options.defaultText = repeatText();
        break;
    }
    QPointer<FocusModeEditorState> self(this);
    DialogHelper::showBottomDialogWithEditText(
        [self, f](const QString &value) {
            // Closes the dialog only for an accepted value; after a refusal it stays open under
            // the toast so the user can correct the entry.
            if (self && self->submitField(f, value))
                AlertDialogAction::back();
        },
        i18n(QStringLiteral("完成")), options);
}

bool FocusModeEditorState::submitField(Field field, const QString &value) {
    bool ok = false;
    const qint64 number = value.trimmed().toLongLong(&ok);
    // Empty, non-numeric, zero and negative input is refused with a text for the field concerned,
    // and the data stays as it was.
    if (!ok || number < 1) {
        const char *refusal = field == Field::work   ? "工作时长至少为1分钟"
                              : field == Field::rest ? "休息时长至少为1分钟"
                                                     : "循环次数至少为1次";
        UiBridge::instance()->toast(i18n(QString::fromUtf8(refusal)), 2000);
        return false;
    }
    // Minutes go in and milliseconds are stored, as text like the rest of the data: "25" becomes
    // "1500000". The repeat count is stored without conversion.
    switch (field) {
    case Field::work: _data["work"] = std::to_string(number * 60000); break;
    case Field::rest: _data["rest"] = std::to_string(number * 60000); break;
    case Field::repeat: _data["repeat"] = std::to_string(number); break;
    }
    Q_EMIT changed();
    return true;
}

void FocusModeEditorState::chooseColor() {
    // The picker's callback may come after the editor has been closed, hence the guard.
    QPointer<FocusModeEditorState> self(this);
    showColorPicker(modeColor(), [self](const QColor &color) {
        if (self)
            self->setColor(color);
    });
}

void FocusModeEditorState::setColor(const QColor &color) {
    _style["color"] = toStdUtf8(QStringLiteral("#") + BetterColorExtension::toHex(color).toUpper());
    // Refreshes the derived paint before the signal, so whoever reacts to changed reads colours
    // that fit the new one.
    updateColor();
    Q_EMIT changed();
}

void FocusModeEditorState::updateColor() {
    bool ok = false;
    const int tint = settings()->get(QStringLiteral("focusCardTint")).trimmed().toInt(&ok);
    // Tints 0 to 2 are accepted; for any other setting the icon, text, background and glow values
    // keep what they had.
    if (!ok || tint < 0 || tint > 2)
        return;
    AppTheme *theme = AppTheme::instance();
    // Without a theme object the card counts as white and its text as black.
    const FocusModeTint painted = focusModeTint(tint, modeColor(), theme ? theme->cardColor() : QColor(Qt::white),
                                                theme ? theme->onSurface() : QColor(Qt::black));
    _iconColor = painted.icon;
    _textColor = painted.text;
    _background = painted.fill;
    _glowBar = painted.glowBar;
}

void FocusModeEditorState::chooseEmoji() {
    // Guard and current emoji are passed as parameters, which the coroutine frame keeps across the
    // await; captures would be lost with the temporary lambda.
    [](QPointer<FocusModeEditorState> self, QString current) -> QCoro::Task<> {
        std::optional<QString> chosen;
        try {
            chosen = co_await CommonDialog::showSelectEmojiDialog(current.isEmpty() ? std::nullopt
                                                                                    : std::optional<QString>(current));
        } catch (const std::exception &e) {
            qCWarning(lcScenePage, "the emoji picker failed: %s", e.what());
            co_return;
        }
        if (!self)
            co_return;
        // A picker that returns nothing clears the icon, whereas a picker that throws leaves it
        // unchanged.
        const QString emoji = chosen ? chosen->trimmed() : QString();
        self->setEmoji(emoji);
    }(this, emoji());
}

QString FocusModeEditorState::focusThemeLabel() const {
    const QString id = text(_data, "focusTheme");
    if (id.isEmpty())
        return QString();
    const std::optional<Json> info = readThemeInfo(id);
    const QString name = info ? text(*info, "name") : QString();
    // Falls back to the id when the theme's info is missing or has no name, so a chosen theme
    // never shows as an empty label.
    return name.isEmpty() ? id : name;
}

bool FocusModeEditorState::canChooseTheme() const { return bool(VorrinStorePageState::themeChooser()); }

void FocusModeEditorState::setFocusTheme(const QString &id) {
    _data["focusTheme"] = toStdUtf8(id);
    Q_EMIT changed();
}

void FocusModeEditorState::chooseTheme() {
    const auto &chooser = VorrinStorePageState::themeChooser();
    if (!chooser)
        return;
    // The chooser is copied into the coroutine, so the call does not depend on the registered one
    // staying in place while it is awaited.
    [](QPointer<FocusModeEditorState> self, VorrinStorePageState::ThemeChooser choose,
       QString current, QString uuid) -> QCoro::Task<> {
        QString chosen;
        try {
            chosen = co_await choose(current, uuid);
        } catch (const std::exception &e) {
            qCWarning(lcScenePage, "the theme chooser failed: %s", e.what());
            co_return;
        }
        // Null and empty differ here: a null string leaves the theme alone, while an empty one is
        // stored and means that no theme is set.
        if (self && !chosen.isNull())
            self->setFocusTheme(chosen);
    }(this, chooser, text(_data, "focusTheme"), _item.uuid);
}

void FocusModeEditorState::editMore() {
    // The scene selection and other metadata live in the working map, so they are written into the
    // item before a copy of it goes to the property editor.
    _item.metadata = fromStdUtf8(_metadata.dump());
    _item.metadataMap = _metadata;
    [](QPointer<FocusModeEditorState> self, BoxData item) -> QCoro::Task<> {
        BoxDataInfoRequest request;
        request.showEditOnly = true;
        request.onlyReturn = true;
        BoxData edited;
        try {
            edited = co_await BoxDialog::showBoxDataInfo(item, request);
        } catch (const std::exception &e) {
            qCWarning(lcScenePage, "the property editor failed: %s", e.what());
            co_return;
        }
        if (self)
            self->applyMore(edited);
    }(this, _item);
}

void FocusModeEditorState::applyMore(const BoxData &edited) {
    // Decoding comes first so that metadata which cannot be read rejects the whole edit, with no
    // field half taken over.
    try {
        _metadata = BoxData::decodeMetadata(edited.metadata);
    } catch (const std::exception &) {
        return;
    }
    // Times and metadata are taken over, but not the data: the copy sent to the editor held the
    // old data text, and name, style and durations changed here exist only in the maps.
    _item.startTime = edited.startTime;
    _item.endTime = edited.endTime;
    _item.metadata = edited.metadata;
    _item.metadataMap = _metadata;
    // The scene chips follow the edited metadata.
    _selectedScenes.clear();
    // Unlike in the constructor, the uuids are taken in the metadata's order and are not matched
    // against the known scenes.
    const auto stored = _metadata.find("scene");
    if (stored != _metadata.end() && stored->is_array())
        for (const Json &uuid : *stored)
            if (uuid.is_string())
                _selectedScenes << fromStdUtf8(uuid.get<std::string>());
    Q_EMIT changed();
}

BoxData FocusModeEditorState::confirm() {
    // The nested maps go in first, as JSON text inside the mode's own JSON, which is the form the
    // constructor reads back; dumping _mode before this would save the old style and durations.
    _mode["data"] = _data.dump();
    _mode["style"] = _style.dump();
    _item.data = fromStdUtf8(_mode.dump());
    _item.metadata = fromStdUtf8(_metadata.dump());
    _item.metadataMap = _metadata;
    // Starts the write without waiting, so the returned item may be ahead of the store.
    storeDetached(_item);
    return _item;
}

// ---- The dialog --------------------------------------------------------------------------

FocusModeDialog *FocusModeDialog::instance() {
    static FocusModeDialog dialog;
    return &dialog;
}

void FocusModeDialog::edit(const QString &actionName, const std::optional<BoxData> &item,
                           const std::optional<BoxData> &scene) {
    // Kind, item and scene are copied into the coroutine, because the caller's references may be
    // gone once the sheet is awaited.
    [](QString kind, std::optional<BoxData> i, std::optional<BoxData> s) -> QCoro::Task<> {
        try {
            co_await showAddOrEditFocusModeDialog(kind, i, s);
        } catch (const std::exception &e) {
            qCWarning(lcScenePage, "the focus-mode editor failed: %s", e.what());
        }
    }(actionName, item, scene);
}

QCoro::Task<std::optional<BoxData>> FocusModeDialog::showAddOrEditFocusModeDialog(QString kind,
                                                                                 std::optional<BoxData> boxDataOrNull,
                                                                                 std::optional<BoxData> scene) {
    auto *state = new FocusModeEditorState(kind, boxDataOrNull, scene);
    // The state has no parent, so a refused one is deleted here before the toast.
    if (!state->valid()) {
        delete state;
        UiBridge::instance()->toast(i18n(QStringLiteral("专注主题信息文件不存在，请重新下载")), 2000);
        co_return std::nullopt;
    }
    BottomDialogOptions options;
    options.allowFullscreen = true;
    options.right2Text = i18n(QStringLiteral("完成"));
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.ScenePage"), QStringLiteral("FocusModeEditorBody"));
    // Filled inside the confirm callback and shared with it, so nothing below has to read the
    // state once the sheet has finished.
    auto result = std::make_shared<std::optional<BoxData>>();
    auto touched = std::make_shared<bool>(false);
    // Named before the co_await: a temporary function object in the awaited
    // call's arguments is destroyed twice by this compiler, releasing the
    // captured pointers twice.
    std::function<bool()> confirm = [state, result, touched] {
        *result = state->confirm();
        *touched = state->touched();
        return true;
    };
    const bool done = co_await BoxSheet::run(options, state, confirm);
    // Needs both a completed sheet and a saved item; otherwise the caller gets no value.
    if (!done || !*result)
        co_return std::nullopt;
    const BoxData saved = **result;
    if (*touched) {
        // Name and colour are read from the saved item, so past records receive exactly the texts
        // that were stored.
        const Json mode = Json::parse(toStdUtf8(saved.data), nullptr, false);
        const QString name = text(mode, "name");
        const QString color = text(FocusModePreview::mapOf(mode, "style"), "color");
        const QString uuid = saved.uuid;
        QList<AlertDialogAction> actions;
        actions << AlertDialogAction{i18n(QStringLiteral("否")), [] { AlertDialogAction::back(); }};
        actions << AlertDialogAction{i18n(QStringLiteral("是")),
                                     [uuid, name, color] {
                                         AlertDialogAction::back();
                                         rewriteRecords(uuid, name, color);
                                     },
                                     std::nullopt, true};
        DialogHelper::showAlertDialog(actions, i18n(QStringLiteral("是否将该专注模式过往记录的名称与颜色同步更改？")),
                                      QString());
    }
    co_return saved;
}

int FocusModeDialog::rewriteRecords(const QString &modeUuid, const QString &name, const QString &color) {
    // Every text contains the empty string, so an empty uuid would match all focus records and
    // rename them.
    if (modeUuid.isEmpty())
        return 0;
    QList<BoxData> records;
    try {
        // Finds the records by the uuid occurring anywhere in their data text, leaving out deleted
        // ones.
        records = BoxDataTool::getMany(BoxData_::type.equals(QStringLiteral("focusRecord")) &
                                       BoxData_::data.contains(modeUuid) & BoxData_::notDeleted());
    } catch (const std::exception &e) {
        qCWarning(lcScenePage, "reading the focus records failed: %s", e.what());
        return 0;
    }
    int count = 0;
    for (BoxData record : records) {
        Json data = Json::parse(toStdUtf8(record.data), nullptr, false);
        // A record whose data is not a JSON object is left untouched and not counted.
        if (!data.is_object())
            continue;
        data["name"] = toStdUtf8(name);
        // The name sits at the top level, the colour one level down in "data", which may be an
        // object or JSON text. Each form is kept as found; without usable inner data just the name
        // changes.
        auto inner = data.find("data");
        if (inner != data.end() && inner->is_object()) {
            (*inner)["color"] = toStdUtf8(color);
        } else if (inner != data.end() && inner->is_string()) {
            // Inner data kept as JSON text stays text.
            Json decoded = Json::parse(inner->get<std::string>(), nullptr, false);
            if (decoded.is_object()) {
                decoded["color"] = toStdUtf8(color);
                *inner = decoded.dump();
            }
        }
        record.data = fromStdUtf8(data.dump());
        storeDetached(record);
        // Counts the records handed over for writing; a write that fails later is logged but still
        // included.
        ++count;
    }
    return count;
}
