// The settings tree over the real settings database and the recording UI
// bridge: every row's key and default, the choices and own switches, the
// swatches, the route arguments, the JSON form reader, the community links,
// and the rows that act (hide the schedule, clear the box data).
#include <QTest>

#include "fake_clock.h"
#include "global.h"
#include "localization/better_localization.h"
#include "page/me/account_manager.h"
#include "page/route/app_theme.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/box_database_helper.h"
#include "page/setting/pages/choose_app_model.h"
#include "page/setting/pages/setting_page_tree.h"
#include "page/setting/pages/setting_tree.h"
#include "page/setting/pages/welcome_page_model.h"
#include "page/setting/setting_page_state.h"
#include "recording_ui_bridge.h"
#include "transfer_fixture.h"
#include "utils/database_helper.h"
#include "utils/secret_store.h"
#include "utils/settings.h"
#include "wait_for.h"
#include "widget/setting_item.h"

namespace {
// Goes through Global on every call, so the helper stays usable before and after initTestCase
// fills the store.
Settings *settings() { return Global::instance()->settings(); }

// The row reached by a path of titles (source texts), from the top level.
SettingItem *rowAt(const QList<SettingItemGroup *> &top, const QStringList &path) {
    // The groups searched at the current depth; each matched title replaces them with the groups
    // below that row.
    QList<SettingItemGroup *> groups = top;
    SettingItem *found = nullptr;
    for (const QString &title : path) {
        // Cleared for each title, so a miss at a deeper level ends in null instead of handing back
        // the parent row.
        found = nullptr;
        for (SettingItemGroup *g : groups) {
            for (SettingItem *item : g->items()) {
                // The path holds Chinese source texts and is translated here the same way as
                // expected titles elsewhere, so one path works in either language.
                // languageDependentRows relies on this when it searches again under en-US.
                if (item->title() == i18n(title)) {
                    found = item;
                    // This leaves only the item loop; the check on found below it stops the group
                    // loop too. With two equal titles on one level the first one wins.
                    break;
                }
            }
            if (found)
                break;
        }
        // Callers have to check for null before using the row, which also lets a test prove that a
        // row is absent.
        if (!found)
            return nullptr;
        // For a row without children this leaves the list empty unless its data holds a group, so
        // any further title in the path finds nothing and the result is null.
        groups = found->groups();
        if (groups.isEmpty()) {
            // A foldable list keeps its group in `data`.
            if (auto *nested = qobject_cast<SettingItemGroup *>(found->data().value<QObject *>()))
                groups = {nested};
        }
    }
    // Also null for an empty path, since the loop never sets it.
    return found;
}
} // namespace

// All slots share one settings store, one box database and the Global singleton, and values
// written by one slot stay for the next. Only the recorder and the locale are reset in between, so
// a test that depends on some other key must write it first. User answers are simulated by passing
// the id of a recorded request to reportEvent with the index of the button.
class TestSettingTree : public QObject {
    Q_OBJECT

    RecordingUiBridge ui;
    // Lets chooseApps step through the typing delay by hand, without real waiting.
    FakeClock clock;

    // Searches from the end, so a second question raised in the same test is found before the
    // first. The pointer goes straight into ui.requests: copy the id before doing anything that
    // may add or remove requests, as welcomeFlow does.
    const RecordingUiBridge::Request *lastAlert() const {
        for (qsizetype i = ui.requests.size() - 1; i >= 0; --i)
            if (ui.requests[i].kind == QLatin1String("alert"))
                return &ui.requests[i];
        return nullptr;
    }

private Q_SLOTS:
    // The database is opened before the settings and the box helper are initialised on top of it.
    // If that first step fails, QVERIFY fails initTestCase and QTest runs none of the tests.
    void initTestCase() {
        SecretStore::setBackend(SecretStore::Backend::File);
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        Tests::waitFor(settings()->init());
        settings()->setValue(QStringLiteral("hasImportV3"), QStringLiteral("true"));
        settings()->setValue(QStringLiteral("locale"), QStringLiteral("zh-CN"));
        Tests::waitFor(BoxDatabaseHelper::instance()->init());
    }
    // QTest calls this before every test function and also before every data row. With the
    // requests emptied, lastAlert() starts out null, so a non-null result proves that the test
    // itself raised the alert; the zeroed pops lets accountSignedOut expect exactly 1.
    void init() {
        ui.toasts.clear();
        ui.requests.clear();
        ui.pushes.clear();
        ui.pops = 0;
        // languageDependentRows ends with en-US stored, and tests that compare with plain Chinese
        // text, such as cardFontLabels, need Chinese back.
        settings()->setValue(QStringLiteral("locale"), QStringLiteral("zh-CN"));
    }

    // Each switch row stores its key, whose built-in default it shows first.
    void switchRows_data() {
        // The column types must match the QFETCH types in switchRows exactly, or QTest aborts on
        // the fetch.
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("defaultValue");
        // The path runs from the top-level title down to the switch itself. The full path matters
        // because titles repeat: "通知" sits under the focus start, the break and the finish
        // reminder, each time with a different key.
        auto row = [](const char *name, QStringList path, const char *key, const char *def) {
            QTest::newRow(name) << path << QString::fromLatin1(key) << QString::fromLatin1(def);
        };
        row("home background", {"外观", "覆盖主页背景色为纯色"}, "overrideHomePageBackgroundColor", "false");
        row("standby", {"场景", "静置自动进入待机模式"}, "autoAODMode", "true");
        row("remaining at night", {"场景", "夜间专注显示当日剩余时长"}, "showFocusUpperRightWidgetTodayRemainTime", "true");
        row("remaining always", {"场景", "始终显示当日剩余时长"}, "showFocusUpperRightWidgetTodayRemainTimeAlways", "false");
        row("focus start notice", {"场景", "开始专注提醒", "通知"}, "showWorkStartNotification", "true");
        row("break notice", {"场景", "开始休息提醒", "通知"}, "showRestStartNotification", "true");
        row("finish notice", {"场景", "完成提醒", "通知"}, "showFocusFinishNotification", "true");
        row("dnd", {"场景", "专注默认设置", "默认打开免打扰"}, "isAutoDND", "false");
        row("screen on", {"场景", "专注默认设置", "默认打开屏幕常亮"}, "isAutoKeepScreenOn", "false");
        row("pause", {"场景", "专注过程", "允许专注暂停"}, "showFocusPause", "true");
        // This key and the next look swapped against their titles but are meant as written here:
        // the row that starts focus automatically stores autoMoveOnRestPeriod, and the row that
        // starts rest automatically stores autoMoveOnFocusPeriod.
        row("auto focus", {"场景", "专注过程", "自动开始专注阶段"}, "autoMoveOnRestPeriod", "true");
        row("auto rest", {"场景", "专注过程", "自动开始休息阶段"}, "autoMoveOnFocusPeriod", "true");
        row("skip last rest", {"场景", "专注过程", "跳过最后一次休息"}, "skip_last_rest", "true");
        row("short records", {"场景", "更多", "计入1分钟内的专注"}, "saveRecordLessThanAMinute", "false");
        row("no exit question", {"场景", "更多", "不显示“确认是否退出”弹窗"}, "doNotShowConfirmExitFocusDialog", "false");
        row("delete modes", {"场景", "更多", "直接删除而非归档专注模式"}, "deleteFocusModeWithoutArchive", "false");
        row("silent audio", {"场景", "更多", "增强专注稳定性策略一"}, "enhanceFocusStatusBackgroundMusic", "false");
        row("mini card", {"日程", "更紧凑的待办卡片"}, "todoMiniCard", "false");
        row("random colour", {"日程", "新待办默认使用随机颜色"}, "useRandomTodoColor", "false");
        row("suggestion text", {"日程", "选择自动推荐项后移除对应文本"}, "removeTextAfterSuggestion", "true");
        row("lunar", {"日程", "显示农历"}, "showLunar", "true");
        row("hide schedule", {"日程", "隐藏日程功能"}, "hideSchedule", "false");
        row("24 hours", {"通用与杂项", "24小时制"}, "24HourSystem", "true");
        row("hide check-in", {"通用与杂项", "界面细节", "隐藏打卡"}, "hideSignInCard", "false");
        row("side bar", {"通用与杂项", "界面细节", "总是使用侧栏而非底栏"}, "alwaysShowSideBar", "false");
        row("two columns", {"通用与杂项", "界面细节", "场景页使用两列正方形布局"}, "scenePageUseTwoColumnLayout", "false");
        row("bold", {"通用与杂项", "界面细节", "界面中使用更多粗体"}, "boldMoreUI", "false");
    }
    void switchRows() {
        QFETCH(QStringList, path);
        QFETCH(QString, key);
        QFETCH(QString, defaultValue);
        // Lives until the end of the function, so it outlasts every use of the rows built with it.
        QObject owner;
        const auto tree = SettingTree::build(&owner, nullptr);
        SettingItem *item = rowAt(tree, path);
        // A failed check returns from the test at once, which protects the dereferences below; the
        // message shows the path that was not found.
        QVERIFY2(item, qPrintable(path.join(QLatin1String(" > "))));
        QCOMPARE(item->contentType(), QStringLiteral("switch"));
        QCOMPARE(item->preferenceName(), key);
        // Read from the table of defaults and not from the stored value, so writes by other tests
        // cannot change the outcome. A key missing from the table leaves this empty and fails the
        // comparison with "true" or "false".
        QString builtIn;
        for (const auto &[k, v] : DatabaseHelper::defaultConfig())
            if (k == key)
                builtIn = v;
        QCOMPARE(builtIn, defaultValue);
        QVERIFY(item->existsOnPlatform(SettingPageState::getPlatformString()));
    }

    // Mobile-only rows are in the tree but never on this platform.
    void mobileRowsHidden() {
        QObject owner;
        const auto tree = SettingTree::build(&owner, nullptr);
        // rowAt ignores the platform, so these rows must be found first; only existsOnPlatform()
        // then tells that they are not for this one. The sibling "通知" rows of the same two
        // reminders are expected to exist here, see switchRows_data.
        for (const QStringList &path : {QStringList{"场景", "反盖极速进入专注"}, QStringList{"场景", "反盖校准"},
                                        QStringList{"场景", "开始专注提醒", "震动"}, QStringList{"场景", "完成提醒", "震动"}}) {
            SettingItem *item = rowAt(tree, path);
            QVERIFY(item);
            QVERIFY(!item->existsOnPlatform(SettingPageState::getPlatformString()));
        }
    }

    // The stored value selects a button (other values the fallback one);
    // a pick stores the button's value and applies theme mode and text scale.
    void choices_data() {
        // The choice is the name SettingPageActions knows, the key is where the value is stored.
        // They are mostly equal, but textScale is kept under textScaleFactor.
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("selected");
        QTest::newRow("dark: system") << "darkMode" << "darkMode" << "system" << 0;
        QTest::newRow("dark: light") << "darkMode" << "darkMode" << "light" << 1;
        // The fallback button is particular to each choice: an unknown darkMode gives 2, an
        // unknown text scale 2, an unknown tint 0 and an unknown statistic mode 3.
        QTest::newRow("dark: other") << "darkMode" << "darkMode" << "whatever" << 2;
        QTest::newRow("scale 0.9") << "textScale" << "textScaleFactor" << "0.9" << 0;
        QTest::newRow("scale other") << "textScale" << "textScaleFactor" << "1.3" << 2;
        // The tint buttons do not follow the stored number: "2" is button 0 and "0" is button 2.
        // Stored value and index must not be mixed up here, although for the card font "3" is
        // indeed button 3.
        QTest::newRow("tint default") << "focusCardTint" << "focusCardTint" << "2" << 0;
        QTest::newRow("tint 0") << "focusCardTint" << "focusCardTint" << "0" << 2;
        QTest::newRow("tint other") << "focusCardTint" << "focusCardTint" << "7" << 0;
        QTest::newRow("font 3") << "focusCardFontIndex" << "focusCardFontIndex" << "3" << 3;
        QTest::newRow("stat name") << "statisticClassifiedMode" << "statisticClassifiedMode" << "name" << 1;
        QTest::newRow("stat id") << "statisticClassifiedMode" << "statisticClassifiedMode" << "id" << 3;
        QTest::newRow("stat other") << "statisticClassifiedMode" << "statisticClassifiedMode" << "tag" << 3;
    }
    void choices() {
        QFETCH(QString, choice);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(int, selected);
        settings()->setValue(key, stored);
        QCOMPARE(SettingPageActions::selectedChoice(choice), selected);
        // Only a lower bound, because the number of buttons differs by choice; the card font has
        // four.
        QVERIFY(SettingPageActions::choiceLabels(choice).size() >= 3);
    }
    // The order counts as much as the wording, since the position of a label is the index that
    // selectedChoice() returns and pickChoice() takes. The plain Chinese texts match because
    // init() sets zh-CN.
    void cardFontLabels() {
        // The fourth font is named like the other three (not by its family).
        QCOMPARE(SettingPageActions::choiceLabels(QStringLiteral("focusCardFontIndex")),
                 (QStringList{QStringLiteral("系统默认"), QStringLiteral("思源宋体"), QStringLiteral("江西拙楷"),
                              QStringLiteral("黄令东齐伋体")}));
    }
    // Checks the opposite direction to choices(): from a button index to the stored text, and for
    // theme and scale on to the live objects that use it. Index 2 of darkMode must reach the
    // settings, Global and AppTheme within the one call, as nothing here waits.
    void pickChoiceApplies() {
        SettingPageActions::pickChoice(QStringLiteral("darkMode"), 2);
        QCOMPARE(settings()->get(QStringLiteral("darkMode")), QStringLiteral("dark"));
        QCOMPARE(Global::instance()->themeMode(), QStringLiteral("dark"));
        QVERIFY(AppTheme::instance()->dark());
        SettingPageActions::pickChoice(QStringLiteral("textScale"), 0);
        QCOMPARE(settings()->get(QStringLiteral("textScaleFactor")), QStringLiteral("0.9"));
        // The setting holds the text "0.9" while the provider must hand out the number.
        QCOMPARE(Global::instance()->appInfoProvider()->textScaleFactor(), 0.9);
        SettingPageActions::pickChoice(QStringLiteral("statisticClassifiedMode"), 0);
        QCOMPARE(settings()->get(QStringLiteral("statisticClassifiedMode")), QStringLiteral("name and color"));
        // Theme and text scale act on application-wide objects, so they are moved off the dark and
        // 0.9 picks before other tests run; index 0 of darkMode is "system".
        SettingPageActions::pickChoice(QStringLiteral("darkMode"), 0);
        SettingPageActions::pickChoice(QStringLiteral("textScale"), 1);
    }

    // Tapping the stored swatch frees the colour, tapping again fixes it.
    void swatches() {
        // Each preset is a map whose "hex" entry is six digits without a leading "#", the same
        // form that the setting stores and tapSwatch() takes.
        const QVariantList presets = SettingPageActions::presetColors();
        QCOMPARE(presets.size(), 11);
        QCOMPARE(presets[1].toMap().value(QStringLiteral("hex")).toString(), QStringLiteral("FF9800"));
        settings()->setValue(QStringLiteral("fixedThemeColor"), QStringLiteral("FF9800"));
        // A tap compares with the stored colour: FF9800 on FF9800 clears the setting, and the same
        // tap on the cleared setting stores FF9800 again.
        SettingPageActions::tapSwatch(QStringLiteral("FF9800"));
        QCOMPARE(settings()->get(QStringLiteral("fixedThemeColor")), QString());
        SettingPageActions::tapSwatch(QStringLiteral("FF9800"));
        QCOMPARE(settings()->get(QStringLiteral("fixedThemeColor")), QStringLiteral("FF9800"));
        QVERIFY(SettingPageActions::isSwatchSelected(QStringLiteral("FF9800")));
        // A colour outside the presets is a legal stored value; it must leave every swatch
        // unselected, not fall back to one of them.
        settings()->setValue(QStringLiteral("fixedThemeColor"), QStringLiteral("123456"));
        for (const QVariant &p : presets)
            QVERIFY(!SettingPageActions::isSwatchSelected(p.toMap().value(QStringLiteral("hex")).toString()));
        SettingPageActions::clearFixedColor();
        QCOMPARE(settings()->get(QStringLiteral("fixedThemeColor")), QString());
    }

    // The 4:00 day boundary: "4" is on, anything else off; a row tap flips.
    void dayBoundary() {
        // Starts from a value that is neither of the two the switch writes. 7 counts as off, so
        // the first tap stores "4"; the second stores "0" and does not bring the 7 back.
        settings()->setValue(QStringLiteral("focusDaySplitHour"), QStringLiteral("7"));
        QVERIFY(!SettingPageActions::ownSwitchOn(QStringLiteral("focusDaySplitHour")));
        SettingPageActions::tapOwnSwitch(QStringLiteral("focusDaySplitHour"));
        QCOMPARE(settings()->get(QStringLiteral("focusDaySplitHour")), QStringLiteral("4"));
        SettingPageActions::tapOwnSwitch(QStringLiteral("focusDaySplitHour"));
        QCOMPARE(settings()->get(QStringLiteral("focusDaySplitHour")), QStringLiteral("0"));
    }

    // Turning on the next-day deletion asks first; "关闭" leaves it off, a
    // tap while on turns it off at once.
    void nextDayDeletion() {
        const QString key = QStringLiteral("autoDeleteTodoAfterFinishNextDay");
        settings()->setValue(key, QStringLiteral("false"));
        // The tap only raises the question. The value changes when the answer arrives, so it can
        // still be compared with "false" after the refusal.
        SettingPageActions::tapOwnSwitch(key);
        QVERIFY(lastAlert());
        QCOMPARE(lastAlert()->title, i18n(QStringLiteral("警告")));
        // Button 1 refuses and button 0 confirms here, the reverse of the order in
        // clearBoxDataAsks.
        ui.reportEvent(lastAlert()->id, QStringLiteral("action"), 1);
        QCOMPARE(settings()->get(key), QStringLiteral("false"));
        // Setting the switch directly must ask as well, so both ways of turning it on are covered.
        // lastAlert() now returns this second question, with its own id.
        SettingPageActions::setOwnSwitch(key, true);
        ui.reportEvent(lastAlert()->id, QStringLiteral("action"), 0);
        QCOMPARE(settings()->get(key), QStringLiteral("true"));
        // An unchanged count after the tap proves that turning off raised no request of any kind.
        const qsizetype alerts = ui.requests.size();
        SettingPageActions::tapOwnSwitch(key);
        QCOMPARE(settings()->get(key), QStringLiteral("false"));
        QCOMPARE(ui.requests.size(), alerts);
    }

    // Hiding the schedule makes the focus home current and toasts.
    void hideSchedule() {
        QObject owner;
        const auto tree = SettingTree::build(&owner, nullptr);
        SettingItem *item = rowAt(tree, {QStringLiteral("日程"), QStringLiteral("隐藏日程功能")});
        // The effects checked below come from the row's own handler for changed(), so the row has
        // to carry one.
        QVERIFY(item && item->hasChangedHandler());
        // Starts on the page about to be hidden, so that ending on "scene" shows a real change.
        Global::instance()->setPage(QStringLiteral("schedule"));
        // Emitting the signal runs the handler directly, in place of a user moving the switch.
        Q_EMIT item->changed(true);
        QCOMPARE(Global::instance()->page(), QStringLiteral("scene"));
        QCOMPARE(ui.toasts.last().first, i18n(QStringLiteral("关闭后台后重启Tarvo即可生效")));
    }

    // Clearing the local box data asks first; only "清空" clears.
    void clearBoxDataAsks() {
        // Two items give the refusal something to keep: the count must still be 2 after the first
        // answer. The exact number leaves no room for box data left by other tests.
        TransferFixture::putItems(QStringLiteral("x"), 2);
        QObject owner;
        const auto tree = SettingTree::build(&owner, nullptr);
        SettingItem *item = rowAt(tree, {QStringLiteral("数据"), QStringLiteral("清空本地盒子数据")});
        QVERIFY(item);
        Q_EMIT item->tap();
        QVERIFY(lastAlert());
        // Button 0 cancels and button 1 clears, so swapping the buttons in the dialog would turn a
        // refusal into a deletion.
        ui.reportEvent(lastAlert()->id, QStringLiteral("action"), 0);
        QCOMPARE(BoxDataTool::getAll().size(), 2);
        Q_EMIT item->tap();
        // lastAlert() is asked again because the second tap raised a new question with a new id.
        ui.reportEvent(lastAlert()->id, QStringLiteral("action"), 1);
        QCOMPARE(ui.toasts.last().first, i18n(QStringLiteral("清空本地数据成功")));
        // The toast is expected as soon as the answer is reported, but the store is polled, since
        // the deletion may need the event loop to finish.
        QTRY_COMPARE(BoxDataTool::getAll().size(), 0);
    }

    // Route arguments: groups win over the page key; a page key shows that
    // sub-page under its row's title; an unknown key the whole tree.
    void routeArguments() {
        {
            // Each case uses a fresh page in its own scope, and the arguments go in before
            // start(), which settles the title and the groups.
            SettingPageTree page;
            page.setRouteArguments({{QStringLiteral("page"), QStringLiteral("schedule")}});
            page.start(nullptr);
            QCOMPARE(page.title(), i18n(QStringLiteral("日程")));
            QCOMPARE(page.groups().size(), 4);
        }
        {
            SettingPageTree page;
            // No row belongs to this key, so there is no row title to take and the "title"
            // argument is used. The six groups are the whole top level, against four for the
            // schedule page above.
            page.setRouteArguments({{QStringLiteral("page"), QStringLiteral("nothing")},
                                    {QStringLiteral("title"), QStringLiteral("T")}});
            page.start(nullptr);
            QCOMPARE(page.title(), QStringLiteral("T"));
            QCOMPARE(page.groups().size(), 6);
        }
        {
            // Declared before the page and so destroyed after it; the page works with this very
            // object, as the pointer comparison below shows.
            SettingItemGroup given;
            SettingPageTree page;
            // The groups travel as QObject pointers inside a variant list. The "appearance" key is
            // passed along to prove that it is ignored once groups are given.
            page.setRouteArguments({{QStringLiteral("setting"), QVariantList{QVariant::fromValue<QObject *>(&given)}},
                                    {QStringLiteral("title"), QStringLiteral("Given")},
                                    {QStringLiteral("page"), QStringLiteral("appearance")}});
            page.start(nullptr);
            QCOMPARE(page.title(), QStringLiteral("Given"));
            QCOMPARE(page.groups(), QList<SettingItemGroup *>{&given});
        }
        {
            SettingPageTree page;
            page.start(nullptr);
            QCOMPARE(page.title(), i18n(QStringLiteral("设置")));
        }
    }

    // The account page while signed out gives way to the sign-in page.
    void accountSignedOut() {
        // A precondition: with an account signed in, the page would have no reason to leave for
        // the sign-in page.
        QVERIFY(!Global::instance()->accountManager()->isSignedIn());
        SettingPageTree page;
        page.setRouteArguments({{QStringLiteral("page"), QStringLiteral("account")}});
        page.start(nullptr);
        // The decision is known as soon as start() returns, while the push is waited for. By the
        // time the push is seen the account page must have been popped exactly once, so it does
        // not remain beneath the sign-in page.
        QVERIFY(page.sendsToLogin());
        QTRY_VERIFY(!ui.pushes.isEmpty());
        QCOMPARE(ui.pushes.last().first, QStringLiteral("/me/login"));
        QCOMPARE(ui.pops, 1);
    }

    // getSetting() picks the class by the "type" entry and returns null when that is unknown or
    // absent. The list converter is stricter: it takes groups only and throws on anything else.
    void jsonForms() {
        QObject owner;
        using Json = nlohmann::ordered_json;
        QVERIFY(qobject_cast<SettingItem *>(
            SettingPageState::getSetting(Json{{"type", "SettingItem"}, {"title", "a"}}, &owner)));
        QVERIFY(qobject_cast<SettingItemGroup *>(
            SettingPageState::getSetting(Json{{"type", "SettingItemGroup"}, {"items", Json::array()}}, &owner)));
        QVERIFY(!SettingPageState::getSetting(Json{{"type", "Other"}}, &owner));
        QVERIFY(!SettingPageState::getSetting(Json{{"title", "x"}}, &owner));
        // The inner item has no "type" and is still accepted, because entries of "items" are taken
        // as rows. At the top level the same omission gives null.
        const Json good = Json::array({Json{{"type", "SettingItemGroup"}, {"items", Json::array({Json{{"title", "a"}}})}}});
        QCOMPARE(SettingPageState::convertJsonToSettingItemGroupList(good, &owner).size(), 1);
        // A well-formed item, which getSetting() accepts above, yet it is refused here because a
        // page is a list of groups.
        const Json bad = Json::array({Json{{"type", "SettingItem"}, {"title", "a"}}});
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SettingPageState::convertJsonToSettingItemGroupList(bad, &owner));
    }

    // One QQ entry in Chinese; Telegram and Discord otherwise, and no
    // filing row on the about page.
    void languageDependentRows() {
        // Counts on the zh-CN that init() has just stored.
        QCOMPARE(SettingPageState::getSocialGroup().size(), 1);
        QObject owner;
        QVERIFY(rowAt(SettingTree::build(&owner, nullptr), {QStringLiteral("关于 Tarvo & 帮助"), QStringLiteral("App备案号")}));
        // The tree is built again after this change, because the language decides which rows are
        // put into it. A tree built earlier would not show the difference.
        settings()->setValue(QStringLiteral("locale"), QStringLiteral("en-US"));
        const QVariantList social = SettingPageState::getSocialGroup();
        QCOMPARE(social.size(), 2);
        QCOMPARE(social[0].toMap().value(QStringLiteral("icon")).toString(), QStringLiteral("assets/image/icon/telegram.svg"));
        QVERIFY(!rowAt(SettingTree::build(&owner, nullptr), {QStringLiteral("关于 Tarvo & 帮助"), QStringLiteral("App备案号")}));
    }

    // The welcome page: the agreement over it and the default focus modes
    // at once; a refusal closes it and keeps it for the next start; "跳过"
    // and "快速登录" mark it shown.
    void welcomeFlow() {
        // Written first so that a "true" further down can only come from the model.
        settings()->setValue(QStringLiteral("showV4WelcomePage"), QStringLiteral("false"));
        WelcomePageModel model;
        model.firstFrame();
        QVERIFY(lastAlert());
        QCOMPARE(lastAlert()->title, i18n(QStringLiteral("用户协议及隐私条款")));
        // Waits for the focus modes while the agreement is still unanswered, which shows that
        // storing them does not depend on consent.
        QTRY_VERIFY(!BoxDataTool::getType(BoxDataType::focusMode).isEmpty());
        // Kept as a number because the id is needed after the answer, when the pointer from
        // lastAlert() should no longer be relied on.
        const int alertId = lastAlert()->id;
        ui.reportEvent(alertId, QStringLiteral("action"), 0); // 拒绝
        QVERIFY(!UiBridge::isOpen(alertId));
        // Taken after the dialog has closed, so a pop made for the dialog itself does not count.
        // Exactly one more must follow, for the page.
        const int popsAfterDialog = ui.pops;
        QTRY_COMPARE(ui.pops, popsAfterDialog + 1); // then the page goes
        QCOMPARE(settings()->get(QStringLiteral("acceptAgreement")), QStringLiteral("false"));
        QCOMPARE(settings()->get(QStringLiteral("showV4WelcomePage")), QStringLiteral("false"));

        // The same model goes on being used after the refusal; skip() alone has to turn the flag
        // to "true".
        model.skip();
        QCOMPARE(settings()->get(QStringLiteral("showV4WelcomePage")), QStringLiteral("true"));
        // Put back to "false", since otherwise the "true" left by skip() would hide a quickLogin()
        // that stores nothing.
        settings()->setValue(QStringLiteral("showV4WelcomePage"), QStringLiteral("false"));
        model.quickLogin();
        QCOMPARE(settings()->get(QStringLiteral("showV4WelcomePage")), QStringLiteral("true"));
        QCOMPARE(ui.pushes.last().first, QStringLiteral("/me/login"));
    }

    // The choose-app page: a burst of typing filters once, with the last
    // text; chosen apps come first and stay chosen when filtered out.
    void chooseApps() {
        // Replaces the lookup of installed programs with three fixed ones, so the result does not
        // depend on the machine. The chosen app is listed last on purpose: finding it first later
        // proves the sorting.
        InstalledApps::setLister([]() -> QCoro::Task<QList<InstalledApp>> {
            co_return QList<InstalledApp>{{QStringLiteral("Editor"), QStringLiteral("org.example.Editor"), {}},
                                          {QStringLiteral("Abacus"), QStringLiteral("org.example.Abacus"), {}},
                                          {QStringLiteral("Abc Reader"), QStringLiteral("org.example.Reader"), {}}};
        });
        ChooseAppModel model;
        model.setInitialSelection(QStringLiteral("org.example.Reader"));
        model.loadApps();
        // The lister is a coroutine, so the list may arrive after loadApps() has returned.
        QTRY_VERIFY(!model.loading());
        QCOMPARE(model.shown().first().packageName, QStringLiteral("org.example.Reader"));
        QCOMPARE(model.shown().size(), 3);
        // The delay restarts with each change. "AB" comes at 0 ms and the second text at 300; at
        // 600 only 300 ms have passed since then, so all three apps still show. At 800 the 500 ms
        // are over and the filter runs. Without the restart, "AB" would have been applied at 500.
        model.searchChanged(QStringLiteral("AB"));
        clock.advance(300);
        model.searchChanged(QStringLiteral("  ABAC "));
        clock.advance(300);
        QCOMPARE(model.shown().size(), 3); // not yet
        clock.advance(200);
        // "  ABAC " has to be trimmed and compared without regard to case to match Abacus and
        // nothing else.
        QCOMPARE(model.shown().size(), 1);
        QCOMPARE(model.shown().first().name, QStringLiteral("Abacus"));
        // Reader is no longer in the shown list, so the choice must be kept apart from it;
        // otherwise searching would drop selected apps.
        QVERIFY(model.isChosen(QStringLiteral("org.example.Reader")));
        model.setChosen(QStringLiteral("org.example.Abacus"), true);
        // The selection is a comma-separated text in the order of choosing, the same form that
        // setInitialSelection() takes. Reader stays first although Abacus comes earlier in the
        // list.
        QCOMPARE(model.selection(), QStringLiteral("org.example.Reader,org.example.Abacus"));
        model.setChosen(QStringLiteral("org.example.Abacus"), false);
        QCOMPARE(model.selection(), QStringLiteral("org.example.Reader"));
        // Only spaces count as no search text, and the full list returns after the same 500 ms.
        model.searchChanged(QStringLiteral("   "));
        clock.advance(500);
        QCOMPARE(model.shown().size(), 3);
        InstalledApps::setLister({});
    }

    // Desktop entries: hidden and non-application entries are left out.
    void desktopEntries() {
        // The directory and the three entries are removed when this goes out of scope.
        QTemporaryDir dir;
        TransferFixture::writeFile(dir.filePath(QStringLiteral("a.desktop")),
                                   "[Desktop Entry]\nType=Application\nName=Alpha\nName[zh_CN]=阿尔法\nIcon=/nonexistent.png\n");
        TransferFixture::writeFile(dir.filePath(QStringLiteral("b.desktop")),
                                   "[Desktop Entry]\nType=Application\nName=Hidden\nNoDisplay=true\n");
        TransferFixture::writeFile(dir.filePath(QStringLiteral("c.desktop")), "[Desktop Entry]\nType=Link\nName=L\n");
        // The second argument becomes packageName; it is not read from the entry itself.
        const auto a = InstalledApps::readEntry(dir.filePath(QStringLiteral("a.desktop")), QStringLiteral("a"));
        QVERIFY(a);
        QCOMPARE(a->packageName, QStringLiteral("a"));
        // Both names are accepted because the entry carries a translation and the language in
        // effect decides between them.
        QVERIFY(a->name == QStringLiteral("Alpha") || a->name == QStringLiteral("阿尔法"));
        // The entry names an icon file that does not exist, which must give an empty icon and not
        // a dead path.
        QCOMPARE(a->icon, QString());
        QVERIFY(!InstalledApps::readEntry(dir.filePath(QStringLiteral("b.desktop")), QStringLiteral("b")));
        QVERIFY(!InstalledApps::readEntry(dir.filePath(QStringLiteral("c.desktop")), QStringLiteral("c")));
    }

    // Where the platform has nothing to configure, the page still shows one group with a single
    // explanatory row instead of staying empty.
    void permissionPage() {
        PermissionPageModel model;
        QCOMPARE(model.groups().size(), 1);
        auto *group = qobject_cast<SettingItemGroup *>(model.groups().first());
        QCOMPARE(group->items().first()->title(), i18n(QStringLiteral("该平台暂无权限配置项")));
        // A refresh must rebuild the list and not append a second explanatory row. The group is
        // fetched anew afterwards, as refresh() may have replaced the earlier object.
        model.refresh();
        QCOMPARE(qobject_cast<SettingItemGroup *>(model.groups().first())->items().size(), 1);
    }
};

// Supplies main() with the Qt application object that event loops and timers need. The moc include
// after it is required because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestSettingTree)
#include "tst_setting_tree.moc"
