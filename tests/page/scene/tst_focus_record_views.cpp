// The focus-record sheet (with period tags), the period-tag editor, the
// focus-together room sheet (with members) and its invitation under the
// real app root: each opens without QML warnings of its module, and a
// screenshot of each in light and dark is saved under
// build/screenshots/focus_views_*.png. For the Material look run it under
// xvfb-run with QT_QPA_PLATFORM=xcb.
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTest>

#include "../schedule/schedule_test_support.h"
#include "app_host.h"
#include "fake_api.h"
#include "fake_platform.h"
#include "fake_server.h"
#include "global.h"
#include "localization/better_localization.h"
#include "object/user.h"
#include "page/me/account_manager.h"
#include "page/route/app_theme.h"
#include "page/route/route_manager.h"
#include "page/scene/focus_record/focus_record_dialog.h"
#include "page/scene/focus_record/period_tags.h"
#include "page/scene/focus_together/focus_together_room.h"
#include "page/setting/api_provider/http_api.h"
#include "page/setting/api_provider/user_provider.h"
#include "utils/database_helper.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"
#include "wait_for.h"
#include "window_grab.h"

using Json = nlohmann::ordered_json;

namespace {
QQuickItem *findItem(QQuickItem *root, const QString &name) {
    if (!root)
        return nullptr;
    if (root->objectName() == name && root->isVisible())
        return root;
    const auto children = root->childItems();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (QQuickItem *found = findItem(*it, name))
            return found;
    return nullptr;
}
qint64 t(int h, int mi) { return QDateTime(QDate::currentDate(), QTime(h, mi)).toMSecsSinceEpoch(); }
Json entry(const char *type, qint64 time, Json data = Json::object()) {
    return Json{{"type", type}, {"time", time}, {"data", data}};
}
} // namespace

class TestFocusRecordViews : public QObject {
    Q_OBJECT

    std::unique_ptr<FakePlatform> platform;
    std::unique_ptr<ScheduleStore> store;
    std::unique_ptr<QQuickView> view;
    FakeServer server;
    FakeApi api{&server};

    Settings *settings() const { return Global::instance()->settings(); }
    QObject *navigator() const { return view->rootObject()->property("navigator").value<QObject *>(); }
    QQuickItem *top() const { return navigator()->property("currentItem").value<QQuickItem *>(); }
    QStringList stack() const { return RouteManager::instance()->stack(); }
    QQuickItem *item(const QString &name) const { return findItem(view->contentItem(), name); }
    void settle(int ms = 450) { QTest::qWait(ms); }
    void shots(const QString &name) {
        for (const QString &theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
            AppTheme::instance()->setMode(theme);
            settle(250);
            QVERIFY2(!saveWindowPng(view.get(), QStringLiteral("focus_views_%1_%2").arg(name, theme)).isEmpty(),
                     qPrintable(name));
        }
        AppTheme::instance()->setMode(QStringLiteral("light"));
    }
    void closeToHome() {
        UiBridge::instance()->popToHome();
        QTRY_COMPARE(stack(), QStringList{QStringLiteral("/")});
        settle(350);
    }
    void waitForSheets(int count) {
        QTRY_VERIFY(stack().size() > count);
        settle(700);
    }

private Q_SLOTS:
    void initTestCase() {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        AppTheme::installFonts();
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        Tests::waitFor(settings()->init());
        QVERIFY(Tests::waitFor(BetterLocalizationExtension::load()));
        settings()->setValue(QStringLiteral("showV4WelcomePage"), QStringLiteral("true"));
        platform = std::make_unique<FakePlatform>();
        store = std::make_unique<ScheduleStore>();
        QVERIFY(server.start());
        api.pointAppHere();
        HttpApi::init();

        // A record with a note and two period tags, and a todo done in it.
        const Json process = Json::array({entry("work", t(9, 0)), entry("rest", t(9, 25), Json{{"thought", "Tea and a stretch"}}),
                                          entry("work", t(9, 30)), entry("pause", t(9, 52)), entry("work", t(9, 55)),
                                          entry("finish", t(10, 20))});
        const Json tags = Json::array({PeriodTags::makeTag(t(9, 0), t(9, 25), QStringLiteral("Report outline"), QColor("#4CAF50")),
                                       PeriodTags::makeTag(t(9, 30), t(10, 20), QStringLiteral("Draft"), QColor("#FF9800"))});
        const Json inner{{"focusProcess", process.dump()}, {"totalTime", "4200000"}, {"color", "#3F51B5"}};
        const Json data{{"name", "Deep work"}, {"data", inner}, {"focusModeUuid", "mode-1"}, {"periodTag", tags}};
        BoxData record("record-1", "focusRecord", 1000, QString::fromStdString(data.dump()), R"({"done_todo":["todo-1"]})");
        record.startTime = t(9, 0);
        record.endTime = t(10, 20);
        store->put({record, todoItem("todo-1", "Write the quarterly report", std::nullopt, std::nullopt, {}, Json::object(), true)});

        view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(480, 900);
        TarvoAppLaunch launch;
        launch.engine = view->engine();
        launch.window = view.get();
        launch.dataDir = qEnvironmentVariable("TARVO_DATA_DIR");
        AppHost::set(launch);
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tarvo/Main.qml")));
        QVERIFY(view->rootObject());
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QTRY_VERIFY(top());
        settle(1500);
    }
    void cleanupTestCase() {
        view.reset();
        AppHost::set(TarvoAppLaunch{});
        store.reset();
    }
    void init() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Tarvo/FocusRecord/")));
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Tarvo/FocusTogether/")));
    }
    void cleanup() { closeToHome(); }

    void recordSheetWithTags() {
        FocusRecordDialog::showFocusRecordDialog(*BoxDataTool::get("record-1"));
        waitForSheets(1);
        QVERIFY(item(QStringLiteral("tagStrip")));
        QVERIFY(item(QStringLiteral("processBar")));
        QVERIFY(item(QStringLiteral("modeRecordsRow")));
        shots(QStringLiteral("record"));
        // The tag chip opens the editor on top.
        item(QStringLiteral("periodTagChip"))->forceActiveFocus();
        QTest::keyClick(view.get(), Qt::Key_Return);
        waitForSheets(2);
        QVERIFY(item(QStringLiteral("tagSlider")));
        shots(QStringLiteral("tag_editor"));
    }

    void roomSheetWithMembersAndInvite() {
        FakeApi::Room room;
        room.secretCode = QStringLiteral("K7QW2M");
        room.creatorId = 1;
        room.members = {1, 2};
        room.data = QStringLiteral(R"({"name":"Morning study","strictMode":true})");
        api.addRoom(room);
        QVERIFY(Tests::waitFor(UserProvider::accountGetPersonalInfo(QStringLiteral("token-user-1"))).isMessageOk());
        UserBasicInfo info;
        info.id = 1;
        Global::instance()->accountManager()->setUser(new User(QStringLiteral("token-user-1"), info));

        FocusTogetherRoomState *state = FocusTogetherDialog::showFocusTogetherDialog(QStringLiteral("K7QW2M"));
        waitForSheets(1);
        QTRY_VERIFY(!state->loading());
        QTRY_COMPARE(state->members().size(), 2);
        QTRY_VERIFY(state->members().at(1).toMap().contains(QStringLiteral("username")));
        settle(500);
        shots(QStringLiteral("room"));
        state->invite();
        waitForSheets(2);
        QVERIFY(item(QStringLiteral("inviteQr")));
        shots(QStringLiteral("invite"));
        // Closing everything answers the quit question with nothing sent.
        Global::instance()->accountManager()->setUser(nullptr);
    }
};

QTEST_MAIN(TestFocusRecordViews)
#include "tst_focus_record_views.moc"
