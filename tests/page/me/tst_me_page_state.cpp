// The me page's state against the fake API on the fake clock: what a
// refresh loads (counts, update file, wallpaper and its palette), the
// backup reminder, the colour presets and the avatar menu.
#include <QBuffer>
#include <QImage>
#include <QTest>

#include "app_globals.h"
#include "fake_clock.h"
#include "page/home/pages/me_page_state.h"
#include "page/me/backpack_manager.h"
#include "page/schedule/store/box_database_helper.h"
#include "sign_in_fixture.h"
#include "wait_for.h"

namespace {
// The fake clock starts here, in milliseconds. It is a fixed number so that day counts come out
// exact, and it is far from 0 because a stored "0" is the mark of a first sign-in.
constexpr qint64 kNow = 1'741'919'400'000;
// 24 * 60 * 60 * 1000 ms. It has to be 64-bit: 30 * kDay is 2,592,000,000, more than a 32-bit int
// holds.
constexpr qint64 kDay = 86'400'000;

// Draws a 40x40 image in one colour and, given a spot, paints its top left 30x30 with it. The spot
// then covers 900 of 1600 pixels, so it outweighs the fill. PNG is lossless, so the page sees the
// exact colours.
QByteArray png(const QColor &fill, const QColor &spot = QColor()) {
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(fill);
    if (spot.isValid())
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                image.setPixelColor(x, y, spot);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QImage writes only to an open device, and a buffer has no file suffix to tell the format,
    // hence "PNG" in the save call.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
} // namespace

// The fixture is shared by all tests, while init() resets it and builds a new clock before each
// test and each data row. A test prepares the server and the settings first, then signs in and
// creates its own page, so nothing carries over in the page object.
class TestMePageState : public QObject {
    Q_OBJECT

    SignInFixture f;
    std::unique_ptr<FakeClock> clock;

    // Waits for the whole sign-in, then empties the request log and the toasts, so that later
    // counts hold only what the page itself caused.
    void signIn(const QString &token = QStringLiteral("token-user-1")) {
        Tests::waitFor(f.manager()->loginAndWait(token));
        QVERIFY(f.manager()->user());
        f.server.clearLog();
        f.ui.toasts.clear();
    }
    // Replaces the whole backpack of account 1: entry 18 is read back as exp(), entry 17 as
    // bulbCount(). Values show on a page only after its next loadCounts().
    void setBackpack(int exp, int bulbs) {
        f.api.account(1)->backpack = {FakeApi::BackpackEntry{18, exp}, FakeApi::BackpackEntry{17, bulbs}};
    }
    QString configPath(const QString &file) const { return QStringLiteral("/config/") + file; }

private Q_SLOTS:
    void initTestCase() {
        f.start();
        Tests::waitFor(BoxDatabaseHelper::instance()->init());
    }
    void init() {
        f.reset();
        clock = std::make_unique<FakeClock>(kNow);
        Tests::setAppPage(QStringLiteral("me"));
        Tests::setAppInternetConnected(true);
        // "0" is the first sign-in state; backup tests overwrite it before they refresh.
        f.settings()->setValue(QStringLiteral("backupToCloudReminderLastTime"), QStringLiteral("0"));
        f.settings()->setValue(QStringLiteral("fixedThemeColor"), QString());
        f.api.setConfigFile(QStringLiteral("check_new_version.json"), R"({"version": 1, "versionName": "0.1"})");
    }
    void cleanup() { clock.reset(); }

    // Signed out: the default wallpaper, "未登录", level 0, the caption, no
    // reminder, and only "登录或注册" in the avatar menu.
    void signedOut() {
        MePageState page;
        page.refresh(true, true);
        QVERIFY(page.accountWallpaper().toLocalFile().endsWith(QStringLiteral("image/default_account_wallpaper.webp")));
        QVERIFY(page.wallpaperIsLight().isNull());
        QCOMPARE(page.nameText(), i18n(QStringLiteral("未登录")));
        QCOMPARE(page.level(), 0);
        QCOMPARE(page.levelCaption(), i18n(QStringLiteral("登录以开始收集经验")));
        QVERIFY(!page.showBackupReminder());
        const auto menu = page.avatarMenuEntries();
        QCOMPARE(menu.size(), 1);
        QCOMPARE(menu[0].title, i18n(QStringLiteral("登录或注册")));
        // No refresh follows: the name has to change from the connection state alone.
        Tests::setAppInternetConnected(false);
        QCOMPARE(page.nameText(), i18n(QStringLiteral("未连接网络")));
        // Gives a late request time to arrive; without it the zero below could pass too early.
        f.settle();
        QCOMPARE(f.count(QStringLiteral("/backpack/get_backpack_item")), 0);
    }

    // Another page current: the body goes, nothing is fetched; the forced
    // refresh 2 s after creation runs whatever page is current.
    void onlyWhileCurrent() {
        // Set before the page exists, so that it is never current while it is being created.
        Tests::setAppPage(QStringLiteral("scene"));
        MePageState page;
        page.refresh();
        QVERIFY(!page.isCurrentPage());
        f.settle();
        QCOMPARE(f.server.requestsTo(configPath("check_new_version.json")).size(), 0);
        // Only the fake clock moves, which fires the delayed refresh at once. The request still
        // goes through the event loop, hence the QTRY below.
        clock->advance(MePageState::kFirstRefreshDelayMs);
        QVERIFY(page.isCurrentPage());
        QTRY_COMPARE(f.server.requestsTo(configPath("check_new_version.json")).size(), 1);
    }

    // Signed in: both counts; an empty backpack list is 0; a refusal
    // toasts and keeps the count.
    void counts() {
        setBackpack(1500, 42);
        signIn();
        MePageState page;
        Tests::waitFor(page.loadCounts());
        QCOMPARE(page.exp(), 1500);
        QCOMPARE(page.bulbCount(), 42);
        QCOMPARE(page.level(), BackpackManager::calculateLevel(1500));
        // Total experience is split into the part gained within the level and the size of the step
        // to the next one, shown as "part / step".
        QCOMPARE(page.levelCaption(), QString::number(BackpackManager::calculateCurrentExp(1500)) + QStringLiteral(" / ") +
                                          QString::number(BackpackManager::calculateLevelExp(page.level() + 1)));
        const auto menu = page.avatarMenuEntries();
        QCOMPARE(menu.size(), 4);
        QCOMPARE(menu[3].subtitle, QStringLiteral("42"));
        QVERIFY(menu[2].subtitle.startsWith(QString::number(page.level()) + i18n(QStringLiteral("级")) + QLatin1Char(' ')));

        // Both counts come from this one path, so the refusal is given twice, one for each toast.
        // The earlier 1500 and 42 must survive.
        f.api.overrideReply(QStringLiteral("/backpack/get_backpack_item"), {{"code", 500}, {"message", "busy"}}, 2);
        Tests::waitFor(page.loadCounts());
        QCOMPARE(page.exp(), 1500);
        QCOMPARE(page.bulbCount(), 42);
        QVERIFY(f.toastTexts().contains(i18n(QStringLiteral("经验获取失败"))));
        QVERIFY(f.toastTexts().contains(i18n(QStringLiteral("灯泡获取失败"))));
        // Unlike the refusal, this is a successful answer with nothing in it, so the old counts
        // are replaced by 0.
        f.api.overrideReply(QStringLiteral("/backpack/get_backpack_item"),
                            {{"code", 200}, {"backpack", nlohmann::ordered_json::array()}}, 2);
        Tests::waitFor(page.loadCounts());
        QCOMPARE(page.exp(), 0);
        QCOMPARE(page.bulbCount(), 0);

        // The top level: the bar is full and the caption has no next level.
        long long all = 0;
        // The sum of all steps is exactly what the top level takes. The 10 added on top is what
        // remains, and the caption shows it alone.
        for (int step : BackpackManager::levelExpList())
            all += step;
        f.api.account(1)->backpack = {FakeApi::BackpackEntry{18, int(all + 10)}};
        Tests::waitFor(page.loadCounts());
        QCOMPARE(page.level(), 60);
        QCOMPARE(page.levelProgress(), 1.0);
        QCOMPARE(page.levelCaption(), QStringLiteral("10"));
    }

    // The reminder after 30 whole days; none right after a first sign-in.
    void backupReminder_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("shown");
        QTest::newRow("first sign-in") << "0" << false;
        // One millisecond short of 30 days, so only 29 whole days have passed. The next row sits
        // exactly on the limit.
        QTest::newRow("29 days") << QString::number(kNow - 30 * kDay + 1) << false;
        QTest::newRow("30 days") << QString::number(kNow - 30 * kDay) << true;
        // A failed Qt number conversion also yields 0, yet this text must not pass for the "0" of
        // a first sign-in.
        QTest::newRow("not a number") << "soon" << true;
    }
    void backupReminder() {
        QFETCH(QString, stored);
        QFETCH(bool, shown);
        signIn();
        f.settings()->setValue(QStringLiteral("backupToCloudReminderLastTime"), stored);
        MePageState page;
        page.refresh(true, true);
        QCOMPARE(page.showBackupReminder(), shown);
        // The refresh itself stores the current time here, so the 30 days start to run from the
        // first look at the page.
        if (stored == QLatin1String("0"))
            QCOMPARE(f.settings()->get("backupToCloudReminderLastTime"), QString::number(kNow));
        // Picks the row with a real time, 1739327400000; "soon" gives no day count to compare.
        if (shown && stored.startsWith('1'))
            QCOMPARE(page.reminderText(), i18n("已超过") + QStringLiteral(" 30 ") + i18n("天未完整备份数据至云端"));
        if (!shown)
            return;
        // Ignoring stores the current time, so a new period of 30 days begins.
        page.ignoreReminder();
        QVERIFY(!page.showBackupReminder());
        QCOMPARE(f.settings()->get("backupToCloudReminderLastTime"), QString::number(kNow));
    }

    // The reminder's "备份" sends the items without deleted ones and hides
    // the card whatever the reply.
    void reminderBackup() {
        signIn();
        f.settings()->setValue(QStringLiteral("backupToCloudReminderLastTime"), QString::number(kNow - 40 * kDay));
        // The push is refused, so a hidden card below can't come from a successful backup.
        f.api.overrideReply(QStringLiteral("/sync/push"), {{"code", 500}, {"message", "busy"}});
        MePageState page;
        page.refresh(true, true);
        QVERIFY(page.showBackupReminder());
        Tests::waitFor(page.backupFromReminder());
        QVERIFY(!page.showBackupReminder());
        QCOMPARE(f.count(QStringLiteral("/sync/push")), 1);
        QVERIFY(!f.toastTexts().contains(i18n(QStringLiteral("已备份到云端"))));
    }

    // A newer build shows the card; the same build hides it again; in
    // English the file comes from "en-US/". "前往" opens the release page.
    void updateCheck() {
        MePageState page;
        f.api.setConfigFile(QStringLiteral("check_new_version.json"),
                            R"({"version": 99999, "versionName": "9.9", "changeLog": "新功能"})");
        Tests::waitFor(page.checkUpdate());
        QVERIFY(page.hasNewVersion());
        QCOMPARE(page.updateText(), i18n(QStringLiteral("可更新到最新版本")) + QStringLiteral(" 9.9 99999"));
        page.tapUpdate();
        const auto *alert = f.open(QStringLiteral("alert"));
        QVERIFY(alert);
        QCOMPARE(alert->content, QStringLiteral("新功能"));
        f.ui.reportEvent(alert->id, QStringLiteral("action"), 1);
        QCOMPARE(f.platform.urls->opened.size(), 1);
        QVERIFY(!f.platform.urls->opened[0].path().endsWith(QStringLiteral(".exe")));
        QCOMPARE(f.platform.urls->opened[0], MePageState::releasePageUrl());

        // The limit case: a version equal to the running build is not newer, and the details of
        // the earlier offer must go too.
        f.api.setConfigFile(QStringLiteral("check_new_version.json"), QByteArray("{\"version\": ") + QByteArray::number(TARVO_BUILD_NUMBER) + "}");
        Tests::waitFor(page.checkUpdate());
        QVERIFY(!page.hasNewVersion());
        QVERIFY(page.newVersionInfo().isEmpty());

        f.settings()->setValue(QStringLiteral("locale"), QStringLiteral("en-US"));
        // The file without the prefix still holds the running build's number, so a new version can
        // only be found by reading this one.
        f.api.setConfigFile(QStringLiteral("en-US/check_new_version.json"), R"({"version": 99999})");
        Tests::waitFor(page.checkUpdate());
        QVERIFY(page.hasNewVersion());
        QCOMPARE(f.server.requestsTo(configPath("en-US/check_new_version.json")).size(), 1);
        // Not a number: nothing changes.
        f.api.setConfigFile(QStringLiteral("en-US/check_new_version.json"), R"({"version": "new"})");
        Tests::waitFor(page.checkUpdate());
        QVERIFY(page.hasNewVersion());
    }

    // A second tap on a fixed colour goes back to the colour by time.
    void presets() {
        MePageState page;
        QCOMPARE(page.presets().size(), 12);
        QCOMPARE(page.selectedPreset(), 0);
        page.selectPreset(3);
        // The colour is stored as hex digits without a leading "#".
        QCOMPARE(f.settings()->get("fixedThemeColor"), QStringLiteral("F44336"));
        QCOMPARE(page.selectedPreset(), 3);
        page.selectPreset(3);
        QCOMPARE(f.settings()->get("fixedThemeColor"), QString());
        QCOMPARE(page.selectedPreset(), 0);
        // The other way back: from a fixed colour straight to entry 0, without a second tap on the
        // same one.
        page.selectPreset(4);
        page.selectPreset(0);
        QCOMPARE(f.settings()->get("fixedThemeColor"), QString());
    }

    // The wallpaper's vibrant colour decides the text colours.
    void wallpaperPalette_data() {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<bool>("light");
        QTest::newRow("grey only: white counts, light") << png(QColor(128, 128, 128)) << true;
        QTest::newRow("deep blue") << png(QColor(20, 20, 20), QColor(30, 60, 200)) << false;
        QTest::newRow("light yellow") << png(Qt::white, QColor(250, 240, 120)) << true;
    }
    void wallpaperPalette() {
        QFETCH(QByteArray, image);
        QFETCH(bool, light);
        f.api.setConfigFile(QStringLiteral("wallpaper.png"), image);
        // Set before signIn(), so that the account already has its wallpaper when the page is
        // created.
        f.api.account(1)->customWallpaper = f.api.configBase().toString() + QStringLiteral("wallpaper.png");
        signIn();
        MePageState page;
        QVERIFY(page.reloadWallpaperPending());
        page.refresh(true, true);
        QVERIFY(!page.reloadWallpaperPending());
        QCOMPARE(page.accountWallpaper().toString(), f.api.account(1)->customWallpaper);
        // The address is there right after the refresh, but the brightness follows later, once the
        // image has been fetched. A null QVariant turns into false, so without this wait the "deep
        // blue" row would pass with no result at all.
        QTRY_VERIFY(!page.wallpaperIsLight().isNull());
        QCOMPARE(page.wallpaperIsLight().toBool(), light);
    }
};

QTEST_MAIN(TestMePageState)
#include "tst_me_page_state.moc"
