// Shared-element transitions: the tag registry (weak, latest item on
// screen), where a tagged item is in a route's coordinates, and the page
// route that grows out of a focus-mode tile and shrinks back into it, or
// slides when no tagged item is on screen.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <memory>

#include "widget/shared_element.h"
#include "window_grab.h"

namespace {
QUrl qmlFile(const char *name) { return QUrl::fromLocalFile(QStringLiteral(TARVO_QML_DIR "/") + QLatin1String(name)); }

QRectF sceneRect(const QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

bool near(const QRectF &a, const QRectF &b) {
    return qAbs(a.x() - b.x()) < 0.5 && qAbs(a.y() - b.y()) < 0.5 && qAbs(a.width() - b.width()) < 0.5 &&
           qAbs(a.height() - b.height()) < 0.5;
}
} // namespace

class TestSharedElement : public QObject {
    Q_OBJECT

    QQmlEngine *_engine = nullptr;
    std::unique_ptr<QQuickWindow> _window;
    QQuickItem *_scene = nullptr;

    QQuickItem *tile() const { return _scene->property("tile").value<QQuickItem *>(); }
    QQuickItem *layer() const { return _scene->property("routeLayer").value<QQuickItem *>(); }
    QQuickItem *list() const { return _scene->property("list").value<QQuickItem *>(); }

    // Opens a page route over the scene as the root navigator does: the
    // route has its parent before it completes.
    QQuickItem *openRoute(const QString &tag) {
        QQmlComponent component(_engine);
        component.setData("import QtQuick\nimport Tarvo.Route\nCardRoute { anchors.fill: parent }", QUrl());
        QObject *object = component.beginCreate(_engine->rootContext());
        auto *route = qobject_cast<QQuickItem *>(object);
        if (!route) {
            qWarning() << component.errorString();
            return nullptr;
        }
        route->setParentItem(layer());
        component.setInitialProperties(
            route, {{QStringLiteral("pageUrl"), qmlFile("TaggedPage.qml")},
                    {QStringLiteral("routeArguments"), QVariantMap{{QStringLiteral("tag"), tag}}}});
        component.completeCreate();
        return route;
    }
    QQuickItem *frame(QQuickItem *route) const { return route->findChild<QQuickItem *>(QStringLiteral("routeFrame")); }

    // Holds the route's animations, so a frame of the flight stays put.
    static void holdAnimations(QQuickItem *route) {
        for (QObject *child : route->children())
            if (child->metaObject()->indexOfProperty("easing") >= 0)
                child->setProperty("running", false);
    }

private Q_SLOTS:
    void init() {
        _engine = new QQmlEngine(this);
        _engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        _window = std::make_unique<QQuickWindow>();
        _window->resize(800, 600);
        QQmlComponent component(_engine, qmlFile("SharedElementScene.qml"));
        _scene = qobject_cast<QQuickItem *>(component.create());
        QVERIFY2(_scene, qPrintable(component.errorString()));
        _scene->setParentItem(_window->contentItem());
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
    }
    void cleanup() {
        delete _scene;
        _scene = nullptr;
        _window.reset();
        delete _engine;
        _engine = nullptr;
    }

    // The tile registers itself under its tag and leaves the registry when
    // its tag changes or it goes; of two items with one tag the latest
    // shown wins.
    void registryFollowsItems() {
        SharedElementRegistry *registry = SharedElementRegistry::instance();
        QCOMPARE(registry->items(QStringLiteral("mode-1")), QList<QQuickItem *>{tile()});
        QCOMPARE(registry->shownItem(QStringLiteral("mode-1")), tile());

        auto *twin = new QQuickItem(list());
        twin->setSize(QSizeF(50, 50));
        registry->add(QStringLiteral("mode-1"), twin);
        QCOMPARE(registry->shownItem(QStringLiteral("mode-1")), twin);
        twin->setVisible(false);
        QCOMPARE(registry->shownItem(QStringLiteral("mode-1")), tile());
        delete twin;
        QCOMPARE(registry->items(QStringLiteral("mode-1")), QList<QQuickItem *>{tile()});

        _scene->setProperty("tileTag", QStringLiteral("mode-2"));
        QVERIFY(registry->items(QStringLiteral("mode-1")).isEmpty());
        QCOMPARE(registry->shownItem(QStringLiteral("mode-2")), tile());
        _scene->setProperty("tileTag", QString());
        QVERIFY(registry->items(QStringLiteral("mode-2")).isEmpty());

        _scene->setProperty("tileTag", QStringLiteral("mode-3"));
        QQuickItem *gone = tile();
        delete gone;
        QVERIFY(registry->items(QStringLiteral("mode-3")).isEmpty());
        QVERIFY(!registry->shownItem(QStringLiteral("mode-3")));
    }

    void onScreen_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("shown");
        QTest::newRow("as laid out") << "tile" << QByteArray("x") << QVariant(60.0) << true;
        QTest::newRow("hidden") << "tile" << QByteArray("visible") << QVariant(false) << false;
        QTest::newRow("list hidden") << "list" << QByteArray("visible") << QVariant(false) << false;
        QTest::newRow("list fully transparent") << "list" << QByteArray("opacity") << QVariant(0.0) << false;
        QTest::newRow("list half transparent") << "list" << QByteArray("opacity") << QVariant(0.5) << true;
        QTest::newRow("no height") << "tile" << QByteArray("height") << QVariant(0.0) << false;
        QTest::newRow("scrolled out of the list") << "list" << QByteArray("contentY") << QVariant(400.0) << false;
        QTest::newRow("partly scrolled out") << "list" << QByteArray("contentY") << QVariant(150.0) << true;
        QTest::newRow("outside the window") << "tile" << QByteArray("x") << QVariant(900.0) << false;
    }
    void onScreen() {
        QFETCH(QString, item);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        QFETCH(bool, shown);
        QVERIFY((item == QLatin1String("tile") ? tile() : list())->setProperty(property.constData(), value));
        QCOMPARE(SharedElementRegistry::isOnScreen(tile()), shown);
        QCOMPARE(SharedElementRegistry::instance()->shownItem(QStringLiteral("mode-1")) == tile(), shown);
    }

    // The flight starts at the tile's rectangle in the route's coordinates,
    // in the tile's colour; nothing flies for an unknown tag or another
    // window.
    void flightMapsIntoTarget() {
        auto *target = new QQuickItem(_scene);
        target->setPosition(QPointF(30, 50));
        target->setSize(QSizeF(700, 500));
        const QVariantMap flight = SharedElementRegistry::instance()->flight(QStringLiteral("mode-1"), target);
        QVERIFY(flight.value(QStringLiteral("grow")).toBool());
        // Tile at (60, 80) in a list at (40, 120): (100, 200) in the window.
        QCOMPARE(flight.value(QStringLiteral("rect")).toRectF(), QRectF(70, 150, 180, 120));
        QCOMPARE(flight.value(QStringLiteral("color")).value<QColor>(), QColor(QStringLiteral("#3F51B5")));

        QVERIFY(!SharedElementRegistry::instance()->flight(QStringLiteral("mode-9"), target).value("grow").toBool());
        QVERIFY(!SharedElementRegistry::instance()->flight(QString(), target).value("grow").toBool());
        QQuickWindow other;
        auto *elsewhere = new QQuickItem(other.contentItem());
        QVERIFY(!SharedElementRegistry::instance()->flight(QStringLiteral("mode-1"), elsewhere).value("grow").toBool());
    }

    // Opening grows the page from the tile to the full route; closing
    // shrinks it into the tile where it is then, or slides it out when the
    // tile went or is no longer on screen.
    void routeGrowsAndShrinks_data() {
        QTest::addColumn<QString>("beforeClose");
        QTest::addColumn<bool>("shrinks");
        QTest::newRow("tile stays") << "" << true;
        QTest::newRow("tile moved") << "move" << true;
        QTest::newRow("tile deleted") << "delete" << false;
        QTest::newRow("tile scrolled away") << "scroll" << false;
    }
    void routeGrowsAndShrinks() {
        QFETCH(QString, beforeClose);
        QFETCH(bool, shrinks);
        QQuickItem *route = openRoute(QStringLiteral("mode-1"));
        QVERIFY(route);
        QVERIFY(route->property("growing").toBool());
        QVERIFY(near(sceneRect(frame(route)), sceneRect(tile())));
        QTRY_VERIFY(route->property("entered").toBool());
        QVERIFY(!route->property("growing").toBool());
        QCOMPARE(sceneRect(frame(route)), sceneRect(route));

        if (beforeClose == QLatin1String("move"))
            tile()->setX(200);
        else if (beforeClose == QLatin1String("delete"))
            delete tile();
        else if (beforeClose == QLatin1String("scroll"))
            list()->setProperty("contentY", 600);
        route->setProperty("closing", true);
        if (shrinks) {
            QTRY_VERIFY(route->property("growing").toBool());
            QTRY_COMPARE(route->property("grow").toReal(), 0.0);
            QVERIFY(near(sceneRect(frame(route)), sceneRect(tile())));
        } else {
            QTRY_COMPARE(route->property("slide").toReal(), 1.0);
            QVERIFY(!route->property("growing").toBool());
            QCOMPARE(frame(route)->x(), route->width());
        }
        delete route;
    }

    // Without a tagged item on screen the page slides in from the right.
    void routeSlidesWithoutTaggedItem_data() {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("tileShown");
        QTest::newRow("other tag") << "mode-2" << true;
        QTest::newRow("no tag") << "" << true;
        QTest::newRow("tile hidden") << "mode-1" << false;
    }
    void routeSlidesWithoutTaggedItem() {
        QFETCH(QString, tag);
        QFETCH(bool, tileShown);
        tile()->setVisible(tileShown);
        QQuickItem *route = openRoute(tag);
        QVERIFY(route);
        QVERIFY(!route->property("growing").toBool());
        QCOMPARE(frame(route)->x(), route->width());
        QCOMPARE(frame(route)->size(), route->size());
        QTRY_VERIFY(route->property("entered").toBool());
        QCOMPARE(frame(route)->x(), 0.0);
        delete route;
    }

    // Frames of the flight: at its start the tile's picture sits on the
    // tile, at its end the page fills the window. Saved as PNGs.
    void flightFrames() {
        QQuickItem *route = openRoute(QStringLiteral("mode-1"));
        QVERIFY(route);
        holdAnimations(route);
        const QPoint tileSpot = sceneRect(tile()).toRect().topLeft() + QPoint(100, 60);
        const QPoint corner(790, 590);
        for (const qreal grow : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            route->setProperty("grow", grow);
            const QImage image = _window->grabWindow();
            QVERIFY(!image.isNull());
            QVERIFY(!saveWindowPng(_window.get(), QStringLiteral("shared_element_%1").arg(int(grow * 100))).isEmpty());
            if (grow == 0.0) {
                QCOMPARE(QColor(image.pixel(tileSpot)), QColor(QStringLiteral("#3F51B5")));
                QVERIFY(QColor(image.pixel(corner)) != QColor(QStringLiteral("#202124")));
            }
            if (grow == 1.0)
                QCOMPARE(QColor(image.pixel(corner)), QColor(QStringLiteral("#202124")));
        }
        delete route;
    }
};

QTEST_MAIN(TestSharedElement)
#include "tst_shared_element.moc"
