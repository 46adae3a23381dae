#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

class CreateProjectDialog;

// The recently opened theme projects, one row per entry of the setting
// `devRecentProjectList` in its order. A row starts as it is stored and is
// filled in once its folder has been looked at: missing, broken (no
// info.json) or carrying the decoded info.
class DevProjectListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { PathRole = Qt::UserRole + 1, ExistRole, BrokenRole, NameRole, ChipColorRole };

    struct Row {
        QString path;
        bool exist = true;
        bool broken = false;
        nlohmann::ordered_json info = nlohmann::ordered_json::object();
    };

    using QAbstractListModel::QAbstractListModel;

    void setRows(const QList<Row> &rows);
    void updateRow(int index, const Row &row);
    void removeRow(int index);
    const QList<Row> &rows() const { return _rows; }
    int count() const { return int(_rows.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The chip colour of a row: the info's display.themeColor, transparent
    // without one.
    static QColor chipColour(const Row &row);

Q_SIGNALS:
    void countChanged();

private:
    QList<Row> _rows;
};

// The creators' workshop (route "/scene/sceneDev"): open a theme project
// folder, create one from the built-in template theme, and the list of
// recently opened projects. Opening a project shows it on the focus page in
// developer mode.
class SceneDevPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString versionText READ versionText NOTIFY versionTextChanged)
    Q_PROPERTY(DevProjectListModel *projects READ projects CONSTANT)
    Q_PROPERTY(QUrl creatorsGroupUrl READ creatorsGroupUrl CONSTANT)
    Q_PROPERTY(QUrl logoUrl READ logoUrl CONSTANT)
public:
    explicit SceneDevPageState(QObject *parent = nullptr);

    QString versionText() const { return _versionText; }
    DevProjectListModel *projects() const { return _projects; }
    // The creators' group: TARVO_CREATORS_GROUP_URL, else a default under
    // the reserved .example domain.
    static QUrl creatorsGroupUrl();
    // An image of the app's assets ("image/logo/Logo-Round-256.png").
    static QUrl assetUrl(const QString &relativePath);
    static QUrl logoUrl() { return assetUrl(QStringLiteral("image/logo/Logo-Round-256.png")); }

    // The stored list of project folders, newest first.
    static QStringList recentProjects();
    static void storeRecentProjects(const QStringList &paths);

    // Rebuilds the rows from the setting; the folders are looked at off the
    // UI thread and the rows filled in when that is done.
    Q_INVOKABLE void loadRecentProjectList();
    // Completes once the rows are filled in.
    QCoro::Task<> loadRecentProjectListAsync();

    // Opens a project folder on the focus page in developer mode and moves
    // it to the front of the recent list; "项目目录不存在" / "项目目录不完整"
    // (no info.json) otherwise, and nothing changes.
    Q_INVOKABLE bool openProject(const QString &path);
    Q_INVOKABLE bool openProjectFolder(const QUrl &folder);
    // "打开已有项目": the folder picker, then openProject with the folder
    // picked (cancelling does nothing).
    Q_INVOKABLE void pickProject();
    // Long press or secondary click on a row: "清除该记录？" first.
    Q_INVOKABLE void confirmRemoveRecord(int index);
    // Removes the record of the row (the first equal path of the setting);
    // the folder is not touched.
    void removeRecord(int index);
    // "新建专注主题项目".
    Q_INVOKABLE void showCreateProjectDialog();
    Q_INVOKABLE void openCreatorsGroup();

Q_SIGNALS:
    void versionTextChanged();

private:
    QString _versionText = QStringLiteral(" ");
    DevProjectListModel *_projects;
    int _loadGeneration = 0;
};
