#include <QTest>

#include "fake_clock.h"
#include "utils/refresh_gate.h"

using GateSteps = QList<QPair<qint64, char>>;

class TestClock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // RefreshGate over the fake clock: each step happens at its time (ms
    // from the start): 'r' request, 'h' hide, 's' show, 'f' flush, 'c'
    // cancel. Then the clock runs on for 2 s; the refreshes ran at `runs`.
    void refreshGate_data() {
        QTest::addColumn<GateSteps>("steps");
        QTest::addColumn<QList<qint64>>("runs");
        QTest::newRow("one request, at once") << GateSteps{{0, 'r'}} << QList<qint64>{0};
        QTest::newRow("a burst, at once and once at the window's end")
            << GateSteps{{0, 'r'}, {10, 'r'}, {120, 'r'}, {249, 'r'}} << QList<qint64>{0, 250};
        QTest::newRow("a request after the window, at once again")
            << GateSteps{{0, 'r'}, {250, 'r'}, {260, 'r'}} << QList<qint64>{0, 250, 500};
        QTest::newRow("a steady stream, one per window")
            << GateSteps{{0, 'r'}, {100, 'r'}, {200, 'r'}, {300, 'r'}, {400, 'r'}, {500, 'r'}}
            << QList<qint64>{0, 250, 500, 750};
        QTest::newRow("no request, no refresh") << GateSteps{{0, 'h'}, {100, 's'}} << QList<qint64>{};
        QTest::newRow("hidden: owed, once when shown")
            << GateSteps{{0, 'h'}, {10, 'r'}, {500, 'r'}, {900, 'r'}, {1000, 's'}} << QList<qint64>{1000};
        QTest::newRow("hidden inside the window")
            << GateSteps{{0, 'r'}, {50, 'r'}, {100, 'h'}, {600, 's'}} << QList<qint64>{0, 600};
        QTest::newRow("shown again, then a new window")
            << GateSteps{{0, 'h'}, {10, 'r'}, {100, 's'}, {150, 'r'}} << QList<qint64>{100, 350};
        QTest::newRow("flush runs the owed refresh now, once")
            << GateSteps{{0, 'r'}, {50, 'r'}, {100, 'f'}, {120, 'f'}} << QList<qint64>{0, 100};
        QTest::newRow("cancel forgets it") << GateSteps{{0, 'r'}, {50, 'r'}, {100, 'c'}} << QList<qint64>{0};
    }
    void refreshGate() {
        QFETCH(GateSteps, steps);
        QFETCH(QList<qint64>, runs);
        FakeClock clock(0);
        QList<qint64> ran;
        RefreshGate gate([&] { ran << clock.nowMs(); });
        for (const auto &[at, action] : steps) {
            clock.advance(at - clock.nowMs());
            switch (action) {
            case 'r': gate.request(); break;
            case 'h': gate.setShown(false); break;
            case 's': gate.setShown(true); break;
            case 'f': gate.flush(); break;
            case 'c': gate.cancel(); break;
            }
        }
        clock.advance(2000);
        QCOMPARE(ran, runs);
        QCOMPARE(gate.runCount(), runs.size());
        QVERIFY(!gate.isPending());
    }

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
