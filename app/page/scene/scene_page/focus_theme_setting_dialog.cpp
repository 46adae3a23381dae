/*
 * Loads a focus theme's setting list and stored values from disk, binds them to rows of a settings
 * form, and keeps the user's changes in the theme's personalisation folder.
 * showFocusThemeSettingDialog runs load on a worker thread, passes the result to create, and opens
 * a bottom sheet whose dismissal runs saveValues and then deletes the object. Slider and switch
 * handlers change only _values in memory, which reaches setting.json on dismissal; setPicture
 * stores or removes its file without waiting for that. create depends on load having run first,
 * and refuses a result whose error is not empty.
 */
#include "focus_theme_setting_dialog.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSaveFile>
#include <QUrl>
#include <cmath>
#include <map>

#include "scene_page_log.h"
#include "app_host.h"
#include "localization/better_localization.h"
#include "page/scene/scene_render_engine/focus_theme_folder.h"
#include "utils/clock.h"
#include "utils/dialog_helper.h"
#include "utils/qml_component.h"
#include "utils/ui_bridge.h"
#include "utils/worker_thread.h"
#include "widget/setting_item.h"

using Json = FocusThemeSettingDialog::Json;

namespace {

// The words of the theme's language copy (lang/<locale>/info.json) over its
// own setting list: the keys, kinds and ranges stay those of the theme's
// info.json, only the titles and descriptions shown change; an item the copy
// lacks keeps its own words.
void takeWords(Json &setting, const Json &copy) {
    if (!setting.is_array() || !copy.is_array())
        return;
    // Replaces a field only where the target already has it, so a copy cannot add one: {title "A"}
    // with a copy {title "B", subtitle "C"} becomes {title "B"}.
    const auto words = [](Json &to, const Json &from) {
        for (const char *field : {"title", "subtitle", "description"}) {
            const auto it = from.find(field);
            if (it != from.end() && it->is_string() && to.contains(field))
                to[field] = *it;
        }
    };
    // Items are looked up by preferenceName across all groups of the copy, so a copy may group
    // them differently. emplace keeps the first of two equal names. The pointers point into copy,
    // which outlives this map.
    std::map<std::string, const Json *> items;
    for (const Json &group : copy)
        if (group.is_object() && group.contains("items") && group["items"].is_array())
            for (const Json &item : group["items"])
                if (item.is_object() && item.contains("preferenceName") && item["preferenceName"].is_string())
                    items.emplace(item["preferenceName"].get<std::string>(), &item);
    for (std::size_t i = 0; i < setting.size(); ++i) {
        Json &group = setting[i];
        if (!group.is_object())
            continue;
        // Groups are matched by position, unlike items. A group past the end of the copy keeps its
        // own words, but its items are still looked up below.
        if (i < copy.size() && copy[i].is_object())
            words(group, copy[i]);
        if (!group.contains("items") || !group["items"].is_array())
            continue;
        for (Json &item : group["items"]) {
            if (!item.is_object() || !item.contains("preferenceName") || !item["preferenceName"].is_string())
                continue;
            const auto found = items.find(item["preferenceName"].get<std::string>());
            if (found != items.end() && found->second->is_object())
                words(item, *found->second);
        }
    }
}


// The Chinese text is what i18n receives, so callers pass the untranslated literal.
void toast(const QString &chineseText) { UiBridge::instance()->toast(i18n(chineseText), 2000); }

// The result is false in every case, so a bool function can report and leave in one statement.
// With a null error the text is dropped.
bool failWith(QString *error, const QString &text) {
    if (error)
        *error = text;
    return false;
}

// A decimal number written as text.
std::optional<double> decimalText(const Json &value) {
    if (!value.is_string())
        return std::nullopt;
    bool ok = false;
    const double number = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<double> decimalVariant(const QVariant &value) {
    // Applies the same rule to a QVariant: one that holds a number instead of text is refused, not
    // converted.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return decimalText(Json(value.toString().toStdString()));
}

bool writeWhole(const QString &path, const QByteArray &bytes) {
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves the previous file intact. A failed write also makes commit return false, which is why
    // the result of write is not tested.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

// Copies the shared personalisation's files (one level, no folders, no
// names beginning with a dot, no links) into a new focus-mode folder.
void copySharedFiles(const QString &shared, const QString &target) {
    const QFileInfoList files = QDir(shared).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &file : files) {
        if (file.fileName().startsWith(QLatin1Char('.')))
            continue;
        const QString to = QDir(target).filePath(file.fileName());
        // QFile::copy does not overwrite an existing file. A failed copy is logged and the
        // remaining files are still tried.
        if (!QFile::copy(file.absoluteFilePath(), to))
            qCWarning(lcScenePage).noquote() << "personalisation: cannot copy" << file.fileName() << "into" << target;
    }
}

} // namespace

// Stops at the first problem with error set. An empty setting together with an empty error is not
// a failure: it means the theme has no items, and create tells the two apart.
FocusThemeSettingDialog::Loaded FocusThemeSettingDialog::load(const QString &uuid, const QString &themeId) {
    Loaded out;
    const QString themeFolder = FocusThemeFolder::themeFolder(themeId);
    if (themeFolder.isEmpty()) {
        out.error = QStringLiteral("\"%1\" is not a valid theme id").arg(themeId);
        return out;
    }
    // The uuid becomes part of a folder name.
    if (!uuid.isEmpty() && !FocusThemeFolder::isValidThemeId(uuid)) {
        out.error = QStringLiteral("\"%1\" may not name a personalisation folder").arg(uuid);
        return out;
    }
    out.themeFolder = themeFolder;
    // The uuid is appended directly: "" gives "setting" and "abc" gives "settingabc".
    out.settingFolder = QDir(themeFolder).filePath(QStringLiteral("setting") + uuid);

    const auto info = FocusThemeFolder::readRootInfo(themeFolder);
    if (!info) {
        out.error = QStringLiteral("the theme has no readable info.json");
        return out;
    }
    const auto setting = info->find("setting");
    // A missing or null list leaves out.setting as the empty array; any other value that is not a
    // list is an error.
    if (setting != info->end() && !setting->is_null()) {
        if (!setting->is_array()) {
            out.error = QStringLiteral("\"setting\" is not a list");
            return out;
        }
        out.setting = *setting;
        // Shown in the app's language where the theme has words for it.
        const auto localised = FocusThemeFolder::readLocalisedInfo(themeFolder, BetterLocalizationExtension::currentLocaleTag());
        if (localised && localised->contains("setting"))
            takeWords(out.setting, (*localised)["setting"]);
    }
    // Leaves before the folder is touched, so a theme without items gets no personalisation
    // folder.
    if (out.setting.empty())
        return out;

    const QFileInfo folderInfo(out.settingFolder);
    // Tested before exists(), which follows links: a link to a missing target would otherwise look
    // like a folder still to be made.
    if (folderInfo.isSymLink()) {
        out.error = QStringLiteral("the personalisation folder is a link");
        return out;
    }
    // The shared files are copied only when the folder has just been made. Later changes to the
    // shared personalisation therefore do not reach a focus mode that already has its folder.
    if (!folderInfo.exists()) {
        if (!QDir().mkpath(out.settingFolder)) {
            out.error = QStringLiteral("cannot create %1").arg(out.settingFolder);
            return out;
        }
        // With an empty uuid this is the same path as settingFolder, so there is nothing to copy.
        const QString shared = QDir(themeFolder).filePath(QStringLiteral("setting"));
        if (!uuid.isEmpty() && QFileInfo(shared).isDir() && !QFileInfo(shared).isSymLink())
            copySharedFiles(shared, out.settingFolder);
    }
    const QString valuesFile = QDir(out.settingFolder).filePath(QStringLiteral("setting.json"));
    // Without the file, values stays an empty object and applySettings uses its defaults.
    if (QFileInfo::exists(valuesFile)) {
        const auto values = FocusThemeFolder::readJsonObject(valuesFile);
        if (!values) {
            out.error = QStringLiteral("setting.json is not a JSON object");
            return out;
        }
        out.values = *values;
    }
    return out;
}

// ---- slider value ---------------------------------------------------------------------

ThemeSeekbarValue::ThemeSeekbarValue(double min, double max, double value, QObject *parent)
    : QObject(parent), _min(min), _max(max), _value(value) {}

double ThemeSeekbarValue::position() const {
    // Equal ends would divide by zero, so the slider rests at the start. Otherwise a range of 0 to
    // 200 with value 50 gives 0.25, and a stored 250 gives 1 while value() still reports 250.
    if (_max == _min)
        return 0;
    return std::clamp((_value - _min) / (_max - _min), 0.0, 1.0);
}

QString ThemeSeekbarValue::oneDecimal(double value) {
    const QString text = QString::number(value, 'f', 1);
    // A small negative such as -0.04 is formatted as "-0.0"; the sign is dropped so that zero has
    // one spelling.
    return text == QLatin1String("-0.0") ? QStringLiteral("0.0") : text;
}

// On a range of 0 to 10, position 0.333 gives 3.33, which is kept as 3.3.
void ThemeSeekbarValue::moveTo(double position) {
    const double p = std::clamp(position, 0.0, 1.0);
    const double value = _min + p * (_max - _min);
    // The value shown and stored is the one with one decimal.
    const double rounded = oneDecimal(value).toDouble();
    // Exact comparison works because the rounded value is parsed from its text, as a stored value
    // is. Movement within the same tenth emits nothing.
    if (rounded == _value)
        return;
    // Set before the signals, because text() and the bindings that react to valueChanged read it.
    _value = rounded;
    Q_EMIT valueChanged();
    Q_EMIT moved(text());
}

// ---- the sheet --------------------------------------------------------------------------

FocusThemeSettingDialog::FocusThemeSettingDialog(QObject *parent) : QObject(parent) {}

QString FocusThemeSettingDialog::valuesFile() const {
    return QDir(_settingFolder).filePath(QStringLiteral("setting.json"));
}

// A list of SettingItemGroup pointers does not convert to a list of QObject pointers, so the QML
// property gets a copied list of the base type.
QList<QObject *> FocusThemeSettingDialog::groupObjects() const {
    QList<QObject *> out;
    for (SettingItemGroup *group : _groups)
        out << group;
    return out;
}

QString FocusThemeSettingDialog::picturePath(const QString &preferenceName) const {
    if (_settingFolder.isEmpty() || !FocusThemeFolder::isValidThemeId(preferenceName))
        return {};
    const QString path = QDir(_settingFolder).filePath(preferenceName);
    // The joined path must lie directly in the personalisation folder. A name like "a/b" would
    // have the parent "a" and give an empty path.
    if (QFileInfo(path).absolutePath() != QFileInfo(_settingFolder).absoluteFilePath())
        return {};
    return path;
}

FocusThemeSettingDialog *FocusThemeSettingDialog::create(const QString &uuid, const QString &themeId, QString *error,
                                                         bool *noItems) {
    // Here load runs on the calling thread, disk work included.
    return create(load(uuid, themeId), error, noItems);
}

FocusThemeSettingDialog *FocusThemeSettingDialog::create(const Loaded &prepared, QString *error, bool *noItems) {
    if (noItems)
        *noItems = false;
    if (!prepared.error.isEmpty()) {
        failWith(error, prepared.error);
        return nullptr;
    }
    if (prepared.setting.empty()) {
        // The theme has no items: null is returned with error left untouched, so callers need
        // noItems to tell this from a failure.
        if (noItems)
            *noItems = true;
        return nullptr;
    }
    // The unique_ptr deletes the half-built dialog on every early return below; release() then
    // hands it to the caller, who must delete it since it has no parent. make_unique could not
    // reach the private constructor.
    auto dialog = std::unique_ptr<FocusThemeSettingDialog>(new FocusThemeSettingDialog());
    dialog->_themeFolder = prepared.themeFolder;
    dialog->_settingFolder = prepared.settingFolder;
    dialog->_values = prepared.values;
    QString readError;
    dialog->_groups = SettingTreeReader::readTree(prepared.setting, dialog.get(), &readError);
    if (dialog->_groups.isEmpty()) {
        failWith(error, readError.isEmpty() ? QStringLiteral("no groups") : readError);
        return nullptr;
    }
    // One row that cannot be bound gives up the whole sheet.
    for (SettingItemGroup *group : dialog->_groups)
        if (!dialog->applySettings(group, error))
            return nullptr;
    return dialog.release();
}

QQmlComponent *FocusThemeSettingDialog::seekbarComponent() {
    // One component is made on first use and shared by the slider rows. Without an engine the
    // result is null, and applySettings leaves the row without its bottom widget.
    if (_seekbarComponent)
        return _seekbarComponent;
    QQmlEngine *engine = AppHost::engine();
    if (!engine)
        return nullptr;
    _seekbarComponent = new QQmlComponent(engine, QUrl(QmlComponent::url(QStringLiteral("Tarvo.ScenePage"), QStringLiteral("ThemeSeekbar"))), this);
    return _seekbarComponent;
}

bool FocusThemeSettingDialog::applySettings(SettingItemGroup *group, QString *error) {
    QPointer<FocusThemeSettingDialog> self(this);
    for (SettingItem *item : group->items()) {
        // Key and type are read before the name is cleared below; the handlers capture the key by
        // value because the item no longer carries it.
        const QString key = item->preferenceName();
        const QString type = item->contentType();
        // The row is found by its key, whatever title the theme gives it.
        item->setObjectName(QStringLiteral("themeSetting_") + key);
        // The sheet keeps the key; the form must not read or write an app
        // setting of the same name.
        item->setPreferenceName(QString());
        if (type == QLatin1String("image")) {
            // The handler below takes a null value as a request to delete the picture, so a
            // cancelled pick must not clear the row.
            item->setClearsOnCancelledPick(false);
            // A bad picture name only leaves this row without a handler, whereas a bad slider or
            // switch value fails the whole sheet.
            if (picturePath(key).isEmpty()) {
                qCWarning(lcScenePage).noquote() << "personalisation: the picture name" << key << "may not name a file";
                continue;
            }
            connect(item, &SettingItem::changed, this, [self, key](const QVariant &file) {
                if (!self)
                    return;
                // Left without a value, this tells setPicture to delete. A local file URL becomes
                // a plain path, other values are passed on as their text, and empty text counts as
                // no file.
                std::optional<QString> path;
                if (file.isValid() && !file.isNull()) {
                    const QUrl url = file.toUrl();
                    path = url.isLocalFile() ? url.toLocalFile() : file.toString();
                    if (path->isEmpty())
                        path.reset();
                }
                self->setPicture(key, path);
            });
        } else if (type == QLatin1String("seekbar")) {
            // A missing key reads as "0.0" but is not added to _values, so setting.json gains the
            // key only once the slider moves.
            const Json stored = _values.contains(key.toStdString()) ? _values[key.toStdString()] : Json("0.0");
            const auto value = decimalText(stored);
            // The range has to be taken from the item's data before setData replaces that data
            // with the slider object.
            const QVariantMap data = item->data().toMap();
            const auto min = decimalVariant(data.value(QStringLiteral("min")));
            const auto max = decimalVariant(data.value(QStringLiteral("max")));
            if (!value)
                return failWith(error, QStringLiteral("the stored value of \"%1\" is not a decimal number").arg(key));
            if (!min || !max)
                return failWith(error, QStringLiteral("the range of \"%1\" is not two decimal numbers").arg(key));
            // The item is the parent, so the slider object lives exactly as long as its row unless
            // deleted earlier.
            auto *slider = new ThemeSeekbarValue(*min, *max, *value, item);
            connect(slider, &ThemeSeekbarValue::moved, this, [this, key](const QString &text) {
                _values[key.toStdString()] = text.toStdString();
            });
            item->setData(QVariant::fromValue<QObject *>(slider));
            item->setIsFoldBottomWidget(false);
            if (QQmlComponent *component = seekbarComponent())
                item->setBottomWidget(component);
        } else if (type == QLatin1String("switch")) {
            const Json stored = _values.contains(key.toStdString()) ? _values[key.toStdString()] : Json("false");
            // Compared as text: a JSON boolean true is refused, and only the strings "true" and
            // "false" pass.
            if (stored != "true" && stored != "false")
                return failWith(error, QStringLiteral("the stored value of \"%1\" is neither \"true\" nor \"false\"").arg(key));
            // Set before the connection is made, so filling in the stored value cannot run the
            // handler that writes _values.
            item->setData(stored == "true");
            connect(item, &SettingItem::changed, this, [this, key](const QVariant &on) {
                _values[key.toStdString()] = on.toBool() ? "true" : "false";
            });
        }
    }
    return true;
}

// The parameters are taken by value because the coroutine goes on using them after it has been
// suspended.
QCoro::Task<bool> FocusThemeSettingDialog::setPicture(QString preferenceName, std::optional<QString> file) {
    const QString target = picturePath(preferenceName);
    if (target.isEmpty())
        co_return false;
    if (!file) {
        // exists() follows links, so a link whose target is gone needs the second test. remove()
        // deletes the link, not its target.
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
            QFile::remove(target);
            toast(QStringLiteral("已清除"));
        } else {
            toast(QStringLiteral("未设置"));
        }
        co_return true;
    }
    toast(QStringLiteral("正在保存..."));
    QPointer<FocusThemeSettingDialog> self(this);
    // The dialog may be gone when this resumes, so everything from here on uses only locals and
    // parameters, no member.
    co_await Clock::sleep(500);
    const QString source = *file;
    auto convert = [source, target] {
        QImage image;
        if (!image.load(source)) {
            qCWarning(lcScenePage).noquote() << "personalisation: cannot read a picture from" << source;
            return false;
        }
        // Encoded in memory first, so a picture that cannot be encoded never touches the stored
        // file.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            return false;
        if (!writeWhole(target, png)) {
            qCWarning(lcScenePage).noquote() << "personalisation: cannot write" << target;
            return false;
        }
        return true;
    };
    const bool saved = co_await runOnWorkerThread(convert);
    // A failure shows no toast; the caller learns of it from the result.
    if (saved)
        toast(QStringLiteral("已保存"));
    co_return saved;
}

QCoro::Task<bool> FocusThemeSettingDialog::saveValues() {
    const QString path = valuesFile();
    // The text is made before the worker starts, so the worker never reads _values while a handler
    // could be changing it.
    const QByteArray text = QByteArray::fromStdString(_values.dump());
    auto write = [path, text] { return writeWhole(path, text); };
    const bool ok = co_await runOnWorkerThread(write);
    if (!ok)
        qCWarning(lcScenePage).noquote() << "personalisation: cannot write" << path;
    co_return ok;
}

QCoro::Task<> FocusThemeSettingDialog::showFocusThemeSettingDialog(QString uuid, QString themeId) {
    auto read = [uuid, themeId] { return load(uuid, themeId); };
    // The worker returns plain data only; the QObjects are made by create, after this await.
    const Loaded loaded = co_await runOnWorkerThread(read);
    QString error;
    bool noItems = false;
    FocusThemeSettingDialog *dialog = create(loaded, &error, &noItems);
    // Tested before the null check, since create returns null in this case too and would be logged
    // as a failure.
    if (noItems) {
        // Shown as written.
        UiBridge::instance()->toast(QStringLiteral("该专注主题不含个性化设置项"), 2000);
        co_return;
    }
    if (!dialog) {
        qCWarning(lcScenePage).noquote() << "personalisation of" << themeId << "cannot open:" << error;
        co_return;
    }
    QPointer<FocusThemeSettingDialog> guard(dialog);
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("个性化设置"));
    // Closing the sheet stores the values, so its button says "完成".
    options.backButtonType = BackButtonType::Done;
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.ScenePage"), QStringLiteral("FocusThemeSettingBody"));
    options.bodyProperties.insert(QStringLiteral("dialog"), QVariant::fromValue<QObject *>(dialog));
    options.onDismiss = [guard] {
        if (!guard)
            return;
        // The pointer is passed as a parameter, not captured: this lambda is a temporary, and its
        // captures would be gone once the coroutine is suspended, while parameters are copied into
        // the coroutine's frame. Deletion waits for the save to finish, and the pointer is tested
        // again because the dialog may have been destroyed meanwhile.
        [](QPointer<FocusThemeSettingDialog> d) -> QCoro::Task<> {
            if (d)
                co_await d->saveValues();
            if (d)
                d->deleteLater();
        }(guard);
    };
    DialogHelper::openBottomDialog(options);
}
