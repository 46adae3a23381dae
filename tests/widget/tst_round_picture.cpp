// The round picture (round avatars): what it decodes and keeps, where it
// places a picture, and what it draws in a real window on this scene graph
// from a file and from an HTTP server, with the limits of what it fetches;
// the faded picture (a page's wallpaper) drawn whole at its top and fading
// into the window's ground at its bottom.
#include <QBuffer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "fake_server.h"
#include "widget/faded_picture.h"
#include "widget/round_picture.h"

namespace {

// PNG loses nothing, so the flat colour can be compared closely after decoding.
QByteArray pngOf(const QSize &size, const QColor &color) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// Compares channel by channel and leaves alpha out. The default margin suits pixels grabbed from
// the window; decoding is held to a tighter one.
bool near(const QColor &a, const QColor &b, int tolerance = 12) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The two colours differ by 40, 210 and 80 in red, green and blue, far beyond the margin of
// near(), so no pixel can pass for both.
const QColor kGround(240, 240, 240);
const QColor kPicture(200, 30, 160);

} // namespace

// One server, folder, engine and window serve all tests. Each drawing test makes its own item,
// hangs it in the shared window and destroys it on leaving, so the next one starts from bare
// ground.
class TestRoundPicture : public QObject {
    Q_OBJECT
    FakeServer _server;
    QTemporaryDir _dir;
    QQmlEngine _engine;
    // Declared last and so destroyed first, while the engine and the server still exist.
    std::unique_ptr<QQuickWindow> _window;

private Q_SLOTS:
    void initTestCase() {
        // The server has to run before draws_data() asks for its address; initTestCase() comes
        // before all data functions, so that holds.
        QVERIFY(_server.start() != 0);
        QVERIFY(_dir.isValid());
        _engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        const QByteArray wide = pngOf(QSize(120, 80), kPicture);
        _server.on("GET", QStringLiteral("/avatar.png"), [wide](const FakeServer::Request &) {
            return FakeServer::Reply{200, wide, "image/png"};
        });
        // A body past the download limit, a picture in front of it.
        QByteArray huge = wide;
        // The padding follows a complete PNG, so the length is the reason to refuse this body, not
        // its content.
        huge.append(QByteArray(RoundPicture::kMaxBytes + 1024, '\0'));
        _server.on("GET", QStringLiteral("/huge.png"), [huge](const FakeServer::Request &) {
            return FakeServer::Reply{200, huge, "image/png"};
        });
        QFile file(_dir.filePath(QStringLiteral("avatar.png")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Upright, where the served picture is wide, so the drawing test crops once at the top and
        // bottom and once at the sides.
        file.write(pngOf(QSize(80, 120), kPicture));
        file.close();
        _window = std::make_unique<QQuickWindow>();
        _window->setColor(kGround);
        _window->resize(200, 200);
        _window->show();
        // Grabbing needs a window that is really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
    }
    // The cache is shared by all items. This runs after each data row, so no row is answered with
    // a picture loaded by an earlier one.
    void cleanup() { RoundPicture::clearCache(); }

    void decodes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("kept"); // empty: refused
        QTest::newRow("small, kept whole") << pngOf(QSize(40, 30), kPicture) << QSize(40, 30);
        // With a kept side of k, 4k x 2k is halved to 2k x k: the shorter side sets the scale and
        // the proportions stay.
        QTest::newRow("large, shorter side brought to the kept side")
            << pngOf(QSize(4 * RoundPicture::kKeptSide, 2 * RoundPicture::kKeptSide), kPicture)
            << QSize(2 * RoundPicture::kKeptSide, RoundPicture::kKeptSide);
        // One pixel past the limit in height, with a width of just 4 to keep the test picture
        // small.
        QTest::newRow("taller than the limit") << pngOf(QSize(4, RoundPicture::kMaxPixels + 1), kPicture) << QSize();
        QTest::newRow("not a picture") << QByteArray("<html>no</html>") << QSize();
        QTest::newRow("nothing") << QByteArray() << QSize();
    }
    void decodes() {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, kept);
        const QImage picture = RoundPicture::decode(bytes, {});
        // A default QSize counts as empty, so the rows without a size expect a null image.
        QCOMPARE(picture.isNull(), kept.isEmpty());
        if (!picture.isNull())
            QCOMPARE(picture.size(), kept);
        if (!picture.isNull())
            QVERIFY(near(picture.pixelColor(picture.width() / 2, picture.height() / 2), kPicture, 2));
    }

    void covers_data() {
        QTest::addColumn<QSizeF>("picture");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<QRectF>("expected");
        // The larger of 44/120 and 44/80 is the scale, 0.55, giving 66 x 44. The 22 too many in
        // width are split evenly, hence x = -11.
        QTest::newRow("wide") << QSizeF(120, 80) << QSizeF(44, 44) << QRectF(-11, 0, 66, 44);
        QTest::newRow("tall") << QSizeF(80, 120) << QSizeF(44, 44) << QRectF(0, -11, 44, 66);
        // A picture smaller than the box is enlarged to fill it.
        QTest::newRow("square, smaller") << QSizeF(20, 20) << QSizeF(44, 44) << QRectF(0, 0, 44, 44);
        // Without a picture or a box there is no scale to work out, and the result is an empty
        // rectangle.
        QTest::newRow("no picture") << QSizeF() << QSizeF(44, 44) << QRectF();
        QTest::newRow("no box") << QSizeF(20, 20) << QSizeF(0, 0) << QRectF();
    }
    void covers() {
        QFETCH(QSizeF, picture);
        QFETCH(QSizeF, box);
        QFETCH(QRectF, expected);
        QCOMPARE(RoundPicture::coverRect(picture, box), expected);
    }

    // In a window: the picture inside the circle, the window's ground in
    // the corners of the item's square; refused sources draw nothing.
    void draws_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("status");
        QTest::newRow("http") << _server.baseUrl().resolved(QUrl(QStringLiteral("/avatar.png"))).toString()
                              << int(RoundPicture::Ready);
        QTest::newRow("file") << QUrl::fromLocalFile(_dir.filePath(QStringLiteral("avatar.png"))).toString()
                              << int(RoundPicture::Ready);
        QTest::newRow("http, not found") << _server.baseUrl().resolved(QUrl(QStringLiteral("/none.png"))).toString()
                                         << int(RoundPicture::Error);
        QTest::newRow("http, past the download limit")
            << _server.baseUrl().resolved(QUrl(QStringLiteral("/huge.png"))).toString() << int(RoundPicture::Error);
        QTest::newRow("other scheme") << QStringLiteral("ftp://127.0.0.1/avatar.png") << int(RoundPicture::Error);
    }
    void draws() {
        QFETCH(QString, source);
        QFETCH(int, status);
        QQmlComponent component(&_engine);
        component.setData("import Tarvo.Widget\nRoundPicture { x: 50; y: 50; width: 88; height: 88 }", QUrl());
        // The pointer owns the item: setParentItem() below only places it in the window's scene
        // and does not take ownership.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *item = qobject_cast<RoundPicture *>(object.get());
        QVERIFY(item);
        item->setParentItem(_window->contentItem());
        item->setProperty("source", source);
        // Waits for Loading to end in whatever state, so a refused source fails its comparison or
        // passes at once instead of using up the ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(item->status() != RoundPicture::Loading, 10000);
        QCOMPARE(int(item->status()), status);
        _window->update();
        QTest::qWait(50);
        const QImage shown = _window->grabWindow();
        // The grabbed image is in device pixels and may be larger than the window's own size. The
        // helper below takes points within the item, adds its offset of 50 and scales them.
        const qreal scale = shown.width() / qreal(_window->width());
        const auto at = [&](qreal x, qreal y) { return shown.pixelColor(int((50 + x) * scale), int((50 + y) * scale)); };
        const QColor centre = at(44, 44);
        // This point is about 57 from the centre (40 across and 40 up), outside the radius of 44
        // but inside the item's square.
        const QColor corner = at(4, 4);
        QVERIFY2(near(corner, kGround), qPrintable(corner.name()));
        if (status == RoundPicture::Ready) {
            QVERIFY2(near(centre, kPicture), qPrintable(centre.name()));
            // Just inside the circle, left and below.
            QVERIFY2(near(at(6, 44), kPicture), qPrintable(at(6, 44).name()));
            // Both points are 38 from the centre, so they lie 6 inside the edge and clear of its
            // smoothing.
            QVERIFY2(near(at(44, 82), kPicture), qPrintable(at(44, 82).name()));
        } else {
            // After an error the item leaves the ground showing even at its centre.
            QVERIFY2(near(centre, kGround), qPrintable(centre.name()));
        }
    }

    // Uses the same served picture and the same way of grabbing as draws(), with the item at 20,
    // 20 and 160 on a side. There is no circle here: the top corners must be filled too.
    void fades() {
        QQmlComponent component(&_engine);
        component.setData("import Tarvo.Widget\nFadedPicture { x: 20; y: 20; width: 160; height: 160 }", QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *item = qobject_cast<FadedPicture *>(object.get());
        QVERIFY(item);
        item->setParentItem(_window->contentItem());
        item->setSource(_server.baseUrl().resolved(QUrl(QStringLiteral("/avatar.png"))));
        QTRY_COMPARE_WITH_TIMEOUT(item->status(), RoundPicture::Ready, 10000);
        _window->update();
        QTest::qWait(50);
        const QImage shown = _window->grabWindow();
        const qreal scale = shown.width() / qreal(_window->width());
        const auto at = [&](qreal x, qreal y) { return shown.pixelColor(int((20 + x) * scale), int((20 + y) * scale)); };
        // Whole in the corners of its upper half, the ground at its foot, a
        // mix of both between.
        for (const QPointF &whole : {QPointF(1, 1), QPointF(158, 1), QPointF(80, 70)})
            QVERIFY2(near(at(whole.x(), whole.y()), kPicture), qPrintable(at(whole.x(), whole.y()).name()));
        // The last row of the item, where the fade has to be as good as complete.
        QVERIFY2(near(at(80, 159), kGround), qPrintable(at(80, 159).name()));
        // Three quarters of the way down, at 120 of 160.
        const QColor between = at(80, 120);
        QVERIFY2(!near(between, kPicture) && !near(between, kGround), qPrintable(between.name()));
        // Green has the widest gap, 30 in the picture and 240 in the ground, so it shows best that
        // the pixel is a mix and not some third colour.
        QVERIFY2(between.green() > kPicture.green() && between.green() < kGround.green(), qPrintable(between.name()));
    }
};

QTEST_MAIN(TestRoundPicture)
#include "tst_round_picture.moc"
