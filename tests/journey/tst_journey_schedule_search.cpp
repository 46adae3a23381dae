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

QQuickItem *childNamed(QQuickItem *root, const QString &name) {
    if (!root)
        return nullptr;
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = childNamed(child, name))
            return found;
    }
    return nullptr;
}

// The result rows in sight, top to bottom: each one's todo text, "" for a
// row whose card is not made yet or does not show (a kept card waiting to
// be given the row's todo).
QStringList shownRows(JourneyApp &app) {
    QQuickItem *list = app.find(QStringLiteral("searchResults"), 0);
    if (!list)
        return {};
    const QRectF sight = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
    QList<QQuickItem *> rows = app.findAll(QStringLiteral("searchRow"));
    std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
    QStringList texts;
    for (QQuickItem *row : rows) {
        const QRectF at = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
        if (at.height() <= 0 || !at.intersects(sight))
            continue;
        QQuickItem *text = childNamed(row, QStringLiteral("todoText"));
        texts << (text && text->isVisible() ? text->property("text").toString() : QString());
    }
    return texts;
}

// The scroll bar of a list.
QQuickItem *scrollBarOf(QQuickItem *list) {
    for (QQuickItem *child : list->childItems())
        if (child->inherits("QQuickScrollBar"))
            return child;
    return nullptr;
}

// The results' scroll bar shows: it is visible and its handle is drawn.
bool scrollBarShown(QQuickItem *bar) {
    auto *handle = bar ? bar->property("contentItem").value<QQuickItem *>() : nullptr;
    return bar && handle && bar->isVisible() && handle->opacity() > 0;
}

// The schedule page opened from the navigation pane, "搜索待办" chosen from
// its menu and the search field clicked; the field, or null.
QQuickItem *openSearch(JourneyApp &app, SchedulePageState *&state) {
    app.click(app.find(QStringLiteral("paneItem_schedule")));
    for (int n = 0; n < 250 && Tests::appPage() != QLatin1String("schedule"); ++n)
        QTest::qWait(20);
    if (Tests::appPage() != QLatin1String("schedule") || !app.waitForPagesBuilt())
        return nullptr;
    state = qobject_cast<SchedulePageState *>(HomePageState::of(QStringLiteral("schedule")));
    // The menu of the view switch's last option ("more").
    QQuickItem *viewSwitch = app.find(QStringLiteral("scheduleViewSwitch"));
    if (!state || !viewSwitch)
        return nullptr;
    // The page comes in between frames: tap the switch once it rests.
    app.waitStill(viewSwitch);
    app.click(app.pointOf(viewSwitch, QPointF(viewSwitch->width() - 12, viewSwitch->height() / 2)));
    // The app's own texts, in the language the journey runs in.
    QQuickItem *entry = app.findText(i18n(QStringLiteral("搜索待办")));
    if (!entry) {
        qWarning() << "no search entry among" << app.visibleTexts();
        return nullptr;
    }
    app.click(entry);
    QQuickItem *field = app.find(QStringLiteral("searchField"));
    if (!field)
        return nullptr;
    // The field slides in: clicked where it rests.
    app.waitStill(field);
    app.click(field);
    return field;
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

        SchedulePageState *state = nullptr;
        QQuickItem *field = openSearch(app, state);
        QVERIFY2(field, qPrintable(app.visibleTexts().join(QLatin1String(", "))));
        QVERIFY(state->search()->isSearchMode());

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

    // Typing, narrowing and clearing the text key by key over a few hundred
    // todos: the rows in sight are always those of the text typed last (in
    // the stored order, latest due first) and the count says how many; a
    // found todo opens from the keyboard (Tab to its card, Enter) and with a
    // click.
    void typeNarrowClearAndOpen() {
        JourneyApp::Options options;
        options.clockStepMs = 10;
        const qint64 first = journeyLocalMs(2025, 3, 15, 0, 0);
        constexpr int kNeedles = 300;
        options.seedStore = [first] {
            // The store holds this journey's todos alone (an earlier
            // journey of this program left its own).
            QList<BoxData> earlier = BoxDataTool::getAll();
            BoxDataTool::delManyNow(earlier);
            QList<BoxData> items;
            // "needle 0" due first, "needle 299" last.
            for (int n = 0; n < kNeedles; ++n)
                items << todo(QStringLiteral("needle-%1").arg(n),
                              {{"status", "undone"}, {"content", QStringLiteral("needle %1").arg(n).toStdString()}},
                              Json::object(), first + n * 3600'000LL);
            items << todo("hay", {{"status", "undone"}, {"content", "haystack"}}, Json::object(), first - 86'400'000LL);
            BoxDataTool::setManyNow(items, false);
        };
        JourneyApp app(options);
        QVERIFY(app.start());
        SchedulePageState *state = nullptr;
        QQuickItem *field = openSearch(app, state);
        QVERIFY2(field, qPrintable(app.visibleTexts().join(QLatin1String(", "))));
        SearchViewState *search = state->search();

        const auto idle = [&] { return !state->isLoading() && !state->isRefreshBusy(); };
        // The todo texts that `text` finds, latest due first.
        const auto expectedFor = [](const QString &text) {
            QStringList texts;
            for (int n = kNeedles - 1; n >= 0; --n)
                if (QStringLiteral("needle %1").arg(n).contains(text))
                    texts << QStringLiteral("needle %1").arg(n);
            if (QStringLiteral("haystack").contains(text))
                texts << QStringLiteral("haystack");
            return texts;
        };
        // After the keys: the text searched, the count shown and the rows in
        // sight, once their cards are made.
        const auto check = [&](const QString &text) {
            QTRY_COMPARE_WITH_TIMEOUT(search->searchText(), text, 5000);
            QTRY_VERIFY_WITH_TIMEOUT(idle(), 10000);
            const QStringList expected = expectedFor(text);
            const QString count = i18nCount(QStringLiteral("共 %n 个结果"), expected.size());
            QVERIFY2(app.waitForText(count), qPrintable(text + QLatin1String(": ") + app.visibleTexts().join(", ")));
            QTRY_VERIFY_WITH_TIMEOUT(!shownRows(app).isEmpty() && !shownRows(app).contains(QString()), 5000);
            const QStringList rows = shownRows(app);
            QVERIFY2(rows == expected.mid(0, rows.size()),
                     qPrintable(text + QLatin1String(": ") + rows.join(", ") + QLatin1String(" | ")
                                + expected.mid(0, rows.size()).join(", ")));
            // The rows fill the list, or hold every todo found.
            QVERIFY2(rows.size() >= std::min<qsizetype>(expected.size(), 5), qPrintable(rows.join(", ")));
        };

        app.type(QStringLiteral("needle"));
        STEP(check(QStringLiteral("needle")));
        app.shot(QStringLiteral("journey_schedule_search_typed"));
        // Narrowed key by key: each key waits less than the field's pause,
        // so only the last text is searched.
        app.type(QStringLiteral(" 1"));
        STEP(check(QStringLiteral("needle 1")));
        app.type(QStringLiteral("5"));
        STEP(check(QStringLiteral("needle 15")));
        app.shot(QStringLiteral("journey_schedule_search_narrowed"));
        // Widened again with Backspace.
        app.key(Qt::Key_Backspace);
        STEP(check(QStringLiteral("needle 1")));
        // Emptied key by key: the empty text lists every todo.
        for (int n = 0; n < 8; ++n)
            app.key(Qt::Key_Backspace);
        STEP(check(QString()));
        // Scrolled to the end of the first rows: more come, a few at a time.
        QQuickItem *list = app.find(QStringLiteral("searchResults"));
        QVERIFY(list);
        QTRY_COMPARE(search->model()->count(), int(SearchViewState::kPageRows));
        for (int n = 0; n < 40 && search->model()->count() <= SearchViewState::kPageRows; ++n)
            app.wheel(app.pointOf(list), -3);
        QTRY_VERIFY_WITH_TIMEOUT(search->model()->count() > SearchViewState::kPageRows, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!shownRows(app).isEmpty() && !shownRows(app).contains(QString()), 5000);
        const QStringList further = shownRows(app);
        const QStringList all = expectedFor(QString());
        const qsizetype at = all.indexOf(further.first());
        QVERIFY2(at > 0 && all.mid(at, further.size()) == further, qPrintable(further.join(", ")));

        // One todo found: Tab from the field to its card, Enter opens it.
        app.click(field);
        app.type(QStringLiteral("hay"));
        STEP(check(QStringLiteral("hay")));
        app.key(Qt::Key_Tab);
        QQuickItem *focused = app.window()->activeFocusItem();
        QQuickItem *row = nullptr;
        for (QQuickItem *i = focused; i && !row; i = i->parentItem())
            if (i->objectName() == QLatin1String("searchRow"))
                row = i;
        QString path;
        for (QQuickItem *i = focused; i; i = i->parentItem())
            path += QString::fromLatin1(i->metaObject()->className()) + QLatin1Char('/') + i->objectName() + QLatin1String(" < ");
        QVERIFY2(row, qPrintable(path));
        // The open sheet shows the todo `text`; Escape closes it.
        const auto showsThenCloses = [&](QQuickItem *editor, const QString &text) {
            QQuickItem *content = childNamed(editor, QStringLiteral("contentField"));
            QVERIFY(content);
            QCOMPARE(content->property("text").toString(), text);
            app.key(Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(!app.find(QStringLiteral("todoEditorBody"), 0), 5000);
        };
        app.key(Qt::Key_Return);
        QQuickItem *editor = app.find(QStringLiteral("todoEditorBody"));
        QVERIFY(editor);
        app.waitStill(editor);
        app.shot(QStringLiteral("journey_schedule_search_opened"));
        STEP(showsThenCloses(editor, QStringLiteral("haystack")));

        // A click on a found todo's card opens it too.
        app.click(field);
        app.key(Qt::Key_A, Qt::ControlModifier);
        app.type(QStringLiteral("needle 299"));
        STEP(check(QStringLiteral("needle 299")));
        QQuickItem *card = app.findText(QStringLiteral("needle 299"));
        QVERIFY(card);
        app.click(card);
        editor = app.find(QStringLiteral("todoEditorBody"));
        QVERIFY(editor);
        app.waitStill(editor);
        STEP(showsThenCloses(editor, QStringLiteral("needle 299")));

        // A todo opened just after the results were scrolled: the scroll
        // bar, which shows for a while after a scroll, is not left along the
        // results under the sheet; once the sheet is closed the results
        // scroll as before, the bar with them.
        app.click(field);
        app.key(Qt::Key_A, Qt::ControlModifier);
        app.type(QStringLiteral("needle 2"));
        STEP(check(QStringLiteral("needle 2")));
        QQuickItem *bar = scrollBarOf(list);
        QVERIFY(bar);
        const auto contentY = [list] { return list->property("contentY").toReal(); };
        const auto moving = [list] { return list->property("moving").toBool(); };
        qreal before = contentY();
        app.wheel(app.pointOf(list), -2);
        QTRY_VERIFY_WITH_TIMEOUT(contentY() > before && !moving(), 5000);
        QVERIFY(scrollBarShown(bar));
        QTRY_VERIFY_WITH_TIMEOUT(!shownRows(app).isEmpty() && !shownRows(app).contains(QString()), 5000);
        const QString opened = shownRows(app).value(1);
        QVERIFY2(opened.startsWith(QLatin1String("needle 2")), qPrintable(shownRows(app).join(", ")));
        card = app.findText(opened);
        QVERIFY(card);
        app.click(card);
        editor = app.find(QStringLiteral("todoEditorBody"));
        QVERIFY(editor);
        // Looked at as the sheet comes in and while it rests.
        for (int n = 0; n < 30; ++n) {
            QVERIFY2(!scrollBarShown(bar), qPrintable(QStringLiteral("a scroll bar under the sheet after %1 ms").arg(n * 50)));
            QTest::qWait(50);
        }
        app.waitStill(editor);
        app.shot(QStringLiteral("journey_schedule_search_opened_after_scroll"));
        QVERIFY(!scrollBarShown(bar));
        STEP(showsThenCloses(editor, opened));
        before = contentY();
        app.wheel(app.pointOf(list), -2);
        QTRY_VERIFY_WITH_TIMEOUT(contentY() > before, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(scrollBarShown(bar), 5000);
        before = contentY();
        app.wheel(app.pointOf(list), 2);
        QTRY_VERIFY_WITH_TIMEOUT(contentY() < before, 5000);
        QVERIFY(app.toasts().isEmpty());
    }
};

QTEST_MAIN(TestJourneyScheduleSearch)
#include "tst_journey_schedule_search.moc"
