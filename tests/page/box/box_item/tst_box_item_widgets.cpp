// Loads the item cards of every kind and state in the light and the dark
// theme, saves them as build/screenshots/box_items_<mode>.png, and drives a
// card from the keyboard. Any QML warning fails the test.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <tuple>

#include "app_globals.h"
#include "box_item_fixture.h"
#include "fake_platform.h"
#include "plugin_registry.h"
#include "page/box/box_records.h"
#include "page/route/app_theme.h"
#include "page/scene/focus/focus_json.h"
#include "qml_warnings.h"
#include "window_grab.h"

using Json = nlohmann::ordered_json;
using namespace BoxItemFixture;

namespace {
QVariantMap envelope(const BoxData &item) { return FocusJson::toVariant(item.toJson()).toMap(); }

// The text edit a BetterText shows its (elided) text in.
QQuickItem *textEditOf(QQuickItem *betterText) {
    for (QQuickItem *child : betterText->childItems())
        if (QString::fromLatin1(child->metaObject()->className()).startsWith(QLatin1String("QQuickTextEdit")))
            return child;
    return nullptr;
}
} // namespace

class TestBoxItemWidgets : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> _clock;
    std::unique_ptr<ScheduleStore> _store;
    std::unique_ptr<RecordingUiBridge> _ui;
    std::unique_ptr<RecordingBoxItemActions> _sheets;
    QQuickView *_view = nullptr;
    QStringList _warnings;

    QVariantList cards() {
        QVariantList out;
        auto add = [&](const BoxData &item, QVariantMap extra = {}) {
            extra["boxData"] = envelope(item);
            out << extra;
        };
        const Json steps = Json::array({Json{{"content", "列提纲"}, {"status", "done"}}, Json{{"content", "写正文"}, {"status", "undone"}}});
        BoxData full = todoItem("t1", "写季度总结报告，附上数据图表", at(2025, 3, 12, 9), at(2025, 3, 12, 11), {},
                                Json{{"star", "true"}, {"sticky_on_top", "true"}, {"note", "周五前交给组长"}, {"color", "#E91E63"}});
        Json fullData = Json::parse(full.data.toStdString());
        fullData["step"] = steps;
        full.data = QString::fromStdString(fullData.dump());
        add(full);
        add(todoItem("t2", "交电费", std::nullopt, at(2025, 3, 11)));
        add(todoItem("t3", "买牛奶和面包 https://shop.example.com/list", std::nullopt, at(2025, 3, 12), {}, Json{{"event_repeat_original_uuid", "src"}}, true));
        add(todoItem("t4", "晨跑 5 公里", std::nullopt, at(2025, 3, 13)), {{"options", QVariantMap{{"mini", true}}}});
        add(todoItem("t5", "四象限里的待办", std::nullopt, at(2025, 3, 12), {}, Json{{"star", "true"}}),
            {{"options", QVariantMap{{"mini", true}, {"showExtraData", false}}}, {"transparentBackground", true}});
        add(countdownItem("期末考试", at(2025, 3, 12, 18), true), {{"showBorder", true}});
        add(countdownItem("生日", at(2025, 3, 20)));
        add(countdownItem("上次体检", at(2025, 3, 9)));
        add(item("s1", QStringLiteral("scene"), Json{{"name", "书房"}}, Json{{"star", "true"}, {"sticky_on_top", "true"}, {"color", "#009688"}}));
        const Json pomodoro{{"work", "1500000"}, {"rest", "300000"}, {"repeat", "4"}};
        add(focusMode("m1", QStringLiteral("番茄计时"), "#3F51B5", pomodoro, QStringLiteral("专心写作")), {{"width", 180}});
        add(focusMode("m2", QStringLiteral("正计时"), "#FFEB3B"), {{"width", 180}, {"options", QVariantMap{{"overrideFocusCardTint", 1}}}});
        add(focusMode("m3", QStringLiteral("正计时"), "#FFFFFF"), {{"width", 180}, {"options", QVariantMap{{"overrideFocusCardTint", 0}}}});
        const Json records = Json::array({Json{{"name", "喝水"}, {"icon", "0xe544"}, {"color", "#2196F3"}, {"duration", ""}},
                                          Json{{"name", "拉伸"}, {"icon", "0xe566"}, {"color", "#4CAF50"}, {"duration", "5"}}});
        const Json process = Json::array({entry("work", at(2025, 3, 11, 23, 30), Json{{"instant_record", records}, {"thought", "开头很顺"}}),
                                          entry("finish", at(2025, 3, 12, 0, 20), Json{{"thought", "收尾"}})});
        add(focusRecord("r1", process, QStringLiteral("整体不错")));
        add(item("a1", QStringLiteral("appData"), Json::object()));
        BoxData broken = todoItem("bad", "x", std::nullopt, std::nullopt);
        broken.data = QStringLiteral("{not json");
        add(broken);
        add(todoItem("e1", "滑开的待办", std::nullopt, at(2025, 3, 12)), {{"entry", true}, {"offset", 108}});
        add(countdownItem("滑开的倒数日", at(2025, 3, 20)), {{"entry", true}, {"offset", -80}});
        return out;
    }

    // Repeater and Loader items are found through the item tree.
    static QQuickItem *findIn(QQuickItem *item, const QString &name) {
        if (!item)
            return nullptr;
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = findIn(child, name))
                return found;
        return nullptr;
    }
    QQuickItem *find(const QString &name) { return findIn(_view->rootObject(), name); }

private Q_SLOTS:
    void initTestCase() {
        collectQmlWarnings(&_warnings);
        Tests::appSettings()->setValue(QStringLiteral("locale"), QStringLiteral("zh-CN"));
        AppTheme::installFonts();
        _clock = std::make_unique<FakeClock>(ms(at(2025, 3, 12, 10)));
        _store = std::make_unique<ScheduleStore>();
        _ui = std::make_unique<RecordingUiBridge>();
        _sheets = std::make_unique<RecordingBoxItemActions>();
        Tests::setAppDynamicColor(QColor(0xFF2196F3));
        _view = new QQuickView();
        _view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        _view->setResizeMode(QQuickView::SizeRootObjectToView);
        _view->resize(960, 1000);
        _view->setInitialProperties({{"cards", cards()}});
        _view->setSource(QUrl::fromLocalFile(QStringLiteral(TARVO_BOX_ITEM_TEST_DIR "/BoxItemGallery.qml")));
        QVERIFY2(_view->rootObject(), qPrintable(_view->errors().isEmpty() ? QString() : _view->errors().first().toString()));
        _view->show();
        QVERIFY(QTest::qWaitForWindowExposed(_view));
    }
    void cleanupTestCase() {
        delete _view;
        stopCollectingQmlWarnings();
    }
    void cleanup() { QVERIFY2(_warnings.isEmpty(), qPrintable(_warnings.join(QLatin1Char('\n')))); }

    void gallery_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("light") << QStringLiteral("light");
        QTest::newRow("dark") << QStringLiteral("dark");
    }
    void gallery() {
        QFETCH(QString, mode);
        AppTheme::instance()->setMode(mode);
        QTest::qWait(400);
        // The broken todo shows the error content and the rest their kinds.
        QQuickItem *broken = find(QStringLiteral("card14"));
        QVERIFY(broken);
        QCOMPARE(broken->property("card").value<BoxItemCard *>()->kind(), QStringLiteral("error"));
        QVERIFY(findIn(broken, QStringLiteral("errorContent")));
        QVERIFY(find(QStringLiteral("card0"))->height() > 40);
        // A done todo's text is struck through.
        QQuickItem *strike = findIn(find(QStringLiteral("card2")), QStringLiteral("strikeLine"));
        QVERIFY(strike);
        QVERIFY(strike->isVisible());
        QVERIFY2(strike->width() > 20, qPrintable(QString::number(strike->width())));
        // The swiped-open entries show their actions.
        QVERIFY(findIn(find(QStringLiteral("entry15")), QStringLiteral("swipeStartAction"))->isVisible());
        QVERIFY(findIn(find(QStringLiteral("entry16")), QStringLiteral("swipeEndAction"))->isVisible());
        QVERIFY(!saveWindowPng(_view, QStringLiteral("box_items_") + mode).isEmpty());
    }

    // The parts a card shows only for some items are made for those items
    // alone: a todo's note, steps, postpone chip, sticky and repeat marks,
    // and the status bar of the other kinds.
    void partsOnDemand_data() {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("made");
        QTest::newRow("note") << "card0" << "todoNote" << true;
        QTest::newRow("steps") << "card0" << "todoSteps" << true;
        QTest::newRow("sticky") << "card0" << "todoSticky" << true;
        QTest::newRow("no postpone when not overdue") << "card0" << "postponeChip" << false;
        QTest::newRow("no repeat mark") << "card0" << "todoRepeatMark" << false;
        QTest::newRow("postpone when overdue") << "card1" << "postponeChip" << true;
        QTest::newRow("no note") << "card1" << "todoNote" << false;
        QTest::newRow("no steps") << "card1" << "todoSteps" << false;
        QTest::newRow("no sticky") << "card1" << "todoSticky" << false;
        QTest::newRow("repeat mark") << "card2" << "todoRepeatMark" << true;
        QTest::newRow("status bar of a starred scene") << "card8" << "statusBar" << true;
        QTest::newRow("no status bar on a plain countdown") << "card6" << "statusBar" << false;
        QTest::newRow("no status bar on a todo") << "card0" << "statusBar" << false;
    }
    void partsOnDemand() {
        QFETCH(QString, card);
        QFETCH(QString, part);
        QFETCH(bool, made);
        QQuickItem *found = findIn(find(card), part);
        // The status bar's holder is always there; its content is made on demand.
        if (part == QLatin1String("statusBar")) {
            QVERIFY(found);
            found = found->property("item").value<QQuickItem *>();
        }
        QCOMPARE(found != nullptr, made);
        if (made) {
            QVERIFY(found->isVisible());
            QVERIFY(found->width() > 0 && found->height() > 0);
        }
    }

    // An entry's "more" button is made once the entry is focused (or
    // hovered); Tab from the focused card reaches it, and it stays made,
    // hidden, after the focus moved on.
    void menuButtonOnDemand() {
        QQuickItem *entry = find(QStringLiteral("entry15"));
        QVERIFY(entry);
        const QVariant was = entry->property("offset");
        entry->setProperty("offset", 0.0);
        QVERIFY(!findIn(entry, QStringLiteral("entryMenuButton")));
        QQuickItem *cardWidget = findIn(entry, QStringLiteral("cardFrame"))->parentItem();
        cardWidget->forceActiveFocus();
        QVERIFY(cardWidget->hasActiveFocus());
        QQuickItem *button = findIn(entry, QStringLiteral("entryMenuButton"));
        QVERIFY(button);
        QVERIFY(button->isVisible());
        QTest::keyClick(_view, Qt::Key_Tab);
        QVERIFY(button->hasActiveFocus());
        find(QStringLiteral("card6"))->forceActiveFocus();
        QCOMPARE(findIn(entry, QStringLiteral("entryMenuButton")), button);
        QVERIFY(!button->isVisible());
        entry->setProperty("offset", was);
    }

    // The pointer over a list entry's star shows the "more" button beside
    // the star, not over it: a click on the star stars the stored todo and
    // opens no menu; the button opens the item's menu at itself.
    void starBesideMenuButton() {
        QQuickItem *entry = find(QStringLiteral("entry15"));
        QVERIFY(entry);
        const QVariant was = entry->property("offset");
        entry->setProperty("offset", 0.0);
        const auto restore = qScopeGuard([&] { entry->setProperty("offset", was); });
        _store->put(todoItem("e1", "滑开的待办", std::nullopt, at(2025, 3, 12)));
        QQuickItem *star = findIn(entry, QStringLiteral("todoStar"));
        QVERIFY(star);
        const QPoint onStar = star->mapToScene(QPointF(star->width() / 2, star->height() / 2)).toPoint();
        QTest::mouseMove(_view, onStar);
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = findIn(entry, QStringLiteral("entryMenuButton"))) && button->isVisible());
        const QRectF buttonRect = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        QVERIFY(!buttonRect.intersects(star->mapRectToScene(QRectF(0, 0, star->width(), star->height()))));

        _sheets->calls.clear();
        QTest::mouseClick(_view, Qt::LeftButton, {}, onStar);
        QTRY_VERIFY(BoxDataTool::get("e1")->metadata.contains(QStringLiteral("\"star\":\"true\"")));
        QCOMPARE(_sheets->calls.size(), 0);

        QTest::mouseClick(_view, Qt::LeftButton, {}, buttonRect.center().toPoint());
        QCOMPARE(_sheets->menus(), 1);
        QCOMPARE(_sheets->calls[0].anchor, button);
    }

    // Enter taps, the context-menu key and Shift+F10 open the menu.
    void keyboard() {
        QQuickItem *card = find(QStringLiteral("card6"));
        QVERIFY(card);
        card->forceActiveFocus();
        QVERIFY(card->hasActiveFocus());
        _sheets->calls.clear();
        QTest::keyClick(_view, Qt::Key_Return);
        QCOMPARE(_sheets->calls.size(), 1);
        QVERIFY(_sheets->calls[0].preferOpenBlockDirectly);
        QCOMPARE(_sheets->calls[0].anchor, findIn(card, QStringLiteral("cardFrame")));
        QTest::keyClick(_view, Qt::Key_Menu);
        QTest::keyClick(_view, Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(_sheets->menus(), 2);
    }

    // A mouse click on the card runs the first operation; a right click
    // opens the menu; a click on the check box ticks the todo instead.
    void mouse() {
        _sheets->calls.clear();
        QQuickItem *card = find(QStringLiteral("card6"));
        const QPoint centre = card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint();
        QTest::mouseClick(_view, Qt::LeftButton, {}, centre);
        QCOMPARE(_sheets->calls.size(), 1);
        QTest::mouseClick(_view, Qt::RightButton, {}, centre);
        QCOMPARE(_sheets->menus(), 1);

        const BoxData todo = todoItem("t2", "交电费", std::nullopt, at(2025, 3, 11));
        _store->put(todo);
        QQuickItem *todoCard = find(QStringLiteral("card1"));
        QQuickItem *check = findIn(todoCard, QStringLiteral("todoCheck"));
        QVERIFY(check);
        const QPoint checkCentre = check->mapToScene(QPointF(check->width() / 2, check->height() / 2)).toPoint();
        QTest::mouseClick(_view, Qt::LeftButton, {}, checkCentre);
        QVERIFY(BoxRecords::isTodoDone(*BoxDataTool::get("t2")));
        QCOMPARE(_sheets->calls.size(), 2);

        // A click on a todo's text is a tap on the card; a click on a web
        // address in it opens the browser and nothing else.
        auto *launcher = new FakeUrlLauncher;
        PluginRegistry::instance()->replaceService(launcher);
        QQuickItem *text = findIn(todoCard, QStringLiteral("todoText"));
        QVERIFY(text);
        QTest::mouseClick(_view, Qt::LeftButton, {}, text->mapToScene(QPointF(8, 8)).toPoint());
        QCOMPARE(_sheets->calls.size(), 3);
        QQuickItem *linked = findIn(find(QStringLiteral("card2")), QStringLiteral("todoText"));
        QCOMPARE(linked->property("linkCount").toInt(), 1);
        // The address follows six characters and a space.
        QQuickItem *edit = nullptr;
        for (QQuickItem *child : linked->childItems())
            if (child->inherits("QQuickTextEdit"))
                edit = child;
        QVERIFY(edit);
        QRectF letter;
        QMetaObject::invokeMethod(edit, "positionToRectangle", Q_RETURN_ARG(QRectF, letter), Q_ARG(int, 12));
        const QPoint onLink = edit->mapToScene(letter.center() + QPointF(2, 0)).toPoint();
        QTest::mouseClick(_view, Qt::LeftButton, {}, onLink);
        QCOMPARE(launcher->opened, QList<QUrl>{QUrl(QStringLiteral("https://shop.example.com/list"))});
        QCOMPARE(_sheets->calls.size(), 3);
        PluginRegistry::instance()->clear();
    }

    // A card told to make its content between frames is complete without it
    // (a list's rows that arrive together are then made in one frame at a
    // small cost), and shows the same content at the same height as a card
    // made at once once the event loop has run.
    void asyncContent_data() {
        QTest::addColumn<QVariantMap>("boxData");
        QTest::addColumn<QString>("part");
        QTest::newRow("todo") << envelope(todoItem("a1", "交电费", std::nullopt, at(2025, 3, 11))) << "todoText";
        QTest::newRow("todo of 200,000 characters")
            << envelope(todoItem("a2", QString(200'000, QLatin1Char('x')), std::nullopt, at(2025, 3, 12))) << "todoText";
        QTest::newRow("countdown") << envelope(countdownItem("生日", at(2025, 3, 20))) << "countdownPill";
    }
    void asyncContent() {
        QFETCH(QVariantMap, boxData);
        QFETCH(QString, part);
        QQmlComponent component(_view->engine());
        component.setData("import QtQuick\nimport Tarvo.Box\nBoxItemWidget { width: 300 }", QUrl());
        auto make = [&](bool async) {
            auto *card = qobject_cast<QQuickItem *>(
                component.createWithInitialProperties({{"boxData", boxData}, {"asyncContent", async}}));
            if (card)
                card->setParentItem(_view->rootObject());
            return std::unique_ptr<QQuickItem>(card);
        };
        const std::unique_ptr<QQuickItem> atOnce = make(false);
        QVERIFY2(atOnce, qPrintable(component.errorString()));
        QVERIFY(findIn(atOnce.get(), part));
        const std::unique_ptr<QQuickItem> later = make(true);
        QVERIFY(later);
        QVERIFY2(!findIn(later.get(), part), "the content was made with the card");
        QTRY_VERIFY(findIn(later.get(), part));
        QTRY_VERIFY(atOnce->implicitHeight() > 20);
        QTRY_COMPARE(later->implicitHeight(), atOnce->implicitHeight());
        QCOMPARE(later->property("card").value<BoxItemCard *>()->kind(),
                 atOnce->property("card").value<BoxItemCard *>()->kind());
    }

    // A todo's text is decoded up to its first 20,000 characters as stored
    // (escapes counted): the card holds that much of it and shows its start
    // in three lines ending in "…". Each line shown lays out up to 1,000
    // characters, so on the widest card, in narrow letters, the three lines
    // are still full.
    void longTodoTextShowsItsStart_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("width");
        const int limit = 20'000;
        QTest::newRow("at the limit") << QString(limit, u'i') << limit << 300;
        QTest::newRow("one past it") << QString(limit + 1, u'i') << limit << 300;
        QTest::newRow("10 MB") << QString(10'000'000, u'i') << limit << 300;
        // A quote is stored as two characters.
        QTest::newRow("escapes counted") << QString(limit / 2 + 1, u'"') << limit / 2 << 300;
        QTest::newRow("10 MB, widest card") << QString(10'000'000, u'i') << limit << 1900;
    }
    void longTodoTextShowsItsStart() {
        QFETCH(QString, text);
        QFETCH(int, held);
        QFETCH(int, width);
        QQmlComponent component(_view->engine());
        component.setData("import QtQuick\nimport Tarvo.Box\nBoxItemWidget {}", QUrl());
        const BoxData todo = todoItem("long", text, std::nullopt, at(2025, 3, 12));
        std::unique_ptr<QQuickItem> card(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{"boxData", envelope(todo)}, {"width", width}})));
        QVERIFY2(card, qPrintable(component.errorString()));
        card->setParentItem(_view->rootObject());
        QQuickItem *todoText = nullptr;
        QTRY_VERIFY((todoText = findIn(card.get(), QStringLiteral("todoText"))));
        const QString kept = card->property("card").value<BoxItemCard *>()->content().value("text").toString();
        QCOMPARE(kept.size(), held);
        QVERIFY(text.startsWith(kept));
        QQuickItem *edit = textEditOf(todoText);
        QVERIFY(edit);
        QTRY_VERIFY(edit->property("text").toString().endsWith(QStringLiteral("…")));
        QVERIFY(text.startsWith(edit->property("text").toString().chopped(1)));
        QCOMPARE(edit->property("lineCount").toInt(), 3);
        QVERIFY(todoText->property("truncated").toBool());
    }

    // The note under a todo is held to the same start as its text: a note
    // of megabytes shows its first lines at once.
    void longTodoNoteShowsItsStart_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("held");
        QTest::newRow("at the limit") << 20'000 << 20'000;
        QTest::newRow("10 MB") << 10'000'000 << 20'000;
    }
    void longTodoNoteShowsItsStart() {
        QFETCH(int, length);
        QFETCH(int, held);
        const QString note(length, u'i');
        QQmlComponent component(_view->engine());
        component.setData("import QtQuick\nimport Tarvo.Box\nBoxItemWidget {}", QUrl());
        const BoxData todo = todoItem("noted", "交电费", std::nullopt, at(2025, 3, 12), {}, Json{{"note", note.toStdString()}});
        std::unique_ptr<QQuickItem> card(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{"boxData", envelope(todo)}, {"width", 300}})));
        QVERIFY2(card, qPrintable(component.errorString()));
        card->setParentItem(_view->rootObject());
        QQuickItem *noteText = nullptr;
        QTRY_VERIFY((noteText = findIn(card.get(), QStringLiteral("todoNote"))));
        const QString kept = card->property("card").value<BoxItemCard *>()->content().value("note").toString();
        QCOMPARE(kept.size(), held);
        QQuickItem *edit = textEditOf(noteText);
        QVERIFY(edit);
        QTRY_VERIFY(edit->property("text").toString().endsWith(QStringLiteral("…")));
        QCOMPARE(edit->property("lineCount").toInt(), 3);
    }

    // An entry makes the action behind its card only while swiped to that
    // side, sized to the swipe, and drops it when closed again.
    void swipeActionsOnDemand() {
        for (const auto &[name, side, other, open] :
             {std::tuple{"entry15", "swipeStartAction", "swipeEndAction", 40.0},
              std::tuple{"entry16", "swipeEndAction", "swipeStartAction", -100.0}}) {
            QQuickItem *entry = find(QLatin1String(name));
            QVERIFY(entry);
            const QVariant was = entry->property("offset");
            entry->setProperty("offset", 0.0);
            QVERIFY(!findIn(entry, QLatin1String(side)));
            QVERIFY(!findIn(entry, QLatin1String(other)));
            entry->setProperty("offset", open);
            QQuickItem *action = findIn(entry, QLatin1String(side));
            QVERIFY2(action && action->isVisible(), name);
            QVERIFY(!findIn(entry, QLatin1String(other)));
            const qreal minimum = entry->property(open > 0 ? "startActionWidth" : "endActionWidth").toReal();
            QCOMPARE(action->width(), std::max(minimum, std::abs(open)));
            // The start action sits at the entry's left edge, the end one at its right.
            const qreal left = action->mapToItem(entry, QPointF(0, 0)).x();
            QCOMPARE(left, open > 0 ? 0.0 : entry->width() - action->width());
            QVERIFY(action->height() > 20);
            entry->setProperty("offset", was);
        }
    }
};

QTEST_MAIN(TestBoxItemWidgets)
#include "tst_box_item_widgets.moc"
