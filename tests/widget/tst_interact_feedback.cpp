/*
 * Feeds hover and press events to the feedback state and reads back the opacity, scale, cursor and
 * duration it derives from them. Two kinds are covered: the default one, which reacts only once
 * enabled and is strict about mouse buttons, and Package, which reacts without that call. Each
 * test uses a fresh object, as hover and press carry over from one event to the next.
 */
#include <QtTest>

#include "widget/interact_feedback.h"

class TestInteractFeedback : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void appWrapper() {
        InteractFeedback f;
        f.setEnabled(true);
        QCOMPARE(f.opacity(), 1.0);
        QVERIFY(f.handCursor());
        f.hoverEnter();
        QCOMPARE(f.opacity(), 0.8);
        // The press wins over the hover, which is still remembered and shows again after the
        // release.
        f.pointerDown(InteractFeedback::Mouse, Qt::LeftButton);
        QCOMPARE(f.opacity(), 0.6);
        QCOMPARE(f.scale(), 0.92);
        f.pointerUp();
        QCOMPARE(f.opacity(), 0.8); // back to hovered
        QCOMPARE(f.scale(), 1.0);
        QCOMPARE(f.duration(), 120);
    }

    void appWrapperPressRules_data() {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<bool>("pressed");
        QTest::newRow("primary mouse button") << int(InteractFeedback::Mouse) << int(Qt::LeftButton) << true;
        QTest::newRow("right mouse button") << int(InteractFeedback::Mouse) << int(Qt::RightButton) << false;
        // The left button must be the only one down. Buttons matter for the mouse alone: touch
        // presses with none and a stylus with the right one.
        QTest::newRow("two mouse buttons") << int(InteractFeedback::Mouse) << int(Qt::LeftButton | Qt::RightButton)
                                           << false;
        QTest::newRow("touch") << int(InteractFeedback::Touch) << 0 << true;
        QTest::newRow("stylus") << int(InteractFeedback::Stylus) << int(Qt::RightButton) << true;
    }
    void appWrapperPressRules() {
        QFETCH(int, device);
        QFETCH(int, buttons);
        QFETCH(bool, pressed);
        InteractFeedback f;
        f.setEnabled(true);
        f.pointerDown(device, buttons);
        QCOMPARE(f.pressed(), pressed);
    }

    void appWrapperWithoutTapHandler() {
        // setEnabled() is not called, so hover and press leave every value at rest.
        InteractFeedback f;
        f.hoverEnter();
        f.pointerDown(InteractFeedback::Mouse, Qt::LeftButton);
        QCOMPARE(f.opacity(), 1.0);
        QCOMPARE(f.scale(), 1.0);
        QVERIFY(!f.handCursor());
    }

    void packageWrapper() {
        InteractFeedback f;
        f.setKind(InteractFeedback::Package);
        QVERIFY(f.handCursor());
        QCOMPARE(f.duration(), 100);
        f.hoverEnter();
        QCOMPARE(f.opacity(), 0.6);
        f.pointerDown(InteractFeedback::Mouse, Qt::RightButton); // any button
        QCOMPARE(f.opacity(), 0.4);
        f.pointerUp();
        // Release drops the hover as well, so opacity goes to 1.0 although the pointer never left.
        QCOMPARE(f.opacity(), 1.0); // not back to hovered
        QCOMPARE(f.scale(), 1.0);
    }
};

QTEST_MAIN(TestInteractFeedback)
#include "tst_interact_feedback.moc"
