#include <QTest>

#include "fake_clock.h"

class TestClock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fakeClockRunsCallsInDueOrder() {
        FakeClock clock(1000);
        QCOMPARE(Clock::instance(), &clock);
        QList<QPair<int, qint64>> calls;
        QObject context;
        Clock::singleShot(300, &context, [&] { calls << qMakePair(3, clock.nowMs()); });
        Clock::singleShot(100, &context, [&] {
            calls << qMakePair(1, clock.nowMs());
            Clock::singleShot(50, &context, [&] { calls << qMakePair(2, clock.nowMs()); });
        });
        const auto cancelled = Clock::singleShot(200, &context, [&] { calls << qMakePair(9, clock.nowMs()); });
        clock.cancel(cancelled);
        clock.advance(299);
        QCOMPARE(calls, (QList<QPair<int, qint64>>{{1, 1100}, {2, 1150}}));
        QCOMPARE(clock.nowMs(), 1299);
        clock.advance(1);
        QCOMPARE(calls.last(), qMakePair(3, qint64(1300)));
    }

    void destroyedContextDropsTheCall() {
        FakeClock clock;
        bool called = false;
        auto *context = new QObject;
        Clock::singleShot(10, context, [&] { called = true; });
        delete context;
        clock.advance(20);
        QVERIFY(!called);
    }

    void repeatingTimerFollowsTheClock() {
        FakeClock clock(0);
        ClockTimer timer;
        QList<qint64> ticks;
        connect(&timer, &ClockTimer::timeout, this, [&] { ticks << clock.nowMs(); });
        timer.start(1000);
        clock.advance(3500);
        QCOMPARE(ticks, (QList<qint64>{1000, 2000, 3000}));
        timer.stop();
        clock.advance(5000);
        QCOMPARE(ticks.size(), 3);
        QVERIFY(!timer.isActive());
    }

    void realClockFiresOnTheEventLoop() {
        bool fired = false;
        QObject context;
        Clock::singleShot(5, &context, [&] { fired = true; });
        QTRY_VERIFY(fired);
    }
};

QTEST_MAIN(TestClock)
#include "tst_clock.moc"
