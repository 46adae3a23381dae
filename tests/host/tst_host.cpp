#include <QDeadlineTimer>
#include <QDir>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QProcess>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app_links_plugin.h"
#include "app_links_service.h"
#include "engine_window.h"
#include "plugin_registry.h"
#include "register_plugins.h"
#include "system_appearance.h"
#include "utils.h"
#include "win32_window.h"
#include "window_shadow_item.h"
#include "window_grab.h"
#include "window_shadow.h"

class TestHost : public QObject {
    Q_OBJECT

private:
    static QProcessEnvironment childEnvironment() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

private Q_SLOTS:
    void utf8FromUtf16_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("ascii") << QStringLiteral("tarvo://box") << QByteArray("tarvo://box");
        QTest::newRow("chinese") << QStringLiteral("日程") << QByteArray("\xe6\x97\xa5\xe7\xa8\x8b");
        QTest::newRow("astral") << QString::fromUtf8("\xf0\x9f\x8d\x85") << QByteArray("\xf0\x9f\x8d\x85");
        QTest::newRow("lone high surrogate") << QString(QChar(0xD83C)) + QStringLiteral("x") << QByteArray();
        QTest::newRow("lone low surrogate") << QStringLiteral("a") + QString(QChar(0xDF45)) << QByteArray();
    }
    void utf8FromUtf16() {
        QFETCH(QString, text);
        QFETCH(QByteArray, utf8);
        const std::u16string u16(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size()));
        QCOMPARE(QByteArray::fromStdString(Utf8FromUtf16(u16)), utf8);
    }

    void commandLineArguments() {
        QByteArray program("tarvo"), good("tarvo://scene/x?y=日"), bad("\xff\xfe"), empty("");
        char *argv[] = {program.data(), good.data(), bad.data(), empty.data()};
        const auto args = GetCommandLineArguments(4, argv);
        QCOMPARE(args.size(), size_t(3));
        QCOMPARE(QByteArray::fromStdString(args[0]), good);
        QCOMPARE(args[1], std::string()); // not decodable: arrives empty, in its place
        QCOMPARE(args[2], std::string());
        QVERIFY(GetCommandLineArguments(1, argv).empty());
    }

    void pluginsRegisterInFixedOrder() {
        PluginRegistry *registry = PluginRegistry::instance();
        registry->clear();
        QVERIFY(AppLinks::ClaimInstance());
        RegisterPlugins(registry);
        const QStringList expected = {
            "AppLinksPlugin",     "BatteryPlugin",       "ConnectivityPlugin",     "EmojiPickerPlugin",
            "FileSelectorPlugin", "WindowEffectsPlugin", "WebViewPlugin",          "TimezonePlugin",
            "SystemVolumePlugin", "HotKeyPlugin",        "EngineContextPlugin",    "RuntimeRedistPlugin",
            "ObjectDatabasePlugin", "PermissionsPlugin", "ScreenInfoPlugin",       "SqlitePlugin",
            "NativeExtensionsPlugin", "SystemTrayPlugin", "UrlLauncherPlugin",     "WindowManagerPlugin"};
        QCOMPARE(registry->registrationOrder(), expected);
        QVERIFY(registry->services().size() >= 20); // at least one service per plug-in
        QVERIFY(registry->find<AppLinksService>());
        QVERIFY(registry->service(QStringLiteral("sqlite"))->available());
        registry->clear();
    }

    // The test process plays the running instance; the real program is
    // started a second time and must hand its link over and end with 0.
    void secondStartHandsOverLink() {
        PluginRegistry *registry = PluginRegistry::instance();
        registry->clear();
        QVERIFY(AppLinks::ClaimInstance());
        QQuickWindow window;
        window.setGeometry(10, 10, 400, 300);
        window.showMaximized();
        window.hide(); // as after the close button: hidden, not gone
        registry->setWindow(&window);
        RegisterPlugins(registry);
        auto *links = registry->find<AppLinksService>();
        QVERIFY(links && links->available());
        QSignalSpy spy(links, &AppLinksService::linkReceived);

        QProcess second;
        second.setProcessEnvironment(childEnvironment());
        second.start(QStringLiteral(TARVO_HOST_BINARY), {QStringLiteral("tarvo://box/open_boxdata?uuid=abc")});
        QVERIFY(second.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 10000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(!second.readAllStandardError().contains("view controller"));

        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("tarvo://box/open_boxdata?uuid=abc"));
        QVERIFY(window.isVisible());
        QVERIFY(window.windowStates() & Qt::WindowMaximized); // stays maximised
        registry->clear();
    }

    void missingAppLibraryExitsWithOne() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString copy = dir.filePath(QStringLiteral("tarvo"));
        QVERIFY(QFile::copy(QStringLiteral(TARVO_HOST_BINARY), copy));
        QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner);
        QProcess run;
        QProcessEnvironment env = childEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path()); // not the instance the test holds
        run.setProcessEnvironment(env);
        run.start(copy, {});
        QVERIFY(run.waitForFinished(30000));
        QCOMPARE(run.exitCode(), 1);
        QVERIFY(run.readAllStandardError().contains("Failed to create view controller."));
    }

    void selfTestExitsWithZero() {
        QTemporaryDir runtime;
        QProcess run;
        QProcessEnvironment env = childEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        run.setProcessEnvironment(env);
        run.start(QStringLiteral(TARVO_HOST_BINARY), {QStringLiteral("--self-test")});
        QVERIFY(run.waitForFinished(60000));
        const QByteArray out = run.readAllStandardOutput() + run.readAllStandardError();
        QVERIFY2(run.exitCode() == 0, out.constData());
        QVERIFY(out.contains("self-test:"));
    }

    // The web engine is loaded only when a theme page or the sync page
    // needs it: at the home page's first frame neither the engine's
    // libraries nor the app's web library are mapped, and the engine's
    // preparation leaves no warning behind. Qt Multimedia comes with the
    // first track (the media library), libzip with the first archive (the
    // archive library, which a first start loads on a worker to unpack the
    // built-in themes), libqrencode with the first QR code: neither program
    // nor app library links them.
    void webEngineIsNotLoadedAtStart() {
        QTemporaryDir runtime;
        QProcess run;
        QProcessEnvironment env = childEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("TARVO_TRACE_STARTUP"), QStringLiteral("1"));
        run.setProcessEnvironment(env);
        run.start(QStringLiteral(TARVO_HOST_BINARY), {});
        QVERIFY(run.waitForStarted());
        QByteArray err;
        QDeadlineTimer deadline(60000);
        while (!err.contains("startup: root page first frame") && !deadline.hasExpired() &&
               run.state() == QProcess::Running) {
            run.waitForReadyRead(50);
            err += run.readAllStandardError();
        }
        QVERIFY2(err.contains("startup: root page first frame"), err.constData());
        QFile maps(QStringLiteral("/proc/%1/maps").arg(run.processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        run.terminate();
        if (!run.waitForFinished(10000))
            run.kill();
        QVERIFY(mapped.contains("/app.so"));
        QVERIFY2(!mapped.contains("libQt6WebEngine"), "the web engine is mapped at start");
        QVERIFY(!mapped.contains("libQt6WebChannel"));
        QVERIFY(!mapped.contains("/web.so"));
        QVERIFY2(!mapped.contains("libQt6Multimedia"), "Qt Multimedia is mapped at start");
        QVERIFY(!mapped.contains("/media.so"));
        QVERIFY(!mapped.contains("libqrencode"));
        QVERIFY2(!mapped.contains("/libzip.so") || mapped.contains("/archive.so"), "libzip is linked, not loaded");
        QVERIFY2(!err.contains("initialized from a plugin"), err.constData());
    }

    // Closing the window must not end the event loop: only the app's quit
    // path does.
    void closingTheWindowWithoutATrayHostQuits() {
        PluginRegistry::instance()->clear();
        QGuiApplication::setQuitOnLastWindowClosed(false);
        EngineProject project = EngineProject::fromDataFolder(QStringLiteral(TARVO_BUILD_DIR "/data"));
        EngineWindow window(project);
        QVERIFY(window.Create(QStringLiteral("Tarvo"), {10, 10}, {1280, 720}));
        window.SetQuitOnClose(false);
        QQuickWindow *handle = window.GetHandle();
        QCOMPARE(handle->title(), QStringLiteral("Tarvo"));
        QCOMPARE(handle->geometry(), QRect(10, 10, 1280, 720));
        QVERIFY(handle->isVisible());
        QVERIFY(window.GetChildContent());
        QCOMPARE(window.GetChildContent()->size(), QSizeF(1280, 720));
        // The title bar follows the desktop's light/dark preference while running.
        SystemAppearance::instance()->setPrefersDark(true);
        QCOMPARE(handle->property("darkTitleBar").toBool(), true);
        SystemAppearance::instance()->setPrefersDark(false);
        QCOMPARE(handle->property("darkTitleBar").toBool(), false);

        // The app sets its window up once it started (820 x 600).
        QTRY_COMPARE_WITH_TIMEOUT(handle->size(), QSize(820, 600), 10000);
        handle->resize(900, 600);
        QTRY_COMPARE(window.GetChildContent()->size(), QSizeF(900, 600));

        // No tray host here to bring a hidden window back: the close quits.
        QTimer::singleShot(0, handle, [handle] { handle->close(); });
        QTimer::singleShot(3000, qApp, [] { QCoreApplication::exit(42); });
        QCOMPARE(QCoreApplication::exec(), 0);
        PluginRegistry::instance()->clear();
    }

    // Frameless where translucent windows show, the window keeps a margin
    // around the content and paints a soft shadow in it that fades outwards
    // and falls more below than above; maximised the content fills the
    // window and no shadow is drawn. The drawn window is saved over a plain
    // background.
    void framelessWindowDrawsItsShadow() {
        WindowShadow::setDrawableOverride(true);
        Win32Window window;
        QVERIFY(window.Create(QStringLiteral("Tarvo"), {100, 100}, {600, 400}));
        QQuickWindow *handle = window.GetHandle();
        auto *content = new QQuickItem();
        content->setFlag(QQuickItem::ItemHasContents, false);
        window.SetChildContent(content);
        handle->setFlag(Qt::FramelessWindowHint, true);
        const QMargins m = WindowShadow::shadowMargins();
        handle->resize(QSize(600, 400).grownBy(m));
        window.Show();
        QVERIFY(QTest::qWaitForWindowExposed(handle));
        QTRY_COMPARE(window.ShadowMargins(), m);
        QCOMPARE(content->position(), QPointF(m.left(), m.top()));
        QCOMPARE(content->size(), QSizeF(600, 400));
        QCOMPARE(window.GetClientArea(), QRect(QPoint(m.left(), m.top()), QSize(600, 400)));

        // The content's own picture: a plain white page.
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nRectangle { anchors.fill: parent; color: \"white\" }", QUrl());
        auto *white = qobject_cast<QQuickItem *>(component.create());
        QVERIFY(white);
        white->setParentItem(content);
        // What the window drew, over a plain background (saved to look at;
        // the offscreen software renderer grabs without alpha).
        const QImage grab = handle->grabWindow().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY(!grab.isNull());
        QImage shown(grab.size(), QImage::Format_RGB32);
        shown.fill(QColor(0xE8, 0xEA, 0xED));
        {
            QPainter painter(&shown);
            painter.drawImage(0, 0, grab);
        }
        QDir().mkpath(QStringLiteral(TARVO_SCREENSHOT_DIR));
        QVERIFY(shown.save(QStringLiteral(TARVO_SCREENSHOT_DIR "/window_shadow.png")));
        const int cx = m.left() + 300, cy = m.top() + 200;
        QCOMPARE(shown.pixel(int(cx * grab.devicePixelRatio()), int(cy * grab.devicePixelRatio())), qRgb(255, 255, 255));

        // The shadow's picture: darkest next to the visible edge, fading to
        // nothing at the window's edge, stronger below than above.
        for (const qreal ratio : {1.0, 2.0}) {
            const QImage picture = WindowShadowItem::shadowImage(m, ratio);
            const int k = WindowShadowItem::innerReach();
            const int midX = int((m.left() + k) * ratio), midY = int((m.top() + k) * ratio);
            const int visibleBottom = int((m.top() + 2 * k + 1) * ratio), visibleTop = int(m.top() * ratio);
            auto alpha = [&](int x, int y) { return qAlpha(picture.pixel(x, y)); };
            const int belowNear = alpha(midX, visibleBottom), belowFar = alpha(midX, visibleBottom + int(10 * ratio));
            QVERIFY2(belowNear > belowFar && belowFar > 0, qPrintable(QStringLiteral("%1 %2").arg(belowNear).arg(belowFar)));
            QVERIFY(belowNear > alpha(midX, visibleTop - 1));
            QVERIFY(alpha(midX, visibleTop - 1) > 0 && alpha(int(m.left() * ratio) - 1, midY) > 0);
            QVERIFY(alpha(midX, picture.height() - 1) < 8 && alpha(0, midY) < 8 && alpha(midX, 0) < 8);
            QVERIFY(belowNear <= qRound(255 * WindowShadow::kOpacity));
        }

        handle->showMaximized();
        QTRY_VERIFY(handle->windowStates() & Qt::WindowMaximized);
        QTRY_COMPARE(window.ShadowMargins(), QMargins());
        QCOMPARE(content->position(), QPointF(0, 0));
        QCOMPARE(content->size(), QSizeF(handle->size()));
        WindowShadow::setDrawableOverride(std::nullopt);
    }
};

QTEST_MAIN(TestHost)
#include "tst_host.moc"
