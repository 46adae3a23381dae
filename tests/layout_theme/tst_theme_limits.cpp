// Theme input past the limits a real theme never meets: layout files that
// are too large in one way or another, refused whole at install and when a
// focus loads them, quickly and with the UI thread free, nothing stored
// changed; and a theme page that floods the script bridge.
#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "../support/heartbeat.h"
#include "../support/recording_ui_bridge.h"
#include "layout_test_support.h"
#include "page/scene/scene_render_engine/focus_theme_installer.h"
#include "page/scene/scene_render_engine/tarvo_handler_endpoint.h"
#include "page/scene/scene_render_engine/v1/layout_limits.h"
#include "utils/database_helper.h"
#include "wait_for.h"

namespace {

const QString kTheme = QStringLiteral("limits");

// `count` text items, each holding `textBytes` bytes of text, in the mode
// "normal".
QByteArray textItems(int count, int textBytes) {
    Json items = Json::array();
    const std::string text(size_t(textBytes), 'x');
    for (int i = 0; i < count; ++i)
        items.push_back(Json{{"type", "text"}, {"text", text}});
    return QByteArray::fromStdString(Json{{"normal", modeWith(items)}}.dump());
}

// Every file below the themes root with its bytes.
QStringList themeTree() {
    QStringList tree;
    const QString root = FocusThemeFolder::themesRoot();
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        tree << QDir(root).relativeFilePath(path) + QLatin1Char('=') +
                    QString::fromLatin1(QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha1).toHex());
    }
    tree.sort();
    return tree;
}

} // namespace

class TestThemeLimits : public QObject {
    Q_OBJECT
    QTemporaryDir _packages;

private Q_SLOTS:
    void initTestCase() { QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase())); }
    void cleanup() { PluginRegistry::instance()->clear(); }

    // The layouts of the table: each past one limit (refused), and one at
    // the limits (drawn whole).
    void layouts_data() {
        QTest::addColumn<QByteArray>("layout");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("drawnItems");
        QTest::newRow("1,999 items with 6 KB texts") << textItems(1999, 6 * 1024) << true << 0;
        QTest::newRow("100,000 items") << textItems(100000, 1) << true << 0;
        QTest::newRow("one item more than allowed") << textItems(LayoutLimits::maxItems + 1, 1) << true << 0;
        QTest::newRow("one text longer than allowed") << textItems(1, int(LayoutLimits::maxTextBytes) + 1) << true << 0;
        QTest::newRow("more text in all than allowed") << textItems(100, 700) << true << 0;
        Json margins = Json::array();
        for (int i = 0; i < LayoutLimits::maxValues; ++i)
            margins.push_back(0);
        QTest::newRow("more values than allowed")
            << QByteArray::fromStdString(
                   Json{{"normal", modeWith(Json::array({Json{{"type", "text"}, {"text", "a"}, {"margin", margins}}}))}}.dump())
            << true << 0;
        QTest::newRow("file larger than allowed")
            << QByteArray(R"({"normal":{"layout":[{"type":"text","text":"a"}]},"pad":")") +
                   QByteArray(int(LayoutLimits::maxFileBytes), 'p') + "\"}"
            << true << 0;
        QTest::newRow("at the limits") << textItems(LayoutLimits::maxItems, 8) << false << LayoutLimits::maxItems;
    }

    // Loading refuses the layout on the worker that reads it: it says so
    // in a toast, builds nothing, changes no file, and the UI thread never
    // waits long on it.
    void layouts() {
        QFETCH(QByteArray, layout);
        QFETCH(bool, refused);
        QFETCH(int, drawnItems);
        writeLayoutTheme(kTheme, Json::object());
        QVERIFY(writeFile(FocusThemeFolder::themesRoot() + kTheme + QStringLiteral("/layout.json"), layout));
        const QStringList before = themeTree();
        RecordingUiBridge ui;

        Heartbeat heartbeat;
        QElapsedTimer took;
        took.start();
        LayoutFixture f(kTheme, 440, 600, true);
        QSignalSpy errors(f.engine.get(), &SceneRenderEngineV1::errorReported);
        const bool loaded = f.load();
        const qint64 loadMs = took.elapsed();
        QTest::qWait(50);
        // A layout drawn is made in turns between frames until it is whole.
        QTRY_VERIFY_WITH_TIMEOUT(!f.engine->isBuilding(), 30000);
        heartbeat.stop();
        qInfo("load %lld ms, longest UI thread busy stretch %.1f ms", loadMs, heartbeat.longestBusyMs());

        QCOMPARE(loaded, !refused);
        QCOMPARE(f.engine->itemWidgets().size(), drawnItems);
        QCOMPARE(themeTree(), before);
        if (refused) {
            QCOMPARE(ui.toasts.first().first, QStringLiteral("主题布局超出限制，无法显示"));
            QCOMPARE(errors.size(), 1);
            // Refused from what was read, without building: quick, and the
            // UI thread never held for long (a freeze of seconds fails here;
            // the benchmark measures the stall against its 50 ms target).
            QVERIFY2(loadMs < 5000, qPrintable(QString::number(loadMs)));
            QVERIFY2(heartbeat.longestBusyMs() < 1000, qPrintable(QString::number(heartbeat.longestBusyMs())));
        } else {
            QVERIFY(ui.toasts.isEmpty());
            QVERIFY(errors.isEmpty());
        }
        f.page.window()->hide();
    }

    // A package whose layout is past a limit is refused at install with a
    // clear message; the installed theme of its id stays as it was.
    void packages_data() {
        QTest::addColumn<QByteArray>("layout");
        QTest::addColumn<bool>("refused");
        QTest::newRow("1,999 items with 6 KB texts") << textItems(1999, 6 * 1024) << true;
        QTest::newRow("100,000 items") << textItems(100000, 1) << true;
        QTest::newRow("one item more than allowed") << textItems(LayoutLimits::maxItems + 1, 1) << true;
        QTest::newRow("one text longer than allowed") << textItems(1, int(LayoutLimits::maxTextBytes) + 1) << true;
        QTest::newRow("deeper than allowed") << QByteArray(300, '[') + QByteArray(300, ']') << true;
        QTest::newRow("at the limits") << textItems(LayoutLimits::maxItems, 8) << false;
        QTest::newRow("broken, not past a limit") << QByteArray("{\"normal\":") << false;
    }
    void packages() {
        QFETCH(QByteArray, layout);
        QFETCH(bool, refused);
        const QString installed = writeLayoutTheme(kTheme, Json{{"normal", modeWith(Json::array())}});
        QVERIFY(writeFile(installed + QStringLiteral("fonts/own.ttf"), "the installed theme's own font"));
        const QStringList before = themeTree();
        RecordingUiBridge ui;

        const Json info{{"id", kTheme.toStdString()}, {"name", "Big"}, {"sceneRenderVersion", 1}};
        const QString package = _packages.filePath(QStringLiteral("big.qvk"));
        QVERIFY(writeZip(package, {{QStringLiteral("info.json"), QByteArray::fromStdString(info.dump())},
                                   {QStringLiteral("layout.json"), layout}}));
        Heartbeat heartbeat;
        const FocusThemeInstaller::Result result = Tests::waitFor(FocusThemeInstaller::installFocusTheme(package, true));
        heartbeat.stop();
        QCOMPARE(result.ok, !refused);
        QVERIFY2(heartbeat.longestBusyMs() < 1000, qPrintable(QString::number(heartbeat.longestBusyMs())));
        if (refused) {
            QVERIFY(result.refusal == FocusThemeInstaller::Refusal::layoutOverLimit);
            QCOMPARE(result.error, QStringLiteral("主题的布局超出限制，已拒绝安装"));
            QCOMPARE(themeTree(), before);
            QVERIFY(ui.toasts.isEmpty()); // the caller toasts the error
        } else {
            QCOMPARE(readFile(installed + QStringLiteral("layout.json")), layout);
        }
        // No staging folder is left beside the themes.
        const QStringList left = QDir(FocusThemeFolder::themesRoot())
                                     .entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        QCOMPARE(left, QStringList{kTheme});
    }

    // A page that sends 20,000 calls at once: the first hundred of the
    // second reach the app, the others are refused at once, and the next
    // second lets calls through again.
    void bridgeCallsPerSecond() {
        QStringList received;
        TarvoHandlerEndpoint endpoint([&received](int id, const QString &) { received << QString::number(id); });
        QList<QPair<int, QString>> answers;
        connect(&endpoint, &TarvoHandlerEndpoint::answer, this,
                [&answers](int id, const QString &text) { answers.append({id, text}); });
        const int limit = TarvoHandlerEndpoint::maxCallsPerSecond;
        QElapsedTimer took;
        took.start();
        for (int id = 1; id <= 20000; ++id)
            endpoint.call(id, QStringLiteral(R"(["action","togglePause"])"));
        QVERIFY2(took.elapsed() < 1000, "the flood did not fit in one second; the counts below assume it did");
        QCOMPARE(received.size(), limit);
        QCOMPARE(received.first(), QStringLiteral("1"));
        QCOMPARE(received.last(), QString::number(limit));
        QCOMPARE(answers.size(), 20000 - limit);
        QCOMPARE(answers.first().first, limit + 1);
        const Json refusal = Json::parse(answers.first().second.toStdString());
        QCOMPARE(refusal.value("ok", true), false);
        QVERIFY(refusal.value("error", std::string()).find("too many calls") != std::string::npos);

        QTest::qWait(1050);
        endpoint.call(20001, QStringLiteral(R"(["action","togglePause"])"));
        QCOMPARE(received.size(), limit + 1);
        QCOMPARE(received.last(), QStringLiteral("20001"));
    }
};

QTEST_MAIN(TestThemeLimits)
#include "tst_theme_limits.moc"
