// Focus together's quit question as a person meets it, in the app's own
// window against the fake server: the creator makes a room from the scene
// page, cancels the room sheet and is asked whether to quit; "保留" opens
// the sheet again (it polls the room afresh), and "退出" sends the quit,
// which dissolves the creator's room.
#include <QBuffer>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <memory>

#include "app_globals.h"
#include "journey_app.h"
#include "object/user.h"
#include "page/me/account_manager.h"
#include "page/setting/api_provider/user_provider.h"
#include "wait_for.h"
#include "localization/better_localization.h"

namespace {
const QString kQuit = QStringLiteral("/cloud_table/focus_together/quit");
const QString kGet = QStringLiteral("/cloud_table/focus_together/get");
// A text as the app shows it in its language.
QString asShown(const char *chineseText) { return i18n(QString::fromUtf8(chineseText)); }
} // namespace

class TestJourneyFocusTogether : public QObject {
    Q_OBJECT
    std::unique_ptr<JourneyApp> _app;
    JourneyApp &app() { return *_app; }

    // Scrolls the scene page until `item` lies inside the window.
    void reveal(QQuickItem *item) {
        for (int i = 0; i < 30 && item; ++i) {
            const QPoint p = app().pointOf(item);
            if (p.y() > 60 && p.y() < app().window()->height() - 40)
                return;
            app().wheel(QPoint(410, 400), p.y() >= app().window()->height() - 40 ? -2 : 2);
            JourneyApp::wait(150);
        }
    }
    // The sheet's cancel button asks the question; its alert sits in the
    // middle of the window, in full.
    QQuickItem *cancelSheet() {
        QQuickItem *back = app().find(QStringLiteral("backButton"));
        if (!back)
            return nullptr;
        // Where the sheet has come to rest, as a person taps it.
        app().waitStill(back);
        app().click(back);
        if (!app().waitForText(asShown("确认退出当前「一起专注」？")))
            return nullptr;
        return app().find(QStringLiteral("alertBox"));
    }
    // Makes a room from the scene page's card and waits for its sheet; the
    // new room's id (0 when none was made).
    int createRoom() {
        const qsizetype before = app().api().rooms().size();
        QQuickItem *create = app().find(QStringLiteral("focusTogether_create"));
        if (!create)
            return 0;
        reveal(create);
        app().waitStill(create);
        app().click(create);
        for (int i = 0; i < 50 && app().api().rooms().size() == before; ++i)
            JourneyApp::wait(100);
        if (app().api().rooms().size() == before || !app().find(QStringLiteral("bottomDialog")))
            return 0;
        return app().api().rooms().last().id;
    }

private Q_SLOTS:
    void initTestCase() {
        JourneyApp::Options options;
        options.signedIn = true;
        _app = std::make_unique<JourneyApp>(options);
        QVERIFY(app().start());
    }
    void cleanupTestCase() { _app.reset(); }

    void quitQuestionKeepsThenQuits() {
        // Signed in as the fake server's account 1 (its token becomes the
        // header of every request), as a sign-in on the login page leaves it.
        AccountManager *account = Tests::appAccounts();
        if (!account->isSignedIn()) {
            const QString token = QStringLiteral("token-user-1");
            QVERIFY(Tests::waitFor(UserProvider::accountGetPersonalInfo(token)).isMessageOk());
            UserBasicInfo info;
            info.id = 1;
            account->setUser(new User(token, info));
        }
        QVERIFY(account->isSignedIn());
        QQuickItem *create = app().find(QStringLiteral("focusTogether_create"));
        QVERIFY2(create, qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        reveal(create);
        // The wheel's scroll has come to rest before the tap (on a loaded
        // machine the button was still gliding and the tap missed it).
        app().waitStill(create);
        app().click(create);
        for (int i = 0; i < 50 && app().api().rooms().isEmpty(); ++i)
            JourneyApp::wait(100);
        if (app().api().rooms().isEmpty())
            app().shot(QStringLiteral("journey_focus_together_no_room"));
        QVERIFY2(app().api().rooms().size() == 1, qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        const int roomId = app().api().rooms().first().id;
        QVERIFY(app().find(QStringLiteral("bottomDialog")));
        QTRY_VERIFY(app().server().requestsTo(kGet).size() >= 1);

        // Cancel: the question shows, whole and centred.
        QQuickItem *box = cancelSheet();
        QVERIFY2(box, qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        const QRectF shown = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
        QVERIFY2(shown.left() > 16 && shown.top() > 16 && shown.right() < app().window()->width() - 16 &&
                     shown.bottom() < app().window()->height() - 16,
                 qPrintable(QStringLiteral("alert at %1,%2 %3x%4").arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())));
        QVERIFY(app().findText(asShown("保留")));
        QVERIFY(app().findText(asShown("退出")));
        // The sheet's exit and the alert's entry have played out.
        app().waitStill(box);
        JourneyApp::wait(400);
        app().shot(QStringLiteral("journey_focus_together_quit_alert_") + app().setting(QStringLiteral("locale")) + QLatin1Char('_') +
                   app().setting(QStringLiteral("darkMode")));

        // Keep: the sheet opens again and polls the room afresh.
        const qsizetype gets = app().server().requestsTo(kGet).size();
        app().click(app().findText(asShown("保留")));
        QVERIFY(app().waitForTextGone(asShown("确认退出当前「一起专注」？")));
        QVERIFY(app().find(QStringLiteral("bottomDialog")));
        QTRY_VERIFY(app().server().requestsTo(kGet).size() > gets);
        QVERIFY(app().server().requestsTo(kQuit).isEmpty());
        QCOMPARE(app().api().rooms().first().status, 2);

        // Quit: sent, and the creator's room is dissolved.
        QVERIFY(cancelSheet());
        app().click(app().findText(asShown("退出")));
        QVERIFY(app().waitForTextGone(asShown("确认退出当前「一起专注」？")));
        QTRY_COMPARE(app().server().requestsTo(kQuit).size(), 1);
        QCOMPARE(app().server().requestsTo(kQuit).first().query.queryItemValue(QStringLiteral("focus_together_id")).toInt(), roomId);
        QTRY_COMPARE(app().api().rooms().first().status, 1);
        JourneyApp::wait(500);
        QVERIFY(!app().find(QStringLiteral("bottomDialog"), 0));
        QVERIFY(!app().find(QStringLiteral("alertDialog"), 0));
        QVERIFY(app().find(QStringLiteral("scenePage")));
    }

    // The members' pictures show round in the room sheet on whatever scene
    // graph draws the window (the software one of these runs included):
    // the picture inside the circle, the sheet's ground in the corners of
    // its square. A name written as markup shows as written and makes the
    // app fetch nothing.
    void memberPictureRoundNameAsWritten() {
        const QColor colour(200, 30, 160);
        QImage picture(120, 80, QImage::Format_RGB32);
        picture.fill(colour);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        app().server().on("GET", QStringLiteral("/media/avatar-1.png"), [png](const FakeServer::Request &) {
            return FakeServer::Reply{200, png, "image/png"};
        });
        const QString probe = QStringLiteral("/media/probe.png");
        const QString markup = QStringLiteral("<b>Ann</b><img src=\"%1\">")
                                   .arg(app().server().baseUrl().resolved(QUrl(probe)).toString());
        FakeApi::Account *me = app().api().account(1);
        QVERIFY(me);
        me->avatar = app().server().baseUrl().resolved(QUrl(QStringLiteral("/media/avatar-1.png"))).toString();
        me->username = markup;

        const int roomId = createRoom();
        QVERIFY2(roomId != 0, qPrintable(app().visibleTexts().join(QLatin1Char('|'))));
        QQuickItem *avatar = app().find(QStringLiteral("memberAvatar"));
        QVERIFY(avatar);
        QTRY_COMPARE_WITH_TIMEOUT(avatar->property("status").toInt(), 1 /* ready */, 10000);
        app().waitStill(avatar);
        JourneyApp::wait(200);
        const QImage shown = app().window()->grabWindow();
        const qreal scale = shown.width() / qreal(app().window()->width());
        const auto seen = [&](qreal x, qreal y) {
            const QPointF at = avatar->mapToScene(QPointF(x, y));
            return shown.pixelColor(int(at.x() * scale), int(at.y() * scale));
        };
        const auto near = [](const QColor &a, const QColor &b) {
            return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12 &&
                   std::abs(a.blue() - b.blue()) <= 12;
        };
        const qreal side = avatar->width();
        // The sheet's ground just left of the picture's square.
        const QColor ground = seen(-4, side / 2);
        app().shot(QStringLiteral("journey_focus_together_member_picture_") + app().setting(QStringLiteral("locale")) +
                   QLatin1Char('_') + app().setting(QStringLiteral("darkMode")));
        QVERIFY2(!near(ground, colour), qPrintable(ground.name()));
        for (const QPointF &inside : {QPointF(side / 2, side / 2), QPointF(3, side / 2), QPointF(side / 2, side - 3)})
            QVERIFY2(near(seen(inside.x(), inside.y()), colour),
                     qPrintable(QStringLiteral("%1,%2: %3").arg(inside.x()).arg(inside.y()).arg(seen(inside.x(), inside.y()).name())));
        for (const QPointF &corner : {QPointF(2, 2), QPointF(side - 2, 2), QPointF(2, side - 2), QPointF(side - 2, side - 2)})
            QVERIFY2(near(seen(corner.x(), corner.y()), ground),
                     qPrintable(QStringLiteral("%1,%2: %3 on %4").arg(corner.x()).arg(corner.y()).arg(seen(corner.x(), corner.y()).name(), ground.name())));

        QQuickItem *name = app().find(QStringLiteral("memberName"));
        QVERIFY(name);
        QCOMPARE(name->property("text").toString(), markup);
        JourneyApp::wait(300);
        QVERIFY(app().server().requestsTo(probe).isEmpty());

        // Quit again: the room is dissolved.
        QVERIFY(cancelSheet());
        app().click(app().findText(asShown("退出")));
        QTRY_VERIFY(app().api().rooms().last().status == 1);
        QVERIFY(app().waitForTextGone(asShown("确认退出当前「一起专注」？")));
    }
};

QTEST_MAIN(TestJourneyFocusTogether)
#include "tst_journey_focus_together.moc"
