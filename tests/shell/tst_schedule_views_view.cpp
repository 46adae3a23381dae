#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>

#include "../page/statistic/statistic_test_support.h"
#include "page/home/pages/schedule_page_state.h"
#include "page/route/app_theme.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/box_database_helper.h"
#include "shell_fixture.h"
#include "window_grab.h"

namespace {

QQuickItem *findItem(QQuickItem *root, const QString &name) {
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

int countItems(QQuickItem *root, const QString &name) {
    if (!root)
        return 0;
    int n = root->objectName() == name && (name == QLatin1String("eventTile") || root->isVisible()) ? 1 : 0;
    for (QQuickItem *child : root->childItems())
        n += countItems(child, name);
    return n;
}

QDateTime at(int d, int h, int m = 0) { return QDateTime(QDate(2025, 3, d), QTime(h, m)); }

BoxData todo(const QString &uuid, const QString &content, const QDateTime &start, const QDateTime &end,
             const char *color = nullptr, bool done = false) {
    nlohmann::ordered_json data = {{"status", done ? "done" : "undone"}, {"content", content.toStdString()}};
    nlohmann::ordered_json metadata = nlohmann::ordered_json::object();
    if (color)
        metadata["color"] = color;
    BoxData item(uuid, QStringLiteral("todo"), end.toMSecsSinceEpoch(), QString::fromStdString(data.dump()),
                 QString::fromStdString(metadata.dump()));
    if (start.isValid())
        item.startTime = start.toMSecsSinceEpoch();
    item.endTime = end.toMSecsSinceEpoch();
    return item;
}

} // namespace

// The day and week timelines, the month event view and the year view in the
// home shell with items in the store, light and dark.
class TestScheduleViewsView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void screenshots_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("locale");
        QTest::newRow("light zh") << "light" << "zh-CN";
        QTest::newRow("dark zh") << "dark" << "zh-CN";
        QTest::newRow("light en") << "light" << "en-US";
    }
    void screenshots() {
        QFETCH(QString, mode);
        QFETCH(QString, locale);
        ShellFixture f(localMs(2025, 3, 12, 10, 30), false);
        f.set(QStringLiteral("locale"), locale);
        f.set(QStringLiteral("calendarViewMode"), QStringLiteral("day"));
        f.set(QStringLiteral("calendarEventViewShowType"), QStringLiteral("todo,todoRepeat,focusRecord,focusStatistic,countdown"));
        QTemporaryDir dir;
        BoxDataTool::setSyncHandOver([](const YjsSyncManager::ItemMap &) {});
        BoxDatabaseHelper::instance()->bindStore(BoxDatabaseHelper::openStore(dir.path()));
        QList<BoxData> items = {
            todo("t1", "写周报", at(12, 9), at(12, 10, 30), "#E91E63"),
            todo("t2", "Design review", at(12, 10), at(12, 11), "#3F51B5"),
            todo("t3", "买菜", at(12, 12), at(12, 12, 45), nullptr, true),
            todo("t4", "Team sync", at(12, 14), at(12, 15, 30), "#009688"),
            todo("t5", "Gym", at(10, 18), at(10, 19, 30), "#FF9800"),
            todo("t6", "Dentist", at(13, 8, 30), at(13, 9, 30), "#9C27B0"),
            todo("t7", "Night train", at(14, 21), at(15, 7), "#795548"),
            todo("t8", "Read a chapter", QDateTime(), at(20, 0)),
            todo("t9", "Pay rent", QDateTime(), at(3, 0), "#F44336"),
            todo("t10", "Call mum", QDateTime(), at(12, 0), nullptr, true),
            StatTest::focus(QStringLiteral("f1"), at(12, 7).toMSecsSinceEpoch(), 100, QStringLiteral("Deep work"),
                            QStringLiteral("#4CAF50")),
            StatTest::focus(QStringLiteral("f2"), at(11, 15).toMSecsSinceEpoch(), 45, QStringLiteral("阅读"),
                            QStringLiteral("#FF5722")),
        };
        BoxDataTool::setManyNow(items, false);
        f.shell->start();
        f.clock.advance(0);

        AppTheme::installFonts();
        AppTheme::instance()->setMode(mode);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tarvo.Route
import Tarvo.Home
Control {
    padding: 0
    font: AppTheme.font
    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.accent: AppTheme.accent
    Material.background: AppTheme.scaffoldBackground
    Material.foreground: AppTheme.bodyTextColor
    contentItem: MyHomePage { objectName: "myHomePage" }
})",
                          QUrl(QStringLiteral("qrc:/test/TestScheduleViewsRoot.qml")));
        if (component.isError())
            qWarning().noquote() << component.errorString();
        std::unique_ptr<QQuickItem> frame(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY(frame);
        QQuickWindow window;
        window.resize(1000, 760);
        frame->setParentItem(window.contentItem());
        frame->setSize(QSizeF(1000, 760));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Global::changePage(QStringLiteral("schedule"));
        f.clock.advance(0);
        QCoreApplication::processEvents();
        f.clock.advance(400);

        auto *state = qobject_cast<SchedulePageState *>(f.page(QStringLiteral("schedule")));
        QVERIFY(state);
        QQuickItem *root = frame.get();
        const QString tag = QStringLiteral("%1-%2").arg(mode, locale);

        QTRY_VERIFY(findItem(root, QStringLiteral("dayTimelineView")));
        QTRY_COMPARE(countItems(root, QStringLiteral("eventTile")), 5);
        QTest::qWait(300);
        QVERIFY(!saveWindowPng(&window, QStringLiteral("schedule-day-") + tag).isEmpty());

        state->chooseView(QStringLiteral("week"));
        state->toggleWeekViewMode();
        f.clock.advance(400);
        QTRY_VERIFY(findItem(root, QStringLiteral("weekTimelineView")));
        QTRY_COMPARE(countItems(root, QStringLiteral("eventTile")), 10);
        QTest::qWait(400);
        QVERIFY(!saveWindowPng(&window, QStringLiteral("schedule-week-timeline-") + tag).isEmpty());

        state->chooseView(QStringLiteral("month"));
        state->toggleMonthViewMode();
        f.clock.advance(400);
        QTRY_VERIFY(findItem(root, QStringLiteral("monthEventView")));
        QTRY_VERIFY(countItems(root, QStringLiteral("eventChip")) >= 8);
        QTest::qWait(300);
        QVERIFY(!saveWindowPng(&window, QStringLiteral("schedule-month-event-") + tag).isEmpty());

        state->chooseYear();
        f.clock.advance(400);
        QTRY_VERIFY(findItem(root, QStringLiteral("yearView")));
        QTest::qWait(900);
        QVERIFY(!saveWindowPng(&window, QStringLiteral("schedule-year-") + tag).isEmpty());

        frame.reset();
        BoxDatabaseHelper::instance()->close();
        BoxDataTool::setSyncHandOver({});
        AppTheme::instance()->setMode("light");
    }
};

QTEST_MAIN(TestScheduleViewsView)
#include "tst_schedule_views_view.moc"
