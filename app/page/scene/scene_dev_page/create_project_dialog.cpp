/*
 * Builds a new focus theme project from a draft that lives in one JSON object. The constructor
 * fills the draft with defaults, the edit methods change it or the target folder and emit changed,
 * and name and description are read back out of it. create() checks the input, asks first when the
 * folder already has entries, and hands over to saveFiles(). That coroutine writes the files on a
 * worker thread from copies of the draft and the path, then closes the dialog's request and opens
 * the project on the page.
 */
#include "create_project_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUuid>

#include "scene_dev_log.h"
#include "global.h"
#include "localization/better_localization.h"
#include "object/user.h"
#include "page/me/account_manager.h"
#include "page/scene/scene_render_engine/dev_toolbar.h"
#include "page/scene/scene_render_engine/scene_render_engine_v2.h"
#include "page/scene/scene_render_engine/focus_theme_folder.h"
#include "page/scene/scene_render_engine/focus_theme_installer.h"
#include "scene_dev_page_state.h"
#include "utils/dialog_helper.h"
#include "utils/file_picker.h"
#include "utils/json_text.h"
#include "utils/ui_bridge.h"
#include "utils/worker_thread.h"

using Json = CreateProjectDialog::Json;

namespace {
void showToast(const QString &chineseText) { UiBridge::instance()->toast(i18n(chineseText), 2000); }

} // namespace

Json CreateProjectDialog::newProjectInfo(const QString &id, qint64 authorId, const QString &authorName) {
    Json info = Json::object();
    info["id"] = id.toStdString();
    info["sceneRenderVersion"] = 2;
    // The engine always loads main.html, as the template's page is named.
    info["entryPoint"] = "main.html";
    // Localised once, when the draft is made: the result is stored as plain text, so a later
    // change of language doesn't alter it.
    info["name"] = i18n(QStringLiteral("新专注主题")).toStdString();
    info["description"] = i18n(QStringLiteral("这会是一个怎样的专注主题呢...")).toStdString();
    // nlohmann turns a braced list into an object only when every element is a pair starting with
    // a string: id 5 and name "A" give {"id":5,"name":"A"}. A value without its key would turn the
    // whole list into an array.
    info["author"] = Json{{"id", authorId}, {"name", authorName.toStdString()}};
    info["category"] = "";
    info["tags"] = Json::array();
    info["version"] = 0;
    info["status"] = "draft";
    info["display"] = Json{{"themeColor", "#FF9800"}, {"systemUI", Json{{"showStatusBar", false}}}};
    info["capabilities"] = Json{{"appGroup", ""}};
    info["permissions"] = Json::array();
    return info;
}

// With no user the author stays id 0 with an empty name. The project id is drawn once here, so
// repeated saves from one dialog write the same id.
CreateProjectDialog::CreateProjectDialog(SceneDevPageState *page, QObject *parent) : QObject(parent), _page(page) {
    qint64 authorId = 0;
    QString authorName;
    if (User *user = Global::instance()->accountManager()->user()) {
        authorId = user->basicInfo().id;
        authorName = user->basicInfo().username;
    }
    _info = newProjectInfo(QUuid::createUuid().toString(QUuid::WithoutBraces), authorId, authorName);
}

QUrl CreateProjectDialog::assistantLogoUrl() const {
    return SceneDevPageState::assetUrl(QStringLiteral("image/logo/trevane_ai.webp"));
}

QUrl CreateProjectDialog::templatePictureUrl() const {
    return SceneDevPageState::assetUrl(QStringLiteral("image/scene_template_focus.png"));
}

// These const reads need the key to be present, since a const operator[] can't insert it;
// newProjectInfo sets both.
QString CreateProjectDialog::name() const { return jsonString(_info["name"]); }
QString CreateProjectDialog::description() const { return jsonString(_info["description"]); }

void CreateProjectDialog::setMode(int mode) {
    if (mode == _mode || (mode != 0 && mode != 1))
        return;
    _mode = mode;
    Q_EMIT changed();
}

void CreateProjectDialog::setTemplateIndex(int index) {
    // There is one template.
    if (index != 0 || index == _templateIndex)
        return;
    _templateIndex = index;
    Q_EMIT changed();
}

void CreateProjectDialog::editName() {
    EditTextDialogOptions options;
    options.title = i18n(QStringLiteral("项目名称"));
    options.defaultText = name();
    QPointer<CreateProjectDialog> self(this);
    DialogHelper::showBottomDialogWithEditText(
        [self](const QString &text) {
            // Popped before the text is applied, so a refusal toast from setName comes after the
            // pop. The dialog may be destroyed while the editor is open, hence the guarded
            // pointer.
            UiBridge::instance()->pop();
            if (self)
                self->setName(text);
        },
        i18n(QStringLiteral("完成")), options);
}

void CreateProjectDialog::editDescription() {
    EditTextDialogOptions options;
    options.title = i18n(QStringLiteral("项目描述"));
    options.defaultText = description();
    QPointer<CreateProjectDialog> self(this);
    DialogHelper::showBottomDialogWithEditText(
        [self](const QString &text) {
            UiBridge::instance()->pop();
            if (self)
                self->setDescription(text);
        },
        i18n(QStringLiteral("完成")), options);
}

void CreateProjectDialog::setName(const QString &text) {
    if (text.isEmpty()) {
        showToast(QStringLiteral("项目名称不能为空"));
        return;
    }
    _info["name"] = text.toStdString();
    Q_EMIT changed();
}

void CreateProjectDialog::setDescription(const QString &text) {
    _info["description"] = text.toStdString();
    Q_EMIT changed();
}

void CreateProjectDialog::setLocation(const QUrl &folder) {
    setLocationPath(folder.isLocalFile() ? folder.toLocalFile() : folder.toString());
}

void CreateProjectDialog::pickLocation() {
    // The pointer is a parameter, not a capture: parameters are copied into the coroutine frame,
    // while captures would die with the temporary lambda at the first suspension.
    [](QPointer<CreateProjectDialog> self) -> QCoro::Task<> {
        FilePicker::Request request;
        request.mode = FilePicker::Mode::folder;
        request.title = i18n(QStringLiteral("项目位置"));
        const QString path = co_await FilePicker::pick(std::move(request));
        if (self)
            self->setLocationPath(path);
    }(this);
}

// An empty path is ignored, so a pick that yields nothing keeps the earlier location.
void CreateProjectDialog::setLocationPath(const QString &path) {
    if (path.isEmpty() || path == _location)
        return;
    _location = path;
    Q_EMIT changed();
}

void CreateProjectDialog::create() {
    if (_location.isEmpty()) {
        showToast(QStringLiteral("请选择项目位置"));
        return;
    }
    if (name().isEmpty()) {
        showToast(QStringLiteral("项目名称不能为空"));
        return;
    }
    const QDir folder(_location);
    // A missing folder counts as empty. Hidden and system entries count as content, so a folder
    // holding only ".git" leads to the warning; without NoDotAndDotDot, "." and ".." would make
    // every existing folder look used.
    const bool empty =
        !folder.exists() || folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
    if (empty) {
        // A QCoro task starts at once and runs on when its handle is dropped, so the result can be
        // ignored here.
        saveFiles();
        return;
    }
    QPointer<CreateProjectDialog> self(this);
    DialogHelper::showAlertDialog(
        {AlertDialogAction{i18n(QStringLiteral("取消")), &AlertDialogAction::back, std::nullopt, false},
         AlertDialogAction{i18n(QStringLiteral("继续")),
                           [self] {
                               if (self)
                                   self->saveFiles();
                               AlertDialogAction::back();
                           },
                           std::nullopt, true}},
        i18n(QStringLiteral("该目录内已有文件，可能会覆盖已有文件")), i18n(QStringLiteral("警告")));
}

// Yields true only once the files are written and the end is reached; a call during a running save
// yields false at once.
QCoro::Task<bool> CreateProjectDialog::saveFiles() {
    if (_saving)
        co_return false;
    _saving = true;
    QPointer<CreateProjectDialog> self(this);
    // Drops a trailing slash, "/a/b/" becoming "/a/b", so the names appended below get exactly
    // one. The worker uses these local copies because the members may change or vanish while it
    // runs.
    const QString folder = QDir::cleanPath(_location);
    const QString package = FocusThemeInstaller::builtInPackagePath(FocusThemeFolder::defaultThemeId());
    const Json info = _info;
    // The template's files land straight in the project folder (entries of
    // the same name replaced); then the new info replaces the template's.
    auto write = [folder, package, info] {
        if (!QDir().mkpath(folder))
            return QStringLiteral("cannot create %1").arg(folder);
        const FocusThemeInstaller::Result unpacked = FocusThemeInstaller::unzipFocusThemeSync(package, folder, false);
        if (!unpacked.ok)
            return unpacked.error;
        if (!DevToolbar::writeJsonFile(folder + QStringLiteral("/info.json"), info))
            return QStringLiteral("cannot write %1/info.json").arg(folder);
        // One copy of the info per language tag plus one more: 3 tags give 4 equal entries.
        std::vector<Json> list(size_t(DevToolbar::languageTags().size()) + 1, info);
        if (!DevToolbar::setInfoToAllLanguages(list, "id", info["id"], folder + QLatin1Char('/')))
            return QStringLiteral("cannot write the language files of %1").arg(folder);
        // Empty text means success; each earlier return skips the remaining steps and leaves what
        // is already written.
        return QString();
    };
    const QString error = co_await runOnWorkerThread(write);
    // Must come before any member is touched, as the dialog may have been destroyed during the
    // wait; the written files then stay, but the project isn't opened.
    if (!self)
        co_return false;
    // Cleared before the error check so that create() can be tried again after a failure.
    _saving = false;
    if (!error.isEmpty()) {
        qCWarning(lcSceneDev).noquote() << "new project:" << error;
        co_return false;
    }
    // 0 means there is no request to close.
    if (_requestId != 0)
        UiBridge::instance()->closeRequest(_requestId);
    if (_page)
        _page->openProject(folder);
    co_return true;
}
