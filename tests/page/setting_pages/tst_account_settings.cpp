// The account settings over the fake API: the rows a profile gives, the
// rename, the account deletion (its request carries the account's token,
// and the header is gone after the sign-out) and the picture crop.
#include <QPainter>
#include <QTest>

#include "app_globals.h"
#include "fake_api.h"
#include "fake_server.h"
#include "localization/better_localization.h"
#include "object/user.h"
#include "page/me/account_manager.h"
#include "page/setting/api_provider/http_api.h"
#include "page/setting/pages/account_settings.h"
#include "recording_ui_bridge.h"
#include "utils/database_helper.h"
#include "utils/secret_store.h"
#include "utils/settings.h"
#include "wait_for.h"
#include "widget/setting_item.h"

namespace {
Settings *settings() { return Tests::appSettings(); }
AccountManager *accounts() { return Tests::appAccounts(); }

QStringList titles(const QList<SettingItemGroup *> &groups) {
    QStringList list;
    for (SettingItemGroup *g : groups)
        for (SettingItem *item : g->items())
            list << item->title();
    return list;
}
SettingItem *find(const QList<SettingItemGroup *> &groups, const QString &source) {
    for (SettingItemGroup *g : groups)
        for (SettingItem *item : g->items())
            if (item->title() == i18n(source))
                return item;
    return nullptr;
}
} // namespace

class TestAccountSettings : public QObject {
    Q_OBJECT

    FakeServer server;
    FakeApi api{&server};
    RecordingUiBridge ui;

    const RecordingUiBridge::Request *lastAlert() const {
        for (qsizetype i = ui.requests.size() - 1; i >= 0; --i)
            if (ui.requests[i].kind == QLatin1String("alert"))
                return &ui.requests[i];
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase() {
        SecretStore::setBackend(SecretStore::Backend::File);
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        Tests::waitFor(settings()->init());
        QVERIFY(server.start());
        api.pointAppHere();
        QVERIFY(Tests::waitFor(BetterLocalizationExtension::load()));
    }
    void init() {
        ui.toasts.clear();
        ui.requests.clear();
        server.clearLog();
        settings()->setValue(QStringLiteral("locale"), QStringLiteral("zh-CN"));
    }

    // The phone row shows in Chinese (unbound: "未绑定") or with a phone;
    // the Google row in other languages or when bound; QQ never reacts.
    void bindingRows_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("google");
        QTest::addColumn<bool>("phoneRow");
        QTest::addColumn<bool>("googleRow");
        QTest::newRow("zh, no phone") << "zh-CN" << "-1" << false << true << false;
        QTest::newRow("en, no phone") << "en-US" << "-1" << false << false << true;
        QTest::newRow("en, phone") << "en-US" << "13800000000" << false << true << true;
        QTest::newRow("zh, google bound") << "zh-CN" << "-1" << true << true << true;
    }
    void bindingRows() {
        QFETCH(QString, locale);
        QFETCH(QString, phone);
        QFETCH(bool, google);
        QFETCH(bool, phoneRow);
        QFETCH(bool, googleRow);
        settings()->setValue(QStringLiteral("locale"), locale);
        UserBasicInfo info;
        info.id = 7;
        info.username = QStringLiteral("u");
        info.phone = phone;
        info.google = google;
        info.qq = true;
        accounts()->setUser(new User(QStringLiteral("t"), info));
        QObject owner;
        const auto groups = AccountSettings::build(&owner, nullptr);
        SettingItem *more = find(groups, QStringLiteral("更多账号信息"));
        QVERIFY(more);
        const auto sub = more->groups();
        QCOMPARE(bool(find(sub, QStringLiteral("手机号"))), phoneRow);
        QCOMPARE(bool(find(sub, QStringLiteral("Google账号绑定"))), googleRow);
        if (phoneRow)
            QCOMPARE(find(sub, QStringLiteral("手机号"))->subtitle(), phone == QLatin1String("-1") ? i18n(QStringLiteral("未绑定")) : phone);
        SettingItem *qq = find(sub, QStringLiteral("QQ绑定"));
        QVERIFY(!qq->isEnabled());
        QCOMPARE(qq->subtitle(), i18n(QStringLiteral("已绑定")));
        QVERIFY(titles(groups).contains(QStringLiteral("UID")));
        accounts()->setUser(nullptr);
    }

    // A rename sends the text as typed and shows the new name at once.
    void rename() {
        Tests::waitFor(accounts()->loginAndWait(QStringLiteral("token-user-1")));
        QVERIFY(accounts()->isSignedIn());
        Tests::waitFor(AccountSettings::rename(QStringLiteral(" 新名字 ")));
        const auto requests = server.requestsTo(QStringLiteral("/account/profile/name/change"));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().query.queryItemValue(QStringLiteral("username"), QUrl::FullyDecoded), QStringLiteral(" 新名字 "));
        QCOMPARE(accounts()->user()->basicInfo().username, QStringLiteral(" 新名字 "));
        QCOMPARE(ui.toasts.last().first, i18n(QStringLiteral("修改成功")));
        accounts()->logout();
    }

    // Deleting asks twice; the request carries the account's token, the
    // user is signed out and no bearer header is left for later requests.
    void deleteAccount() {
        Tests::waitFor(accounts()->loginAndWait(QStringLiteral("token-user-1")));
        AccountSettings::deleteAccount();
        QCOMPARE(lastAlert()->title, i18n(QStringLiteral("确定要注销你的账号吗？")));
        ui.reportEvent(lastAlert()->id, QStringLiteral("action"), 1);
        QCOMPARE(lastAlert()->title, i18n(QStringLiteral("真的确定要注销你的账号吗？")));
        ui.reportEvent(lastAlert()->id, QStringLiteral("action"), 1);
        QVERIFY(!accounts()->isSignedIn());
        QTRY_COMPARE(server.requestsTo(QStringLiteral("/account/confirm_delete")).size(), 1);
        QCOMPARE(server.requestsTo(QStringLiteral("/account/confirm_delete")).first().header("Authorization"),
                 QByteArray("Bearer token-user-1"));
        QVERIFY(HttpApi::authorizationHeader().isEmpty());
    }

    // Zoom in, turn left, turn right: scaled by 1.33 at the starting angle;
    // the crop is the whole frame at the preset's ratio.
    void crop() {
        QImage picture(400, 200, QImage::Format_RGB32);
        QPainter p(&picture);
        p.fillRect(0, 0, 200, 200, Qt::red);
        p.fillRect(200, 0, 200, 200, Qt::blue);
        p.end();
        ImageCropState avatar(QStringLiteral("x.png"), picture, AccountSettings::Preset::Avatar);
        avatar.zoomIn();
        avatar.rotateLeft();
        avatar.rotateRight();
        QCOMPARE(avatar.scale(), 1.33);
        QCOMPARE(avatar.rotation(), 0.0);
        avatar.reset();
        const QImage square = avatar.crop(100);
        QCOMPARE(square.size(), QSize(100, 100));
        // The picture covers the frame: its middle 200x200 shows, red left, blue right.
        QCOMPARE(QColor(square.pixel(10, 50)), QColor(Qt::red));
        QCOMPARE(QColor(square.pixel(90, 50)), QColor(Qt::blue));
        avatar.rotateRight();
        avatar.rotateRight();
        avatar.rotateRight();
        avatar.rotateRight(); // 180°: the sides swap
        const QImage turned = avatar.crop(100);
        QCOMPARE(QColor(turned.pixel(10, 50)), QColor(Qt::blue));
        ImageCropState card(QStringLiteral("x.png"), picture, AccountSettings::Preset::CardBackground);
        QCOMPARE(card.crop(540).size(), QSize(540, 320));
        ImageCropState broken(QStringLiteral("x.png"), QImage(), AccountSettings::Preset::Avatar);
        QVERIFY(broken.crop(100).isNull());
    }
};

QTEST_MAIN(TestAccountSettings)
#include "tst_account_settings.moc"
