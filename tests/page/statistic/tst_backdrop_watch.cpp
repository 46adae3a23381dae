// The watch behind the statistics title bar's blur tells of a frame in which
// what lies in its band may look different: an item there changed, an item
// moved out of it, the content scrolled. A change elsewhere in the source
// (below the band, inside a card below it) or outside the source tells
// nothing, so the blur is not drawn again for it.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "page/statistic/backdrop_watch.h"

namespace {

// The band covers y 0 to 64 of the source. inBand (10 to 30) and mover (20 to 40) lie in it, the
// card (200 to 350) lies below it, and outside covers part of the same window area but is a
// sibling of the source, not a child. The rows below depend on these positions.
const char *const kScene = R"(
import QtQuick
import Tarvo.Statistic
Item {
    width: 400; height: 400
    Item {
        id: source
        objectName: "source"
        width: 400; height: 400
        Item {
            objectName: "content"
            width: 400; height: 800
            Rectangle { objectName: "inBand"; y: 10; width: 100; height: 20; color: "red" }
            Rectangle { objectName: "mover"; x: 200; y: 20; width: 100; height: 20; color: "blue" }
            Item {
                objectName: "card"
                y: 200; width: 400; height: 150
                Rectangle { objectName: "inCard"; y: 10; width: 100; height: 20; color: "green" }
            }
        }
    }
    Rectangle { objectName: "outside"; x: 0; y: 0; width: 50; height: 50; color: "gray"; z: -1 }
    BackdropWatch { objectName: "watch"; source: source; band: Qt.rect(0, 0, 400, 64) }
}
)";

} // namespace

class TestBackdropWatch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row sets one property on the item with that objectName and says whether the watch must
    // count it.
    void tellsChangesThatReachTheBand_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("told");
        QTest::newRow("colour of an item in the band") << "inBand" << QByteArray("color") << QVariant(QColor("yellow")) << true;
        // Its new place, 300 to 320, is wholly below the band, so only the place it left can make
        // the watch tell.
        QTest::newRow("item moved out of the band") << "mover" << QByteArray("y") << QVariant(300.0) << true;
        QTest::newRow("item in the band hidden") << "inBand" << QByteArray("visible") << QVariant(false) << true;
        // Moving the parent by -30 shifts both rectangles, though their own y stays the same:
        // mover goes from 20 to -10.
        QTest::newRow("content scrolled") << "content" << QByteArray("y") << QVariant(-30.0) << true;
        QTest::newRow("colour of an item below the band") << "inCard" << QByteArray("color") << QVariant(QColor("yellow")) << false;
        // Goes from 210 to 260 in the source, still within the card and well below 64.
        QTest::newRow("item moved inside a card below the band") << "inCard" << QByteArray("y") << QVariant(60.0) << false;
        QTest::newRow("card below the band faded") << "card" << QByteArray("opacity") << QVariant(0.5) << false;
        QTest::newRow("item outside the source") << "outside" << QByteArray("color") << QVariant(QColor("black")) << false;
    }
    void tellsChangesThatReachTheBand() {
        QFETCH(QString, item);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        QFETCH(bool, told);

        // Declared before the scene so that it is destroyed after it: the scene's root only has
        // the window's content item as its visual parent, and the unique_ptr owns it.
        QQuickWindow window;
        window.resize(400, 400);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(kScene, QUrl());
        std::unique_ptr<QObject> made(component.create());
        QVERIFY2(made, qPrintable(component.errorString()));
        auto *root = qobject_cast<QQuickItem *>(made.get());
        root->setParentItem(window.contentItem());
        // Set up before the window shows, so the first frame can't be missed.
        QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(frames.count() > 0);

        auto *watch = root->findChild<BackdropWatch *>(QStringLiteral("watch"));
        auto *target = root->findChild<QQuickItem *>(item);
        QVERIFY(watch && target);
        // Read after the first frame, so that what the watch counts while the scene first appears
        // doesn't enter the comparison.
        const int before = watch->changeCount();
        // A frame with nothing changed tells nothing.
        frames.clear();
        // Asks for a frame although no item changed; without it none might come and the wait would
        // time out.
        window.update();
        QTRY_VERIFY(frames.count() > 0);
        QCOMPARE(watch->changeCount(), before);

        frames.clear();
        // False for a property the item doesn't have, so a mistyped row fails here instead of
        // passing as a change that tells nothing.
        QVERIFY(target->setProperty(property.constData(), value));
        QTRY_VERIFY(frames.count() > 0);
        // Only a rise is asked for, as one change may be counted more than once.
        QCOMPARE(watch->changeCount() > before, told);
    }

    // A new band (the window resized) tells at once.
    void newBandTells() {
        // No window here: the signal has to come from setBand itself, without waiting for a frame.
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(kScene, QUrl());
        std::unique_ptr<QObject> made(component.create());
        QVERIFY2(made, qPrintable(component.errorString()));
        auto *watch = made->findChild<BackdropWatch *>(QStringLiteral("watch"));
        QVERIFY(watch);
        QSignalSpy changed(watch, &BackdropWatch::changed);
        watch->setBand(QRectF(0, 0, 500, 64));
        QCOMPARE(changed.count(), 1);
        // The same band again is no change, so the count stays at 1.
        watch->setBand(QRectF(0, 0, 500, 64));
        QCOMPARE(changed.count(), 1);
    }
};

QTEST_MAIN(TestBackdropWatch)
#include "tst_backdrop_watch.moc"
