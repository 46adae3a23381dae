#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class SettingItemGroup;

// One installed application: its name, its package name (the desktop entry
// id, e.g. "org.example.Editor") and its icon (a file URL, or "").
struct InstalledApp {
    QString name;
    QString packageName;
    QString icon;
    bool operator==(const InstalledApp &) const = default;
};

// The installed applications of this desktop: the XDG ".desktop" entries of
// the data folders (the user's first; an id found twice counts once),
// without hidden entries and without those marked NoDisplay.
class InstalledApps {
public:
    static QList<InstalledApp> list();
    // The folders searched, in order.
    static QStringList applicationFolders();
    // One entry file; none when it is no visible application.
    static std::optional<InstalledApp> readEntry(const QString &file, const QString &id);
    // Tests replace the listing; none restores it.
    using Lister = std::function<QCoro::Task<QList<InstalledApp>>()>;
    static void setLister(Lister lister);
    static QCoro::Task<QList<InstalledApp>> listInBackground();
};

// The choose-app page ("/chooseApp"): a searchable list of the installed
// apps with a switch each; its result is the chosen package names joined
// with ",".
class ChooseAppModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString initialSelection READ initialSelection WRITE setInitialSelection NOTIFY selectionChanged)
    Q_PROPERTY(QString selection READ selection NOTIFY selectionChanged)
    Q_PROPERTY(QVariantList shownApps READ shownApps NOTIFY shownAppsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
public:
    explicit ChooseAppModel(QObject *parent = nullptr);

    QString initialSelection() const { return _initial; }
    void setInitialSelection(const QString &text);
    QString selection() const { return _selection; }
    QVariantList shownApps() const;
    QList<InstalledApp> shown() const { return _shown; }
    bool loading() const { return _loading; }

    Q_INVOKABLE void loadApps();
    Q_INVOKABLE void filterApps();
    // A change of the search field (filters 500 ms after the last one).
    Q_INVOKABLE void searchChanged(const QString &text);
    Q_INVOKABLE bool isChosen(const QString &packageName) const { return _chosen.contains(packageName); }
    Q_INVOKABLE void setChosen(const QString &packageName, bool on);
    // Closes the page with the selection as its result.
    Q_INVOKABLE void back();

Q_SIGNALS:
    void selectionChanged();
    void shownAppsChanged();
    void loadingChanged();

private:
    QCoro::Task<> load();

    QString _initial;
    QString _selection;
    QString _search;
    QList<InstalledApp> _all;
    QList<InstalledApp> _shown;
    QStringList _chosen;
    int _searchCounter = -1;
    bool _loading = true;
};

// The permission page ("/me/permission"): the permissions this platform
// lets the app configure, which here is none.
class PermissionPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<QObject *> groups READ groups NOTIFY groupsChanged)
public:
    explicit PermissionPageModel(QObject *parent = nullptr);
    QList<QObject *> groups() const { return _groups; }
    Q_INVOKABLE void refresh();

Q_SIGNALS:
    void groupsChanged();

private:
    QList<QObject *> _groups;
};
