/*
 * Keeps a theme project's info as a list of JSON maps in memory and writes edits back to the
 * project's files. build() fills the list, and the getters read from it: the three texts follow
 * the current tab, while the colour, the switches and the id come from the live map at the front.
 * A text edit goes from editInfo() through the text dialog to confirmEdit(), which either writes
 * one language's file or asks first and then calls applyToAllLanguages(). Colours and switches go
 * to applyToAllLanguages() without that question, whichever tab is shown.
 */
#include "dev_properties_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QClipboard>
#include <QPointer>

#include "themes_log.h"
#include "dev_toolbar.h"
#include "focus_theme_folder.h"
#include "localization/better_i18n.h"
#include "localization/better_localization.h"
#include "scene_render_engine_v2.h"
#include "utils/color_helper.h"
#include "utils/dialog_helper.h"
#include "utils/qml_component.h"
#include "utils/ui_bridge.h"

using Json = DevPropertiesDialog::Json;

namespace {
// Integers are tested before numbers in general because is_number() also accepts them; a version 3
// prints as "3" without passing through double. Null, arrays and objects give an empty text.
QString propertyText(const Json &value) {
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    if (value.is_number())
        return QString::number(value.get<double>());
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

// A key other than the first two gets the version label, so a new editable key needs its own case
// here.
QString labelOf(const QString &key) {
    if (key == QLatin1String("name"))
        return QStringLiteral("名称");
    if (key == QLatin1String("description"))
        return QStringLiteral("描述");
    return QStringLiteral("版本号");
}
} // namespace

DevPropertiesDialog::DevPropertiesDialog(SceneRenderEngineV2 *engine, QObject *parent)
    : QObject(parent), _engine(engine) {}

// Empty once the engine is gone or has no project open. Callers append "lang/" or "info.json"
// directly, so the path has to end with a slash.
QString DevPropertiesDialog::projectPath() const { return _engine ? _engine->develop().value_or(QString()) : QString(); }

DevPropertiesDialog *DevPropertiesDialog::build(SceneRenderEngineV2 *engine, QObject *parent) {
    if (!engine || !engine->develop())
        return nullptr;
    // Owned here until release(), so the early returns below free the half-built dialog. The
    // constructor is private, which rules out std::make_unique.
    auto dialog = std::unique_ptr<DevPropertiesDialog>(new DevPropertiesDialog(engine, parent));
    const QString project = *engine->develop();
    // The list takes its own copy of the live map: edits reach the engine when publishLiveInfo()
    // hands the map back. Being first, it shifts the languages by one, so languageTags()[0] is
    // _list[1].
    dialog->_list.push_back(engine->infoMap());
    for (const QString &locale : DevToolbar::languageTags()) {
        const QString folder = project + QStringLiteral("lang/") + locale + QLatin1Char('/');
        if (!QDir().mkpath(folder)) {
            qCWarning(lcThemes).noquote() << "properties: cannot create" << folder;
            return nullptr;
        }
        const QString file = folder + QStringLiteral("info.json");
        // A file that exists is left as it is, so a translated name or description survives
        // reopening the dialog.
        if (!QFileInfo::exists(file) && !DevToolbar::writeJsonFile(file, engine->infoMap())) {
            qCWarning(lcThemes).noquote() << "properties: cannot write" << file;
            return nullptr;
        }
        const auto map = FocusThemeFolder::readJsonObject(file);
        if (!map) {
            qCWarning(lcThemes).noquote() << "properties:" << file << "is not a JSON object";
            return nullptr;
        }
        dialog->_list.push_back(*map);
    }
    return dialog.release();
}

DevPropertiesDialog *DevPropertiesDialog::open(SceneRenderEngineV2 *engine) {
    DevPropertiesDialog *dialog = build(engine);
    if (!dialog)
        return nullptr;
    // The dialog is built without a parent, so onDismiss is what frees it. The guard makes that a
    // no-op if the object is already gone.
    QPointer<DevPropertiesDialog> guard(dialog);
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("属性"));
    options.alwaysOnBottom = true;
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.Themes"), QStringLiteral("DevPropertiesBody"));
    options.bodyProperties.insert(QStringLiteral("dialog"), QVariant::fromValue<QObject *>(dialog));
    options.onDismiss = [guard] {
        if (guard)
            guard->deleteLater();
    };
    DialogHelper::openBottomDialog(options);
    return dialog;
}

void DevPropertiesDialog::setTabIndex(int index) {
    if (index < 0 || index >= int(_list.size()) || index == _tabIndex)
        return;
    _tabIndex = index;
    Q_EMIT tabIndexChanged();
    // The name, description and version texts depend on the tab, so they have to be read again
    // although no stored value changed.
    Q_EMIT valuesChanged();
}

// The order must stay that of DevToolbar::languageTags(), since a tab's position is also its index
// in _list.
QVariantList DevPropertiesDialog::tabs() const {
    QVariantList out;
    out << QVariantMap{{QStringLiteral("title"), i18n(QStringLiteral("全局"))}, {QStringLiteral("subtitle"), QString()}};
    for (const auto &entry : BetterI18N::supportLanguages())
        out << QVariantMap{{QStringLiteral("title"), entry.second.nativeName},
                           {QStringLiteral("subtitle"), entry.second.englishName}};
    return out;
}

// The presence check comes first because operator[] on a const map requires the key to exist.
QString DevPropertiesDialog::valueText(const char *key) const {
    if (_tabIndex == 0 || _tabIndex >= int(_list.size()))
        return {};
    const Json &map = _list[size_t(_tabIndex)];
    return map.contains(key) ? propertyText(map[key]) : QString();
}

// Transparent stands for a missing or unreadable colour; pickThemeColor() tests the alpha to tell
// whether there is one to start from.
QColor DevPropertiesDialog::themeColor() const {
    const Json &info = _list.front();
    const auto display = info.find("display");
    if (display == info.end() || !display->is_object() || !display->contains("themeColor"))
        return QColor(Qt::transparent);
    const auto colour = ColorHelper::parseColorText(propertyText((*display)["themeColor"]));
    return colour.value_or(QColor(Qt::transparent));
}

bool DevPropertiesDialog::isFocusTheme() const {
    const Json &info = _list.front();
    // Just the JSON boolean false turns this off. The string "false" or the number 0 compares
    // unequal to it and still reads as on.
    return !(info.contains("isFocusTheme") && info["isFocusTheme"] == false);
}

bool DevPropertiesDialog::hasFocusMode() const {
    const Json &info = _list.front();
    return info.contains("hasFocusMode") && info["hasFocusMode"] == true;
}

QString DevPropertiesDialog::themeId() const {
    const Json &info = _list.front();
    return info.contains("id") ? propertyText(info["id"]) : QString();
}

void DevPropertiesDialog::publishLiveInfo() {
    if (_engine)
        _engine->setInfoMap(_list.front());
    Q_EMIT valuesChanged();
}

void DevPropertiesDialog::editInfo(const QString &key) {
    const bool number = key == QLatin1String("version");
    const QString label = i18n(labelOf(key));
    EditTextDialogOptions options;
    options.title = label;
    options.hintText = i18n(QStringLiteral("请输入")) + label;
    // Unlike the row's subtitle, which is empty on "全局", the text field there starts with the live
    // map's value.
    const Json &map = _list[size_t(std::clamp(_tabIndex, 0, int(_list.size()) - 1))];
    options.defaultText = map.contains(key.toStdString()) ? propertyText(map[key.toStdString()]) : QString();
    if (number) {
        options.keyboardType = QStringLiteral("number");
        options.inputFormatters = {QStringLiteral("digitsOnly")};
    }
    QPointer<DevPropertiesDialog> self(this);
    DialogHelper::showBottomDialogWithEditText(
        [self, key](const QString &value) {
            if (self)
                self->confirmEdit(key, value);
        },
        i18n(QStringLiteral("完成")), options);
}

// Returns true on "全局" as soon as the question is shown, before the user has answered it.
bool DevPropertiesDialog::confirmEdit(const QString &key, const QString &value) {
    const bool number = key == QLatin1String("version");
    Json typed = value.toStdString();
    if (number) {
        bool ok = false;
        const qint64 whole = value.toLongLong(&ok);
        // toLongLong() puts up with outer spaces and a leading plus, so these are refused
        // separately: "12" passes, while " 12", "+12" and "1.2" get the toast. The number is
        // stored as parsed, so "007" becomes 7.
        if (!ok || value.trimmed() != value || value.startsWith(QLatin1Char('+'))) {
            UiBridge::instance()->toast(i18n(QStringLiteral("请输入有效的数字")), 2000);
            return false;
        }
        typed = whole;
    }
    // The text dialog closes.
    UiBridge::instance()->pop();
    const int tab = _tabIndex;
    if (tab >= 1 && tab < int(_list.size())) {
        // One language: its own file (the version as a number, as the
        // market compares numbers).
        _list[size_t(tab)][key.toStdString()] = typed;
        // Tab 0 has no language, hence the shift by one: tab 2 writes to the folder of
        // languageTags()[1].
        const QString locale = DevToolbar::languageTags().value(tab - 1);
        const QString file = projectPath() + QStringLiteral("lang/") + locale + QStringLiteral("/info.json");
        if (!DevToolbar::writeJsonFile(file, _list[size_t(tab)]))
            qCWarning(lcThemes).noquote() << "properties: cannot write" << file;
        // Creates the project's own info.json from the live map if there is none; an existing one
        // is not changed by a language edit.
        DevToolbar::updateInfoMapFile(projectPath(), _list.front());
        Q_EMIT valuesChanged();
        return true;
    }
    // The answer comes after this method has returned, so the callback holds its own copy of the
    // value and a guarded pointer in case the dialog has gone by then.
    QPointer<DevPropertiesDialog> self(this);
    const Json chosen = typed;
    DialogHelper::showAlertDialog(
        {AlertDialogAction{i18n(QStringLiteral("应用")),
                           [self, key, chosen] {
                               if (self)
                                   self->applyToAllLanguages(key, chosen);
                               AlertDialogAction::back();
                           },
                           std::nullopt, true},
         AlertDialogAction{i18n(QStringLiteral("取消")), &AlertDialogAction::back, std::nullopt, false}},
        i18n(QStringLiteral("确定应用到所有语言？")), i18n(QStringLiteral("提示")));
    return true;
}

void DevPropertiesDialog::applyToAllLanguages(const QString &key, const Json &value) {
    // The list and the files are updated first, because publishLiveInfo() passes on the front map
    // as it stands.
    DevToolbar::setInfoToAllLanguages(_list, key.toStdString(), value, projectPath());
    publishLiveInfo();
}

void DevPropertiesDialog::pickThemeColor() {
    QPointer<DevPropertiesDialog> self(this);
    // Shared by the copies of the callback, so further colours reported by the picker are dropped
    // and pop() runs once; a second pop could close the dialog underneath.
    auto applied = std::make_shared<bool>(false);
    const QColor current = themeColor();
    showColorPicker(current.alpha() > 0 ? std::optional<QColor>(current) : std::nullopt,
                    [self, applied](const QColor &colour) {
                        if (*applied || !self)
                            return;
                        *applied = true;
                        self->applyThemeColor(colour);
                        // The picker closes with the first colour chosen.
                        UiBridge::instance()->pop();
                    });
}

void DevPropertiesDialog::applyThemeColor(const QColor &color) {
    const Json &info = _list.front();
    // Starts from the existing display object so that its other keys are kept; a display that is
    // not an object is replaced by a new one. The whole object is then stored under "display" for
    // each language, not just the colour.
    Json display = info.contains("display") && info["display"].is_object() ? info["display"] : Json::object();
    display["themeColor"] = (QStringLiteral("#") + ColorHelper::toHex(color)).toStdString();
    applyToAllLanguages(QStringLiteral("display"), display);
}

void DevPropertiesDialog::setFlag(const QString &key, bool on) {
    // Other keys are ignored, so a caller from QML cannot overwrite an arbitrary entry of the info
    // with a boolean.
    if (key != QLatin1String("isFocusTheme") && key != QLatin1String("hasFocusMode"))
        return;
    applyToAllLanguages(key, on);
}

void DevPropertiesDialog::copyId() {
    QGuiApplication::clipboard()->setText(themeId());
    UiBridge::instance()->toast(i18n(QStringLiteral("已复制")), 2000);
}
