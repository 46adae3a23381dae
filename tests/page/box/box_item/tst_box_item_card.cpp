/*
 * Checks the item card by giving it an item and options, then comparing its kind, its content map
 * and its padding, border and status bar with expected values. Each test runs on a fresh fake
 * clock, schedule store and UI bridge: the clock decides what counts as today or expired, the
 * store receives the edits, and the bridge records the alerts that a test then answers or leaves
 * open. Display tests mostly go through build(), while the edit tests put the item in the store
 * first and read it back from there.
 */
#include <QDir>
#include <QFile>
#include <QtTest>

#include "app_globals.h"
#include "box_item_fixture.h"
#include "page/box/box_records.h"
#include "page/route/app_theme.h"
#include "page/scene/focus/focus_json.h"
#include "utils/database_helper.h"
#include "utils/format_helper.h"
#include "wait_for.h"

using Json = nlohmann::ordered_json;
using namespace BoxItemFixture;

// What the item card shows for each kind, read through its model, and the
// edits its controls store.
class TestBoxItemCard : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> _clock;
    std::unique_ptr<ScheduleStore> _store;
    std::unique_ptr<RecordingUiBridge> _ui;

    // Sets the options before the item and reads the content last, so the returned map reflects
    // both. The map is a copy: after a later change to the card, content() has to be read again.
    QVariantMap build(BoxItemCard &card, const BoxData &item, const QVariantMap &options = {}) {
        card.setOptions(options);
        card.setItem(item);
        return card.content();
    }

private Q_SLOTS:
    void initTestCase() {
        Tests::appSettings()->setValue(QStringLiteral("locale"), QStringLiteral("zh-CN"));
        // A fixed app colour makes the tint 7 row of focusModeTint predictable, where the text is
        // expected in exactly this colour.
        Tests::setAppDynamicColor(QColor(0xFF2196F3));
    }
    void init() {
        // Tests that set no time of their own run at 10:00 on 12 March 2025, so an item due on 14
        // March lies ahead.
        _clock = std::make_unique<FakeClock>(ms(at(2025, 3, 12, 10)));
        _store = std::make_unique<ScheduleStore>();
        _ui = std::make_unique<RecordingUiBridge>();
    }
    void cleanup() {
        // Taken down in the reverse of the order in init(), so the clock, made first, outlasts the
        // store and the bridge.
        _ui.reset();
        _store.reset();
        _clock.reset();
        Tests::appSettings()->setValue(QStringLiteral("todoMiniCard"), QStringLiteral("false"));
    }

    // Due state, tag tone and texts, including the turn of the day.
    void todoDue_data() {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("ignoreOnlyDate");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("tone");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<bool>("tag");
        QTest::addColumn<bool>("postpone");
        const QDateTime none;
        QTest::newRow("no times") << none << none << at(2025, 3, 12, 10) << false << "done" << "normal" << 0.3 << false << false;
        QTest::newRow("start only") << at(2025, 3, 12, 9) << none << at(2025, 3, 12, 10) << false << "done" << "normal" << 0.3 << true << false;
        QTest::newRow("due today, 23:59") << none << at(2025, 3, 12) << at(2025, 3, 12, 23, 59) << false << "today" << "accent" << 1.0 << true << false;
        QTest::newRow("due yesterday, 00:01") << none << at(2025, 3, 12) << at(2025, 3, 13, 0, 1) << false << "expired" << "red" << 1.0 << true << true;
        // With both times set, the clock time counts as well as the date: 8:00 is before the
        // range, 10:00 inside it and 12:00 past it, all on the same day.
        QTest::newRow("9-11 at 10") << at(2025, 3, 12, 9) << at(2025, 3, 12, 11) << at(2025, 3, 12, 10) << false << "progress" << "filled" << 1.0 << true << false;
        QTest::newRow("9-11 at 8") << at(2025, 3, 12, 9) << at(2025, 3, 12, 11) << at(2025, 3, 12, 8) << false << "future" << "normal" << 0.3 << true << false;
        QTest::newRow("9-11 at 12") << at(2025, 3, 12, 9) << at(2025, 3, 12, 11) << at(2025, 3, 12, 12) << false << "expired" << "red" << 1.0 << true << true;
        QTest::newRow("22:00-01:00 at 00:30") << at(2025, 3, 12, 22) << at(2025, 3, 13, 1) << at(2025, 3, 13, 0, 30) << false << "progress" << "filled" << 1.0 << true << false;
        // With ignoreOnlyDate, an end that is only a date loses its tag while it lies ahead. The
        // next row shows that an expired one keeps both its tag and the postpone button.
        QTest::newRow("lite, tomorrow") << none << at(2025, 3, 13) << at(2025, 3, 12, 10) << true << "future" << "normal" << 0.3 << false << false;
        QTest::newRow("lite, yesterday") << none << at(2025, 3, 11) << at(2025, 3, 12, 10) << true << "expired" << "red" << 1.0 << true << true;
    }
    void todoDue() {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QDateTime, now);
        QFETCH(bool, ignoreOnlyDate);
        // The clock is set before the card is built, because the due state is worked out against
        // the current time.
        _clock->setNow(ms(now));
        BoxItemCard card;
        const auto c = build(card,
                             todoItem("t", "写周报", start.isValid() ? std::optional(start) : std::nullopt,
                                      end.isValid() ? std::optional(end) : std::nullopt),
                             {{"ignoreOnlyDate", ignoreOnlyDate}});
        QCOMPARE(card.kind(), QStringLiteral("todo"));
        QTEST(c["dueState"].toString(), "state");
        QTEST(c["tagTone"].toString(), "tone");
        QTEST(c["tagOpacity"].toDouble(), "opacity");
        QTEST(!c["tagText"].toString().isEmpty(), "tag");
        QTEST(c["showPostpone"].toBool(), "postpone");
        // A todo card pads 4 above and below, none at the sides, and has no status bar.
        QCOMPARE(card.paddingVertical(), 4.0);
        QCOMPARE(card.paddingHorizontal(), 0.0);
        QVERIFY(!card.statusBarVisible());
    }

    void todoTagTexts() {
        BoxItemCard card;
        auto c = build(card, todoItem("t", "x", at(2025, 3, 12, 9), std::nullopt));
        // Only the ending is compared, so the format of the date in front of it can change without
        // breaking this test.
        QVERIFY(c["tagText"].toString().endsWith(QStringLiteral(" 开始")));
        c = build(card, todoItem("t", "x", std::nullopt, at(2025, 3, 14)), {{"mini", true}});
        QVERIFY(c["tagText"].toString().endsWith(QStringLiteral(" 截止")));
        QVERIFY(c["mini"].toBool());
        // A repeat copy shows the repeat mark in the full layout only.
        Json marks{{"event_repeat_original_uuid", "src"}, {"virtual_boxdata", "true"}};
        c = build(card, todoItem("t", "x", std::nullopt, at(2025, 3, 14), {}, marks));
        QVERIFY(c["showRepeatMark"].toBool());
        QVERIFY(!card.statusBarVisible());
        c = build(card, todoItem("t", "x", std::nullopt, at(2025, 3, 14), {}, marks), {{"mini", true}});
        QVERIFY(!c["showRepeatMark"].toBool());
    }

    void todoMiniLayout() {
        BoxItemCard card;
        // The four quadrants: compact, small text, the star only when starred.
        auto c = build(card, todoItem("t", "x", std::nullopt, std::nullopt), {{"mini", true}, {"showExtraData", false}});
        // The mini option without extra data gives size 12, while the setting further down gives a
        // compact card with size 14. The two ways into the compact layout are not interchangeable.
        QCOMPARE(c["textSize"].toInt(), 12);
        QVERIFY(!c["showStar"].toBool());
        c = build(card, todoItem("t", "x", std::nullopt, std::nullopt, {}, Json{{"star", "true"}}),
                  {{"mini", true}, {"showExtraData", false}});
        QVERIFY(c["showStar"].toBool());
        // The setting makes every todo card compact.
        Tests::appSettings()->setValue(QStringLiteral("todoMiniCard"), QStringLiteral("true"));
        c = build(card, todoItem("t", "x", std::nullopt, std::nullopt));
        QVERIFY(c["mini"].toBool());
        QCOMPARE(c["textSize"].toInt(), 14);
        QCOMPARE(c["checkSize"].toInt(), 16);
    }

    void countdown_data() {
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("dueToday");
        // Days are counted between calendar dates: from 9 to 12 March is 3 days, and the 10 hours
        // since midnight are not shown.
        QTest::newRow("past") << at(2025, 3, 9) << at(2025, 3, 12, 10) << "已过" << "3 天" << false;
        // From 9:30 to 18:00 is eight and a half hours, which is cut down to 8 full hours. On the
        // day itself the label is empty and dueToday is set.
        QTest::newRow("today") << at(2025, 3, 12, 18) << at(2025, 3, 12, 9, 30) << "" << "0 天 8 小时" << true;
        // Only 14 hours remain, yet the date is one day ahead, so the text says 1 day. An end at
        // midnight adds no hours.
        QTest::newRow("future") << at(2025, 3, 13) << at(2025, 3, 12, 10) << "还有" << "1 天" << false;
        QTest::newRow("future across midnight") << at(2025, 3, 13, 9) << at(2025, 3, 12, 10) << "还有" << "1 天 23 小时" << false;
    }
    void countdown() {
        QFETCH(QDateTime, end);
        QFETCH(QDateTime, now);
        _clock->setNow(ms(now));
        BoxItemCard card;
        const auto c = build(card, countdownItem("考试", end, true));
        QCOMPARE(card.kind(), QStringLiteral("countdown"));
        QTEST(c["label"].toString(), "label");
        QTEST(c["count"].toString(), "count");
        QTEST(c["dueToday"].toBool(), "dueToday");
        // Month and day are written without leading zeros, for example 2025年3月9日.
        QCOMPARE(c["dateLine"].toString(), QStringLiteral("倒数日 | %1年%2月%3日").arg(end.date().year()).arg(end.date().month()).arg(end.date().day()));
        QVERIFY(c["sticky"].toBool());
        QVERIFY(!card.statusBarVisible());
        QCOMPARE(card.paddingVertical(), 16.0);
    }

    void countdownWithoutEndFails() {
        BoxItemCard card;
        BoxData item = countdownItem("c", at(2025, 3, 13));
        // The end time is what a countdown counts to. With it removed, the card must fall back to
        // the error content.
        item.endTime.reset();
        build(card, item);
        QCOMPARE(card.kind(), QStringLiteral("error"));
    }

    void focusModeTint_data() {
        QTest::addColumn<int>("tint");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<bool>("border");
        // Tint 2 fills the tile with the mode's own colour, and the text follows its brightness:
        // black on yellow, white on dark blue.
        QTest::newRow("tint 2, yellow") << 2 << "#FFEB3B" << QColor(0xFFFFEB3B) << QColor(Qt::black) << false;
        QTest::newRow("tint 2, dark blue") << 2 << "#0D47A1" << QColor(0xFF0D47A1) << QColor(Qt::white) << false;
        // Tint 0 ignores the mode's colour and uses the theme's card and text colours. Both are
        // read from AppTheme, so the row follows the theme in use.
        QTest::newRow("tint 0, white") << 0 << "#FFFFFF" << AppTheme::instance()->cardColor() << AppTheme::instance()->onSurface() << true;
        // Tint 7 is a white tile whose text takes the app colour set in initTestCase(), not the
        // pink of the mode.
        QTest::newRow("tint 7") << 7 << "#E91E63" << QColor(Qt::white) << QColor(0xFF2196F3) << false;
    }
    void focusModeTint() {
        QFETCH(int, tint);
        QFETCH(QString, color);
        BoxItemCard card;
        // The border is asked for here, so the later check that the card draws none proves that
        // the focus tile overrides the request.
        card.setShowBorder(true);
        const auto c = build(card, focusMode("m", QStringLiteral("正计时"), color), {{"overrideFocusCardTint", tint}});
        QCOMPARE(card.kind(), QStringLiteral("focusMode"));
        QTEST(c["fill"].value<QColor>(), "fill");
        QTEST(c["textColor"].value<QColor>(), "text");
        QTEST(c["border"].toBool(), "border");
        // The tile brings its own frame: the card adds no padding or border.
        QCOMPARE(card.paddingVertical(), 0.0);
        QVERIFY(!card.borderVisible());
        QCOMPARE(c["summary"].toString(), QStringLiteral("正计时"));
    }

    void focusModeSummaryAndFont() {
        BoxItemCard card;
        const Json pomodoro{{"work", "1500000"}, {"rest", "300000"}, {"repeat", "4"}};
        auto c = build(card, focusMode("m", QStringLiteral("番茄计时"), "#2196F3", pomodoro, QStringLiteral("专心写作")),
                       {{"overrideFocusCardFontIndex", 1}});
        // The total covers work and rest in every round: 1500000 ms is 25 minutes and 300000 ms is
        // 5, so four rounds make (25 + 5) * 4 = 120 minutes.
        QCOMPARE(c["summary"].toString(), QStringLiteral("专心写作\n共 ") + FormatHelper::minuteToHourMinute(120));
        QCOMPARE(c["fontFamily"].toString(), QStringLiteral("song"));
        QCOMPARE(c["heroTag"].toString(), QStringLiteral("m"));
        // The item is not set again: the changed property alone must give a new tag in the next
        // content() call.
        card.setUseUuidAsHeroTag(false);
        QVERIFY(card.content()["heroTag"].toString() != QStringLiteral("m"));
        // A mode without its name fails into the error content.
        build(card, item("bad", QStringLiteral("focusMode"), Json{{"actionName", "正计时"}}));
        QCOMPARE(card.kind(), QStringLiteral("error"));
    }

    // A theme mode shows the installed theme's name; an id that is no theme
    // id reads nothing outside the themes folder.
    void focusModeThemeName() {
        const QString root = DatabaseHelper::getFocusLayoutPath();
        QVERIFY(QDir().mkpath(root + QStringLiteral("/forest")));
        QFile info(root + QStringLiteral("/forest/info.json"));
        QVERIFY(info.open(QIODevice::WriteOnly));
        info.write(R"({"name":"森林"})");
        info.close();
        // This is the file that an action name of ".." would lead to if it were joined to the
        // themes folder as a path.
        QFile outside(QDir(root).absoluteFilePath(QStringLiteral("../info.json")));
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.write(R"({"name":"外面"})");
        outside.close();

        BoxItemCard card;
        build(card, focusMode("m", QStringLiteral("forest"), "#2196F3", Json(), QStringLiteral("夜读")));
        // The theme's name arrives later. Until then the summary ends in a bare line break, and
        // the next check polls until the name has been filled in.
        QCOMPARE(card.content()["summary"].toString(), QStringLiteral("夜读\n"));
        QTRY_COMPARE(card.content()["summary"].toString(), QStringLiteral("夜读\n森林"));

        build(card, focusMode("m", QStringLiteral(".."), "#2196F3", Json(), QStringLiteral("夜读")));
        build(card, focusMode("m", QStringLiteral("uninstalled"), "#2196F3", Json(), QStringLiteral("夜读")));
        // That something does not arrive cannot be polled for, so the test waits a fixed time in
        // which a late name could still show up.
        QTest::qWait(100);
        QCOMPARE(card.content()["summary"].toString(), QStringLiteral("夜读\n"));
    }

    void focusRecordContent() {
        BoxItemCard card;
        // The stored records hold text throughout: the icon is a hexadecimal code point that
        // becomes the glyph, and the duration is in minutes, where an empty one must stay empty
        // instead of turning into zero.
        const Json records1 = Json::array({Json{{"name", "喝水"}, {"icon", "0xe544"}, {"color", "#2196F3"}, {"duration", ""}},
                                           Json{{"name", "走神"}, {"icon", "0xe7f4"}, {"color", "#F44336"}, {"duration", "5"}}});
        const Json records2 = Json::array({Json{{"name", "拉伸"}, {"icon", "0xe566"}, {"color", "#4CAF50"}, {"duration", "90"}}});
        // Each entry starts a stretch that lasts until the next one: work from 23:30 to 23:55,
        // rest until midnight, work until 00:20. The finish entry only closes the last stretch.
        const Json process = Json::array({
            entry("work", at(2025, 3, 11, 23, 30), Json{{"instant_record", records1}, {"thought", "开头很顺"}}),
            entry("rest", at(2025, 3, 11, 23, 55), Json{{"instant_record", records2}}),
            entry("work", at(2025, 3, 12, 0, 0)),
            entry("finish", at(2025, 3, 12, 0, 20), Json{{"thought", "收尾"}}),
        });
        const auto c = build(card, focusRecord("r", process, QStringLiteral("整体不错")));
        QCOMPARE(card.kind(), QStringLiteral("focusRecord"));
        // The range runs from the first entry to the last. The end falls on the following day, so
        // it gets the 次日 prefix.
        QCOMPARE(c["clockRange"].toString(), QStringLiteral("23:30 - 次日00:20"));
        QCOMPARE(c["thought"].toString(), QStringLiteral("整体不错"));
        const QVariantList chips = c["chips"].toList();
        // The chips of all entries are joined in order: two from the first work stretch and one
        // from the rest.
        QCOMPARE(chips.size(), 3);
        QCOMPARE(chips[0].toMap()["name"].toString(), QStringLiteral("喝水"));
        QCOMPARE(chips[0].toMap()["duration"].toString(), QString());
        QCOMPARE(chips[1].toMap()["duration"].toString(), FormatHelper::minuteToHourMinute(5));
        QCOMPARE(chips[2].toMap()["name"].toString(), QStringLiteral("拉伸"));
        QCOMPARE(chips[0].toMap()["glyph"].toString(), QString(QChar(0xe544)));
        const QVariantList thoughts = c["thoughts"].toList();
        // Entries without a thought are skipped, here the rest and the second work stretch. The
        // thought about the whole record is kept apart from this list.
        QCOMPARE(thoughts.size(), 2);
        QCOMPARE(thoughts[0].toMap()["label"].toString(), QStringLiteral("专注 ") + FormatHelper::minuteToHourMinute(25));
        QCOMPARE(thoughts[1].toMap()["label"].toString(), QStringLiteral("完成"));
        // 25 + 20 minutes of work.
        QCOMPARE(c["total"].toString(), QStringLiteral("共专注 ") + FormatHelper::minuteToHourMinute(45));
        QVERIFY(!c["dateText"].toString().isEmpty());
        // The stored item is not changed by the in-place decoding.
        QVERIFY(card.item()->data.contains(QStringLiteral("\\\"instant_record")));

        // Without a process the record cannot be drawn.
        BoxData empty = focusRecord("r2", process);
        Json data = Json::parse(empty.data.toStdString());
        data["data"]["focusProcess"] = "[]";
        empty.data = QString::fromStdString(data.dump());
        build(card, empty);
        QCOMPARE(card.kind(), QStringLiteral("error"));
    }

    void fallbackKinds_data() {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        // Turns an item into the plain variant map that setBoxData() takes, so the rows below can
        // also damage it before the card reads it.
        auto map = [](const BoxData &item) { return FocusJson::toVariant(item.toJson()).toMap(); };
        QTest::newRow("app data") << map(item("a", QStringLiteral("appData"), Json::object())) << "plain" << "场景应用数据";
        // The literal kind "unknown" has a text of its own, whereas a kind name the card does not
        // recognise, as in the next row, counts as a failure to load.
        QTest::newRow("unknown kind") << map(item("u", QStringLiteral("unknown"), Json::object())) << "plain" << "未知类型";
        QTest::newRow("later kind") << map(item("l", QStringLiteral("hologram"), Json::object())) << "error" << "数据加载失败";
        QTest::newRow("anniversary") << map(item("n", QStringLiteral("anniversary"), Json::object())) << "error" << "数据加载失败";
        BoxData notJson = todoItem("t", "x", std::nullopt, std::nullopt);
        notJson.data = QStringLiteral("not json {");
        QTest::newRow("todo data not JSON") << map(notJson) << "error" << "数据加载失败";
        QVariantMap badEnvelope = map(todoItem("t", "x", std::nullopt, std::nullopt));
        // This is valid JSON but an array, so it has to be refused for its type and not for its
        // syntax.
        badEnvelope["metadata"] = QStringLiteral("[1,2]");
        QTest::newRow("metadata not an object") << badEnvelope << "error" << "数据加载失败";
        QTest::newRow("no envelope") << QVariantMap{{"hello", 1}} << "error" << "数据加载失败";
        QTest::newRow("hidden copy") << map(todoItem("h", "x", std::nullopt, std::nullopt, {}, Json{{"hide_virtual_boxdata", true}})) << "hidden" << "";
        // Only the boolean true hides the item. The same word as text does not, although other
        // metadata flags such as the star are stored as text.
        QTest::newRow("hide as text") << map(todoItem("h", "x", std::nullopt, std::nullopt, {}, Json{{"hide_virtual_boxdata", "true"}})) << "todo" << "";
    }
    void fallbackKinds() {
        QFETCH(QVariantMap, map);
        BoxItemCard card;
        card.setBoxData(map);
        QTEST(card.kind(), "kind");
        QFETCH(QString, text);
        if (!text.isEmpty())
            QCOMPARE(card.content()["text"].toString(), text);
    }

    // The error content's tap deletes: a todo without asking, an
    // anniversary after the question.
    void errorTapDeletes() {
        BoxData todo = todoItem("t", "x", std::nullopt, std::nullopt);
        todo.data = QStringLiteral("oops");
        BoxData anniversary = item("n", QStringLiteral("anniversary"), Json::object());
        // Both items must be in the store, otherwise the lookups after the taps could not tell a
        // delete from an item that was never there.
        _store->put({todo, anniversary});
        BoxItemCard card;
        card.setItem(todo);
        card.errorTap();
        QVERIFY(_ui->ofKind(QStringLiteral("alert")).isEmpty());
        // The clock is moved before the lookup, so that work waiting on it has run by then.
        _clock->advance(1);
        QVERIFY(!BoxDataTool::get(QStringLiteral("t")));
        card.setItem(anniversary);
        card.errorTap();
        QCOMPARE(_ui->ofKind(QStringLiteral("alert")).size(), 1);
        _clock->advance(1);
        // The question has been asked but not answered, so the anniversary must still be stored.
        QVERIFY(BoxDataTool::get(QStringLiteral("n")));
    }

    void statusBar() {
        BoxItemCard card;
        card.setItem(item("s", QStringLiteral("scene"), Json{{"name", "书房"}}, Json{{"star", "true"}}));
        QCOMPARE(card.kind(), QStringLiteral("scene"));
        QVERIFY(card.statusBarVisible());
        QVERIFY(card.statusStar());
        QCOMPARE(card.content()["name"].toString(), QStringLiteral("书房"));
        // The same scene without the star loses the bar, which shows that the star was what made
        // it visible.
        card.setItem(item("s", QStringLiteral("scene"), Json{{"name", "书房"}}));
        QVERIFY(!card.statusBarVisible());
        // A starred countdown shows no bar; once a countdown was shown, the
        // card's status bar stays off.
        card.setItem(countdownItem("c", at(2025, 3, 13)));
        card.setItem(item("s", QStringLiteral("scene"), Json{{"name", "书房"}}, Json{{"star", "true"}}));
        QVERIFY(!card.statusBarVisible());
        // No padding at all with noPadding, even for a todo.
        BoxItemCard bare;
        bare.setNoPadding(true);
        bare.setItem(todoItem("t", "x", std::nullopt, std::nullopt));
        QCOMPARE(bare.paddingVertical(), 0.0);
        QCOMPARE(bare.content()["checkMargin"].toInt(), 0);
    }

    // Star and steps are stored at once; no "false" is ever written.
    void todoEdits() {
        // One step of two is done at the start, so ticking the other one completes the list.
        Json data{{"status", "undone"}, {"content", "搬家"},
                  {"step", Json::array({Json{{"content", "打包"}, {"status", "done"}}, Json{{"content", "搬运"}, {"status", "undone"}}})}};
        BoxData todo = item("t", QStringLiteral("todo"), data);
        _store->put(todo);
        BoxItemCard card;
        card.setItem(todo);
        QCOMPARE(card.content()["stepsDone"].toInt(), 1);
        card.toggleStar();
        // The star is the text "true" and not a boolean. The store is read without moving the
        // clock, which proves that the edit is written at once.
        QCOMPARE(BoxDataTool::get("t")->metadataMap.value("star", Json()), Json("true"));
        card.toggleStar();
        QVERIFY(!BoxDataTool::get("t")->metadataMap.contains("star"));
        card.toggleStep(1);
        QVERIFY(BoxRecords::isTodoDone(*BoxDataTool::get("t")));
        QVERIFY(card.content()["done"].toBool());
        // Unticking a step of a done todo leaves it done.
        card.toggleStep(0);
        QVERIFY(BoxRecords::isTodoDone(*BoxDataTool::get("t")));
        QCOMPARE(card.content()["stepsDone"].toInt(), 1);
        card.toggleTodo();
        QVERIFY(!BoxRecords::isTodoDone(*BoxDataTool::get("t")));
    }

    void postpone() {
        _clock->setNow(ms(at(2025, 3, 12, 10)));
        BoxData todo = todoItem("t", "x", at(2025, 3, 11, 9), at(2025, 3, 11, 15));
        _store->put(todo);
        BoxItemCard card;
        card.setItem(todo);
        QVERIFY(card.content()["showPostpone"].toBool());
        card.postpone();
        const auto alerts = _ui->ofKind(QStringLiteral("alert"));
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts[0].title, QStringLiteral("顺延至今天"));
        QCOMPARE(alerts[0].content, QStringLiteral("是否将该事项的截止日期顺延至今天？"));
        // Action 1 is the confirming button. Nothing is expected to change in the store before
        // this answer.
        _ui->reportEvent(alerts[0].id, QStringLiteral("action"), 1);
        QCOMPARE(BoxDataTool::get("t")->endTime, std::optional<qint64>(ms(at(2025, 3, 12))));
        QCOMPARE(BoxDataTool::get("t")->startTime, std::optional<qint64>(ms(at(2025, 3, 11, 9))));
        QCOMPARE(card.content()["dueState"].toString(), QStringLiteral("today"));
    }
};

QTEST_MAIN(TestBoxItemCard)
#include "tst_box_item_card.moc"
