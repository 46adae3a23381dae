// The item editors under the real app root (root navigator, sheets): each
// opens without QML warnings from its module, the todo editor answers the
// keyboard (Enter saves and closes), and a screenshot of each in light and
// dark is saved under build/screenshots/item_editor_*.png. For the Material
// look run it under xvfb-run with QT_QPA_PLATFORM=xcb.
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTest>

#include "../../schedule/schedule_test_support.h"
#include "app_host.h"
#include "fake_platform.h"
#include "global.h"
#include "localization/better_localization.h"
#include "page/box/editors/day_dialog.h"
#include "page/box/editors/event_dialog.h"
#include "page/box/editors/scene_dialog.h"
#include "page/box/editors/todo_dialog.h"
#include "page/box/editors/todo_save_service.h"
#include "page/route/app_theme.h"
#include "page/route/route_manager.h"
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
} // namespace

class TestItemEditorViews : public QObject {
    Q_OBJECT

    std::unique_ptr<FakePlatform> platform;
    std::unique_ptr<ScheduleStore> store;
    std::unique_ptr<QQuickView> view;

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
            QVERIFY2(!saveWindowPng(view.get(), QStringLiteral("item_editor_%1_%2").arg(name, theme)).isEmpty(),
                     qPrintable(name));
        }
        AppTheme::instance()->setMode(QStringLiteral("light"));
    }
    void closeToHome() {
        UiBridge::instance()->popToHome();
        QTRY_COMPARE(stack(), QStringList{QStringLiteral("/")});
        settle(350);
    }
    void waitForSheet() {
        QTRY_VERIFY(stack().size() > 1);
        settle(600);
    }

private Q_SLOTS:
    void initTestCase() {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        AppTheme::installFonts();
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        Tests::waitFor(settings()->init());
        QVERIFY(Tests::waitFor(BetterLocalizationExtension::load()));
        settings()->setValue(QStringLiteral("showV4WelcomePage"), QStringLiteral("true"));
        settings()->setValue(QStringLiteral("locale"), QStringLiteral("zh-CN"));
        platform = std::make_unique<FakePlatform>();
        store = std::make_unique<ScheduleStore>();
        const QDateTime today = QDateTime(QDate::currentDate(), QTime(9, 30));
        store->put({todoItem("todo-1", "Write the quarterly report", today, today.addSecs(3600), {"weekly"},
                             Json{{"star", "true"}, {"color", "#E91E63"}, {"note", "Draft first, then ask Mia for the numbers"},
                                  {"fourQuadrant", 1}}),
                    countdownItem("countdown-1", QDateTime(QDate::currentDate(), QTime())),
                    BoxData("scene-1", "scene", 1000, "{\"name\":\"Study room\",\"type\":\"local\"}", "{\"color\":\"#3F51B5\"}")});
        view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(480, 860);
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
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Tarvo/BoxEditors/"))); }
    void cleanup() { closeToHome(); }

    void todoEditor() {
        BoxData todo = *BoxDataTool::get("todo-1");
        todo.data = QStringLiteral("{\"status\":\"undone\",\"content\":\"Write the quarterly report tomorrow\","
                                   "\"step\":[{\"content\":\"Collect figures\",\"status\":\"done\"},"
                                   "{\"content\":\"Draft summary\",\"status\":\"undone\"}]}");
        QPointer<TodoEditorState> editor = TodoDialog::showAddOrEditTodoDialog(todo);
        waitForSheet();
        QVERIFY(item(QStringLiteral("contentField")));
        QVERIFY(item(QStringLiteral("stepField1")));
        QVERIFY(item(QStringLiteral("noteField")));
        QVERIFY(item(QStringLiteral("quadrant1")));
        QVERIFY(item(QStringLiteral("repeatChip")));
        shots(QStringLiteral("todo"));
        // Enter in the text field closes the sheet; the step stores the text.
        item(QStringLiteral("contentField"))->forceActiveFocus();
        QTest::keyClick(view.get(), Qt::Key_End);
        QTest::keyClick(view.get(), Qt::Key_Exclam, Qt::ShiftModifier);
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_COMPARE(stack(), QStringList{QStringLiteral("/")});
        QTRY_VERIFY(BoxDataTool::get("todo-1")->data.contains(QStringLiteral("tomorrow!")));
    }

    void newTodoWithSuggestion() {
        QPointer<TodoEditorState> editor = TodoDialog::showAddOrEditTodoDialog(std::nullopt, std::nullopt, std::nullopt, 0);
        waitForSheet();
        item(QStringLiteral("contentField"))->forceActiveFocus();
        editor->setContent(QStringLiteral("明天下午交报告"));
        settle(300);
        QVERIFY(item(QStringLiteral("suggestionChip")));
        shots(QStringLiteral("todo_new"));
        // Escape closes it; the text is saved as any close does.
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QTRY_COMPARE(stack(), QStringList{QStringLiteral("/")});
    }

    void countdownEditor() {
        EventDialog::showAddOrEditEventDialog(std::nullopt, QDateTime(QDate::currentDate().addDays(9), QTime()));
        waitForSheet();
        QVERIFY(item(QStringLiteral("timeRow")));
        shots(QStringLiteral("countdown"));
    }

    void sceneEditor() {
        SceneDialog::showAddOrEditSceneDialog(*BoxDataTool::get("scene-1"));
        waitForSheet();
        QVERIFY(item(QStringLiteral("colorRow")));
        shots(QStringLiteral("scene"));
    }

    void daySheet() {
        DayDialog::showDateInfoDialog(QDateTime(QDate::currentDate(), QTime()), true);
        waitForSheet();
        QVERIFY(item(QStringLiteral("lunarText")));
        // The day's cards stand 6 pixels apart.
        QQuickItem *cards = item(QStringLiteral("dayCards"));
        QVERIFY(cards);
        QList<QQuickItem *> shown;
        for (QQuickItem *child : cards->childItems())
            if (child->isVisible() && child->height() > 0)
                shown << child;
        QVERIFY(shown.size() >= 2);
        QCOMPARE(shown[1]->y() - (shown[0]->y() + shown[0]->height()), 6.0);
        shots(QStringLiteral("day_sheet"));
    }

    void dayMenu() {
        DayDialog::showDatePullDownMenu(QRectF(40, 200, 200, 40), QDateTime(QDate::currentDate(), QTime(12, 0)));
        waitForSheet();
        shots(QStringLiteral("day_menu"));
    }
};

QTEST_MAIN(TestItemEditorViews)
#include "tst_item_editor_views.moc"
