/*
 * Keeps the list of recently opened theme projects and lets the user open, forget or create one.
 * The setting stores just a JSON array of paths; the model's rows are built from it, first as bare
 * paths and then completed with what a worker thread found in each folder. Opening a project
 * rewrites the setting and reloads the rows, while removing a record changes the setting and the
 * one row. Picker, dialogs and worker finish later, so their continuations hold guarded pointers
 * and check them before touching the page.
 */
#include "scene_dev_page_state.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include "scene_dev_log.h"
#include "app_host.h"
#include "create_project_dialog.h"
#include "global.h"
#include "localization/better_localization.h"
#include "page/scene/scene_render_engine/focus_theme_folder.h"
#include "utils/color_helper.h"
#include "utils/dialog_helper.h"
#include "utils/file_picker.h"
#include "utils/json_text.h"
#include "utils/qml_component.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"
#include "utils/worker_thread.h"

using Json = nlohmann::ordered_json;

namespace {

// The value is the text of a JSON array of folder paths.
const QString kRecentKey = QStringLiteral("devRecentProjectList");

void toast(const QString &chineseText) { UiBridge::instance()->toast(i18n(chineseText), 2000); }


// Looks at one project folder (off the UI thread).
DevProjectListModel::Row inspect(const QString &path) {
    // Works on plain values and touches neither the model nor the page, because it runs on the
    // worker thread.
    DevProjectListModel::Row row;
    row.path = path;
    if (!QFileInfo(path).isDir()) {
        row.exist = false;
        return row;
    }
    const QString infoFile = path + QStringLiteral("/info.json");
    if (!QFileInfo(infoFile).isFile()) {
        row.broken = true;
        return row;
    }
    // Unreadable info is not the same as broken: the row keeps its empty info object and both
    // flags at their defaults, so it is listed without a name and with a transparent chip.
    if (const auto info = FocusThemeFolder::readJsonObject(infoFile))
        row.info = *info;
    else
        qCWarning(lcSceneDev).noquote() << "workshop: the info.json of" << path << "is not a JSON object";
    return row;
}

} // namespace

// ---- rows --------------------------------------------------------------------------------

void DevProjectListModel::setRows(const QList<Row> &rows) {
    beginResetModel();
    _rows = rows;
    endResetModel();
    // A model reset does not notify the count property, so it needs its own signal.
    Q_EMIT countChanged();
}

void DevProjectListModel::updateRow(int index, const Row &row) {
    if (index < 0 || index >= _rows.size())
        return;
    _rows[index] = row;
    // No role list is given, which tells views that every role of the row may have changed.
    Q_EMIT dataChanged(this->index(index), this->index(index));
}

void DevProjectListModel::removeRow(int index) {
    if (index < 0 || index >= _rows.size())
        return;
    // Views must hear of the removal before the list shrinks, so the begin call comes first and
    // the count signal last.
    beginRemoveRows({}, index, index);
    _rows.removeAt(index);
    endRemoveRows();
    Q_EMIT countChanged();
}

// A valid parent is a row, and rows of a flat list have no children.
int DevProjectListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

QColor DevProjectListModel::chipColour(const Row &row) {
    const auto display = row.info.find("display");
    if (display == row.info.end() || !display->is_object() || !display->contains("themeColor"))
        return QColor(Qt::transparent);
    // A theme colour that cannot be parsed ends up transparent, just like a missing one.
    return ColorHelper::parseColorText(jsonString((*display)["themeColor"])).value_or(QColor(Qt::transparent));
}

QVariant DevProjectListModel::data(const QModelIndex &index, int role) const {
    // Also rejects rows outside the list, so the at() below needs no range check of its own.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = _rows.at(index.row());
    switch (role) {
    case PathRole: return row.path;
    case ExistRole: return row.exist;
    case BrokenRole: return row.broken;
    case Qt::DisplayRole:
    // The row is const, and operator[] on a const JSON object requires an existing key, hence
    // contains() first. A row not yet inspected gives an empty name.
    case NameRole: return row.info.contains("name") ? jsonString(row.info["name"]) : QString();
    case ChipColorRole: return chipColour(row);
    default: return {};
    }
}

QHash<int, QByteArray> DevProjectListModel::roleNames() const {
    return {{PathRole, "path"}, {ExistRole, "exist"}, {BrokenRole, "broken"}, {NameRole, "name"}, {ChipColorRole, "chipColor"}};
}

// ---- page ---------------------------------------------------------------------------------

SceneDevPageState::SceneDevPageState(QObject *parent) : QObject(parent), _projects(new DevProjectListModel(this)) {
    // Cuts everything from the first plus sign and appends the build number: "1.2.0+5" with build
    // 7 would read "1.2.0 7".
    _versionText = QStringLiteral(TARVO_VERSION_TEXT).section(QLatin1Char('+'), 0, 0) + QLatin1Char(' ') +
                   QString::number(TARVO_BUILD_NUMBER);
    loadRecentProjectList();
}

QUrl SceneDevPageState::creatorsGroupUrl() {
    // A variable that is set but empty counts as unset.
    const QByteArray env = qgetenv("TARVO_CREATORS_GROUP_URL");
    return QUrl(env.isEmpty() ? QStringLiteral("https://community.tarvo.example/creators/qq-group")
                              : QString::fromUtf8(env));
}

QUrl SceneDevPageState::assetUrl(const QString &relativePath) {
    return QUrl::fromLocalFile(QDir(AppHost::assetsDir()).filePath(relativePath));
}

void SceneDevPageState::openCreatorsGroup() { QDesktopServices::openUrl(creatorsGroupUrl()); }

QStringList SceneDevPageState::recentProjects() {
    const QString text = Global::instance()->settings()->get(kRecentKey);
    // Parsing without exceptions turns damaged text into a value that is not an array, so the
    // result is an empty list; entries that are not strings are skipped.
    const Json list = Json::parse(text.toStdString(), nullptr, false);
    QStringList out;
    if (!list.is_array())
        return out;
    for (const Json &entry : list)
        if (entry.is_string())
            out << QString::fromStdString(entry.get<std::string>());
    return out;
}

void SceneDevPageState::storeRecentProjects(const QStringList &paths) {
    Json list = Json::array();
    for (const QString &path : paths)
        list.push_back(path.toStdString());
    Global::instance()->settings()->setValue(kRecentKey, QString::fromStdString(list.dump()));
}

// The dropped task keeps running by itself. A QCoro task starts at once, so the bare rows are
// already in place when this returns.
void SceneDevPageState::loadRecentProjectList() { loadRecentProjectListAsync(); }

QCoro::Task<> SceneDevPageState::loadRecentProjectListAsync() {
    const QStringList paths = recentProjects();
    QList<DevProjectListModel::Row> rows;
    for (const QString &path : paths) {
        // The defaults (existing, not broken) keep a row from showing as missing before its folder
        // has been looked at.
        DevProjectListModel::Row row;
        row.path = path;
        rows << row;
    }
    _projects->setRows(rows);
    // Each load takes the next number. If load 1 is still inspecting when load 2 starts, load 1
    // comes back to find 2 here and stops without touching the rows.
    const int generation = ++_loadGeneration;
    // The page may be destroyed during the await, so this must be tested before any member is read
    // again.
    QPointer<SceneDevPageState> self(this);
    auto inspectAll = [paths] {
        QList<DevProjectListModel::Row> out;
        for (const QString &path : paths)
            out << inspect(path);
        return out;
    };
    const QList<DevProjectListModel::Row> inspected = co_await runOnWorkerThread(inspectAll);
    // A newer load replaced the rows meanwhile.
    if (!self || generation != _loadGeneration)
        co_return;
    for (int i = 0; i < inspected.size(); ++i)
        _projects->updateRow(i, inspected[i]);
}

bool SceneDevPageState::openProjectFolder(const QUrl &folder) {
    // A URL without the file scheme is used as its text, so a plain "/home/me/theme" also works as
    // a path.
    const QString path = folder.isLocalFile() ? folder.toLocalFile() : folder.toString();
    return !path.isEmpty() && openProject(path);
}

void SceneDevPageState::pickProject() {
    // The guard is a parameter rather than a capture: parameters are copied into the coroutine
    // frame, while captures would die with the temporary lambda at the first suspension.
    [](QPointer<SceneDevPageState> self) -> QCoro::Task<> {
        FilePicker::Request request;
        request.mode = FilePicker::Mode::folder;
        request.title = i18n(QStringLiteral("打开已有项目"));
        const QString path = co_await FilePicker::pick(std::move(request));
        if (self && !path.isEmpty())
            self->openProject(path);
    }(this);
}

bool SceneDevPageState::openProject(const QString &path) {
    if (!QFileInfo(path).isDir()) {
        toast(QStringLiteral("项目目录不存在"));
        return false;
    }
    if (!QFileInfo(QDir(path).filePath(QStringLiteral("info.json"))).isFile()) {
        toast(QStringLiteral("项目目录不完整"));
        return false;
    }
    // The focus page gets the path with a trailing slash; the recent list keeps it without the
    // added one.
    UiBridge::instance()->push(QStringLiteral("/scene/focus"), {{QStringLiteral("develop"), path + QLatin1Char('/')}});
    QStringList paths = recentProjects();
    // removeDuplicates keeps the first occurrence, so prepending moves a known project to the
    // front: opening B in A, B, C gives B, A, B, C and then B, A, C.
    paths.prepend(path);
    paths.removeDuplicates();
    storeRecentProjects(paths);
    loadRecentProjectList();
    return true;
}

void SceneDevPageState::confirmRemoveRecord(int index) {
    QPointer<SceneDevPageState> self(this);
    DialogHelper::showAlertDialog(
        {AlertDialogAction{i18n(QStringLiteral("取消")), &AlertDialogAction::back, std::nullopt, false},
         AlertDialogAction{i18n(QStringLiteral("清除")),
                           [self, index] {
                               // Closes the question first, then removes the record if the page
                               // still exists.
                               AlertDialogAction::back();
                               if (self)
                                   self->removeRecord(index);
                           },
                           std::nullopt, true}},
        i18n(QStringLiteral("该操作不会删除项目文件")), i18n(QStringLiteral("清除该记录？")));
}

void SceneDevPageState::removeRecord(int index) {
    if (index < 0 || index >= _projects->count())
        return;
    // The path has to be read before the row goes. Removing the single row spares the other rows a
    // new inspection.
    const QString path = _projects->rows().at(index).path;
    QStringList paths = recentProjects();
    paths.removeOne(path);
    storeRecentProjects(paths);
    _projects->removeRow(index);
}

void SceneDevPageState::showCreateProjectDialog() {
    // Created without a parent argument; onDismiss releases it through deleteLater, and the guard
    // turns later callbacks into no-ops.
    auto *dialog = new CreateProjectDialog(this);
    QPointer<CreateProjectDialog> guard(dialog);
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("新建专注主题项目"));
    options.allowFullscreen = true;
    options.right2Text = i18n(QStringLiteral("创建"));
    options.right2Callback = [guard] {
        if (guard)
            guard->create();
    };
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.SceneDevPage"), QStringLiteral("CreateProjectDialogBody"));
    options.bodyProperties.insert(QStringLiteral("dialog"), QVariant::fromValue<QObject *>(dialog));
    options.onDismiss = [guard] {
        if (guard)
            guard->deleteLater();
    };
    // The id is known only after the sheet has been opened, so it is handed over last.
    dialog->setRequestId(DialogHelper::openBottomDialog(options));
}
