// The home shell as a person uses it: the app starts in its own window,
// the navigation pane switches the home pages by mouse, the scene and
// schedule pages are remembered (statistic and me never), and a new start
// opens on the last remembered one.
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "global.h"
#include "journey_app.h"

class TestJourneyHome : public QObject {
    Q_OBJECT
private Q_SLOTS:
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
            QTRY_COMPARE(Global::instance()->page(), name);
            QVERIFY2(app.find(pageName), qPrintable(pageName));
            QCOMPARE(app.setting(QStringLiteral("lastHomeOpenPage")), QStringLiteral("schedule"));
        }
        app.shot(QStringLiteral("journey_home_me"));

        // A new start of the program opens on the page remembered.
        app.stop();
        QVERIFY(app.start());
        QCOMPARE(Global::instance()->page(), QStringLiteral("schedule"));
        QVERIFY(app.find(QStringLiteral("schedulePage")));
        QVERIFY(app.toasts().isEmpty());
    }

};

QTEST_MAIN(TestJourneyHome)
#include "tst_journey_home.moc"
