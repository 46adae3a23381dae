#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QThreadPool>

#include "engine_entry.h"
#include "fake_api.h"
#include "fake_clock.h"
#include "fake_server.h"
#include "global.h"
#include "utils/first_frame_gate.h"
#include "utils/work_pool.h"
#include "page/me/account_manager.h"
#include "page/setting/api_provider/http_api.h"
#include "startup_error_state.h"
#include "utils/database_helper.h"
#include "utils/secret_store.h"
#include "utils/settings.h"
#include "window_grab.h"
#include "wait_for.h"

extern "C" int tarvo_app_main(TarvoAppLaunch *launch);

// The app's main as the host runs it: translations, Global::init, then the
// root page; or a clear error page when the settings file cannot be opened.
class TestAppEntry : public QObject {
    Q_OBJECT
private:
    QQmlEngine _engine;
    QQuickWindow _window;

    int launch() { return launch(&_engine, &_window); }
    static int launch(QQmlEngine *engine, QQuickWindow *window) {
        TarvoAppLaunch launch;
        launch.engine = engine;
        launch.window = window;
        launch.view = window->contentItem();
        launch.dataDir = qEnvironmentVariable("TARVO_DATA_DIR");
        return tarvo_app_main(&launch);
    }

    static QByteArray readAll(const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QQuickItem *rootItem() {
        const auto children = _window.contentItem()->childItems();
        return children.isEmpty() ? nullptr : children.last();
    }

private Q_SLOTS:
    void initTestCase() {
        SecretStore::setBackend(SecretStore::Backend::File);
        _window.resize(820, 600);
        _window.show();
    }

    void cleanup() {
        for (QQuickItem *child : _window.contentItem()->childItems())
            delete child;
        DatabaseHelper::close();
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QDir(documents).removeRecursively();
        QDir().mkpath(documents);
    }

    void rejectsABadLaunch() {
        QCOMPARE(tarvo_app_main(nullptr), 1);
        TarvoAppLaunch empty;
        QCOMPARE(tarvo_app_main(&empty), 1);
    }

    // The start adds the app's fonts without announcing a font database
    // change: on one the window would lay out all of the root page's text
    // again at its first frame and reload every font engine.
    void startsIntoTheRootPageWithTheThemeModeOfTheSetting() {
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        DatabaseHelper::insert("Config", {{"key", "darkMode"}, {"value", "sepia"}});
        DatabaseHelper::close();
        QSignalSpy fontChanges(qGuiApp, &QGuiApplication::fontDatabaseChanged);
        QCOMPARE(launch(), 0);
        QTRY_VERIFY(rootItem());
        QCOMPARE(QString::fromLatin1(rootItem()->metaObject()->className()).contains("Main"), true);
        QCOMPARE(Global::instance()->themeMode(), QStringLiteral("dark"));
        QVERIFY(DatabaseHelper::isInitialized());
        QCOMPARE(fontChanges.count(), 0);
    }

    // The root page's files load ahead while start-up runs, the home page
    // that opens first among them. A start on another home page than the
    // default one, as the settings name it, opens on that page.
    void startsOnTheHomePageTheSettingsName() {
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        DatabaseHelper::insert("Config", {{"key", "lastHomeOpenPage"}, {"value", "statistic"}});
        DatabaseHelper::close();
        QCOMPARE(launch(), 0);
        QTRY_VERIFY(rootItem());
        QCOMPARE(Global::instance()->page(), QStringLiteral("statistic"));
        auto *page = rootItem()->findChild<QQuickItem *>(QStringLiteral("statisticPage"));
        QVERIFY(page);
        QVERIFY(page->isVisible());
        Global::instance()->setPage(QStringLiteral("scene"));
    }

    // The root page's component loads while start-up reads the settings.
    // An engine that ends meanwhile takes it along; start-up then ends
    // without a root page and opens the first-frame gate.
    void engineEndingDuringStartUp() {
        // The start-up of the case before opened the gate on a frame of the
        // shared window, through a queued call: a frame still coming would
        // open this start-up's gate before it ends (and leave it running into
        // the next case). It comes and is delivered first.
        QSignalSpy frames(&_window, &QQuickWindow::frameSwapped);
        _window.update();
        QVERIFY(frames.wait(5000));
        QCoreApplication::processEvents();
        auto engine = std::make_unique<QQmlEngine>();
        QQuickWindow window;
        QCOMPARE(launch(engine.get(), &window), 0);
        QVERIFY(!FirstFrameGate::instance()->isOpen());
        engine.reset();
        QTRY_VERIFY(FirstFrameGate::instance()->isOpen());
        QVERIFY(window.contentItem()->childItems().isEmpty());
    }

    void qmlReachesTheSharedState() {
        QQmlComponent component(&_engine);
        component.setData("import QtQuick\nimport Tarvo.Core\nimport Tarvo.Extensions\nQtObject {\n"
                          "  property string minutes: FormatHelper.minuteToHourMinute(90)\n"
                          "  property string hex: BetterExtensions.toHex(\"#1a2b3c\")\n"
                          "  property string page: Global.page\n"
                          "  property string theme: Global.settings.get(\"focusTheme\")\n"
                          "  property int safeArea: Global.getDeviceSafeArea(Qt.AlignTop | Qt.AlignHCenter)\n"
                          "}\n",
                          QUrl("qrc:/test/Probe.qml"));
        std::unique_ptr<QObject> probe(component.create());
        QVERIFY2(probe, qPrintable(component.errorString()));
        QCOMPARE(probe->property("minutes").toString(), QStringLiteral("1h 30m"));
        QCOMPARE(probe->property("hex").toString(), QStringLiteral("1A2B3C"));
        QCOMPARE(probe->property("page").toString(), Global::instance()->page());
        QCOMPARE(probe->property("theme").toString(), QStringLiteral("zzz66d35-8048-46c8-8627-ac8d89a80ce9"));
        QCOMPARE(probe->property("safeArea").toInt(), 8);
    }

    // The sign-in and the online configuration are not in the way of the
    // root page: their requests go out once each, after its first frame.
    void networkRequestsGoOutAfterTheFirstFrame() {
        const QByteArray apiBase = qgetenv("TARVO_API_BASE"), configBase = qgetenv("TARVO_CONFIG_BASE"),
                         poetryBase = qgetenv("TARVO_POETRY_BASE");
        // What an earlier launch of this process left waiting runs now,
        // against the usual dead address.
        FirstFrameGate::instance()->open();
        // Their steps on the thread pool (stored configuration parsed, the
        // statistics computed) and what those steps continue on this thread
        // end there too, before this test's server is up.
        for (int settled = 0; settled < 5;) {
            QThreadPool::globalInstance()->waitForDone();
            WorkPool::instance()->waitForDone();
            QTest::qWait(20);
            settled = QThreadPool::globalInstance()->activeThreadCount() == 0 &&
                              WorkPool::instance()->activeThreadCount() == 0
                          ? settled + 1
                          : 0;
        }
        FakeServer server;
        FakeApi api(&server);
        QVERIFY(server.start());
        api.pointAppHere();
        // A later start (the first one ends an older login), signed in.
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        DatabaseHelper::insert("Config", {{"key", "hasImportV3"}, {"value", "true"}});
        DatabaseHelper::close();
        Tests::waitFor(SecretStore::write("token", "token-unknown"));
        int rootFrames = 0;
        int rootFramesAtLogin = -1;
        connect(&_window, &QQuickWindow::frameSwapped, this, [&] {
            if (rootItem() && QString::fromLatin1(rootItem()->metaObject()->className()).contains("Main"))
                ++rootFrames;
        });
        connect(Global::instance()->accountManager(), &AccountManager::loginRequested, this,
                [&] { rootFramesAtLogin = rootFrames; });

        QCOMPARE(launch(), 0);
        QTRY_VERIFY(rootFramesAtLogin >= 0);
        QVERIFY2(rootFramesAtLogin >= 1, "the sign-in started before the root page's first frame");
        QTRY_COMPARE(server.requestsTo(QStringLiteral("/config/version.json")).size(), 1);
        QTRY_COMPARE(server.requestsTo(QStringLiteral("/account/profile/get")).size(), 1);
        QTest::qWait(100);
        QCOMPARE(server.requestsTo(QStringLiteral("/config/version.json")).size(), 1);
        QCOMPARE(server.requestsTo(QStringLiteral("/account/profile/get")).size(), 1);

        disconnect(&_window, nullptr, this, nullptr);
        disconnect(Global::instance()->accountManager(), nullptr, this, nullptr);
        qputenv("TARVO_API_BASE", apiBase);
        qputenv("TARVO_CONFIG_BASE", configBase);
        qputenv("TARVO_POETRY_BASE", poetryBase);
        HttpApi::reloadBaseUrl();
    }

    // A damaged settings file stops start-up on the error page, which names
    // the file and the reason; the file stays as it was. Starting with a
    // fresh file (Enter on the focused button) keeps the damaged one under a
    // new name, byte for byte, and the app starts.
    void damagedSettingsFileOffersAFreshStart_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a database") << "garbage" << "file is not a database";
        QTest::newRow("broken pages") << "pages" << "damaged|malformed";
        QTest::newRow("tables missing") << "tables" << "the table Config is missing";
    }
    void damagedSettingsFileOffersAFreshStart() {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        const QString path = DatabaseHelper::getDatabasePath();
        if (damage == QLatin1String("garbage")) {
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(8192, 'x'));
        } else {
            QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
            for (int i = 0; i < 400; ++i)
                DatabaseHelper::insert("Config", {{"key", "k" + std::to_string(i)}, {"value", std::string(40, 'v')}});
            if (damage == QLatin1String("tables")) {
                DatabaseHelper::openDatabase().executeScript("DROP TABLE Config; DROP TABLE ActionRecord;");
                DatabaseHelper::close();
            } else {
                DatabaseHelper::close();
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadWrite));
                const qint64 pageSize = 4096;
                for (qint64 page = 1; page * pageSize < file.size(); ++page) {
                    file.seek(page * pageSize);
                    file.write(QByteArray(16, char(0x7f)));
                }
            }
        }
        const QByteArray damaged = readAll(path);
        QVERIFY(!damaged.isEmpty());

        QCOMPARE(launch(), 0);
        QTRY_VERIFY(rootItem() && rootItem()->property("errorState").isValid());
        auto *state = rootItem()->property("errorState").value<StartupErrorState *>();
        QVERIFY(state->canStartFresh());
        QCOMPARE(state->file(), path);
        QVERIFY2(state->reason().contains(QRegularExpression(reason)), qPrintable(state->reason()));
        QVERIFY(rootItem()->property("message").toString().contains(path));
        QCOMPARE(readAll(path), damaged);
        saveWindowPng(&_window, QStringLiteral("startup_error_damaged_%1").arg(damage));

        QQuickItem *fresh = rootItem()->findChild<QQuickItem *>(QStringLiteral("startFreshButton"));
        QVERIFY(fresh && fresh->hasActiveFocus());
        QTest::keyClick(&_window, Qt::Key_Return);
        QTRY_VERIFY(rootItem() && QString::fromLatin1(rootItem()->metaObject()->className()).contains("Main"));
        const QStringList aside = QDir(QFileInfo(path).path()).entryList({QStringLiteral("tarvo.db.damaged-*")});
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readAll(QFileInfo(path).path() + QLatin1Char('/') + aside.first()), damaged);
        QVERIFY(DatabaseHelper::isInitialized());
        // Read where the running app reads and writes the file, after what it
        // handed there: the UI thread's connection would take its own lock
        // beside the writes of the start (and give up on a slow disk).
        auto readK1 = [](SqliteDatabase &db) {
            return DatabaseHelper::query(db, QStringLiteral("Config"), QStringLiteral("key=?"), {"k1"});
        };
        const std::vector<DatabaseHelper::Row> rows = Tests::waitFor(DatabaseHelper::onWorker(readK1), 30'000);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(rows.empty());
    }

    // An item store that is not a database stops start-up on the error page
    // with its file and the reason and the ways on (a restore from a backup
    // file, focused, or an empty start; not the cloud backup when signed
    // out); the file stays as it was, and Escape quits.
    void objectStoreThatIsNotADatabase() {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString store = documents + QStringLiteral("/Tarvo/box/objects.db");
        QDir().mkpath(QFileInfo(store).path());
        {
            QFile file(store);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(8192, 'x'));
        }
        QList<int> quits;
        StartupErrorState::setQuitHandler([&quits](int code) { quits << code; });
        QCOMPARE(launch(), 0);
        QTRY_VERIFY(rootItem() && rootItem()->property("errorState").isValid());
        auto *state = rootItem()->property("errorState").value<StartupErrorState *>();
        QCOMPARE(state->file(), store);
        QVERIFY2(state->reason().contains(QLatin1String("not a database")), qPrintable(state->reason()));
        QVERIFY(!state->canStartFresh());
        QVERIFY(state->itemStoreDamaged());
        QVERIFY(!state->canRestoreFromCloud());
        QQuickItem *fresh = rootItem()->findChild<QQuickItem *>(QStringLiteral("startFreshButton"));
        QVERIFY(fresh && !fresh->isVisible());
        QQuickItem *cloud = rootItem()->findChild<QQuickItem *>(QStringLiteral("restoreFromCloudButton"));
        QVERIFY(cloud && !cloud->isVisible());
        QQuickItem *empty = rootItem()->findChild<QQuickItem *>(QStringLiteral("startEmptyButton"));
        QVERIFY(empty && empty->isVisible());
        QQuickItem *fromFile = rootItem()->findChild<QQuickItem *>(QStringLiteral("restoreFromFileButton"));
        QVERIFY(fromFile && fromFile->hasActiveFocus());
        QCOMPARE(readAll(store), QByteArray(8192, 'x'));
        saveWindowPng(&_window, "startup_error_object_store");
        QTest::keyClick(&_window, Qt::Key_Escape);
        QCOMPARE(quits, QList<int>{1});
        StartupErrorState::setQuitHandler({});
    }

    void showsAnErrorPageWhenTheSettingsFileCannotOpen() {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QFile blocker(documents + "/database");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        FakeClock clock(0);
        QCOMPARE(launch(), 0);
        // Past every retry (each attempt runs on the settings worker).
        QVERIFY(clock.advanceUntil([this] { return rootItem() != nullptr; }));
        // The test machine's "C" locale reads as English.
        QCOMPARE(rootItem()->property("title").toString(), QStringLiteral("Tarvo cannot start"));
        QVERIFY(rootItem()->property("message").toString().contains("tarvo.db"));
        saveWindowPng(&_window, "startup_error");
    }
};

QTEST_MAIN(TestAppEntry)
#include "tst_app_entry.moc"
