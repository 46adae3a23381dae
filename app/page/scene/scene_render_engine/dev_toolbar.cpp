/*
 * Carries out the developer toolbar's commands on the theme project open in the engine: reading
 * its info and state, reloading it, drawing previews, packing and installing it, setting a debug
 * safe area and deleting its stored data. The static helpers write the project's info files and
 * are shared with DevPropertiesDialog. Long work runs in coroutines that hand encoding and zipping
 * to a worker thread and come back for the toasts. Menu and dialog callbacks hold guarded
 * pointers, because the toolbar is a child of the engine and can go away while they are pending.
 */
#include "dev_toolbar.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickItem>
#include <QSaveFile>
#include <QImage>
#include <QBuffer>
#include <cmath>

#include "themes_log.h"
#include "action_handler.h"
#include "dev_properties_dialog.h"
#include "focus_access.h"
#include "focus_theme_folder.h"
#include "focus_theme_installer.h"
#include "localization/better_i18n.h"
#include "localization/better_localization.h"
#include "scene_actions.h"
#include "scene_render_engine_v2.h"
#include "state_builder.h"
#include "theme_item_store.h"
#include "theme_preview_renderer.h"
#include "utils/clock.h"
#include "utils/color_helper.h"
#include "utils/dialog_helper.h"
#include "utils/file_picker.h"
#include "utils/qml_component.h"
#include "utils/folder_zip_writer.h"
#include "utils/json_text.h"
#include "utils/popup_menu_helper.h"
#include "utils/ui_bridge.h"
#include "utils/worker_thread.h"

using Json = DevToolbar::Json;

namespace {

void toast(const QString &chineseText) { UiBridge::instance()->toast(i18n(chineseText), 2000); }


// A number as the safe-area rows print it: "12.5", "0.0".
QString decimalText(double value) {
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Whole numbers come out without a point, so 12 becomes "12.0". Texts with an exponent, such
    // as "1e+20", and infinities stay as they are.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1String("inf")))
        text += QStringLiteral(".0");
    return text;
}

// QSaveFile writes to a temporary file and replaces the target in commit(), so a failed write
// leaves the old file in place. A failed write() also makes commit() return false, which is why
// its own result is not checked.
bool writeBytes(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

} // namespace

// The engine is the parent and so deletes the toolbar with itself. Its two change signals are
// passed on as the toolbar's own.
DevToolbar::DevToolbar(SceneRenderEngineV2 *engine) : QObject(engine), _engine(engine) {
    connect(engine, &SceneRenderEngineV2::infoMapChanged, this, &DevToolbar::infoChanged);
    connect(engine, &SceneRenderEngineV2::devDataChanged, this, &DevToolbar::stateTextChanged);
}

DevToolbar::~DevToolbar() = default;

// The order is that of supportLanguages(). Property lists and dialog tabs count on it: tag i
// belongs to entry i + 1, after the live map.
QStringList DevToolbar::languageTags() {
    QStringList tags;
    for (const auto &entry : BetterI18N::supportLanguages())
        tags << entry.second.tag;
    return tags;
}

bool DevToolbar::writeJsonFile(const QString &path, const Json &value) {
    return writeBytes(path, QByteArray::fromStdString(value.dump(2)));
}

// Sets one key in each map and writes the language files whole. With three maps and the tags a and
// b, list[1] goes to lang/a/info.json and list[2] to lang/b/info.json; list[0], the live map, gets
// the value but no file. A failed write is logged and the rest still run, with false returned at
// the end.
bool DevToolbar::setInfoToAllLanguages(std::vector<Json> &list, const std::string &key, const Json &value,
                                       const QString &projectPath) {
    if (list.empty())
        return false;
    const QStringList tags = languageTags();
    list[0][key] = value;
    bool ok = true;
    for (size_t i = 1; i < list.size(); ++i) {
        list[i][key] = value;
        // A map beyond the known languages has no folder to go to; it keeps the value in memory.
        if (int(i) - 1 >= tags.size())
            continue;
        const QString folder = projectPath + QStringLiteral("lang/") + tags[int(i) - 1];
        if (!QDir().mkpath(folder) || !writeJsonFile(folder + QStringLiteral("/info.json"), list[i])) {
            qCWarning(lcThemes).noquote() << "project info: cannot write" << folder + QStringLiteral("/info.json");
            ok = false;
        }
    }
    // The project's main info.json is a copy of the first language's map, so it is replaced on
    // each call, including its name and description.
    if (list.size() > 1 && !writeJsonFile(projectPath + QStringLiteral("info.json"), list[1])) {
        qCWarning(lcThemes).noquote() << "project info: cannot write" << projectPath + QStringLiteral("info.json");
        ok = false;
    }
    return ok;
}

// Writes just when the file is missing; an existing info.json is not touched, even if it differs
// from the map.
void DevToolbar::updateInfoMapFile(const QString &projectPath, const Json &map) {
    const QString file = projectPath + QStringLiteral("info.json");
    if (QFileInfo::exists(file))
        return;
    if (!writeJsonFile(file, map))
        qCWarning(lcThemes).noquote() << "project info: cannot write" << file;
}

QString DevToolbar::themeName() const {
    return _engine && _engine->infoMap().contains("name") ? jsonString(_engine->infoMap()["name"]) : QString();
}

// The type of "display" is checked before looking inside it, because the info comes from a theme's
// hand-written JSON. Whatever cannot be read as a colour gives transparent.
QColor DevToolbar::themeColor() const {
    if (!_engine)
        return QColor(Qt::transparent);
    const Json &info = _engine->infoMap();
    const auto display = info.find("display");
    if (display == info.end() || !display->is_object() || !display->contains("themeColor"))
        return QColor(Qt::transparent);
    return ColorHelper::parseColorText(jsonString((*display)["themeColor"])).value_or(QColor(Qt::transparent));
}

QString DevToolbar::stateText() const {
    const QString state = _engine ? _engine->devData().value(QStringLiteral("state")).toString() : QString();
    // An empty state reads as an empty object, so what is shown and copied is still JSON.
    return state.isEmpty() ? QStringLiteral("{}") : state;
}

QString DevToolbar::projectPath() const { return _engine ? _engine->develop().value_or(QString()) : QString(); }

// The picker starts in the folder that contains the project. Trailing slashes have to go first, as
// QFileInfo takes "/work/theme/" for a folder named by its own path and would answer "/work/theme"
// instead of "/work". The size check keeps a lone "/".
QUrl DevToolbar::packageFolderStart() const {
    QString path = projectPath();
    while (path.endsWith(QLatin1Char('/')) && path.size() > 1)
        path.chop(1);
    return QUrl::fromLocalFile(QFileInfo(path).absolutePath());
}

void DevToolbar::setGeneratingPreview(bool on) {
    if (_generatingPreview == on)
        return;
    _generatingPreview = on;
    Q_EMIT generatingPreviewChanged();
}

// ---- header ----------------------------------------------------------------------

void DevToolbar::showThemePropertiesDialog() { DevPropertiesDialog::open(_engine); }

void DevToolbar::openProjectFolder() { QDesktopServices::openUrl(QUrl::fromLocalFile(projectPath())); }

void DevToolbar::toggleInfoPanel() {
    // Toggles between 0 and 1; a panel value other than 0 counts as open and goes back to 0.
    if (_engine)
        _engine->setShowInfoPanel(_engine->showInfoPanel() == 0 ? 1 : 0);
}

void DevToolbar::copyState() {
    QGuiApplication::clipboard()->setText(stateText());
    toast(QStringLiteral("已复制"));
}

// ---- action buttons ----------------------------------------------------------------

void DevToolbar::exitFocus() {
    if (!_engine)
        return;
    const Json &info = _engine->infoMap();
    // Just the boolean true selects this way out, the same reading as
    // DevPropertiesDialog::hasFocusMode(). The focus is then not finished, even when there are no
    // scene tools to minimize it.
    if (info.contains("hasFocusMode") && info["hasFocusMode"] == true) {
        // The focus keeps running behind the focusing bubble.
        if (SceneActions *tools = _engine->sceneUniversalTools())
            tools->minimizeFocus();
        return;
    }
    UiBridge::instance()->pop();
    if (FocusAccess *focus = _engine->focusController())
        focus->finish();
}

void DevToolbar::showLogsOrDevTools() {
    if (_engine)
        _engine->openDevTools();
}

void DevToolbar::reloadTheme() {
    if (!_engine)
        return;
    _engine->initDevLog();
    // Rereads the info, sets the page address and shows the page afresh.
    _engine->loadTheme();
    // The tick runs 100 ms after the load was started, not within the same call. The engine can be
    // gone by then, hence the guarded pointer.
    QPointer<SceneRenderEngineV2> engine(_engine);
    Clock::singleShot(100, this, [engine] {
        if (engine)
            engine->onTick();
    });
}

void DevToolbar::showDevMenu(QQuickItem *anchor) {
    // Without an anchor the menu gets an empty rectangle. Otherwise the item's bounds are mapped
    // to scene coordinates, since its own start at 0, 0.
    QRectF rect;
    if (anchor)
        rect = anchor->mapRectToScene(QRectF(0, 0, anchor->width(), anchor->height()));
    QPointer<DevToolbar> self(this);
    // Wraps an action so that choosing it after the toolbar is gone does nothing. The title is
    // translated here, so callers pass the Chinese text.
    auto entry = [self](const QString &title, const QString &icon, std::function<void(DevToolbar *)> fn,
                        bool destructive = false) {
        PopupMenuEntry e;
        e.title = i18n(title);
        e.icon = icon;
        e.destructive = destructive;
        e.onTap = [self, fn] {
            if (self)
                fn(self);
        };
        return e;
    };
    PopupMenuEntry divider;
    divider.kind = PopupMenuEntry::Divider;
    PopupMenuHelper::show(
        rect,
        {entry(QStringLiteral("生成预览图"), QStringLiteral("\ue3f4"), [](DevToolbar *t) { t->generatePreview(); }),
         entry(QStringLiteral("安装到Tarvo"), QStringLiteral("\ue884"), [](DevToolbar *t) { t->installToTarvo(); }),
         divider,
         entry(QStringLiteral("设置调试SafeArea"), QStringLiteral("\ue3c2"), [](DevToolbar *t) { t->showSafeAreaDialog(); }),
         divider,
         entry(QStringLiteral("清除AppData数据"), QStringLiteral("\ue872"), [](DevToolbar *t) { t->clearAppData(); }, true)});
}

// ---- previews ----------------------------------------------------------------------

QCoro::Task<bool> DevToolbar::generatePreview() {
    // One run at a time: the flag is set before the first co_await, so a second call made while
    // the first is suspended returns false.
    if (!_engine || _generatingPreview)
        co_return false;
    setGeneratingPreview(true);
    toast(QStringLiteral("正在生成预览图..."));
    QPointer<DevToolbar> self(this);
    const QString project = projectPath();
    FocusAccess *focus = _engine->focusController();
    bool ok = true;
    // Languages are rendered one after another, and the first failure ends the loop. Previews
    // written before it stay in their folders.
    for (const QString &locale : languageTags()) {
        const QString folder = project + QStringLiteral("lang/") + locale + QLatin1Char('/');
        QDir().mkpath(folder);
        ThemePreviewRenderer renderer(project, focus);
        const QImage image = co_await renderer.render(locale);
        // The toolbar may have been destroyed during the wait. This must be checked after each
        // co_await and before touching a member, including the flag reset at the end.
        if (!self)
            co_return false;
        if (image.isNull()) {
            toast(QStringLiteral("无法生成预览图"));
            ok = false;
            break;
        }
        const QString path = folder + QStringLiteral("preview.png");
        // Captures the image and the path by value because it runs on the worker thread, where
        // encoding and writing do not hold up the interface.
        auto writePreview = [image, path] {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            // Full compression: previews are shipped in packages.
            return image.save(&buffer, "PNG", 0) && writeBytes(path, png);
        };
        const bool written = co_await runOnWorkerThread(writePreview);
        if (!self)
            co_return false;
        if (!written) {
            qCWarning(lcThemes).noquote() << "preview: cannot write" << path;
            ok = false;
            break;
        }
        UiBridge::instance()->toast(locale + i18n(QStringLiteral(" 语言预览图已生成")), 2000);
    }
    // Reached after success and after a break alike, so a failed run does not block the next one.
    setGeneratingPreview(false);
    co_return ok;
}

// ---- pack and install ------------------------------------------------------------------

void DevToolbar::installToTarvo() {
    Q_EMIT folderPickRequested(packageFolderStart());
    // The lambda captures nothing and takes its values as parameters: those are copied into the
    // coroutine's frame, while captures would vanish with the temporary lambda at the first
    // suspension. An empty path means no folder was chosen, and nothing is packed.
    [](QPointer<DevToolbar> self, QString start) -> QCoro::Task<> {
        FilePicker::Request request;
        request.mode = FilePicker::Mode::folder;
        request.title = i18n(QStringLiteral("qvk保存位置"));
        request.startFolder = start;
        const QString path = co_await FilePicker::pick(std::move(request));
        if (self && !path.isEmpty())
            self->packTo(QUrl::fromLocalFile(path));
    }(this, packageFolderStart().toLocalFile());
}

void DevToolbar::packTo(const QUrl &folder) {
    // A plain path arriving as a URL without the file scheme is accepted as it stands.
    const QString path = folder.isLocalFile() ? folder.toLocalFile() : folder.toString();
    if (path.isEmpty())
        return;
    packAndInstall(path);
}

// Returns the path of the finished package, or an empty string when there is no engine, the id is
// invalid or packing fails. After the first co_await just locals are used, so the toolbar may go
// away while the archive is being written.
QCoro::Task<QString> DevToolbar::packAndInstall(QString folder) {
    if (!_engine)
        co_return QString();
    const QString id = jsonString(_engine->infoMap().value("id", Json()));
    // The id names the package file.
    if (!FocusThemeFolder::isValidThemeId(id)) {
        toast(QStringLiteral("主题ID无效，无法打包"));
        co_return QString();
    }
    QString project = projectPath();
    const QString package = QDir(folder).filePath(id + QStringLiteral(".qvk"));
    auto pack = [project, package] { return FolderZipWriter::write(project, package); };
    const FolderZipWriter::Result packed = co_await runOnWorkerThread(pack);
    if (!packed.ok) {
        qCWarning(lcThemes).noquote() << "packing failed:" << packed.error;
        toast(QStringLiteral("打包失败"));
        co_return QString();
    }
    // Installed once the archive is complete; the install toasts "导入成功".
    [](QString file) -> QCoro::Task<> {
        const FocusThemeInstaller::Result result = co_await FocusThemeInstaller::installFocusTheme(file, true);
        if (!result.ok)
            UiBridge::instance()->toast(i18n(QStringLiteral("导入失败")) + QStringLiteral(": ") + result.error, 2000);
    }(package);
    // The install started above is not waited for: a path here means the archive was written, not
    // that the theme was installed.
    co_return package;
}

// ---- debug safe area -------------------------------------------------------------------

QVariantList DevToolbar::safeAreaRows() const {
    const std::shared_ptr<Json> area = _engine ? _engine->debugSafeArea() : nullptr;
    QVariantList rows;
    const QList<QPair<QString, QString>> labels = {{QStringLiteral("顶部"), QStringLiteral("top")},
                                                   {QStringLiteral("底部"), QStringLiteral("bottom")},
                                                   {QStringLiteral("左侧"), QStringLiteral("left")},
                                                   {QStringLiteral("右侧"), QStringLiteral("right")}};
    for (const auto &[label, key] : labels) {
        double value = 0;
        // A missing area, a missing side or a value that is not a number shows as "0.0", so the
        // four rows are there in each case.
        if (area && area->contains(key.toStdString()) && (*area)[key.toStdString()].is_number())
            value = (*area)[key.toStdString()].get<double>();
        rows << QVariantMap{{QStringLiteral("label"), i18n(label)},
                            {QStringLiteral("key"), key},
                            {QStringLiteral("value"), decimalText(value)}};
    }
    return rows;
}

void DevToolbar::showSafeAreaDialog() {
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("设置调试SafeArea"));
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.Themes"), QStringLiteral("DevSafeAreaBody"));
    options.bodyProperties.insert(QStringLiteral("toolbar"), QVariant::fromValue<QObject *>(this));
    options.bodyProperties.insert(QStringLiteral("rows"), safeAreaRows());
    DialogHelper::openBottomDialog(options);
}

void DevToolbar::editSafeArea(const QString &label, const QString &key) {
    EditTextDialogOptions options;
    options.title = label + QStringLiteral(" SafeArea");
    options.hintText = i18n(QStringLiteral("请输入数值"));
    // The field starts with the text the row shows, looked up by key because the label is
    // translated.
    for (const QVariant &row : safeAreaRows())
        if (row.toMap().value(QStringLiteral("key")) == key)
            options.defaultText = row.toMap().value(QStringLiteral("value")).toString();
    QPointer<DevToolbar> self(this);
    DialogHelper::showBottomDialogWithEditText(
        [self, key](const QString &text) {
            if (!self)
                return;
            self->setSafeArea(key, text);
        },
        i18n(QStringLiteral("完成")), options);
}

void DevToolbar::setSafeArea(const QString &key, const QString &text) {
    // Without a debug area there is nothing to store into, and the text dialog is left open.
    if (!_engine || !_engine->debugSafeArea())
        return;
    bool ok = false;
    double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        value = 0;
    (*_engine->debugSafeArea())[key.toStdString()] = value;
    UiBridge::instance()->pop();
    // The value was written into the engine's own map, and the tick follows at once instead of
    // waiting for the next regular one.
    _engine->onTick();
}

// ---- app data ---------------------------------------------------------------------------

void DevToolbar::clearAppData() {
    // The question may be answered after the toolbar is gone; the dialog then closes without
    // deleting anything.
    QPointer<DevToolbar> self(this);
    DialogHelper::showAlertDialog(
        {AlertDialogAction{i18n(QStringLiteral("取消")), &AlertDialogAction::back, std::nullopt, false},
         AlertDialogAction{i18n(QStringLiteral("删除")),
                           [self] {
                               if (self)
                                   self->deleteAppData();
                               AlertDialogAction::back();
                           },
                           std::nullopt, true}},
        i18n(QStringLiteral("将清除此主题的所有AppData数据，操作不可撤销。")), i18n(QStringLiteral("确定删除？")));
}

// Deletes the stored values of the current theme's group and returns how many the store reported
// as deleted; 0 when there is no engine or no group.
QCoro::Task<int> DevToolbar::deleteAppData() {
    if (!_engine)
        co_return 0;
    const std::optional<QString> group = _engine->actionHandler()->appGroup();
    if (!group)
        co_return 0;
    ThemeItemStore *store = _engine->itemStore();
    // Keys begin with the group in angle brackets and then a square bracket. For a group "abc" the
    // query also finds "<x>[<abc>]", which contains "<abc>" but does not start with "<abc>[" and
    // is therefore skipped below.
    const QString prefix = QStringLiteral("<%1>[").arg(*group);
    const QList<ThemeItemStore::Item> items =
        co_await store->getByTypeWithDataContaining(QStringLiteral("appData"), QStringLiteral("<%1>").arg(*group));
    int removed = 0;
    for (const ThemeItemStore::Item &item : items) {
        // Only this group's values: a key of another group that merely
        // contains "<group>" is not this theme's.
        if (!jsonString(item.value("data", Json())).startsWith(prefix))
            continue;
        const bool deleted = co_await store->del(item);
        if (deleted)
            ++removed;
    }
    co_return removed;
}
