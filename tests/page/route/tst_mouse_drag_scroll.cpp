// Drag scrolling: a mouse drag over a list neither scrolls it nor stops the
// press reaching what is under it; touch drags and the wheel still scroll;
// a list that asks for mouse dragging keeps it; the list is interactive
// again after the release.
#include <QPointingDevice>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <memory>

#include "page/route/mouse_drag_scroll_guard.h"

namespace {
// Two lists side by side: x 100 falls in the left one, x 300 in the right one, which asks for
// mouse dragging through mouseDragScrolls. Each holds 100 rows of 40, 4000 in a view of 300, so a
// drag of 200 stays far from the end. Only the left rows count clicks.
const QByteArray kLists = R"(
import QtQuick
Item {
    width: 400; height: 300
    property int clicks: 0
    ListView {
        objectName: "plain"
        width: 200; height: 300
        model: 100
        delegate: Rectangle {
            width: 200; height: 40
            MouseArea { anchors.fill: parent; onClicked: clicks++ }
        }
    }
    ListView {
        objectName: "mouseDrag"
        property bool mouseDragScrolls: true
        x: 200; width: 200; height: 300
        model: 100
        delegate: Rectangle { width: 200; height: 40 }
    }
}
)";
} // namespace

// Each test gets a new scene and window from init(), so contentY and clicks start at 0; the engine
// and the touch device are shared.
class TestMouseDragScroll : public QObject {
    Q_OBJECT

    QQmlEngine _engine;
    std::unique_ptr<QQuickWindow> _window;
    QObject *_root = nullptr;
    QPointingDevice *_touch = QTest::createTouchDevice();

    QQuickItem *list(const char *name) const { return _root->findChild<QQuickItem *>(QLatin1String(name)); }
    void mouseDrag(QPoint from, QPoint to) {
        QTest::mousePress(_window.get(), Qt::LeftButton, {}, from);
        // Ten small moves instead of one jump, as a real drag would send. From y 250 to y 50 they
        // land on 230, 210 and so on down to 50.
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(_window.get(), from + (to - from) * i / 10, 20);
        QTest::mouseRelease(_window.get(), Qt::LeftButton, {}, to, 20);
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void init() {
        // Runs before each test, so install() has to bear repeated calls.
        MouseDragScrollGuard::install();
        QQmlComponent component(&_engine);
        component.setData(kLists, QUrl(QStringLiteral("qrc:/test/Lists.qml")));
        auto *item = qobject_cast<QQuickItem *>(component.create());
        QVERIFY2(item, qPrintable(component.errorString()));
        _window = std::make_unique<QQuickWindow>();
        _window->resize(400, 300);
        // An item is drawn and gets input only once it is under the window's content item.
        item->setParentItem(_window->contentItem());
        _root = item;
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
    }
    void cleanup() { _window.reset(); }

    void mouseDragDoesNotScroll() {
        mouseDrag({100, 250}, {100, 50});
        QCOMPARE(list("plain")->property("contentY").toReal(), 0.0);
        QVERIFY(list("plain")->property("interactive").toBool());
        // A click still reaches the row.
        QTest::mouseClick(_window.get(), Qt::LeftButton, {}, {100, 20});
        // The drag adds no click: it was pressed on row 6 (y 250) and released on row 1 (y 50), so
        // the count comes from this click alone.
        QTRY_COMPARE(_root->property("clicks").toInt(), 1);
    }

    void listAskingForMouseDragScrolls() {
        mouseDrag({300, 250}, {300, 50});
        // The drag covers 200, but part of it goes into the drag threshold, so the test asks for
        // more than 100 and no exact position.
        QTRY_VERIFY(list("mouseDrag")->property("contentY").toReal() > 100);
    }

    void touchAndWheelScroll() {
        QTest::touchEvent(_window.get(), _touch).press(0, {100, 250});
        // Each statement's temporary sequence is sent when it is destroyed, so the moves arrive as
        // separate events.
        for (int i = 1; i <= 10; ++i)
            QTest::touchEvent(_window.get(), _touch).move(0, {100, 250 - 20 * i});
        QTest::touchEvent(_window.get(), _touch).release(0, {100, 50});
        QTRY_VERIFY(list("plain")->property("contentY").toReal() > 100);
        const qreal before = list("plain")->property("contentY").toReal();
        // An angle delta of -120 is one wheel notch downwards, which makes contentY grow.
        QWheelEvent wheel(QPointF(100, 150), _window->mapToGlobal(QPointF(100, 150)), {}, {0, -120}, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(_window.get(), &wheel);
        QTRY_VERIFY(list("plain")->property("contentY").toReal() > before);
    }
};

QTEST_MAIN(TestMouseDragScroll)
#include "tst_mouse_drag_scroll.moc"
