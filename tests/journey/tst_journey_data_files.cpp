// The user's data files as a person meets them across starts: they are the
// user's alone (0600 in 0700 folders), also when an older build left them
// open to everyone; and an item store damaged between two starts is noticed
// at open: the start stops on a page that says so and offers a restore from
// a backup file, a restore from the cloud backup, or an empty start, each
// of which keeps the damaged bytes on disk under a new name; and what an
// import that ended half-way left beside the store goes at the next start.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <memory>
#include <sys/stat.h>

#include "journey_app.h"
#include "localization/better_localization.h"
#include "page/me/cloud_backup.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/box_database_helper.h"
#include "page/schedule/store/object_store.h"
#include "page/setting/pages/box_data_transfer.h"
#include "utils/database_helper.h"
#include "wait_for.h"

namespace {

QString boxRoot() { return BoxDatabaseHelper::getBoxRootPath(); }
QString storeFile() { return boxRoot() + QLatin1String(ObjectStore::fileName); }

// The permission bits of a file or folder; -1 when it is missing.
int modeOf(const QString &path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The store's data file with the head of every page after the first
// overwritten, as a failing disk leaves it: SQLite still opens it, and an
// unchecked open would write into it.
QByteArray damageStore() {
    QFile file(storeFile());
    if (!file.open(QIODevice::ReadWrite))
        return {};
    for (qint64 page = 1; page * 4096 < file.size(); ++page) {
        file.seek(page * 4096);
        file.write(QByteArray(16, char(0x7f)));
    }
    file.close();
    return readAll(storeFile());
}

// The data files the damaged store was set aside as (without the log files
// that went with them), oldest first.
QStringList setAside() {
    QStringList names;
    for (const QString &name : QDir(boxRoot()).entryList({QStringLiteral("objects.db.damaged-*")}, QDir::Files, QDir::Time | QDir::Reversed))
        if (!name.endsWith(QLatin1String("-wal")) && !name.endsWith(QLatin1String("-shm")) && !name.endsWith(QLatin1String("-journal")))
            names << name;
    return names;
}

BoxData todo(const QString &uuid, const QString &title) {
    return BoxData(uuid, QStringLiteral("todo"), journeyLocalMs(2025, 3, 1, 9, 0),
                   QStringLiteral("{\"title\":\"%1\"}").arg(title), QStringLiteral("{}"));
}

BoxData focusMode(const QString &uuid, const QString &name) {
    return BoxData(uuid, QStringLiteral("focusMode"), journeyLocalMs(2025, 3, 1, 9, 0),
                   QStringLiteral("{\"name\":\"%1\",\"actionName\":\"番茄计时\",\"style\":\"{}\",\"data\":\"{}\"}").arg(name),
                   QStringLiteral("{\"position\":0,\"scene\":[]}"));
}

BoxData scene(const QString &uuid, const QString &name) {
    return BoxData(uuid, QStringLiteral("scene"), journeyLocalMs(2025, 3, 1, 9, 0),
                   QStringLiteral("{\"name\":\"%1\",\"type\":\"local\"}").arg(name),
                   QStringLiteral("{\"position\":0,\"color\":\"#4CAF50\"}"));
}

} // namespace

class TestJourneyDataFiles : public QObject {
    Q_OBJECT

    // One app for the whole program (its singletons live as long as the
    // process): signed in, with one todo; each journey stops and starts it.
    std::unique_ptr<JourneyApp> _app;

    // Stops the app, damages its store and starts it again up to the error
    // page; the damaged bytes, or empty when a step failed.
    QByteArray restartWithDamagedStore() {
        _app->stop();
        const QByteArray damaged = damageStore();
        if (damaged.isEmpty() || !_app->startToErrorPage())
            return {};
        return damaged;
    }

    // The error page's texts name the damage and the file.
    bool pageTellsOfDamage() {
        // In the language of the run (screenshot runs use English too).
        return _app->waitForText(i18n(QStringLiteral("数据文件已损坏"))) &&
               _app->visibleTexts().join(QLatin1Char('\n')).contains(storeFile());
    }

    // The damaged bytes are on disk under the newest set-aside name.
    static bool keptAside(const QByteArray &damaged) {
        const QStringList names = setAside();
        return !names.isEmpty() && readAll(boxRoot() + names.last()) == damaged;
    }

private Q_SLOTS:
    void initTestCase() {
        JourneyApp::Options options;
        options.signedIn = true;
        options.seedStore = [] {
            BoxData item = todo(QStringLiteral("local-1"), QStringLiteral("本地待办"));
            Tests::waitFor(BoxDataTool::set(item));
        };
        _app = std::make_unique<JourneyApp>(options);
        QVERIFY(_app->start());
    }
    void cleanupTestCase() {
        BoxDataTransfer::setPickers({}, {});
        _app.reset();
    }

    // The settings database, the item store with its log files and the
    // config file are 0600 in 0700 folders: as the first start made them,
    // and again after a start over files an older build left readable and
    // writable by everyone.
    void filesArePrivate() {
        const QString settingsFile = DatabaseHelper::getDatabasePath();
        const QString configFile = QSettings().fileName();
        const QStringList files = {settingsFile, storeFile(), configFile};
        const QStringList folders = {QFileInfo(settingsFile).absolutePath(), QDir(boxRoot()).absolutePath(),
                                     QFileInfo(configFile).absolutePath()};
        auto check = [&](const char *when) {
            for (const QString &file : files)
                QVERIFY2(modeOf(file) == 0600, qPrintable(QStringLiteral("%1: %2 has mode %3")
                                                              .arg(QLatin1String(when), file).arg(modeOf(file), 0, 8)));
            for (const QString &folder : folders)
                QVERIFY2(modeOf(folder) == 0700, qPrintable(QStringLiteral("%1: %2 has mode %3")
                                                                .arg(QLatin1String(when), folder).arg(modeOf(folder), 0, 8)));
            // The store's log files, open while the app runs.
            for (const char *suffix : {"-wal", "-shm"}) {
                const QString side = storeFile() + QLatin1String(suffix);
                QVERIFY2(modeOf(side) == 0600, qPrintable(QStringLiteral("%1: %2 has mode %3")
                                                              .arg(QLatin1String(when), side).arg(modeOf(side), 0, 8)));
            }
        };
        // A todo made now reaches the log of the store.
        BoxData second = todo(QStringLiteral("local-2"), QStringLiteral("第二个"));
        Tests::waitFor(BoxDataTool::set(second));
        check("first start");
        if (QTest::currentTestFailed())
            return;

        _app->stop();
        for (const QString &file : files)
            QVERIFY(::chmod(QFile::encodeName(file).constData(), 0666) == 0);
        for (const QString &folder : folders)
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
        QVERIFY(_app->start());
        check("start over open files");
    }

    // A box-data file imported from the data settings, reached from the
    // focus home's menu: back on the focus home (the page the app opens on)
    // the file's scene and mode show and what the file lacks is gone,
    // without a restart; a mode that arrives afterwards shows too.
    void importShowsOnTheFocusHome() {
        QList<BoxData> inFile{scene(QStringLiteral("file-scene"), QStringLiteral("档案场景")),
                              focusMode(QStringLiteral("file-mode"), QStringLiteral("档案模式"))};
        BoxDataTool::setManyNow(inFile, false);
        const QString file = QDir::homePath() + QStringLiteral("/focus-home.vkx");
        QVERIFY(BoxDataTransfer::writeArchive(boxRoot(), file).ok());
        BoxDataTool::delManyNow(inFile);
        QList<BoxData> onlyLive{focusMode(QStringLiteral("live-mode"), QStringLiteral("本机模式"))};
        BoxDataTool::setManyNow(onlyLive, false);

        QQuickItem *pane = _app->find(QStringLiteral("paneItem_scene"));
        QVERIFY(pane);
        _app->click(pane);
        QVERIFY(_app->find(QStringLiteral("scenePage")));
        QVERIFY2(_app->waitForText(QStringLiteral("本机模式")), qPrintable(_app->visibleTexts().join(QLatin1Char('|'))));
        QVERIFY(!_app->findText(QStringLiteral("档案模式"), 0));
        QVERIFY(!_app->findText(QStringLiteral("档案场景"), 0));

        BoxDataTransfer::setPickers({}, [file]() -> QCoro::Task<QString> { co_return file; });
        _app->click(_app->find(QStringLiteral("menuChip")));
        QQuickItem *settingsRow = _app->find(QStringLiteral("settingsRow"));
        QVERIFY(settingsRow);
        _app->waitStill(settingsRow);
        _app->reveal(settingsRow);
        _app->click(settingsRow);
        QVERIFY(_app->find(QStringLiteral("settingPage")));
        for (const char *text : {"数据", "导入盒子数据", "继续"}) {
            QQuickItem *item = _app->findText(i18n(QString::fromUtf8(text)));
            QVERIFY2(item, qPrintable(QString::fromUtf8(text) + QLatin1Char(' ') + _app->visibleTexts().join(QLatin1Char('|'))));
            _app->waitStill(item);
            _app->click(item);
        }
        QVERIFY2(_app->waitForToast(i18n(QStringLiteral("导入成功")), 15'000), qPrintable(_app->toasts().join(QLatin1Char('|'))));
        QVERIFY(BoxDataTool::get(QStringLiteral("file-mode")));

        // Back to the focus home as a person goes: the back buttons, then
        // the menu's chip closes the panel.
        for (int i = 0; i < 4 && !_app->find(QStringLiteral("sceneMenuPanel"), 0); ++i) {
            QQuickItem *back = _app->find(QStringLiteral("backButton"), 2000);
            QVERIFY2(back, qPrintable(_app->visibleTexts().join(QLatin1Char('|'))));
            _app->click(back);
            JourneyApp::wait(500);
        }
        _app->click(_app->find(QStringLiteral("menuChip")));
        QTRY_VERIFY(!_app->find(QStringLiteral("sceneMenuPanel"), 0));
        QVERIFY2(_app->waitForText(QStringLiteral("档案模式"), 10'000), qPrintable(_app->visibleTexts().join(QLatin1Char('|'))));
        QVERIFY(_app->waitForText(QStringLiteral("档案场景")));
        QVERIFY2(_app->waitForTextGone(QStringLiteral("本机模式")), qPrintable(_app->visibleTexts().join(QLatin1Char('|'))));
        _app->shot(QStringLiteral("journey_import_focus_home"));

        // The reopened store is watched: a mode from another device shows.
        QList<BoxData> arriving{focusMode(QStringLiteral("later-mode"), QStringLiteral("后来的模式"))};
        BoxDataTool::setManyNow(arriving, false);
        _app->advance(1000, 100); // the page's refreshes are paced on the app's clock
        QVERIFY2(_app->waitForText(QStringLiteral("后来的模式"), 10'000), qPrintable(_app->visibleTexts().join(QLatin1Char('|'))));
        BoxDataTransfer::setPickers({}, {});
    }

    // An import that ended half-way (the app was killed while it unpacked)
    // leaves its staging folders beside the store: the next start removes
    // them, keeps a folder of set-aside live files and the items as they were.
    void stagingFoldersOfAnEndedImportGoAtStart() {
        const QString parent = QFileInfo(QDir(boxRoot()).absolutePath()).absolutePath() + QLatin1Char('/');
        const QStringList before = [] {
            QStringList uuids;
            for (const BoxData &item : BoxDataTool::getType(BoxDataType::todo))
                uuids << item.uuid;
            uuids.sort();
            return uuids;
        }();
        QVERIFY(!before.isEmpty());
        _app->stop();
        auto put = [](const QString &path, const QByteArray &bytes) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        QVERIFY(put(parent + QStringLiteral(".box-import-Ab12Cd/objects.db"), QByteArray(4096, 's')));
        QVERIFY(put(parent + QStringLiteral(".box-import-Ab12Cd/2025-01/image/a.png"), "png"));
        QVERIFY(put(parent + QStringLiteral(".box-import-backup-Zz98Yx/objects.db"), "set aside"));
        QVERIFY(_app->start());
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(parent + QStringLiteral(".box-import-Ab12Cd")), 10'000);
        QCOMPARE(readAll(parent + QStringLiteral(".box-import-backup-Zz98Yx/objects.db")), QByteArray("set aside"));
        QStringList after;
        for (const BoxData &item : BoxDataTool::getType(BoxDataType::todo))
            after << item.uuid;
        after.sort();
        QCOMPARE(after, before);
        QVERIFY(QDir(parent + QStringLiteral(".box-import-backup-Zz98Yx")).removeRecursively());
    }

    // A damaged store at open, restored from a backup file the user made
    // earlier: a cancelled file picker leaves the page as it was; the picked
    // file brings the items back and the app starts; the damaged bytes stay.
    void damagedStoreRestoredFromABackupFile() {
        const QString backup = QDir::homePath() + QStringLiteral("/backup.vkx");
        QVERIFY(BoxDataTransfer::writeArchive(boxRoot(), backup).ok());
        const QByteArray damaged = restartWithDamagedStore();
        QVERIFY(!damaged.isEmpty());
        _app->shot(QStringLiteral("journey_damaged_store"));
        QVERIFY2(pageTellsOfDamage(), qPrintable(_app->visibleTexts().join(QLatin1Char('|'))));
        QCOMPARE(readAll(storeFile()), damaged);

        // Cancelled: nothing changes, the page stays.
        int picks = 0;
        BoxDataTransfer::setPickers({}, [&picks]() -> QCoro::Task<QString> {
            ++picks;
            co_return QString();
        });
        QQuickItem *fromFile = _app->find(QStringLiteral("restoreFromFileButton"));
        QVERIFY(fromFile && fromFile->hasActiveFocus());
        _app->key(Qt::Key_Return);
        QTRY_COMPARE(picks, 1);
        JourneyApp::wait(300);
        QVERIFY(_app->find(QStringLiteral("startupErrorPage"), 0));
        QCOMPARE(readAll(storeFile()), damaged);
        QVERIFY(setAside().isEmpty());

        BoxDataTransfer::setPickers({}, [backup]() -> QCoro::Task<QString> { co_return backup; });
        _app->click(_app->find(QStringLiteral("restoreFromFileButton")));
        QVERIFY(_app->waitForHome());
        QVERIFY(BoxDataTool::get(QStringLiteral("local-1")));
        QVERIFY(keptAside(damaged));
        QVERIFY(ObjectStore::damage(storeFile()).isEmpty());
        _app->shot(QStringLiteral("journey_damaged_store_restored_from_file"));
    }

    // A damaged store at open, started empty from the keyboard (Tab to the
    // choice, Enter): no items, the damaged bytes kept aside.
    void damagedStoreStartedEmpty() {
        const qsizetype before = setAside().size();
        _app->advance(2000);
        const QByteArray damaged = restartWithDamagedStore();
        QVERIFY(!damaged.isEmpty());
        QVERIFY(pageTellsOfDamage());
        QQuickItem *empty = _app->find(QStringLiteral("startEmptyButton"));
        QVERIFY(empty);
        for (int i = 0; i < 4 && !empty->hasActiveFocus(); ++i)
            _app->key(Qt::Key_Tab);
        QVERIFY(empty->hasActiveFocus());
        _app->key(Qt::Key_Return);
        QVERIFY(_app->waitForHome());
        QVERIFY(!BoxDataTool::get(QStringLiteral("local-1"), true));
        QVERIFY(BoxDataTool::getType(BoxDataType::todo).isEmpty());
        QCOMPARE(setAside().size(), before + 1);
        QVERIFY(keptAside(damaged));
    }

    // A damaged store at open, restored from the cloud backup: the app
    // starts empty and opens the cloud backup, whose "恢复数据" brings the
    // backed-up items back; the damaged bytes stay.
    void damagedStoreRestoredFromTheCloud() {
        _app->api().account(1)->syncFile = DatabaseHelper::gzipEncode(
            CloudBackup::buildContent({todo(QStringLiteral("cloud-1"), QStringLiteral("云端待办"))}));
        _app->advance(2000);
        const QByteArray damaged = restartWithDamagedStore();
        QVERIFY(!damaged.isEmpty());
        QVERIFY(pageTellsOfDamage());
        QQuickItem *cloud = _app->find(QStringLiteral("restoreFromCloudButton"));
        QVERIFY(cloud);
        _app->click(cloud);
        QVERIFY(_app->waitForHome());
        QVERIFY(keptAside(damaged));
        QQuickItem *restore = _app->find(QStringLiteral("restoreRow"), 10'000);
        QVERIFY(_app->waitForText(QStringLiteral("1条")));
        _app->shot(QStringLiteral("journey_damaged_store_cloud_backup"));
        QVERIFY2(restore, qPrintable(_app->visibleTexts().join(QLatin1Char('|'))));
        _app->click(restore);
        QVERIFY(_app->waitForToast(QStringLiteral("已恢复"), 10'000));
        QVERIFY(BoxDataTool::get(QStringLiteral("cloud-1")));
        QVERIFY(keptAside(damaged));
    }
};

QTEST_MAIN(TestJourneyDataFiles)
#include "tst_journey_data_files.moc"
