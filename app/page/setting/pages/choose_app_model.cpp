/*
 * Supplies the app picker with the installed desktop applications, and the permission page with
 * its single placeholder row. Entry files are found folder by folder, parsed one at a time and
 * returned as a list, normally from a worker thread. The picker's model keeps that full list,
 * derives the shown list from it by search text and chosen names, and publishes the choice as
 * comma-joined text. The page has to call for loading itself, since the model's constructor does
 * not. Typing only restarts a delay, after which the filter runs again.
 */
#include "choose_app_model.h"

#include <QDir>
#include <QDirIterator>
#include <QPointer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>
#include <QUrl>

#include "localization/better_localization.h"
#include "utils/clock.h"
#include "utils/ui_bridge.h"
#include "utils/worker_thread.h"
#include "widget/setting_item.h"

namespace {

// The function-local static is created on first use, so the replacement lister can be set at any
// point of start-up. An empty function means the real listing.
InstalledApps::Lister &lister() {
    static InstalledApps::Lister l;
    return l;
}

// The file of an icon name: an absolute path as it is, else the largest
// picture of that name in the hicolor theme or the pixmaps folder.
QString iconFile(const QString &icon) {
    if (icon.isEmpty())
        return {};
    if (QFileInfo(icon).isAbsolute())
        return QFileInfo::exists(icon) ? icon : QString();
    const QStringList dataDirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    static const char *sizes[] = {"scalable", "256x256", "128x128", "64x64", "48x48", "32x32"};
    // Folders are walked in order and the first hit ends the search, so a 32x32 picture in the
    // first folder beats a scalable one in the second. Within one folder hicolor goes before
    // pixmaps, and .svg before .png.
    for (const QString &dir : dataDirs) {
        for (const char *size : sizes) {
            for (const char *ext : {".svg", ".png"}) {
                const QString path = QStringLiteral("%1/icons/hicolor/%2/apps/%3%4")
                                         .arg(dir, QString::fromLatin1(size), icon, QString::fromLatin1(ext));
                if (QFileInfo::exists(path))
                    return path;
            }
        }
        for (const char *ext : {".svg", ".png", ".xpm"}) {
            const QString path = QStringLiteral("%1/pixmaps/%2%3").arg(dir, icon, QString::fromLatin1(ext));
            if (QFileInfo::exists(path))
                return path;
        }
    }
    return {};
}

} // namespace

QStringList InstalledApps::applicationFolders() {
    QStringList folders;
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << dir + QStringLiteral("/applications");
    return folders;
}

std::optional<InstalledApp> InstalledApps::readEntry(const QString &file, const QString &id) {
    QFile f(file);
    // Files above 1 MiB are refused before any reading, so one oversized file cannot stall the
    // listing.
    if (f.size() > 1024 * 1024 || !f.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QTextStream in(&f);
    bool inEntry = false;
    QString name, localName, icon, type;
    bool hidden = false;
    const QString lang = QLocale().name();           // zh_CN
    const QString shortLang = lang.section(QLatin1Char('_'), 0, 0);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Keys count only inside the main section. Other sections, such as those of desktop
            // actions, have their own Name and Icon lines that would otherwise overwrite these.
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        // With the locale zh_CN, Name[zh_CN] replaces whatever was found before, while Name[zh] is
        // taken only as long as no localized name is set. The exact match therefore wins in either
        // line order.
        if (key == QLatin1String("Name"))
            name = value;
        else if (key == QStringLiteral("Name[%1]").arg(lang) ||
                 (localName.isEmpty() && key == QStringLiteral("Name[%1]").arg(shortLang)))
            localName = value;
        else if (key == QLatin1String("Icon"))
            icon = value;
        else if (key == QLatin1String("Type"))
            type = value;
        else if ((key == QLatin1String("NoDisplay") || key == QLatin1String("Hidden")) && value == QLatin1String("true"))
            hidden = true;
    }
    if (hidden || type != QLatin1String("Application") || name.isEmpty())
        return std::nullopt;
    const QString iconPath = iconFile(icon);
    return InstalledApp{localName.isEmpty() ? name : localName, id,
                        iconPath.isEmpty() ? QString() : QUrl::fromLocalFile(iconPath).toString()};
}

QList<InstalledApp> InstalledApps::list() {
    QList<InstalledApp> apps;
    QSet<QString> seen;
    for (const QString &folder : applicationFolders()) {
        const QDir dir(folder);
        if (!dir.exists())
            continue;
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext())
            files << it.next();
        // Directory iteration has no guaranteed order. Sorting makes the result repeatable, also
        // when two paths give the same id.
        files.sort();
        for (const QString &file : files) {
            // The desktop entry id: the path below the folder with "/" as "-".
            QString id = dir.relativeFilePath(file);
            // Drops the 8 characters of ".desktop": "kde/editor.desktop" becomes "kde/editor" and
            // then "kde-editor".
            id.chop(8);
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (seen.contains(id))
                continue;
            // The id is marked before the entry is read, so a hidden or unreadable entry in an
            // earlier folder also suppresses the same id in later ones.
            seen.insert(id);
            if (auto app = readEntry(file, id))
                apps << *app;
        }
    }
    return apps;
}

void InstalledApps::setLister(Lister l) { lister() = std::move(l); }

QCoro::Task<QList<InstalledApp>> InstalledApps::listInBackground() {
    if (lister())
        co_return co_await lister()();
    // The listing touches only local data and the file system, no model state, which lets it run
    // off the calling thread.
    auto job = [] { return list(); };
    co_return co_await runOnWorkerThread(job);
}

// ---- ChooseAppModel -------------------------------------------------------------------

ChooseAppModel::ChooseAppModel(QObject *parent) : QObject(parent) {}

void ChooseAppModel::setInitialSelection(const QString &text) {
    _initial = text;
    _selection = text;
    Q_EMIT selectionChanged();
}

QVariantList ChooseAppModel::shownApps() const {
    QVariantList list;
    for (const InstalledApp &app : _shown)
        list << QVariantMap{{QStringLiteral("name"), app.name},
                            {QStringLiteral("packageName"), app.packageName},
                            {QStringLiteral("icon"), app.icon}};
    return list;
}

void ChooseAppModel::loadApps() { load(); }

QCoro::Task<> ChooseAppModel::load() {
    // Restores the switches from the joined text; SkipEmptyParts keeps an empty selection from
    // becoming one empty name.
    _chosen = _selection.split(QLatin1Char(','), Qt::SkipEmptyParts);
    _loading = true;
    Q_EMIT loadingChanged();
    // The page may be closed while the listing runs. After the await, members may be touched only
    // if this pointer is still set.
    QPointer<ChooseAppModel> self(this);
    const QList<InstalledApp> apps = co_await InstalledApps::listInBackground();
    if (!self)
        co_return;
    _all = apps;
    // Filtering comes before the loading flag drops, so the rows are in place when the page stops
    // showing it as loading.
    filterApps();
    _loading = false;
    Q_EMIT loadingChanged();
}

void ChooseAppModel::filterApps() {
    QList<InstalledApp> chosen, others;
    for (const InstalledApp &app : std::as_const(_all)) {
        if (!app.packageName.toLower().contains(_search) && !app.name.toLower().contains(_search))
            continue;
        (_chosen.contains(app.packageName) ? chosen : others) << app;
    }
    // Chosen apps come first, each part in listing order. Switching an app does not call this, so
    // rows stay in place until the next search or load.
    _shown = chosen + others;
    Q_EMIT shownAppsChanged();
}

void ChooseAppModel::searchChanged(const QString &text) {
    _search = text.toLower().trimmed();
    const int mine = ++_searchCounter;
    // Each change takes a new number, and a timer acts only if its number is still the latest.
    // Typing at 0 ms and 300 ms gives one filter run, at 800 ms.
    Clock::singleShot(500, this, [this, mine] {
        if (_searchCounter != mine)
            return;
        _searchCounter = -1;
        filterApps();
    });
}

void ChooseAppModel::setChosen(const QString &packageName, bool on) {
    if (on)
        _chosen << packageName;
    else
        _chosen.removeOne(packageName);
    _selection = _chosen.join(QLatin1Char(','));
    Q_EMIT selectionChanged();
}

void ChooseAppModel::back() { UiBridge::instance()->pop(); }

// ---- PermissionPageModel --------------------------------------------------------------

PermissionPageModel::PermissionPageModel(QObject *parent) : QObject(parent) { refresh(); }

void PermissionPageModel::refresh() {
    // The old groups are kept until the change signal has gone out, then deleted from the event
    // loop, so bindings move to the new list before the old objects vanish.
    QList<QObject *> old = _groups;
    auto *group = new SettingItemGroup(this);
    auto *row = new SettingItem(group);
    row->setTitle(i18n(QStringLiteral("该平台暂无权限配置项")));
    group->setItems({row});
    _groups = {group};
    Q_EMIT groupsChanged();
    for (QObject *o : old)
        o->deleteLater();
}
