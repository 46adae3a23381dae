// The schedule's countdown view over thousands of countdowns, in the app's
// own window at 820 x 600 over the real item store: the page opens on it
// at once, cards exist only for the rows in sight, the switch
// "显示历史倒数日" (clicked, or reached with Tab and pressed with Enter)
// lists the past countdowns and is stored.
#include <QQuickItem>
#include <QTest>
#include <algorithm>
#include <memory>

#include "journey_app.h"
#include "localization/better_localization.h"
#include "page/schedule/store/box_data_tool.h"
#include "utils/clock.h"

namespace {

constexpr qint64 kDay = 86'400'000;
constexpr int kAhead = 3;
constexpr int kPast = 3000;

BoxData countdown(const QString &name, qint64 at) {
    return BoxData(name, QStringLiteral("countdown"), at,
                   QStringLiteral("{\"icon\":\"🗓\",\"name\":\"%1\"}").arg(name),
                   QStringLiteral("{\"sticky_on_top\":\"false\"}"), at, at);
}

// The cards built under `root` (shown or kept around the visible part).
int cardsUnder(QQuickItem *root) {
    if (!root)
        return 0;
    int count = root->objectName() == QLatin1String("cardFrame") ? 1 : 0;
    for (QQuickItem *child : root->childItems())
        count += cardsUnder(child);
    return count;
}

// The rows of `list` in its sight whose card is not made and shown (yet); -1 when
// no countdown row is in sight.
int rowsInSightWithoutCard(JourneyApp &app, QQuickItem *list) {
    const QRectF sight = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
    int inSight = 0, missing = 0;
    for (QQuickItem *row : app.findAll(QStringLiteral("countdownRow"))) {
        const QRectF at = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
        if (!row->isVisible() || !at.intersects(sight))
            continue;
        ++inSight;
        const auto *card = row->property("card").value<QQuickItem *>();
        if (!card || !card->isVisible())
            ++missing;
    }
    return inSight > 0 ? missing : -1;
}

} // namespace

class TestJourneyScheduleCountdown : public QObject {
    Q_OBJECT
    std::unique_ptr<JourneyApp> _app;
    JourneyApp &app() { return *_app; }

    // Whether a past countdown's name shows.
    bool pastShown() {
        const QStringList texts = app().visibleTexts();
        return std::any_of(texts.begin(), texts.end(), [](const QString &text) { return text.startsWith(QLatin1String("past-")); });
    }

    void startApp(bool showDone) {
        JourneyApp::Options options;
        options.settings = {{QStringLiteral("calendarViewMode"), QStringLiteral("countdown")},
                            {QStringLiteral("countdownShowDone"), showDone ? QStringLiteral("true") : QStringLiteral("false")},
                            {QStringLiteral("autoDeleteTodoAfterFinishNextDay"), QStringLiteral("false")}};
        const qint64 now = options.nowMs;
        options.seedStore = [now] {
            QList<BoxData> items;
            for (int n = 0; n < kAhead; ++n)
                items << countdown(QStringLiteral("ahead-%1").arg(n), now + (n + 2) * kDay);
            for (int n = 0; n < kPast; ++n)
                items << countdown(QStringLiteral("past-%1").arg(n), now - (n + 2) * kDay);
            BoxDataTool::setManyNow(items, false);
        };
        _app = std::make_unique<JourneyApp>(options);
        QVERIFY(app().start());
        app().click(app().find(QStringLiteral("paneItem_schedule")));
        QVERIFY(app().waitForPagesBuilt());
        QVERIFY(app().find(QStringLiteral("countdownView"), 15'000));
    }

private Q_SLOTS:
    void cleanup() { _app.reset(); }

    // The countdowns ahead show; the switch lists the past ones, with cards
    // only for the rows in sight, and is stored.
    void switchListsThePastLazily() {
        startApp(false);
        QVERIFY(app().waitForText(QStringLiteral("ahead-0"), 15'000));
        QVERIFY(app().findText(QStringLiteral("ahead-2"), 0));
        QVERIFY(!pastShown());
        app().shot(QStringLiteral("countdown_ahead"));

        QQuickItem *toggle = app().find(QStringLiteral("countdownShowDoneSwitch"));
        QVERIFY(toggle);
        // The page may still be coming in: tap the switch once it rests.
        app().waitStill(toggle);
        app().click(toggle);
        QTRY_COMPARE(app().setting(QStringLiteral("countdownShowDone")), QStringLiteral("true"));
        QTRY_VERIFY_WITH_TIMEOUT(pastShown(), 15'000);
        QQuickItem *list = app().find(QStringLiteral("countdownList"));
        QVERIFY(list);
        QTRY_COMPARE(list->property("count").toInt(), kAhead + 1 + kPast);
        // A window of 600 px holds a few dozen cards, never thousands (the
        // rows in sight make theirs between frames).
        QTRY_COMPARE_WITH_TIMEOUT(rowsInSightWithoutCard(app(), list), 0, 5000);
        const int built = cardsUnder(list);
        QVERIFY2(built >= 5 && built < 100, qPrintable(QStringLiteral("%1 cards built").arg(built)));
        // Scrolled down with the wheel past the switch: the rows that come
        // into sight get their cards, still only around what shows.
        for (int n = 0; n < 12; ++n)
            app().wheel(app().pointOf(list), -3);
        QTRY_VERIFY_WITH_TIMEOUT(!list->property("moving").toBool(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(rowsInSightWithoutCard(app(), list), 0, 5000);
        QVERIFY(pastShown());
        QVERIFY(cardsUnder(list) < 100);
        app().shot(QStringLiteral("countdown_past"));

        // Back up to the top, where the switch shows under the countdowns
        // ahead (its row was let go of while out of sight).
        for (int n = 0; n < 60 && !list->property("atYBeginning").toBool(); ++n)
            app().wheel(app().pointOf(list), 3);
        QTRY_VERIFY_WITH_TIMEOUT(!list->property("moving").toBool(), 5000);
        QVERIFY(list->property("atYBeginning").toBool());
        toggle = app().find(QStringLiteral("countdownShowDoneSwitch"));
        QVERIFY(toggle);
        app().waitStill(toggle);
        app().click(toggle);
        QTRY_VERIFY_WITH_TIMEOUT(!pastShown(), 15'000);
        QTRY_COMPARE(app().setting(QStringLiteral("countdownShowDone")), QStringLiteral("false"));
        QTRY_COMPARE(list->property("count").toInt(), kAhead + 1);
    }

    // The stored switch opens the page with the past listed; the keyboard
    // reaches the switch and Enter closes it.
    void keyboardClosesTheStoredSwitch() {
        startApp(true);
        QTRY_VERIFY_WITH_TIMEOUT(pastShown(), 15'000);
        QQuickItem *toggle = app().find(QStringLiteral("countdownShowDoneSwitch"));
        QVERIFY(toggle);
        for (int n = 0; n < 40 && !toggle->hasActiveFocus(); ++n)
            app().key(Qt::Key_Tab);
        QVERIFY(toggle->hasActiveFocus());
        app().key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!pastShown(), 15'000);
        QTRY_COMPARE(app().setting(QStringLiteral("countdownShowDone")), QStringLiteral("false"));
    }
};

QTEST_MAIN(TestJourneyScheduleCountdown)
#include "tst_journey_schedule_countdown.moc"
