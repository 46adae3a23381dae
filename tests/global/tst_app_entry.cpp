#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>

#include "engine_entry.h"
#include "fake_clock.h"
#include "global.h"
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

    int launch() {
        TarvoAppLaunch launch;
        launch.engine = &_engine;
        launch.window = &_window;
        launch.view = _window.contentItem();
        launch.dataDir = qEnvironmentVariable("TARVO_DATA_DIR");
        return tarvo_app_main(&launch);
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

    void startsIntoTheRootPageWithTheThemeModeOfTheSetting() {
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        DatabaseHelper::insert("Config", {{"key", "darkMode"}, {"value", "sepia"}});
        DatabaseHelper::close();
        QCOMPARE(launch(), 0);
        QTRY_VERIFY(rootItem());
        QCOMPARE(QString::fromLatin1(rootItem()->metaObject()->className()).contains("Main"), true);
        QCOMPARE(Global::instance()->themeMode(), QStringLiteral("dark"));
        QVERIFY(DatabaseHelper::isInitialized());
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

    void showsAnErrorPageWhenTheSettingsFileCannotOpen() {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QFile blocker(documents + "/database");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        FakeClock clock(0);
        QCOMPARE(launch(), 0);
        clock.advance(5000); // past every retry
        QTRY_VERIFY(rootItem());
        // The test machine's "C" locale reads as English.
        QCOMPARE(rootItem()->property("title").toString(), QStringLiteral("Tarvo cannot start"));
        QVERIFY(rootItem()->property("message").toString().contains("tarvo.db"));
        saveWindowPng(&_window, "startup_error");
    }
};

QTEST_MAIN(TestAppEntry)
#include "tst_app_entry.moc"
