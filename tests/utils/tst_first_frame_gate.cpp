#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "fake_clock.h"
#include "utils/first_frame_gate.h"

// Work queued for the first frame runs once, in order, right after the
// window presents a frame; at once when the window is not shown; on the
// clock when a shown window presents none.
class TestFirstFrameGate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void runsOnceInOrderAfterTheNextFrame() {
        QQuickWindow window;
        window.resize(200, 100);
        window.show();
        int frames = 0;
        connect(&window, &QQuickWindow::frameSwapped, this, [&] { ++frames; });
        QTRY_VERIFY(frames > 0);
        frames = 0;

        FirstFrameGate gate;
        QList<QPair<QString, int>> ran; // what ran, after how many frames
        gate.runAfterFirstFrame([&] { ran << qMakePair(QStringLiteral("a"), frames); });
        gate.runAfterFirstFrame([&] { ran << qMakePair(QStringLiteral("b"), frames); });
        gate.openOnFirstFrame(&window);
        QVERIFY(!gate.isOpen());
        QVERIFY(ran.isEmpty());
        // A new item: the window draws its next frame.
        auto *item = new QQuickItem(window.contentItem());
        item->setSize({10, 10});
        window.update();
        QTRY_VERIFY(gate.isOpen());
        QCOMPARE(ran.size(), 2);
        QCOMPARE(ran.at(0).first, QStringLiteral("a"));
        QCOMPARE(ran.at(1).first, QStringLiteral("b"));
        QVERIFY(ran.at(0).second >= 1);

        // Later frames run nothing again; later work runs at once.
        window.update();
        QTRY_VERIFY(frames >= 2);
        QCOMPARE(ran.size(), 2);
        gate.runAfterFirstFrame([&] { ran << qMakePair(QStringLiteral("c"), frames); });
        QCOMPARE(ran.size(), 3);
    }

    void opensAtOnceWithoutAShownWindow() {
        QQuickWindow hidden;
        for (QQuickWindow *window : {static_cast<QQuickWindow *>(nullptr), &hidden}) {
            FirstFrameGate gate;
            int runs = 0;
            gate.runAfterFirstFrame([&] { ++runs; });
            gate.openOnFirstFrame(window);
            QVERIFY(gate.isOpen());
            QCOMPARE(runs, 1);
        }
    }

    // A shown window that presents no frame (here: the event loop never
    // runs to draw it) opens the gate after the fallback time.
    void opensOnTheClockWhenNoFrameComes() {
        FakeClock clock;
        QQuickWindow window;
        window.resize(200, 100);
        window.show();
        FirstFrameGate gate;
        int runs = 0;
        gate.runAfterFirstFrame([&] { ++runs; });
        gate.openOnFirstFrame(&window);
        clock.advance(FirstFrameGate::kFallbackMs - 1);
        QCOMPARE(runs, 0);
        clock.advance(1);
        QVERIFY(gate.isOpen());
        QCOMPARE(runs, 1);
        // The frame that comes later runs nothing again.
        int frames = 0;
        connect(&window, &QQuickWindow::frameSwapped, this, [&] { ++frames; });
        QTRY_VERIFY(frames > 0);
        QCoreApplication::processEvents();
        QCOMPARE(runs, 1);
    }
};

QTEST_MAIN(TestFirstFrameGate)
#include "tst_first_frame_gate.moc"
