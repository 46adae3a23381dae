#include <QtTest>

#include "fake_clock.h"
#include "recording_ui_bridge.h"
#include "utils/toast.h"

class TestToast : public QObject {
    Q_OBJECT

    // What is on screen at this moment: "" when nothing, else the text and
    // whether it is shown (not fading out).
    static QString screen() {
        DToast *t = DToast::instance();
        if (!t->active())
            return QString();
        return t->text() + (t->shown() ? QStringLiteral("+") : QStringLiteral("-"));
    }

private Q_SLOTS:
    void cleanup() { DToast::instance()->clear(); }

    void durations() {
        RecordingUiBridge bridge;
        DToast::toast(QStringLiteral("已复制"));
        DToast::toast(QStringLiteral("short"), DToast::Short);
        DToast::toast(QStringLiteral("other"), 7); // any other value: short
        DToast::makeText(QStringLiteral("custom"), 1234);
        const QList<QPair<QString, int>> expected = {
            {"已复制", 2000}, {"short", 500}, {"other", 500}, {"custom", 1234}};
        QCOMPARE(bridge.toasts, expected);
    }

    // Each toast holds the screen for its time plus the 350 ms fade-out;
    // the next appears only after the previous one is gone, in order.
    void queueOrderAndTiming() {
        FakeClock clock;
        DToast *t = DToast::instance();
        t->enqueue(QStringLiteral("A"), 2000);
        t->enqueue(QStringLiteral("B"), 500);
        t->enqueue(QStringLiteral("C"), 2000);
        QCOMPARE(screen(), QStringLiteral("A+"));
        QCOMPARE(t->pending(), 2);
        clock.advance(1999);
        QCOMPARE(screen(), QStringLiteral("A+"));
        clock.advance(1);
        QCOMPARE(screen(), QStringLiteral("A-")); // fading out
        clock.advance(349);
        QCOMPARE(screen(), QStringLiteral("A-"));
        clock.advance(1);
        QCOMPARE(screen(), QStringLiteral("B+")); // 2350
        clock.advance(500);
        QCOMPARE(screen(), QStringLiteral("B-"));
        clock.advance(350);
        QCOMPARE(screen(), QStringLiteral("C+")); // 3200
        QCOMPARE(t->pending(), 0);
        clock.advance(2350);
        QCOMPARE(screen(), QString());
    }

    void toastDuringFadeWaits() {
        FakeClock clock;
        DToast *t = DToast::instance();
        t->enqueue(QStringLiteral("A"), 500);
        clock.advance(600); // A fading out
        t->enqueue(QStringLiteral("B"), 500);
        QCOMPARE(screen(), QStringLiteral("A-"));
        clock.advance(250);
        QCOMPARE(screen(), QStringLiteral("B+"));
    }

    void emptyTextStillShows() {
        FakeClock clock;
        DToast::instance()->enqueue(QString(), 500);
        QVERIFY(DToast::instance()->active());
        clock.advance(850);
        QVERIFY(!DToast::instance()->active());
    }
};

QTEST_MAIN(TestToast)
#include "tst_toast.moc"
