/*
 * Checks what the focus plays and when: the audio handler's choice of source, the track and
 * notification sounds around period changes, the tinted cover image, and the real Qt player. The
 * handler tests run on a fake player, so they inspect sources, stops and flags rather than sound.
 * Delays such as the return of the track after a period sound pass on the fake clock. The handler
 * is a singleton, and each environment gives it a fresh player.
 */
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "app_host.h"
#include "focus_test_env.h"
#include "media_runtime.h"
#include "page/scene/focus/qt_audio_player.h"

namespace {
// Equals the default work length of focusMode, so advancing by it from the start lands on the tick
// that ends the first work period.
constexpr qint64 kWork = 1500000;

QString assetPath(const QString &relative) { return QDir(AppHost::dataDir()).absoluteFilePath(relative); }

// Looks for the library's name among the files mapped into this process. The result is also false
// when the maps file cannot be opened.
bool isMapped(const char *library) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}
} // namespace

// Qt Test runs the slots in declaration order within one process. The last test expects the media
// library to be unloaded still, so a test placed before it must not load a track into a real
// player.
class TestFocusAudio : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void playsAssetsAndTheFocusTrack() {
        FocusTestEnv env;
        MyAudioHandler *h = MyAudioHandler::instance();
        MediaItem track;
        track.title = QStringLiteral("专注");
        h->playMediaItem(track);
        // The item has a title but no id, and the handler then falls back to the air.mp3 asset.
        QCOMPARE(env.player->source(), QUrl::fromLocalFile(assetPath(QStringLiteral("assets/audio/white_noise/air.mp3"))));
        QVERIFY(env.player->isPlaying());
        QVERIFY(h->isPlaying());
        QCOMPARE(h->processingState(), QStringLiteral("ready"));
        QCOMPARE(h->audioMediaItem().title, QStringLiteral("专注"));
        QCOMPARE(h->queue().last(), track);
        QCOMPARE(env.fakes.mediaSession->mediaItem().title, QStringLiteral("专注"));
        QVERIFY(env.fakes.mediaSession->playbackState().playing);

        MediaItem chime;
        chime.id = QStringLiteral("assets/audio/notification/chime.wav");
        h->playMediaItem(chime);
        QCOMPARE(env.player->source(), QUrl::fromLocalFile(assetPath(chime.id)));

        h->stop();
        QVERIFY(!env.player->isPlaying());
        QCOMPARE(h->processingState(), QStringLiteral("idle"));
        QVERIFY(env.fakes.mediaSession->playbackState().controls.isEmpty());
    }

    void assetIdsStayInsideTheAssets_data() {
        QTest::addColumn<QString>("id");
        // The id lies three folders deep and climbs four, so it would end one level above the data
        // folder although it starts with a valid prefix.
        QTest::newRow("parent folders") << QStringLiteral("assets/audio/notification/../../../../etc/passwd");
        QTest::newRow("backslash") << QStringLiteral("assets/audio\\..\\x.wav");
        QTest::newRow("other scheme") << QStringLiteral("file:///etc/passwd");
    }
    void assetIdsStayInsideTheAssets() {
        QFETCH(QString, id);
        FocusTestEnv env;
        // A refused id gives an empty URL.
        QVERIFY(MyAudioHandler::instance()->sourceFor(id).isEmpty());
    }

    void volumeAction() {
        FocusTestEnv env;
        MyAudioHandler *h = MyAudioHandler::instance();
        QSignalSpy spy(h, &MyAudioHandler::audioVolumeChanged);
        // The action takes a percentage and the player a fraction: 50.0 becomes 0.5, while the
        // handler goes on reporting 50.0.
        h->customAction(QStringLiteral("setVolume"), {{QStringLiteral("volume"), 50.0}});
        QCOMPARE(env.player->volume(), 0.5);
        QCOMPARE(h->audioVolume(), 50.0);
        QCOMPARE(spy.count(), 1);
    }

    void focusTrackOnlyWhenAsked() {
        FocusTestEnv env;
        // Taken as a baseline, so that only the stop made by starting the focus is counted.
        const int stops = env.player->stops;
        startFocus(env, startArgs(focusMode(FocusKind::pomodoro)));
        QCOMPARE(env.player->stops, stops + 1);
        QVERIFY(env.player->sources.isEmpty());
        QVERIFY(env.player->isLooping());
    }

    void focusTrackWithTintedCover() {
        FocusTestEnv env;
        settings()->setValue("enhanceFocusStatusBackgroundMusic", "true");
        settings()->setValue("restNotificationSound", R"({"type":"built-in","data":"chime.wav"})");
        // With a single cycle the focus would otherwise finish after the work period, and the rest
        // sound would not play.
        settings()->setValue("skip_last_rest", "false");
        startFocus(env, startArgs(focusMode(FocusKind::pomodoro)));
        MyAudioHandler *h = MyAudioHandler::instance();
        // The focus track carries no id, which selects the same fallback asset as in the first
        // test.
        QCOMPARE(h->audioMediaItem().id, QString());
        QCOMPARE(h->audioMediaItem().title, QStringLiteral("阅读"));
        QCOMPARE(h->audioMediaItem().album, QStringLiteral("Tarvo · 专注中"));
        QCOMPARE(h->audioMediaItem().artist, QStringLiteral("Tarvo · 专注中"));
        QCOMPARE(h->audioMediaItem().duration, qint64(0));
        QVERIFY(env.player->isLooping());

        // The built-in rest sound replaces the track; 10 s later it is back
        // with the time left at that moment.
        env.clock.advance(kWork);
        QCOMPARE(h->audioMediaItem().title, QStringLiteral("Tarvo状态提示"));
        QVERIFY(!env.player->isLooping());
        // The rest began on the tick at 1,500,000 ms, so its latest completed tick is 9 s in when
        // the track restarts: 300000 - 9000 = 291000 ms left.
        env.clock.advance(10000);
        QCOMPARE(h->audioMediaItem().title, QStringLiteral("阅读"));
        // The time left as the last tick before the restart computed it.
        QCOMPARE(h->audioMediaItem().duration, qint64(300000 - 9000));
        QVERIFY(env.player->isLooping());
    }

    void builtInFinishSoundDoesNotBringTheTrackBack() {
        FocusTestEnv env;
        settings()->setValue("enhanceFocusStatusBackgroundMusic", "true");
        settings()->setValue("finishNotificationSound", R"({"type":"built-in","data":"done.wav"})");
        auto *c = startFocus(env, startArgs(focusMode(FocusKind::countUp)));
        env.clock.advance(5 * 60000);
        auto t = c->finish();
        QCOMPARE(MyAudioHandler::instance()->audioMediaItem().title, QStringLiteral("Tarvo状态提示"));
        // The player already plays the built-in sound, so the notification must not add its own.
        QVERIFY(env.fakes.notifications->shown.last().silent);
        // Twice the 10 s after which a rest sound gives way to the track, so a restart would have
        // shown by now.
        env.clock.advance(20000);
        QCOMPARE(MyAudioHandler::instance()->audioMediaItem().title, QStringLiteral("Tarvo状态提示"));
    }

    void systemPeriodSoundStopsWhiteNoiseForGood() {
        FocusTestEnv env;
        settings()->setValue("skip_last_rest", "false");
        startFocus(env, startArgs(focusMode(FocusKind::pomodoro)));
        MediaItem noise;
        noise.id = QStringLiteral("assets/audio/white_noise/rain.mp3");
        // Started after the focus, because starting one stops the player.
        MyAudioHandler::instance()->playMediaItem(noise);
        QVERIFY(env.player->isPlaying());
        env.clock.advance(kWork);
        QVERIFY(!env.player->isPlaying());
        // With the background track not asked for, nothing may start the player again during the
        // rest.
        env.clock.advance(60000);
        QVERIFY(!env.player->isPlaying());
    }

    // The result is false in just one row, the system sound without preview, where no sample
    // notification is shown either. An unknown type gives true and makes no sound.
    void notificationSoundSettings_data() {
        QTest::addColumn<QString>("sound");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("notifications");
        QTest::newRow("system") << QStringLiteral(R"({"type":"system"})") << false << false << 0;
        QTest::newRow("system preview") << QStringLiteral(R"({"type":"system"})") << true << true << 1;
        QTest::newRow("none preview") << QStringLiteral(R"({"type":"none"})") << true << true << 0;
        QTest::newRow("unknown") << QStringLiteral(R"({"type":"loud"})") << false << true << 0;
    }
    void notificationSoundSettings() {
        QFETCH(QString, sound);
        QFETCH(bool, preview);
        QFETCH(bool, result);
        QFETCH(int, notifications);
        FocusTestEnv env;
        settings()->setValue("focusNotificationSound", sound);
        MediaItem noise;
        noise.id = QStringLiteral("assets/audio/white_noise/rain.mp3");
        MyAudioHandler::instance()->playMediaItem(noise);
        // Counted once the noise has started. An unchanged count at the end shows that no sound
        // file was loaded, while the noise itself is stopped in each row.
        const int sources = env.player->sources.size();
        QCOMPARE(FocusFeedback::playNotificationSound(QStringLiteral("focusNotificationSound"), nullptr, preview), result);
        QVERIFY(!env.player->isPlaying());
        QCOMPARE(env.player->sources.size(), sources);
        QCOMPARE(env.fakes.notifications->shown.size(), notifications);
        if (notifications) {
            QCOMPARE(env.fakes.notifications->shown.first().title, QStringLiteral("系统通知音效示例"));
            QCOMPARE(env.fakes.notifications->shown.first().body, QString());
            // The sample must be audible, since the desktop's own sound is what is being
            // previewed.
            QVERIFY(!env.fakes.notifications->shown.first().silent);
        }
    }

    // Uses an opaque, a half-transparent and a fully transparent pixel: the tint replaces the
    // colour and must leave each alpha as it was.
    void tintKeepsTransparency() {
        QImage image(4, 2, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        image.setPixelColor(0, 0, QColor(10, 20, 30, 255));
        image.setPixelColor(1, 0, QColor(200, 200, 200, 128));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        QImage tinted;
        QVERIFY(tinted.loadFromData(FocusFeedback::getTintImageByteData(QColor(0x4C, 0xAF, 0x50), png), "PNG"));
        QCOMPARE(tinted.size(), image.size());
        QCOMPARE(tinted.pixelColor(0, 0), QColor(0x4C, 0xAF, 0x50, 255));
        QCOMPARE(tinted.pixelColor(1, 0).alpha(), 128);
        // 0xAF is 175, so 173 to 177 pass. The tolerance allows for rounding of colour values at
        // partial alpha.
        QVERIFY(qAbs(tinted.pixelColor(1, 0).green() - 0xAF) <= 2);
        QCOMPARE(tinted.pixelColor(3, 1).alpha(), 0);
        const QUrl uri = FocusFeedback::getImageUriFromByteData(png);
        QVERIFY(uri.isLocalFile());
        QVERIFY(uri.toLocalFile().endsWith(QStringLiteral("/file_01.png")));
        QFile file(uri.toLocalFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file must hold the bytes unchanged, not a re-encoded image.
        QCOMPARE(file.readAll(), png);
    }

    // The real player on a machine without a sound card: it must load and
    // play the shipped track without failing the caller. Qt Multimedia (the
    // media library) is loaded with the first track, not with the player.
    void realPlayerWithoutAudioDevice() {
        QtAudioPlayer player;
        player.setLooping(true);
        player.setVolume(0.3);
        QVERIFY(!MediaRuntime::isLoaded());
        QVERIFY(!isMapped("libQt6Multimedia"));
        // Volume has to be readable before the media library is loaded, so the player must
        // remember it itself.
        QVERIFY(qAbs(player.volume() - 0.3) < 0.01);
        player.setSource(QUrl::fromLocalFile(assetPath(QStringLiteral("assets/audio/white_noise/air.mp3"))));
        player.play();
        // Gives queued events one chance to run. Nothing here expects that audio really starts.
        QCoreApplication::processEvents();
        player.stop();
        QVERIFY(MediaRuntime::isLoaded());
        QVERIFY(isMapped("libQt6Multimedia"));
        QVERIFY(player.source().isLocalFile());
        QVERIFY(!player.isPlaying());
        // Looping and volume were set before the library was loaded and must survive the loading.
        QVERIFY(player.isLooping());
        QVERIFY(qAbs(player.volume() - 0.3) < 0.01);
        QCOMPARE(qgetenv("QT_MEDIA_BACKEND"), QByteArray("gstreamer"));
    }
};

// Supplies main() with an application object. The .moc include below is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestFocusAudio)
#include "tst_focus_audio.moc"
