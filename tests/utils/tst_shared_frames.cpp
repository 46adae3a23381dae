#include <QImage>
#include <QTest>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "utils/shared_frames.h"

// Pictures in shared memory: what the helper writes into a slot is what the
// app's picture over that slot shows, without a copy; the app maps only the
// sealed memory file it was named, and a slot goes back only when the last
// copy of its picture is gone.
class TestSharedFrames : public QObject {
    Q_OBJECT

    static quint64 inodeOf(int fd) {
        struct stat info {};
        return ::fstat(fd, &info) == 0 ? quint64(info.st_ino) : 0;
    }

private Q_SLOTS:
    void slotIsShownWhereItLies() {
        const QSize size(37, 23);
        const qsizetype stride = size.width() * 4;
        auto buffer = SharedFrames::Buffer::create(stride * size.height());
        QVERIFY(buffer);
        QString error;
        auto mapping = SharedFrames::Mapping::open(::getpid(), buffer->fd(), buffer->inode(), buffer->totalBytes(), &error);
        QVERIFY2(mapping, qPrintable(error));

        int released = 0;
        QImage shown;
        {
            // Slot 1 holds a picture; the app's picture lies over it.
            auto *pixels = reinterpret_cast<QRgb *>(buffer->slot(1));
            for (int i = 0; i < size.width() * size.height(); ++i)
                pixels[i] = qRgba(200, 10, 30, 255);
            const QImage picture = mapping->picture(buffer->slotBytes(), size.width(), size.height(), stride,
                                                    [&released] { ++released; });
            QVERIFY(!picture.isNull());
            QCOMPARE(picture.constBits(), mapping->data() + buffer->slotBytes());
            QCOMPARE(picture.pixel(36, 22), qRgba(200, 10, 30, 255));
            // The helper writes the other slots: the picture stays as it was.
            std::memset(buffer->slot(0), 0x7f, size_t(buffer->slotBytes()));
            std::memset(buffer->slot(2), 0x7f, size_t(buffer->slotBytes()));
            QCOMPARE(picture.pixel(0, 0), qRgba(200, 10, 30, 255));
            shown = picture; // a copy (as a texture keeps one) holds the slot
        }
        QCOMPARE(released, 0);
        shown = QImage();
        QCOMPARE(released, 1);
        // The mapping stays while pictures over it do.
        const QImage last = mapping->picture(0, size.width(), size.height(), stride, [&released] { ++released; });
        mapping.reset();
        QCOMPARE(last.pixel(0, 0), qRgba(0x7f, 0x7f, 0x7f, 0x7f));
    }

    // A picture that does not lie inside the buffer is refused, and its slot
    // released at once.
    void pictureOutsideTheBufferIsRefused_data() {
        QTest::addColumn<qsizetype>("offset");
        QTest::addColumn<int>("height");
        QTest::addColumn<qsizetype>("stride");
        QTest::newRow("past the end") << qsizetype(3 * 400) << 10 << qsizetype(40);
        QTest::newRow("too many rows") << qsizetype(2 * 400) << 11 << qsizetype(40);
        QTest::newRow("rows narrower than the width") << qsizetype(0) << 10 << qsizetype(36);
        QTest::newRow("before the start") << qsizetype(-40) << 10 << qsizetype(40);
    }
    void pictureOutsideTheBufferIsRefused() {
        QFETCH(qsizetype, offset);
        QFETCH(int, height);
        QFETCH(qsizetype, stride);
        auto buffer = SharedFrames::Buffer::create(400); // 10 x 10 pixels a slot
        QVERIFY(buffer);
        auto mapping = SharedFrames::Mapping::open(::getpid(), buffer->fd(), buffer->inode(), buffer->totalBytes(), nullptr);
        QVERIFY(mapping);
        int released = 0;
        QVERIFY(mapping->picture(offset, 10, height, stride, [&released] { ++released; }).isNull());
        QCOMPARE(released, 1);
    }

    // The app maps only a sealed memory file, the one named, as large as
    // named: a file that could shrink under the mapping would end the app
    // when it reads past the new end.
    void onlyTheSealedBufferNamedIsMapped_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("unsealed memory file") << QStringLiteral("unsealed");
        QTest::newRow("another inode") << QStringLiteral("inode");
        QTest::newRow("smaller than named") << QStringLiteral("small");
        QTest::newRow("no such descriptor") << QStringLiteral("closed");
    }
    void onlyTheSealedBufferNamedIsMapped() {
        QFETCH(QString, kind);
        auto buffer = SharedFrames::Buffer::create(4096);
        QVERIFY(buffer);
        int fd = buffer->fd();
        quint64 inode = buffer->inode();
        qsizetype bytes = buffer->totalBytes();
        int unsealed = -1;
        if (kind == QLatin1String("unsealed")) {
            unsealed = ::memfd_create("plain", MFD_CLOEXEC);
            QVERIFY(unsealed >= 0);
            QCOMPARE(::ftruncate(unsealed, off_t(bytes)), 0);
            fd = unsealed;
            inode = inodeOf(unsealed);
        } else if (kind == QLatin1String("inode")) {
            ++inode;
        } else if (kind == QLatin1String("small")) {
            bytes += 1;
        } else {
            fd = 9999;
        }
        QString error;
        QVERIFY(!SharedFrames::Mapping::open(::getpid(), fd, inode, bytes, &error));
        QVERIFY(!error.isEmpty());
        if (unsealed >= 0)
            ::close(unsealed);
        // The buffer named, as it is, maps.
        QVERIFY(SharedFrames::Mapping::open(::getpid(), buffer->fd(), buffer->inode(), buffer->totalBytes(), &error));
    }

    // The helper's buffer can neither shrink nor grow.
    void bufferIsSealed() {
        auto buffer = SharedFrames::Buffer::create(4096);
        QVERIFY(buffer);
        QVERIFY(::ftruncate(buffer->fd(), 0) != 0);
        QVERIFY(::ftruncate(buffer->fd(), off_t(buffer->totalBytes() * 2)) != 0);
        struct stat info {};
        QCOMPARE(::fstat(buffer->fd(), &info), 0);
        QCOMPARE(qsizetype(info.st_size), buffer->totalBytes());
    }
};

QTEST_MAIN(TestSharedFrames)
#include "tst_shared_frames.moc"
