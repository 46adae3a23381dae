#include <QCborMap>
#include <QImage>
#include <QTest>

#include "utils/web_helper_protocol.h"

// A view's picture on the wire: the frame encoder against the reader, and
// against the general encoder of the same map.
class TestWebHelperProtocol : public QObject {
    Q_OBJECT

    static QImage picture(QSize size, QRgb seed) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, qPremultiply(qRgba(int(seed) + x, y * 3, x ^ y, 128 + (x + y) % 128)));
        return image;
    }

    static QCborMap mapOf(qint64 view, const QImage &image) {
        return QCborMap{{QStringLiteral("op"), QStringLiteral("view.frame")},
                        {QStringLiteral("view"), view},
                        {QStringLiteral("width"), image.width()},
                        {QStringLiteral("height"), image.height()},
                        {QStringLiteral("stride"), qint64(image.bytesPerLine())},
                        {QStringLiteral("pixels"), QByteArray(reinterpret_cast<const char *>(image.constBits()),
                                                              image.sizeInBytes())}};
    }

private Q_SLOTS:
    void frameReadsBackAsItsMap_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qint64>("view");
        QTest::newRow("one pixel") << QSize(1, 1) << qint64(1);
        QTest::newRow("odd size") << QSize(37, 23) << qint64(2);
        QTest::newRow("window sized") << QSize(820, 600) << qint64(70000);
    }
    void frameReadsBackAsItsMap() {
        QFETCH(QSize, size);
        QFETCH(qint64, view);
        const QImage image = picture(size, 40);
        QByteArray wire;
        QVERIFY(WebHelperProtocol::encodeFrame(wire, view, image));
        // The general encoder gives the same bytes.
        QCOMPARE(wire, WebHelperProtocol::encode(mapOf(view, image)));
        // Behind another message, read back whole, the buffer left empty.
        QByteArray stream = WebHelperProtocol::encode(QCborMap{{QStringLiteral("op"), QStringLiteral("hello")}}) + wire;
        QList<QCborMap> messages;
        QVERIFY(WebHelperProtocol::takeMessages(stream, messages));
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.at(1), mapOf(view, image));
        QVERIFY(stream.isEmpty());
    }

    // One buffer for the pictures of a view: filled again in place, the
    // older picture's bytes gone; a copy handed on keeps its own.
    void bufferIsReused() {
        QByteArray wire;
        QVERIFY(WebHelperProtocol::encodeFrame(wire, 3, picture(QSize(64, 48), 1)));
        const QByteArray sent = wire;  // what the writer holds meanwhile
        const QByteArray first = WebHelperProtocol::encode(mapOf(3, picture(QSize(64, 48), 1)));
        QCOMPARE(sent, first);
        QVERIFY(WebHelperProtocol::encodeFrame(wire, 3, picture(QSize(64, 48), 90)));
        QCOMPARE(sent, first);
        QCOMPARE(wire, WebHelperProtocol::encode(mapOf(3, picture(QSize(64, 48), 90))));
        // Once nothing else holds it, the buffer is written in place.
        const char *const before = wire.constData();
        QVERIFY(WebHelperProtocol::encodeFrame(wire, 3, picture(QSize(64, 48), 7)));
        QCOMPARE(wire.constData(), before);
        QCOMPARE(wire, WebHelperProtocol::encode(mapOf(3, picture(QSize(64, 48), 7))));
        // A smaller picture fits in it too.
        QVERIFY(WebHelperProtocol::encodeFrame(wire, 3, picture(QSize(8, 8), 7)));
        QCOMPARE(wire.constData(), before);
        QCOMPARE(wire, WebHelperProtocol::encode(mapOf(3, picture(QSize(8, 8), 7))));
    }

    void nullPictureGivesNothing() {
        QByteArray wire("left over");
        QVERIFY(!WebHelperProtocol::encodeFrame(wire, 1, QImage()));
        QVERIFY(wire.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestWebHelperProtocol)
#include "tst_web_helper_protocol.moc"
