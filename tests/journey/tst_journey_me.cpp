// The me page and the account as a person uses them: renaming the account
// from the settings closes the dialog at once, restoring an account that has
// no cloud backup says so and stores nothing, and the me page follows a
// change of language made in the settings without a restart.
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <functional>
#include <memory>

#include "app_globals.h"
#include "journey_app.h"
#include "journey_look.h"
#include "localization/better_localization.h"
#include "page/me/account_manager.h"
#include "page/me/backpack_manager.h"
#include "page/me/user_dialog.h"
#include "page/setting/pages/setting_tree.h"
#include "page/schedule/store/box_data_tool.h"
#include "object/user.h"
#include "utils/ui_bridge.h"
#include "wait_for.h"

namespace {

// The item once it stands still: pushed pages and sheets slide in, and a
// click during the slide lands beside it.
QQuickItem *still(QQuickItem *item) {
    if (!item)
        return nullptr;
    QPointer<QQuickItem> guard(item);
    QPointF last = item->mapToScene(QPointF(0, 0));
    for (int i = 0; i < 40 && guard; ++i) {
        JourneyApp::wait(50);
        if (!guard)
            break;
        const QPointF now = item->mapToScene(QPointF(0, 0));
        if (now == last)
            break;
        last = now;
    }
    return guard.data();
}

// The same for an item that its view may build again meanwhile (a sheet
// whose rows follow a status): found again when it went.
QQuickItem *still(const std::function<QQuickItem *()> &find) {
    QPointer<QQuickItem> item;
    QPointF last;
    for (int i = 0; i < 60; ++i) {
        if (!item) {
            item = find();
            if (!item)
                return nullptr;
        } else if (item->mapToScene(QPointF(0, 0)) == last) {
            return item.data();
        }
        last = item->mapToScene(QPointF(0, 0));
        JourneyApp::wait(50);
    }
    return item.data();
}

// The first text shown in `item` or under it.
QString textIn(QQuickItem *item) {
    if (!item || !item->isVisible())
        return QString();
    const QVariant text = item->property("text");
    if (text.isValid() && !text.toString().isEmpty())
        return text.toString();
    for (QQuickItem *child : item->childItems())
        if (const QString found = textIn(child); !found.isEmpty())
            return found;
    return QString();
}

} // namespace

class TestJourneyMe : public QObject {
    Q_OBJECT

    // One app for the whole program (its singletons live as long as the
    // process): signed in, with one local todo.
    std::unique_ptr<JourneyApp> _app;
    // The language the app started in (TARVO_JOURNEY_LOCALE).
    QString _startLanguage;

    // From the home page to the settings page's account sub-page.
    static bool openAccountSettings(JourneyApp &app) {
        QQuickItem *me = app.find(QStringLiteral("paneItem_me"));
        if (!me)
            return false;
        app.click(me);
        QQuickItem *settings = still(app.find(QStringLiteral("settingRow")));
        if (!settings)
            return false;
        app.click(settings);
        QQuickItem *account = still(app.findText(i18n(QStringLiteral("账号"))));
        if (!account)
            return false;
        app.click(account);
        return app.waitForText(i18n(QStringLiteral("用户名")));
    }

    // The me page in the language `tag`: its texts (the settings row's
    // among them) and the navigation's tooltips (shown on hover over the
    // closed pane) are that language's, none of another is left but the
    // account's name.
    static void showsLanguage(JourneyApp &app, const QString &tag, const QString &name) {
        QTRY_COMPARE(BetterLocalizationExtension::currentLocaleTag(), tag);
        QVERIFY(app.find(QStringLiteral("mePage")));
        QVERIFY2(app.waitForText(JourneyLook::textIn(tag, QStringLiteral("设置"))),
                 qPrintable(app.visibleTexts().join(QLatin1String(" | "))));
        QTRY_VERIFY2(JourneyLook::foreignTexts(app, {name}).isEmpty(),
                     qPrintable(JourneyLook::foreignTexts(app, {name}).join(" | ") + " / toasts: " +
                                app.toasts().join(" | ")));
        for (const QString &page : {QStringLiteral("scene"), QStringLiteral("statistic"), QStringLiteral("me")}) {
            QQuickItem *item = app.find(QStringLiteral("paneItem_") + page);
            QVERIFY(item);
            const QString tip = item->property("tip").toString();
            QVERIFY2(!tip.isEmpty() && !JourneyLook::isForeignText(tip), qPrintable(tip));
        }
        app.shot(QStringLiteral("journey_me_") + tag);
    }

    // From the me page through the settings' language dialog to `tag`, as a
    // person does, and back on the me page (the dialog goes back to the
    // home page).
    static void chooseLanguage(JourneyApp &app, const QString &tag) {
        // A toast of an earlier choice keeps the words of the language it was
        // made in for its few seconds (of the fake clock, which stands still
        // here): taken away first.
        JourneyLook::clearToasts(app);
        app.click(still(app.find(QStringLiteral("settingRow"))));
        QQuickItem *general = still(app.findText(i18n(QStringLiteral("通用与杂项"))));
        QVERIFY(general);
        app.click(general);
        QQuickItem *language = still(app.findText(i18n(QStringLiteral("语言"))));
        QVERIFY(language);
        app.click(language);
        QQuickItem *choice = still(app.find(QStringLiteral("language_") + tag));
        QVERIFY(choice);
        app.click(choice);
        app.click(still(app.find(QStringLiteral("right2"))));
        QTRY_COMPARE(app.setting(QStringLiteral("locale")), tag);
        if (!app.find(QStringLiteral("mePage"), 1000))
            app.click(app.find(QStringLiteral("paneItem_me")));
    }

private Q_SLOTS:
    void initTestCase() {
        JourneyApp::Options options;
        options.signedIn = true;
        options.seedStore = [] {
            BoxData todo(QStringLiteral("local-1"), QStringLiteral("todo"), journeyLocalMs(2025, 3, 1, 9, 0),
                         QStringLiteral("{\"title\":\"本地待办\"}"), QStringLiteral("{}"));
            Tests::waitFor(BoxDataTool::set(todo));
        };
        _app = std::make_unique<JourneyApp>(options);
        QVERIFY(_app->start());
        _startLanguage = BetterLocalizationExtension::currentLocaleTag();
        QTRY_VERIFY(Tests::appAccounts()->user());
    }
    void cleanupTestCase() { _app.reset(); }
    // Each journey starts on the home page (what the one before left open
    // is closed as a setup step, not as a person would).
    void init() {
        UiBridge::instance()->popToHome();
        JourneyApp::wait(600);
        // The toasts of the journey before run out (their time is the fake
        // clock's, which stands still otherwise).
        _app->advance(3000, 500);
        _app->clearToasts();
    }

    // "完成" sends the new name and closes the dialog at once; the name
    // shows once the server agreed, and nothing is sent a second time.
    void renameClosesAtOnce() {
        JourneyApp &app = *_app;
        QVERIFY(openAccountSettings(app));

        app.click(still(app.findText(i18n(QStringLiteral("用户名")))));
        QQuickItem *field = still(app.find(QStringLiteral("editTextField")));
        QVERIFY(field);
        QVERIFY(app.waitForText(i18n(QStringLiteral("修改用户名"))));
        app.key(Qt::Key_A, Qt::ControlModifier);
        app.type(QStringLiteral("新名字"));
        app.shot(QStringLiteral("journey_me_rename_dialog"));
        // A toast meanwhile lies clear of the dialog's title bar.
        QQuickItem *dialog = app.find(QStringLiteral("editTextDialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("entered").toBool());
        const QString covered = JourneyLook::toastOverTitle(app, dialog);
        app.shot(QStringLiteral("journey_me_toast_over_rename_dialog"));
        QVERIFY2(covered.isEmpty(), qPrintable(covered));
        JourneyLook::clearToasts(app);
        QQuickItem *done = still(app.find(QStringLiteral("right2")));
        QVERIFY(done);
        app.server().clearLog();
        app.click(done);
        // Gone at once, before the reply could have been awaited.
        QVERIFY(app.waitForTextGone(i18n(QStringLiteral("修改用户名")), 1000));
        QVERIFY(app.waitForToast(i18n(QStringLiteral("修改成功"))));
        const auto requests = app.server().requestsTo(QStringLiteral("/account/profile/name/change"));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().query.queryItemValue(QStringLiteral("username")), QStringLiteral("新名字"));
        QCOMPARE(app.api().account(1)->username, QStringLiteral("新名字"));
        QTRY_COMPARE(Tests::appAccounts()->user()->basicInfo().username, QStringLiteral("新名字"));
        QVERIFY(app.waitForText(QStringLiteral("新名字")));

        // Enter and a further click find no dialog to confirm again.
        app.key(Qt::Key_Return);
        JourneyApp::wait(300);
        QCOMPARE(app.server().requestsTo(QStringLiteral("/account/profile/name/change")).size(), 1);
        QVERIFY(app.find(QStringLiteral("settingPage"), 1000));
        app.shot(QStringLiteral("journey_me_renamed"));
    }

    // An account without a cloud backup: the sheet says so, "恢复数据" says
    // so again without asking, and the local items stay as they were.
    void restoreWithoutBackup() {
        JourneyApp &app = *_app;
        QVERIFY(!app.api().account(1)->syncFile);

        app.click(app.find(QStringLiteral("paneItem_me")));
        QQuickItem *sync = still(app.find(QStringLiteral("syncRow")));
        QVERIFY(sync);
        app.click(sync);
        // The sheet's status arrives after its rows stand (no sync page runs
        // here: "异常" with the reload row instead of the item count) and
        // shows in the rows already made: none is made again.
        const QPointer<QQuickItem> overwrite = app.find(QStringLiteral("overwriteRow"));
        QVERIFY(overwrite);
        QVERIFY(app.find(QStringLiteral("reloadRow")));
        QVERIFY(app.findText(i18n(QStringLiteral("异常"))) || app.findText(i18n(QStringLiteral("已关闭")), 0));
        QVERIFY(!app.find(QStringLiteral("countRow"), 0));
        JourneyApp::wait(300); // the device list's answer may change it once more
        QVERIFY(overwrite);
        QCOMPARE(app.find(QStringLiteral("overwriteRow"), 0), overwrite.data());
        QQuickItem *backupRow = still([&app] { return app.findText(i18n(QStringLiteral("云备份"))); });
        QVERIFY2(backupRow, qPrintable(app.visibleTexts().join(QLatin1Char('|'))));
        app.click(backupRow);
        QVERIFY(app.waitForText(i18n(QStringLiteral("未进行过云备份"))));
        app.shot(QStringLiteral("journey_me_backup_none"));

        app.clearToasts();
        QQuickItem *restore = still([&app] { return app.find(QStringLiteral("restoreRow")); });
        QVERIFY(restore);
        app.click(restore);
        QVERIFY(app.waitForToast(i18n(QStringLiteral("未进行过云备份"))));
        JourneyApp::wait(500);
        QVERIFY2(!app.toasts().contains(i18n(QStringLiteral("已恢复"))), qPrintable(app.toasts().join(", ")));
        QVERIFY(!app.find(QStringLiteral("alertDialog"), 200));
        QCOMPARE(BoxDataTool::getAll(true).size(), 1);
        QVERIFY(BoxDataTool::get(QStringLiteral("local-1")));
        QVERIFY(app.server().requestsTo(QStringLiteral("/sync/push")).isEmpty());
    }

    // The language chosen in the settings reaches every text of the me page
    // at once: no text of the language before is left but the account's own
    // name. From the language the app started in to the other one and back.
    void mePageFollowsTheLanguage() {
        JourneyApp &app = *_app;
        const QString name = Tests::appAccounts()->user()->basicInfo().username;
        const QString started = BetterLocalizationExtension::currentLocaleTag();
        const QString other = JourneyLook::otherLanguage();

        app.click(app.find(QStringLiteral("paneItem_me")));
        QVERIFY(app.find(QStringLiteral("mePage")));
        STEP(showsLanguage(app, started, name));
        STEP(chooseLanguage(app, other));
        STEP(showsLanguage(app, other, name));
        STEP(chooseLanguage(app, started));
        STEP(showsLanguage(app, started, name));
    }

    // The appearance settings, in the language other than the one the app
    // started in (chosen while it runs): the shown-only switch of the
    // time-of-day accent is on (no fixed colour), its knob apart from its
    // track.
    void appearanceSwitchShown() {
        JourneyApp &app = *_app;
        const QString name = Tests::appAccounts()->user()->basicInfo().username;
        const QString other = _startLanguage.startsWith(QLatin1String("zh")) ? QStringLiteral("en-US")
                                                                             : QStringLiteral("zh-CN");
        JourneyLook::clearToasts(app); // made in the language before (see chooseLanguage)
        app.setSetting(QStringLiteral("locale"), other);
        QTRY_COMPARE(BetterLocalizationExtension::currentLocaleTag(), other);
        // Every back button shown reads the language's own "返回", not the one
        // of the language the app started in.
        const auto backLabels = [&app] {
            QStringList labels;
            for (QQuickItem *label : app.findAll(QStringLiteral("backLabel")))
                if (label->isVisible())
                    labels << label->property("text").toString();
            return labels;
        };
        app.click(app.find(QStringLiteral("paneItem_me")));
        app.click(still(app.find(QStringLiteral("settingRow"))));
        QQuickItem *appearance = still(app.findText(i18n(QStringLiteral("外观"))));
        QVERIFY(appearance);
        QVERIFY2(JourneyLook::foreignTexts(app, {name}).isEmpty(),
                 qPrintable(JourneyLook::foreignTexts(app, {name}).join(" | ")));
        QVERIFY(!backLabels().isEmpty());
        for (const QString &label : backLabels())
            QCOMPARE(label, i18n(QStringLiteral("返回")));
        app.click(appearance);
        QVERIFY(app.waitForText(i18n(QStringLiteral("使用沉浸主题色"))));
        JourneyApp::wait(400);
        QVERIFY2(JourneyLook::foreignTexts(app, {name}).isEmpty(),
                 qPrintable(JourneyLook::foreignTexts(app, {name}).join(" | ")));
        QVERIFY(!backLabels().isEmpty());
        for (const QString &label : backLabels())
            QCOMPARE(label, i18n(QStringLiteral("返回")));
        // The shown-only switch: its knob against the far end of its track,
        // as drawn (the row around it is faded as disabled).
        QQuickItem *knob = nullptr;
        for (QQuickItem *k : app.findAll(QStringLiteral("switchKnob")))
            if (k->parentItem() && !k->parentItem()->property("interactive").toBool())
                knob = k;
        QVERIFY(knob);
        const QImage picture = app.window()->grabWindow();
        const qreal scale = picture.width() / qreal(app.window()->width());
        const auto lightness = [&](QPointF at) {
            return picture.pixelColor(int(at.x() * scale), int(at.y() * scale)).lightnessF();
        };
        const qreal knobLight = lightness(knob->mapToScene(QPointF(knob->width() / 2, knob->height() / 2)));
        const qreal trackLight = lightness(knob->parentItem()->mapToScene(QPointF(7, knob->parentItem()->height() / 2)));
        app.shot(QStringLiteral("journey_me_appearance_") + app.setting(QStringLiteral("darkMode")));
        QVERIFY2(std::abs(knobLight - trackLight) > 0.2,
                 qPrintable(QStringLiteral("knob %1, track %2").arg(knobLight).arg(trackLight)));
    }

    // In English and dark (both chosen while the app runs): each meaning of
    // a Chinese word that stands for several reads as its own English word,
    // a title is capitalised, and the avatar and a received item's card
    // stand out from the dark page.
    void englishWordsAndDarkLook() {
        JourneyApp &app = *_app;
        const QString name = Tests::appAccounts()->user()->basicInfo().username;
        app.setSetting(QStringLiteral("locale"), QStringLiteral("en-US"));
        SettingPageActions::pickChoice(QStringLiteral("darkMode"), 2);
        QCOMPARE(app.setting(QStringLiteral("darkMode")), QStringLiteral("dark"));
        QTRY_COMPARE(i18n(QStringLiteral("返回")), QStringLiteral("Back"));
        const QString variant = QStringLiteral("_en-US_dark_") + QString::number(app.window()->width());

        // The me page: the avatar's person stands out from the dark page.
        app.click(app.find(QStringLiteral("paneItem_me")));
        QQuickItem *avatar = still(app.find(QStringLiteral("avatarButton")));
        QVERIFY(avatar);
        JourneyApp::wait(400); // the colours' change
        QVERIFY2(JourneyLook::lightnessSpread(app, avatar) > 0.3,
                 qPrintable(QString::number(JourneyLook::lightnessSpread(app, avatar))));
        // So does the small one at the foot of the navigation pane.
        QQuickItem *paneAvatar = JourneyLook::named(app.find(QStringLiteral("accountItem")), QStringLiteral("placeholder"));
        QVERIFY(paneAvatar);
        QVERIFY2(JourneyLook::lightnessSpread(app, paneAvatar) > 0.25,
                 qPrintable(QString::number(JourneyLook::lightnessSpread(app, paneAvatar))));
        QVERIFY2(JourneyLook::chineseTexts(app, {name}).isEmpty(),
                 qPrintable(JourneyLook::chineseTexts(app, {name}).join(" | ")));
        app.shot(QStringLiteral("journey_me_page") + variant);

        // A received item's card is dark like the page, its name light on it.
        Tests::appBackpack()->onGetItems({Item{1, 2}});
        QQuickItem *received = app.find(QStringLiteral("receivedItemCard"));
        QVERIFY(received);
        JourneyApp::wait(800); // slid in, its band shrunk to a strip
        QQuickItem *itemTitle = JourneyLook::named(received, QStringLiteral("receivedItemTitle"));
        QVERIFY(itemTitle);
        {
            const QImage picture = app.window()->grabWindow();
            const qreal scale = picture.width() / qreal(app.window()->width());
            // The card's ground between its picture and its text.
            const QPointF ground = received->mapToScene(QPointF(68, 8));
            const QColor seen = picture.pixelColor(int(ground.x() * scale), int(ground.y() * scale));
            QVERIFY2(seen.lightnessF() < 0.3, qPrintable(seen.name()));
        }
        QVERIFY2(JourneyLook::lightnessSpread(app, itemTitle) > 0.5,
                 qPrintable(QString::number(JourneyLook::lightnessSpread(app, itemTitle))));
        app.shot(QStringLiteral("journey_me_received_item") + variant);
        app.advance(4000, 500); // the card's time runs out

        // The task and backpack pages: "History" for their history, also as
        // the title of its sheet.
        for (const char *row : {"奖励任务", "背包"}) {
            if (!app.find(QStringLiteral("mePage"), 0)) {
                UiBridge::instance()->popToHome();
                JourneyApp::wait(600);
                app.click(app.find(QStringLiteral("paneItem_me")));
            }
            QQuickItem *entry = still(app.findText(i18n(QString::fromUtf8(row))));
            QVERIFY2(entry, row);
            app.click(entry);
            QQuickItem *history = still(app.find(QStringLiteral("historyButton")));
            QVERIFY2(history, row);
            QCOMPARE(textIn(history), QStringLiteral("History"));
            app.click(history);
            QQuickItem *sheet = app.find(QStringLiteral("bottomDialog"));
            QVERIFY2(sheet, row);
            QTRY_VERIFY(sheet->property("entered").toBool());
            QQuickItem *title = JourneyLook::named(sheet, QStringLiteral("titleLabel"));
            QVERIFY(title);
            QCOMPARE(title->property("text").toString(), QStringLiteral("History"));
            app.shot(QStringLiteral("journey_me_history_") + (row == QByteArray("背包") ? "backpack" : "tasks") + variant);
            app.key(Qt::Key_Escape);
            QTRY_VERIFY(!app.find(QStringLiteral("bottomDialog"), 0));
        }

        // The settings: "Data" as a title; the warning of the schedule's
        // auto-delete offers to keep it "Keep off", not a bare "off".
        UiBridge::instance()->popToHome();
        JourneyApp::wait(600);
        app.click(app.find(QStringLiteral("paneItem_me")));
        app.click(still(app.find(QStringLiteral("settingRow"))));
        QVERIFY(still(app.findText(QStringLiteral("Data"))));
        QVERIFY2(JourneyLook::chineseTexts(app, {name}).isEmpty(),
                 qPrintable(JourneyLook::chineseTexts(app, {name}).join(" | ")));
        app.shot(QStringLiteral("journey_me_settings") + variant);
        app.click(still(app.findText(i18n(QStringLiteral("日程")))));
        QQuickItem *autoDelete = still(app.findText(i18n(QStringLiteral("次日自动删除已完成待办"))));
        QVERIFY(autoDelete);
        app.click(autoDelete);
        QQuickItem *keepOff = app.findText(QStringLiteral("Keep off"));
        QVERIFY2(keepOff, qPrintable(app.visibleTexts().join(QLatin1Char('|'))));
        QVERIFY(!app.findText(QStringLiteral("off"), 0));
        app.shot(QStringLiteral("journey_me_auto_delete_warning") + variant);
        app.click(keepOff);
        QTRY_VERIFY(!app.findText(QStringLiteral("Keep off"), 0));
        QVERIFY(app.setting(QStringLiteral("autoDeleteTodoAfterFinishNextDay")) != QLatin1String("true"));

        // The last step of a password reset (reached after the code was
        // checked): its button sets the password, it is no "Settings".
        UserDialog::showChangePasswordDialog(std::nullopt, QStringLiteral("phone-token"));
        QQuickItem *reset = app.find(QStringLiteral("bottomDialog"));
        QVERIFY(reset);
        QTRY_VERIFY(reset->property("entered").toBool());
        QQuickItem *set = JourneyLook::named(reset, QStringLiteral("right2"));
        QVERIFY(set);
        QCOMPARE(textIn(set), QStringLiteral("Set"));
        app.shot(QStringLiteral("journey_me_reset_password") + variant);
        // A toast over the open dialog leaves its title bar clear.
        const QString covered = JourneyLook::toastOverTitle(app, reset);
        app.shot(QStringLiteral("journey_me_toast_over_reset_password") + variant);
        QVERIFY2(covered.isEmpty(), qPrintable(covered));
        JourneyLook::clearToasts(app);
        app.key(Qt::Key_Escape);
        QTRY_VERIFY(!app.find(QStringLiteral("bottomDialog"), 0));
    }

    // An item's sheet: opened from the backpack it has no bulb chip and asks
    // the server only for the owned amount of its own item; opened from the
    // bulb shop (with a price) it shows the price and the chip with the
    // user's bulbs (120 in the fake account), asked for as item 17.
    void itemSheetBulbChip_data() {
        QTest::addColumn<bool>("fromShop");
        QTest::addColumn<QStringList>("askedTypes");
        QTest::newRow("backpack") << false << QStringList{QStringLiteral("15")};
        QTest::newRow("shop") << true << QStringList{QStringLiteral("15"), QStringLiteral("17")};
    }
    void itemSheetBulbChip() {
        QFETCH(bool, fromShop);
        QFETCH(QStringList, askedTypes);
        JourneyApp &app = *_app;
        QQuickItem *item = nullptr;
        if (fromShop) {
            // The shop's sections come with the online configuration, and the
            // shop opens from a server-sent action: both set up here.
            Tests::setAppBulbShopList(QVariantList{QVariantMap{
                {"icon", "59596"}, {"name", "道具"},
                {"items", QVariantList{QVariantMap{{"item_id", 15}, {"count", 1}, {"currency", 17}, {"price", 300}}}}}});
            UiBridge::instance()->push(QStringLiteral("/me/store"));
            QVERIFY(still(app.find(QStringLiteral("storePage"))));
            item = still(app.findText(QStringLiteral("300"))); // the entry's price, its name is the catalogue's
        } else {
            app.click(app.find(QStringLiteral("paneItem_me")));
            QQuickItem *entry = still(app.findText(i18n(QStringLiteral("背包"))));
            QVERIFY(entry);
            app.click(entry);
            QVERIFY(still(app.find(QStringLiteral("backpackPage"))));
            const auto tiles = [&app] {
                QQuickItem *found = nullptr;
                for (QQuickItem *tile : app.findAll(QStringLiteral("backpackTile")))
                    if (tile->property("itemId").toInt() == 15)
                        found = tile;
                return found;
            };
            QTRY_VERIFY(tiles());
            item = still(tiles());
        }
        QVERIFY2(item, qPrintable(app.visibleTexts().join(QLatin1Char('|'))));
        app.server().clearLog();
        app.click(item);
        QQuickItem *sheet = app.find(QStringLiteral("itemDetailDialog"));
        QVERIFY(sheet);
        QVERIFY(app.waitForText(i18n(QStringLiteral("当前拥有")) + QStringLiteral(" 1"))); // its own item's amount came
        QQuickItem *chip = app.find(QStringLiteral("bulbChip"), fromShop ? 5000 : 0);
        QCOMPARE(bool(chip), fromShop);
        if (fromShop) {
            QQuickItem *count = JourneyLook::named(chip, QStringLiteral("countLabel"));
            QVERIFY(count);
            QTRY_COMPARE(count->property("text").toString(), QStringLiteral("120"));
            // The chip lies under the window's bar with its caption buttons.
            const qreal bar = app.find(QStringLiteral("storePage"))->property("windowBarHeight").toReal();
            QVERIFY(bar > 0);
            const QRectF chipRect = JourneyLook::sceneRect(chip);
            QVERIFY2(chipRect.top() >= bar, qPrintable(QStringLiteral("chip at (%1, %2) over the %3 high bar")
                                                            .arg(chipRect.x()).arg(chipRect.y()).arg(bar)));
            QQuickItem *price = app.find(QStringLiteral("priceChip"));
            QVERIFY(price);
            QCOMPARE(textIn(price), QStringLiteral("300"));
        } else {
            QVERIFY(!app.find(QStringLiteral("priceChip"), 0));
        }
        JourneyApp::wait(500); // a late request would show here
        QStringList asked;
        for (const auto &request : app.server().requestsTo(QStringLiteral("/backpack/get_backpack_item")))
            asked << request.query.queryItemValue(QStringLiteral("item_type"));
        asked.sort();
        QCOMPARE(asked, askedTypes);
        QVERIFY2(app.toasts().isEmpty(), qPrintable(app.toasts().join(" | ")));
        app.shot(QStringLiteral("journey_me_item_sheet_") + QString::fromLatin1(QTest::currentDataTag()));
        app.key(Qt::Key_Escape);
        QTRY_VERIFY(!app.find(QStringLiteral("itemDetailDialog"), 0));
        if (fromShop)
            Tests::setAppBulbShopList({});
    }

    // The shop's item sheet at each window size: its card and the buttons
    // under it lie below the window's bar (with the caption buttons) and
    // inside the window, the card whole and upright; Tab reaches the buy
    // button, whose Enter answers, and Escape closes the sheet.
    void itemSheetBelowWindowBar_data() {
        QTest::addColumn<QSize>("size"); // empty: the size the run started at
        QTest::newRow("as started") << QSize();
        QTest::newRow("820 x 600") << QSize(820, 600);
        QTest::newRow("short 820 x 420") << QSize(820, 420);
        QTest::newRow("narrow 420 x 700") << QSize(420, 700);
        QTest::newRow("large 1600 x 1000") << QSize(1600, 1000);
    }
    void itemSheetBelowWindowBar() {
        QFETCH(QSize, size);
        JourneyApp &app = *_app;
        QQuickWindow *window = app.window();
        const bool wasMaximised = window->windowStates() & Qt::WindowMaximized;
        const QSize startSize = window->size();
        // The window, the shop list and the toasts as they were, for the
        // journeys after this one.
        const auto restore = qScopeGuard([&] {
            UiBridge::instance()->popToHome();
            Tests::setAppBulbShopList({});
            JourneyLook::clearToasts(app);
            if (wasMaximised)
                window->showMaximized();
            for (int i = 0; i < 20 && window->size() != startSize; ++i)
                JourneyApp::wait(50);
            // (Without a window manager the state alone does not size it.)
            if (window->size() != startSize)
                window->resize(startSize);
            for (int i = 0; i < 60 && window->size() != startSize; ++i)
                JourneyApp::wait(50);
            JourneyApp::wait(400);
        });
        if (size.isValid()) {
            if (wasMaximised)
                window->showNormal();
            window->resize(size);
            QTRY_COMPARE(window->size(), size);
            JourneyApp::wait(300);
        }
        Tests::setAppBulbShopList(QVariantList{QVariantMap{
            {"icon", "59596"}, {"name", "道具"},
            {"items", QVariantList{QVariantMap{{"item_id", 15}, {"count", 1}, {"currency", 17}, {"price", 300}}}}}});
        UiBridge::instance()->push(QStringLiteral("/me/store"));
        QQuickItem *store = still(app.find(QStringLiteral("storePage")));
        QVERIFY(store);
        QQuickItem *entry = still(app.findText(QStringLiteral("300")));
        QVERIFY2(entry, qPrintable(app.visibleTexts().join(QLatin1Char('|'))));
        app.click(entry);
        QQuickItem *card = app.find(QStringLiteral("itemSheetCard"));
        QVERIFY(card);
        QVERIFY(app.waitForText(i18n(QStringLiteral("当前拥有")) + QStringLiteral(" 1")));
        QQuickItem *buy = still(app.find(QStringLiteral("buyButton")));
        QVERIFY(buy);
        still(card);
        const qreal bar = store->property("windowBarHeight").toReal();
        QVERIFY(bar > 0);
        const QRectF window0(0, 0, window->width(), window->height());
        const QRectF cardRect = JourneyLook::sceneRect(card);
        const QRectF buyRect = JourneyLook::sceneRect(buy);
        const QString where = QStringLiteral("window %1 x %2, bar %3, card (%4, %5) %6 x %7, buy button bottom %8")
                                  .arg(window->width()).arg(window->height()).arg(bar)
                                  .arg(cardRect.x()).arg(cardRect.y()).arg(cardRect.width()).arg(cardRect.height())
                                  .arg(buyRect.bottom());
        QVERIFY2(cardRect.top() >= bar, qPrintable(where));
        QVERIFY2(window0.contains(cardRect) && window0.contains(buyRect), qPrintable(where));
        QVERIFY2(buyRect.top() >= cardRect.bottom(), qPrintable(where));
        // Upright: 256 x 376 at full size, never stretched.
        QVERIFY2(qAbs(cardRect.width() / cardRect.height() - 256.0 / 376.0) < 0.01, qPrintable(where));
        app.shot(QStringLiteral("journey_me_item_sheet_at_") + QString::fromLatin1(QTest::currentDataTag())
                                                                 .replace(QLatin1Char(' '), QLatin1Char('_')));

        // The keyboard: Tab goes round the sheet's controls to "购买",
        // whose Enter answers (buying is not open yet).
        const auto onBuy = [&] {
            QQuickItem *focused = window->activeFocusItem();
            return focused && (focused == buy || buy->isAncestorOf(focused));
        };
        for (int i = 0; i < 8 && !onBuy(); ++i)
            app.key(Qt::Key_Tab);
        QVERIFY2(onBuy(), qPrintable(QDebug::toString(window->activeFocusItem())));
        app.clearToasts();
        app.key(Qt::Key_Return);
        QVERIFY(app.waitForToast(i18n(QStringLiteral("暂未开放购买"))));
        // Escape closes it.
        app.key(Qt::Key_Escape);
        QTRY_VERIFY(!app.find(QStringLiteral("itemDetailDialog"), 0));
    }
};

QTEST_MAIN(TestJourneyMe)
#include "tst_journey_me.moc"
