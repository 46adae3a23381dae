// The home shell from the keyboard alone, in the app's own window: Tab
// reaches the navigation pane's items, Enter or Space chooses one, Escape
// closes the opened pane; each home page is built when it is first shown
// and kept from then on.
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "global.h"
#include "journey_app.h"

class TestJourneyHomeKeyboard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // By keyboard alone: Tab reaches the pane's items, Enter opens a page,
    // which is built then (not before) and kept when another is shown;
    // the menu button opens the pane and Escape closes it.
    void keyboardOpensEachPageWhenFirstShown() {
        JourneyApp app;
        QVERIFY(app.start());
        QVERIFY(app.find(QStringLiteral("scenePage")));
        // Well after the first frame only the opening page is built.
        JourneyApp::wait(1500);
        for (const char *name : {"schedule", "statistic", "me"})
            QVERIFY2(!Global::instance()->pageList.value(QString::fromLatin1(name)), name);

        // Tab until `objectName` holds the keyboard (one round of the
        // window's focus chain at most).
        const auto tabTo = [&app](const QString &objectName) {
            QQuickItem *target = app.find(objectName);
            for (int i = 0; target && !target->hasActiveFocus() && i < 80; ++i)
                app.key(Qt::Key_Tab);
            return target && target->hasActiveFocus();
        };
        QPointer<QObject> sceneView = Global::instance()->pageList.value(QStringLiteral("scene"));
        QVERIFY(sceneView);
        const QList<QPair<QString, QString>> pages = {{QStringLiteral("schedule"), QStringLiteral("schedulePage")},
                                                      {QStringLiteral("statistic"), QStringLiteral("statisticPage")},
                                                      {QStringLiteral("me"), QStringLiteral("mePage")}};
        QList<QPointer<QObject>> views;
        for (const auto &[name, pageName] : pages) {
            QVERIFY2(tabTo(QStringLiteral("paneItem_") + name), qPrintable(name));
            app.key(Qt::Key_Return);
            QTRY_COMPARE(Global::instance()->page(), name);
            QVERIFY(app.waitForPagesBuilt());
            QQuickItem *page = app.find(pageName);
            QVERIFY2(page, qPrintable(pageName));
            QCOMPARE(Global::instance()->pageList.value(name).data(), page);
            views << QPointer<QObject>(page);
        }
        app.waitStill(app.find(QStringLiteral("selectionIndicator")));
        app.shot(QStringLiteral("journey_home_keyboard_me"));

        QVERIFY(tabTo(QStringLiteral("paneItem_scene")));
        app.key(Qt::Key_Enter);
        QTRY_COMPARE(Global::instance()->page(), QStringLiteral("scene"));
        QCOMPARE(app.find(QStringLiteral("scenePage")), sceneView.data());
        // The pages built before are the same views, kept alive.
        for (int i = 0; i < pages.size(); ++i) {
            QVERIFY(views.at(i));
            QCOMPARE(Global::instance()->pageList.value(pages.at(i).first).data(), views.at(i).data());
        }

        // The menu button opens the pane with the titles; Escape closes it.
        QVERIFY(tabTo(QStringLiteral("paneMenuButton")));
        app.key(Qt::Key_Space);
        QQuickItem *pane = app.find(QStringLiteral("navigationPane"));
        QVERIFY(pane);
        QTRY_VERIFY(pane->property("expanded").toBool());
        QVERIFY(app.waitForText(app.setting(QStringLiteral("locale")) == QLatin1String("en-US")
                                    ? QStringLiteral("Statistics")
                                    : QStringLiteral("统计")));
        QTRY_COMPARE(app.find(QStringLiteral("navigationPanel"))->width(), 220.0);
        app.shot(QStringLiteral("journey_home_keyboard_pane"));
        app.key(Qt::Key_Escape);
        QTRY_VERIFY(!pane->property("expanded").toBool());
        QCOMPARE(Global::instance()->page(), QStringLiteral("scene"));
    }
};

QTEST_MAIN(TestJourneyHomeKeyboard)
#include "tst_journey_home_keyboard.moc"
