// The schedule's todo search as a person uses it: the schedule page opened
// from the navigation pane, "搜索待办" chosen from its menu, and queries
// typed into the real search field. A query is matched against what the
// todos say (content, steps, note), never against the JSON they are stored
// as: a quote, a backslash or a key name of the stored text finds only the
// todos whose own text holds it.
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <nlohmann/json.hpp>

#include "app_globals.h"
#include "journey_app.h"
#include "localization/better_localization.h"
#include "page/home/home_page_state.h"
#include "page/home/pages/schedule_page_state.h"
#include "page/schedule/search/search_view_state.h"
#include "page/schedule/store/box_data_tool.h"

using Json = nlohmann::ordered_json;

namespace {

BoxData todo(const QString &uuid, const Json &data, const Json &metadata, qint64 due) {
    return BoxData(uuid, "todo", due, QString::fromStdString(data.dump()), QString::fromStdString(metadata.dump()),
                   std::nullopt, due);
}

QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

} // namespace

class TestJourneyScheduleSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void findsWhatTheTodosSay() {
        JourneyApp::Options options;
        options.clockStepMs = 10;
        const qint64 due = journeyLocalMs(2025, 3, 15, 0, 0);
        options.seedStore = [due] {
            QList<BoxData> items{
                todo("quoted", {{"status", "undone"}, {"content", "say \"hi\" now"}}, Json::object(), due),
                todo("backslash", {{"status", "undone"}, {"content", "copy C:\\temp\\notes"}}, Json::object(), due),
                todo("plain", {{"status", "done"}, {"content", "buy milk"}}, Json::object(), due),
                todo("word", {{"status", "undone"}, {"content", "status report"}}, {{"fourQuadrant", 1}}, due),
                todo("step", {{"status", "undone"}, {"content", "trip"},
                              {"step", Json::array({Json{{"content", "pack \"bags\""}, {"status", "undone"}}})}},
                     Json::object(), due),
                todo("note", {{"status", "undone"}, {"content", "call"}}, {{"note", "ring \"Bo\""}}, due),
                todo("repeating", {{"status", "undone"}, {"content", "water plants"}},
                     {{"event_repeat", Json::array({"{\"mode\":\"daily\"}"})}}, due),
                // Other kinds are never found, whatever they hold.
                BoxData("countdown", "countdown", due, "{\"icon\":\"🗓\",\"name\":\"say \\\"hi\\\"\"}", "{}", due, due),
            };
            BoxDataTool::setManyNow(items, false);
        };
        JourneyApp app(options);
        QVERIFY(app.start());

        app.click(app.find(QStringLiteral("paneItem_schedule")));
        QTRY_COMPARE(Tests::appPage(), QStringLiteral("schedule"));
        QVERIFY(app.waitForPagesBuilt());
        auto *state = qobject_cast<SchedulePageState *>(HomePageState::of(QStringLiteral("schedule")));
        QVERIFY(state);

        // The menu of the view switch's last option ("more").
        QQuickItem *viewSwitch = app.find(QStringLiteral("scheduleViewSwitch"));
        QVERIFY(viewSwitch);
        // The page comes in between frames: tap the switch once it rests.
        app.waitStill(viewSwitch);
        app.click(app.pointOf(viewSwitch, QPointF(viewSwitch->width() - 12, viewSwitch->height() / 2)));
        // The app's own texts, in the language the journey runs in.
        QQuickItem *entry = nullptr;
        QTRY_VERIFY2((entry = app.findText(i18n(QStringLiteral("搜索待办")))),
                     qPrintable(app.visibleTexts().join(QLatin1String(", "))));
        app.click(entry);
        QQuickItem *field = app.find(QStringLiteral("searchField"));
        QVERIFY2(field, qPrintable(app.visibleTexts().join(QLatin1String(", "))));
        QVERIFY(state->search()->isSearchMode());
        app.click(field);

        const QList<QPair<QString, QStringList>> queries = {
            {QStringLiteral("\""), {"quoted", "step", "note"}},
            {QStringLiteral("status"), {"word"}},
            {QStringLiteral("content"), {}},
            {QStringLiteral("\\"), {"backslash"}},
            {QStringLiteral("\"hi\""), {"quoted"}},
            {QStringLiteral("mode"), {}},
            {QStringLiteral("milk"), {"plain"}},
        };
        for (const auto &[query, expected] : queries) {
            // Empties the field and types the query key by key.
            app.key(Qt::Key_A, Qt::ControlModifier);
            app.key(Qt::Key_Backspace);
            app.type(query);
            QTRY_COMPARE_WITH_TIMEOUT(state->search()->searchText(), query, 5000);
            QTRY_VERIFY_WITH_TIMEOUT(!state->isLoading() && !state->isRefreshBusy(), 10000);
            QStringList found;
            for (const BoxData &item : state->search()->resultItems())
                found << item.uuid;
            QCOMPARE(sorted(found), sorted(expected));
            // The count on screen says the same.
            const QString count = i18nCount(QStringLiteral("共 %n 个结果"), expected.size());
            QVERIFY2(app.waitForText(count), qPrintable(query + QLatin1String(": ") + app.visibleTexts().join(", ")));
            QCOMPARE(state->search()->model()->count(), int(expected.size()));
        }
        app.shot(QStringLiteral("journey_schedule_search"));
        QVERIFY(app.toasts().isEmpty());
    }
};

QTEST_MAIN(TestJourneyScheduleSearch)
#include "tst_journey_schedule_search.moc"
