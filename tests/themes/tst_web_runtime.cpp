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
#include <csignal>
#include <memory>

#include "fake_clock.h"
#include "page/scene/scene_render_engine/remote_theme_view.h"
#include "process_stats.h"
#include "utils/web_helper_process.h"
#include "utils/web_runtime.h"

// The web engine runs in a helper process, never in the app's: theme pages
// and the sync page start it, and it ends (with the engine's own child
// processes) a while after the last of them is gone. This program links the
// app library only, as the host does at run time.
namespace {

// The names of the shared objects mapped in this process.
QStringList webLibraries() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList found;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        const QString name = slash >= 0 ? QString::fromLocal8Bit(line.mid(slash)) : QString();
        if (name.contains(QLatin1String("libQt6WebEngine")) || name.contains(QLatin1String("libQt6WebChannel")) ||
            name.endsWith(QLatin1String("/web.so")))
            found << name;
    }
    found.removeDuplicates();
    return found;
}

// The processes below this one.
int childProcesses() { return int(ProcessStats::processTree().size()) - 1; }

} // namespace

class TestWebRuntime : public QObject {
    Q_OBJECT

public:
    Q_INVOKABLE void receive(const QVariant &value) {
        _result = value;
        _done = true;
    }

private:
    QVariant _result;
    bool _done = false;

    // Runs `script` in the view's page and waits for its result.
    QVariant run(QQmlEngine &engine, RemoteThemeView *view, const QString &script) {
        QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
        const QJSValue callback =
            engine.evaluate(QStringLiteral("(function (sink) { return function (r) { sink.receive(r); }; })"))
                .call({engine.newQObject(this)});
        _done = false;
        _result = {};
        view->runJavaScript(script, callback);
        QDeadlineTimer deadline(20000);
        while (!_done && !deadline.hasExpired())
            QTest::qWait(5);
        return _done ? _result : QVariant(QStringLiteral("<no result>"));
    }

private Q_SLOTS:
    void theAppProcessNeverLoadsTheEngine() {
        WebRuntime *web = WebRuntime::instance();
        QVERIFY(web);
        QCOMPARE(WebRuntime::instance(), web);
        QVERIFY(!WebRuntime::isLoaded());
        QVERIFY2(webLibraries().isEmpty(), qPrintable(webLibraries().join(QLatin1Char('\n'))));
        QVERIFY(QFileInfo(WebHelperProcess::programPath()).isExecutable());
    }

    // A theme folder served through the scheme: its page loads and runs in
    // the helper and its picture arrives here; once the root is removed the
    // same address serves nothing. When the view goes, the helper ends after
    // its idle time, and every process it started goes with it.
    void themePageRunsInTheHelperAndTheHelperEnds() {
        FakeClock clock;
        WebRuntime *web = WebRuntime::instance();
        QVERIFY(web);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile page(folder.filePath(QStringLiteral("main.html")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<!doctype html><html><head><title>loaded</title></head>"
                   "<body style=\"margin:0;background:rgb(0,128,255)\"><script>"
                   "window.ran = 'ran ' + location.protocol;</script></body></html>");
        page.close();

        const QUrl root = web->addThemeRoot(folder.path());
        QCOMPARE(root.scheme(), QString::fromLatin1(WebRuntime::kThemeScheme));
        QCOMPARE(root.host().size(), 32);
        QVERIFY(web->addThemeRoot(folder.filePath(QStringLiteral("missing"))).isEmpty());

        QQuickWindow window;
        window.resize(320, 240);
        QQmlEngine engine;
        auto view = std::make_unique<RemoteThemeView>();
        QSignalSpy statuses(view.get(), &RemoteThemeView::loadStatusChanged);
        view->setSize(QSizeF(320, 240));
        view->setParentItem(window.contentItem());
        QQmlEngine::setContextForObject(view.get(), engine.rootContext());
        window.show();
        view->setUrl(root.resolved(QUrl(QStringLiteral("main.html"))));
        QVERIFY(WebRuntime::isLoaded());
        QVERIFY2(webLibraries().isEmpty(), qPrintable(webLibraries().join(QLatin1Char('\n'))));

        QTRY_VERIFY_WITH_TIMEOUT(statuses.contains(QVariantList{int(RemoteThemeView::LoadSucceeded)}), 30000);
        QCOMPARE(run(engine, view.get(), QStringLiteral("window.ran")).toString(), QStringLiteral("ran tarvo-theme:"));
        QCOMPARE(run(engine, view.get(), QStringLiteral("6 * 7")).toInt(), 42);
        // The page's picture, at the view's size, in the page's colour.
        QTRY_VERIFY_WITH_TIMEOUT(!view->frame().isNull() && view->frame().pixelColor(160, 120) == QColor(0, 128, 255),
                                 10000);
        QCOMPARE(view->frame().size(), QSize(320, 240));
        QVERIFY(web->themeUserAgent().contains(QLatin1String("Chrome/")));
        QVERIFY(!web->chromiumVersion().isEmpty());

        // Without its root the address serves nothing.
        web->removeThemeRoot(root);
        web->removeThemeRoot(root);  // once too often: no harm
        statuses.clear();
        view->setUrl(QUrl());
        view->setUrl(root.resolved(QUrl(QStringLiteral("main.html"))));
        QTRY_VERIFY_WITH_TIMEOUT(statuses.size() >= 2 && !view->isLoading(), 30000);
        QVERIFY(run(engine, view.get(), QStringLiteral("String(window.ran)")).toString() != QStringLiteral("ran tarvo-theme:"));

        // The view goes: the helper stays for its idle time, then ends with
        // every process below it.
        WebHelperProcess *helper = WebHelperProcess::instance();
        QVERIFY(childProcesses() >= 1);
        view.reset();
        clock.advance(WebHelperProcess::kIdleMs - 100);
        QVERIFY(helper->isRunning());
        clock.advance(200);
        QTRY_VERIFY_WITH_TIMEOUT(!helper->isRunning(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(childProcesses(), 0, 10000);
        QVERIFY(webLibraries().isEmpty());
    }

    // A view whose helper dies shows its page again from a new helper, a
    // second after it heard of it.
    void themePageComesBackAfterItsHelperDied() {
        FakeClock clock;
        WebRuntime *web = WebRuntime::instance();
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile page(folder.filePath(QStringLiteral("main.html")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<!doctype html><html><body><script>window.ran = 'yes';</script></body></html>");
        page.close();
        const QUrl root = web->addThemeRoot(folder.path());
        QVERIFY(root.isValid());

        QQuickWindow window;
        QQmlEngine engine;
        auto view = std::make_unique<RemoteThemeView>();
        QQmlEngine::setContextForObject(view.get(), engine.rootContext());
        view->setSize(QSizeF(200, 100));
        view->setParentItem(window.contentItem());
        QSignalSpy statuses(view.get(), &RemoteThemeView::loadStatusChanged);
        view->setUrl(root.resolved(QUrl(QStringLiteral("main.html"))));
        QTRY_VERIFY_WITH_TIMEOUT(statuses.contains(QVariantList{int(RemoteThemeView::LoadSucceeded)}), 30000);

        WebHelperProcess *helper = WebHelperProcess::instance();
        const qint64 first = helper->processId();
        statuses.clear();
        ::kill(pid_t(first), SIGKILL);
        QTRY_VERIFY_WITH_TIMEOUT(statuses.contains(QVariantList{int(RemoteThemeView::LoadFailed)}), 10000);
        QVERIFY(!helper->isRunning());
        clock.advance(1000);
        QTRY_VERIFY_WITH_TIMEOUT(statuses.contains(QVariantList{int(RemoteThemeView::LoadSucceeded)}), 30000);
        QVERIFY(helper->processId() != first);
        QCOMPARE(run(engine, view.get(), QStringLiteral("window.ran")).toString(), QStringLiteral("yes"));

        view.reset();
        web->removeThemeRoot(root);
        clock.advance(WebHelperProcess::kIdleMs + 1);
        QTRY_VERIFY_WITH_TIMEOUT(!helper->isRunning(), 10000);
    }

    // The sync page runs in the helper too, in a profile of its own. A helper
    // that dies under it fails the page's load and its calls under way, and
    // the next load makes the page again in a new helper.
    void syncPageSurvivesItsHelper() {
        FakeClock clock;
        WebRuntime *web = WebRuntime::instance();
        QVERIFY(web);
        QObject owner;
        QObject *profile = web->createSyncProfile(&owner);
        QVERIFY(profile);
        QCOMPARE(profile->parent(), &owner);
        // Something that is no sync profile makes no page.
        QVERIFY(!web->createSyncPage(&owner, QUrl(QStringLiteral("about:blank")), &owner));
        WebSyncPage *page = web->createSyncPage(profile, QUrl(QStringLiteral("about:blank")), &owner);
        QVERIFY(page);
        QCOMPARE(page->parent(), &owner);
        QSignalSpy loads(page, &WebSyncPage::loadFinished);
        page->load();
        QTRY_COMPARE_WITH_TIMEOUT(loads.size(), 1, 30000);
        QCOMPARE(loads.takeFirst().value(0).toBool(), true);
        auto evaluate = [page](const QString &script) {
            QVariant value = QStringLiteral("<no result>");
            bool done = false;
            page->runJavaScript(script, [&](const QVariant &v) {
                value = v;
                done = true;
            });
            QDeadlineTimer deadline(20000);
            while (!done && !deadline.hasExpired())
                QTest::qWait(5);
            return value;
        };
        QCOMPARE(evaluate(QStringLiteral("6 * 7")).toInt(), 42);

        WebHelperProcess *helper = WebHelperProcess::instance();
        const qint64 first = helper->processId();
        QVERIFY(first > 0);
        bool pendingDone = false;
        QVariant pending = QStringLiteral("<none>");
        page->runJavaScript(QStringLiteral("new Promise(() => {})"), [&](const QVariant &v) {
            pending = v;
            pendingDone = true;
        });
        ::kill(pid_t(first), SIGKILL);
        QTRY_COMPARE_WITH_TIMEOUT(loads.size(), 1, 10000);
        QCOMPARE(loads.takeFirst().value(0).toBool(), false);
        QVERIFY(pendingDone);
        QVERIFY(!pending.isValid());

        page->load();
        QTRY_COMPARE_WITH_TIMEOUT(loads.size(), 1, 30000);
        QCOMPARE(loads.takeFirst().value(0).toBool(), true);
        QVERIFY(helper->processId() != first);
        QCOMPARE(evaluate(QStringLiteral("1 + 1")).toInt(), 2);

        delete page;
        clock.advance(WebHelperProcess::kIdleMs + 1);
        QTRY_VERIFY_WITH_TIMEOUT(!helper->isRunning(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(childProcesses(), 0, 10000);
    }
};

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    TestWebRuntime test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_web_runtime.moc"
