#include <QFontInfo>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QRawFont>
#include <QSettings>
#include <QWindow>
#include <QtTest>

#include "app_globals.h"
#include "page/route/app_theme.h"
#include "page/route/route_manager.h"
#include "page/route/self_test.h"
#include "recording_ui_bridge.h"
#include "widget/better_icons.h"

class TestAppRoot : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QSettings().clear(); }

    void modeFromSetting_data() {
        QTest::addColumn<QString>("darkMode");
        QTest::addColumn<QString>("mode");
        QTest::newRow("system") << "system" << "system";
        QTest::newRow("light") << "light" << "light";
        QTest::newRow("dark") << "dark" << "dark";
        QTest::newRow("empty means dark") << "" << "dark";
        QTest::newRow("anything else means dark") << "Light" << "dark";
    }
    void modeFromSetting() {
        QFETCH(QString, darkMode);
        QFETCH(QString, mode);
        QCOMPARE(AppTheme::modeName(AppTheme::modeFromSetting(darkMode)), mode);
    }

    // The holder keeps the mode chosen at run time; the setting only seeds it.
    void holderKeepsChosenMode() {
        AppTheme *theme = AppTheme::instance();
        theme->start(QStringLiteral("light"));
        QCOMPARE(theme->mode(), QStringLiteral("light"));
        QVERIFY(!theme->dark());
        theme->setMode(QStringLiteral("dark"));
        theme->start(QStringLiteral("light")); // next start: the stored choice wins
        QCOMPARE(theme->mode(), QStringLiteral("dark"));
        QVERIFY(theme->dark());
        QCOMPARE(theme->cardColor(), QColor(0xFF2A2A2A));
        QCOMPARE(theme->scaffoldBackground(), QColor(0xFF151515));
        QCOMPARE(theme->surface(), QColor(0xFF1A1A1A));
        theme->setMode(QStringLiteral("light"));
        QCOMPARE(theme->cardColor(), QColor(0xFFFFFFFF));
        QCOMPARE(theme->surface(), QColor(0xFFF7F7F7));
    }

    // A new accent regenerates the scheme at once.
    void accentRegeneratesScheme() {
        AppTheme *theme = AppTheme::instance();
        theme->setMode(QStringLiteral("light"));
        QSignalSpy spy(theme, &AppTheme::themeChanged);
        Tests::setAppDynamicColor(QColor(0xFF4CAF50));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(theme->accent(), QColor(0xFF4CAF50));
        const QColor green = theme->primary();
        QVERIFY(green.green() > green.red() && green.green() > green.blue());
        Tests::setAppDynamicColor(QColor(0xFFF44336));
        const QColor red = theme->primary();
        QVERIFY(red.red() > red.green() && red.red() > red.blue());
        Tests::setAppDynamicColor(QColor(0xFF2196F3));
    }

    void textScale() {
        AppTheme *theme = AppTheme::instance();
        QSignalSpy spy(theme, &AppTheme::textScaleChanged);
        Tests::setAppTextScale(1.1);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(theme->font().pixelSize(), qRound(14 * 1.1));
        Tests::setAppTextScale(1.0);
    }

    void fontsResolve() {
        AppTheme::installFonts();
        QCOMPARE(QFontInfo(QFont(QStringLiteral("Source Han Sans SC"))).family(), QStringLiteral("Noto Sans CJK SC"));
        QCOMPARE(QFontInfo(QFont(QStringLiteral("song"))).family(), QStringLiteral("Noto Serif CJK SC"));
        QCOMPARE(QFontInfo(QFont(QStringLiteral("MaterialIcons"))).family(), QStringLiteral("Material Icons"));
    }

    // The body font becomes the default font: a text that names no family
    // (a default QFont) resolves to the body face, at the size it had. The
    // windows get no font change notice (the host's window empties the
    // engine's component cache on it, under the loader thread's feet).
    void bodyFontIsTheDefault() {
        AppTheme::installFonts();
        const QFont before = QGuiApplication::font();
        QWindow window;
        int notices = 0;
        struct Counter : QObject {
            int *count;
            explicit Counter(int *c) : count(c) {}
            bool eventFilter(QObject *, QEvent *event) override {
                if (event->type() == QEvent::ApplicationFontChange)
                    ++*count;
                return false;
            }
        } counter(&notices);
        window.installEventFilter(&counter);
        AppTheme::setBodyFontAsDefault();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(notices, 0);
        QCOMPARE(QFontInfo(QFont()).family(), QStringLiteral("Noto Sans CJK SC"));
        QCOMPARE(QFont().pointSizeF(), before.pointSizeF());
        QCOMPARE(QFont().pixelSize(), before.pixelSize());
        QGuiApplication::setFont(before);
    }

    // The icon font is drawn from the system's plain TrueType file, not from
    // the .woff2 of the same face beside it (unpacked each time a thread opens
    // it): the face Qt picks has the plain file's tables byte for byte (a
    // .woff2 face differs at least in the head table's flags).
    void iconFontIsThePlainFile() {
        AppTheme::installFonts();
        QFile file(QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"));
        if (!file.exists())
            QSKIP("the icon font package is not installed");
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QRawFont plain(file.readAll(), 20);
        QVERIFY(plain.isValid());
        QCOMPARE(plain.familyName(), QStringLiteral("Material Icons"));
        const QRawFont used = QRawFont::fromFont(QFont(QStringLiteral("MaterialIcons")));
        QVERIFY(used.isValid());
        for (const char *table : {"head", "cmap", "glyf"})
            QVERIFY2(used.fontTable(table) == plain.fontTable(table), table);
    }

    // Every named icon is a glyph the icon font has.
    void iconsExistInFont() {
        AppTheme::installFonts();
        const QRawFont raw = QRawFont::fromFont(QFont(QStringLiteral("MaterialIcons")));
        QVERIFY(raw.isValid());
        for (const auto &[name, glyph] : BetterIcons::all())
            QVERIFY2(raw.supportsCharacter(glyph.at(0)), qPrintable(name));
        QCOMPARE(BetterIcons::fromCodeText(QStringLiteral("0xe145")), BetterIcons::add());
        QCOMPARE(BetterIcons::fromCodeText(QStringLiteral("xxe145")), BetterIcons::add()); // first two skipped
        QVERIFY(BetterIcons::fromCodeText(QStringLiteral("0xzz")).isEmpty());
    }

    void routeTable() {
        const QStringList names = RouteManager::routeNames();
        QCOMPARE(names.size(), 13);
        for (const char *name : {"/", "/me/setting", "/me/login", "/me/task", "/welcome", "/me/backpack",
                                    "/me/permission", "/chooseApp", "/scene/focus", "/me/store", "/scene/sceneDev",
                                    "/vorrin/center", "/adminPanel"})
            QVERIFY2(names.contains(QString::fromLatin1(name)), name);
        QVERIFY(RouteManager::pageUrl(QStringLiteral("/nowhere")).isEmpty());
        QVERIFY(!RouteManager::pageUrl(QStringLiteral("/welcome")).isEmpty());

        RecordingUiBridge bridge;
        RouteManager::push(QStringLiteral("/nowhere"));
        RouteManager::push(QStringLiteral("/scene/focus"), {{"action", QVariantMap()}});
        QCOMPARE(bridge.pushes.size(), 1);
        QCOMPARE(bridge.pushes[0].first, QStringLiteral("/scene/focus"));
        RouteManager::pop();
        QCOMPARE(bridge.pops, 1);
    }

    // What `--self-test` runs: the app root and every route's page load
    // without errors or QML warnings.
    void everyRouteLoads() {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QQmlEngine engine;
        QQuickItem view;
        view.setSize(QSizeF(820, 600));
        const QStringList errors = SelfTest::loadAll(&engine, &view);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
        QCOMPARE(SelfTest::pageUrls().size(), 14);
    }
};

QTEST_MAIN(TestAppRoot)
#include "tst_app_root.moc"
