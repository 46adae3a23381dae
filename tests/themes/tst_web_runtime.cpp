#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "utils/web_runtime.h"

// The web engine is loaded on demand. This program links the app library
// only, as the host does at run time: none of the engine's libraries, nor
// the app's web library, is mapped until something asks WebRuntime for it;
// then the web library loads once, the engine does not complain that it was
// loaded after the application object, and the theme scheme is registered
// in time for theme pages to load through it.
namespace {

QStringList g_warnings;
QtMessageHandler g_previous = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings << message;
    if (g_previous)
        g_previous(type, context, message);
}

// The names of the shared objects mapped in this process.
QStringList mappedLibraries() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0)
            names << QString::fromLocal8Bit(line.mid(slash));
    }
    names.removeDuplicates();
    return names;
}

QStringList webLibraries() {
    QStringList found;
    for (const QString &name : mappedLibraries())
        if (name.contains(QLatin1String("libQt6WebEngine")) || name.contains(QLatin1String("libQt6WebChannel")) ||
            name.endsWith(QLatin1String("/web.so")))
            found << name;
    return found;
}

} // namespace

class TestWebRuntime : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { g_previous = qInstallMessageHandler(collect); }
    void cleanupTestCase() { qInstallMessageHandler(g_previous); }

    void nothingOfTheEngineIsLoadedAtStart() {
        QVERIFY(!WebRuntime::isLoaded());
        QVERIFY2(webLibraries().isEmpty(), qPrintable(webLibraries().join(QLatin1Char('\n'))));
        // The host's preparation is in place without the engine.
        QVERIFY(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
    }

    void loadsOnceOnFirstUse() {
        g_warnings.clear();
        WebRuntime *web = WebRuntime::instance();
        QVERIFY(web);
        QVERIFY(WebRuntime::isLoaded());
        QCOMPARE(WebRuntime::instance(), web);
        const QStringList loaded = webLibraries();
        QVERIFY2(loaded.filter(QStringLiteral("libQt6WebEngineCore")).size() == 1, qPrintable(loaded.join(QLatin1Char('\n'))));
        QVERIFY2(loaded.filter(QRegularExpression(QStringLiteral("/web\\.so$"))).size() == 1,
                 qPrintable(loaded.join(QLatin1Char('\n'))));
        QVERIFY(!web->chromiumVersion().isEmpty());
        // Neither "initialized from a plugin" nor a scheme registered too late.
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(QLatin1Char('\n'))));
    }

    // A theme folder served through the scheme: its page loads and runs in
    // the themes' profile; once the root is removed the same address serves
    // nothing.
    void themePageLoadsThroughTheScheme() {
        WebRuntime *web = WebRuntime::instance();
        QVERIFY(web);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile page(folder.filePath(QStringLiteral("main.html")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<!doctype html><html><head><title>loaded</title></head>"
                   "<body><script>document.title = 'ran ' + location.protocol;</script></body></html>");
        page.close();

        const QUrl root = web->addThemeRoot(folder.path());
        QCOMPARE(root.scheme(), QString::fromLatin1(WebRuntime::kThemeScheme));
        QCOMPARE(root.host().size(), 32);
        QVERIFY(web->addThemeRoot(folder.filePath(QStringLiteral("missing"))).isEmpty());

        QObject *profile = web->themeProfile();
        QVERIFY(profile);
        QCOMPARE(profile->property("storageName").toString(), QStringLiteral("themes"));
        QVERIFY(profile->property("httpUserAgent").toString().contains(QLatin1String("Chrome/")));
        QCOMPARE(web->themeUserAgent(), profile->property("httpUserAgent").toString());

        QQuickWindow window;
        window.resize(320, 240);
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport QtWebEngine\nWebEngineView { width: 320; height: 240 }", QUrl());
        std::unique_ptr<QObject> object(component.createWithInitialProperties(
            {{QStringLiteral("profile"), QVariant::fromValue(profile)}}));
        auto *view = qobject_cast<QQuickItem *>(object.get());
        QVERIFY2(view, qPrintable(component.errorString()));
        view->setParentItem(window.contentItem());
        window.show();

        view->setProperty("url", root.resolved(QUrl(QStringLiteral("main.html"))));
        QTRY_COMPARE_WITH_TIMEOUT(view->property("title").toString(), QStringLiteral("ran tarvo-theme:"), 30000);

        web->removeThemeRoot(root);
        view->setProperty("url", QUrl(QStringLiteral("about:blank")));
        QTRY_VERIFY_WITH_TIMEOUT(!view->property("loading").toBool(), 10000);
        view->setProperty("url", root.resolved(QUrl(QStringLiteral("main.html"))));
        QTRY_VERIFY_WITH_TIMEOUT(!view->property("loading").toBool(), 30000);
        QTest::qWait(200);
        QVERIFY(!view->property("title").toString().startsWith(QLatin1String("ran")));
        QVERIFY2(g_warnings.filter(QStringLiteral("initialized from a plugin")).isEmpty(),
                 qPrintable(g_warnings.join(QLatin1Char('\n'))));
    }

    // The sync page gets a profile of its own, not the themes'.
    void syncPageHasItsOwnProfile() {
        WebRuntime *web = WebRuntime::instance();
        QVERIFY(web);
        QObject owner;
        QObject *profile = web->createSyncProfile(&owner);
        QVERIFY(profile);
        QVERIFY(profile != web->themeProfile());
        QCOMPARE(profile->parent(), &owner);
        WebSyncPage *page = web->createSyncPage(profile, QUrl(QStringLiteral("about:blank")), &owner);
        QVERIFY(page);
        QCOMPARE(page->parent(), &owner);
        QSignalSpy result(page, &WebSyncPage::loadFinished);
        page->load();
        QTRY_COMPARE_WITH_TIMEOUT(result.size(), 1, 30000);
        QVariant value;
        bool done = false;
        page->runJavaScript(QStringLiteral("6 * 7"), [&](const QVariant &v) {
            value = v;
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        QCOMPARE(value.toInt(), 42);
        // Something that is no sync profile makes no page.
        QVERIFY(!web->createSyncPage(&owner, QUrl(QStringLiteral("about:blank")), &owner));
        delete page;
    }
};

int main(int argc, char **argv) {
    WebRuntime::prepareBeforeApplication();
    QGuiApplication app(argc, argv);
    TestWebRuntime test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_web_runtime.moc"
