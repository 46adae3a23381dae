#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

// The detail sheet of one market theme: its remote info and preview, the
// installed version of the theme of that id (none when no installed folder
// carries it, computed afresh after every get, update and delete) and the
// actions: get or update (download into the cache folder, then install),
// view (the theme chooser) and delete.
class VorrinInfoSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The remote info as JSON text (set once by the sheet).
    Q_PROPERTY(QString infoText READ infoText WRITE setInfoText NOTIFY infoChanged)
    Q_PROPERTY(QString preview MEMBER _preview NOTIFY infoChanged)
    Q_PROPERTY(QString themeId READ themeId NOTIFY infoChanged)
    Q_PROPERTY(QString name READ name NOTIFY infoChanged)
    Q_PROPERTY(QString description READ description NOTIFY infoChanged)
    Q_PROPERTY(QString author READ author NOTIFY infoChanged)
    Q_PROPERTY(QString versionText READ versionText NOTIFY infoChanged)
    Q_PROPERTY(QColor themeColor READ themeColor NOTIFY infoChanged)
    // -1 while no installed folder carries the id.
    Q_PROPERTY(int installedVersion READ installedVersion NOTIFY installedChanged)
    // "get", "update" or "installed": which buttons show.
    Q_PROPERTY(QString action READ action NOTIFY installedChanged)
    Q_PROPERTY(bool canView READ canView CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    using Json = nlohmann::ordered_json;

    explicit VorrinInfoSheetState(QObject *parent = nullptr);

    QString infoText() const { return QString::fromStdString(_info.dump()); }
    void setInfoText(const QString &text);
    QString themeId() const;
    QString name() const;
    QString description() const;
    QString author() const;
    QString versionText() const;
    QColor themeColor() const;
    int installedVersion() const { return _installedVersion; }
    QString action() const;
    bool canView() const;
    bool busy() const { return _busy; }

    // "获取" / "更新".
    Q_INVOKABLE void getTheme();
    QCoro::Task<> getThemeAndWait();
    // "查看": the theme chooser with the current focus theme.
    Q_INVOKABLE void view();
    // "删除".
    Q_INVOKABLE void remove();
    QCoro::Task<> removeAndWait();
    Q_INVOKABLE void reloadInstalledVersion();

Q_SIGNALS:
    void infoChanged();
    void installedChanged();
    void busyChanged();

private:
    void setBusy(bool busy);

    Json _info = Json::object();
    QString _preview;
    int _installedVersion = -1;
    bool _busy = false;
};
