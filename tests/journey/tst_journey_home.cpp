// The home shell as a person uses it: the app starts in its own window,
// the navigation pane switches the home pages by mouse, the scene and
// schedule pages are remembered (statistic and me never), and a new start
// opens on the last remembered one. On a first start the welcome page shows
// over the home with the agreement dialog; once passed it stays away.
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "app_globals.h"
#include "journey_app.h"
#include "page/route/app_theme.h"

namespace {

// Whether the process has the shader compiler of the effects module mapped
// (some 7 MiB resident once loaded).
bool shaderCompilerLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6ShaderTools");
}

} // namespace

class TestJourneyHome : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // First in this file: the pages of the other cases load the effects
    // module for good.
    void welcomePageOnAFirstStart() {
        JourneyApp::Options options;
        options.settings.insert(QStringLiteral("showV4WelcomePage"), QStringLiteral("false"));
        JourneyApp app(options);
        QVERIFY(app.start());
        // The home pushes it on the (fake) clock once its first frame is up.
        app.advance(100, 100);
        QQuickItem *welcome = app.find(QStringLiteral("welcomePage"));
        QVERIFY(welcome);
        // The agreement dialog over it; agreeing closes it and is stored.
        QQuickItem *agree = app.find(QStringLiteral("alertButton1"));
        QVERIFY(agree);
        app.waitStill(agree);
        app.shot(QStringLiteral("journey_home_welcome_agreement"));
        // Where effects do not draw (the software scene graph), neither the
        // page nor its dialog loads the effects module.
        if (!AppTheme::instance()->effects())
            QVERIFY(!shaderCompilerLoaded());
        app.click(agree);
        QTRY_COMPARE(app.setting(QStringLiteral("acceptAgreement")), QStringLiteral("true"));
        QTRY_VERIFY(!app.find(QStringLiteral("alertDialog"), 0));
        QQuickItem *skip = app.find(QStringLiteral("welcomeSkip"));
        QVERIFY(skip);
        QTRY_COMPARE_WITH_TIMEOUT(skip->opacity(), 1.0, 5000);
        app.shot(QStringLiteral("journey_home_welcome"));
        // The amber word mark under "欢迎使用" shows on every scene graph.
        QQuickItem *mark = app.find(QStringLiteral("tintedPicture"));
        QVERIFY(mark);
        QTRY_VERIFY(mark->isVisible() && mark->property("status").toInt() == 1 /* Image.Ready */);
        {
            const QImage page = app.window()->grabWindow();
            const qreal dpr = app.window()->effectiveDevicePixelRatio();
            const QRectF rect = mark->mapRectToScene(QRectF(0, 0, mark->width(), mark->height()));
            int amber = 0;
            for (int y = int(rect.top() * dpr); y < int(rect.bottom() * dpr); ++y)
                for (int x = int(rect.left() * dpr); x < int(rect.right() * dpr); ++x) {
                    const QColor c = page.pixelColor(x, y);
                    amber += c.red() > 200 && c.green() > 140 && c.green() < 220 && c.blue() < 90;
                }
            QVERIFY2(amber > 50, qPrintable(QString::number(amber)));
        }
        if (!AppTheme::instance()->effects())
            QVERIFY(!shaderCompilerLoaded());

        // "跳过" takes it away, and stores that it was passed (the next
        // start opens on the home: tst_home_shell).
        app.click(skip);
        QTRY_COMPARE(app.setting(QStringLiteral("showV4WelcomePage")), QStringLiteral("true"));
        QTRY_VERIFY(!app.find(QStringLiteral("welcomePage"), 0));
        QVERIFY(app.find(QStringLiteral("scenePage")));
    }

    void switchesPagesAndStartsOnTheLastOne() {
        JourneyApp app;
        QVERIFY(app.start());
        QCOMPARE(app.window()->size(), QSize(820, 600));
        QVERIFY(app.find(QStringLiteral("scenePage")));

        const QList<QPair<QString, QString>> pages = {{QStringLiteral("schedule"), QStringLiteral("schedulePage")},
                                                      {QStringLiteral("statistic"), QStringLiteral("statisticPage")},
                                                      {QStringLiteral("me"), QStringLiteral("mePage")}};
        for (const auto &[name, pageName] : pages) {
            QQuickItem *entry = app.find(QStringLiteral("paneItem_") + name);
            QVERIFY2(entry, qPrintable(name));
            app.click(entry);
            QTRY_COMPARE(Tests::appPage(), name);
            QVERIFY2(app.find(pageName), qPrintable(pageName));
            QCOMPARE(app.setting(QStringLiteral("lastHomeOpenPage")), QStringLiteral("schedule"));
        }
        app.shot(QStringLiteral("journey_home_me"));

        // A new start of the program opens on the page remembered.
        app.stop();
        QVERIFY(app.start());
        QCOMPARE(Tests::appPage(), QStringLiteral("schedule"));
        QVERIFY(app.find(QStringLiteral("schedulePage")));
        QVERIFY(app.toasts().isEmpty());
    }

};

QTEST_MAIN(TestJourneyHome)
#include "tst_journey_home.moc"
