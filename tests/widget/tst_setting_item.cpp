/*
 * Checks how a tree of settings is read from JSON and how one row acts on its item: which tap rule
 * wins, when the bottom area is open, and how a switch loads and stores its value. Most cases
 * build a SettingItem on the stack, hand it to a SettingRowState with setItem, call tap or
 * toggleSwitch, and then look at the returned rule, the emitted signals or the settings. The
 * settings are shared by the cases, so they are emptied after each one. Where a tap would open a
 * page or a picker, a RecordingUiBridge created before the tap keeps the request, so the case can
 * read it back and answer it.
 */
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

#include "app_globals.h"
#include "widget/radio_button_group_helper.h"
#include "recording_ui_bridge.h"
#include "widget/setting_item.h"
#include "widget/setting_row_state.h"
#include "utils/file_picker.h"
#include "utils/platform_name.h"
#include "utils/settings.h"

using nlohmann::ordered_json;

namespace {
// JSON written with single quotes (read as double quotes).
QString quoted(const char *text) { return QString::fromUtf8(text).replace(QLatin1Char('\''), QLatin1Char('"')); }
} // namespace

// A slot whose name ends in _data fills the table for the slot with the same name without the
// suffix. Qt Test then runs that slot once per row, with cleanup() after each row.
class TestSettingItem : public QObject {
    Q_OBJECT

    Settings *settings() { return Tests::appSettings(); }

private Q_SLOTS:
    // Without this, the "autoPlay" text stored by one case would decide the switch state in a
    // later one that uses the same key.
    void cleanup() { settings()->map()->clear(); }

    // One tree covers the conversions the reader makes: icon text to a character, colours with and
    // without alpha, and data as either text or a map. The second group leaves out nothing it
    // needs although its items list is empty, so an empty group is valid.
    void readsTree() {
        // quoted() swaps each single quote for a double one, so no value written here may contain
        // an apostrophe.
        const ordered_json tree = ordered_json::parse(quoted("[ "
               "{'type': 'SettingItemGroup', 'items': [ "
               "{'type': 'SettingItem', 'title': '自动播放', 'icon': '0xe037', 'contentType': 'switch', "
               "'preferenceName': 'autoPlay', 'titleColor': '#1A2B3C', 'iconColor': '801A2B3C', "
               "'data': 'true'}, "
               "{'title': '音量', 'contentType': 'seekbar', 'data': {'min': '0', 'max': '100'}} "
               "]}, "
               "{'type': 'SettingItemGroup', 'items': [], 'description': '说明', 'tapDescriptionToCopy': true} "
               "]").toStdString());
        QString error;
        const QList<SettingItemGroup *> groups = SettingTreeReader::readTree(tree, this, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // QCOMPARE leaves the function when it fails, so the indexed reads below are not reached
        // with a shorter list.
        QCOMPARE(groups.size(), 2);
        // Keys that are absent fall back to an empty description and to false. The second group
        // sets both, so each default is checked beside a given value.
        QCOMPARE(groups[0]->description(), QString());
        QCOMPARE(groups[0]->tapDescriptionToCopy(), false);
        QCOMPARE(groups[1]->description(), QStringLiteral("说明"));
        QCOMPARE(groups[1]->tapDescriptionToCopy(), true);
        const SettingItem *item = groups[0]->items().at(0);
        QCOMPARE(item->title(), QStringLiteral("自动播放"));
        // The icon is hex text for a code point; "0xe037" becomes a string of exactly one
        // character.
        QCOMPARE(item->icon(), QString(QChar(0xe037)));
        QCOMPARE(item->contentType(), QStringLiteral("switch"));
        QCOMPARE(item->preferenceName(), QStringLiteral("autoPlay"));
        // Six digits carry no alpha, so the colour is made opaque: "#1A2B3C" gives 0xFF1A2B3C.
        QCOMPARE(item->titleColor().rgba(), QRgb(0xFF1A2B3C));
        // With eight digits the first pair is alpha: "801A2B3C" gives alpha 0x80 on the same
        // colour. The text also lacks the "#", which is therefore optional.
        QCOMPARE(item->iconColor().rgba(), QRgb(0x801A2B3C));
        QCOMPARE(item->data().toString(), QStringLiteral("true"));
        // This entry has no "type" key and is still read as an item. Its data is a JSON object,
        // which arrives as a map instead of text.
        const QVariantMap seek = groups[0]->items().at(1)->data().toMap();
        QCOMPARE(seek.value("max").toString(), QStringLiteral("100"));
        // Frees the groups at the end of the case; the test object passed to readTree lives until
        // the whole run is over.
        qDeleteAll(groups);
    }

    // Each row is well-formed JSON that breaks the expected shape in one place, so the refusal has
    // to come from readTree and not from the parser.
    void rejectsMalformedTrees_data() {
        QTest::addColumn<QString>("json");
        QTest::newRow("not an array") << quoted("{'type': 'SettingItemGroup', 'items': []}");
        QTest::newRow("item at the top") << quoted("[{'type': 'SettingItem', 'title': 'x'}]");
        // A group must name its type, unlike the entries inside its items list, which may leave it
        // out.
        QTest::newRow("group without type") << quoted("[{'items': []}]");
        QTest::newRow("items not an array") << quoted("[{'type': 'SettingItemGroup', 'items': {}}]");
        QTest::newRow("colour not text") << quoted("[{'type': 'SettingItemGroup', 'items': [{'titleColor': 5}]}]");
        // Six digits after the "#", as in a valid colour, but the last one is G; the length alone
        // must not be enough.
        QTest::newRow("colour not hex") << quoted("[{'type': 'SettingItemGroup', 'items': [{'iconColor': '#12345G'}]}]");
        // 57399 is 0xE037, the code point that readsTree accepts as text. As a number it is
        // refused.
        QTest::newRow("icon not text") << quoted("[{'type': 'SettingItemGroup', 'items': [{'icon': 57399}]}]");
        QTest::newRow("nested groups") << quoted("[{'type': 'SettingItemGroup', 'items': [{'groups': []}]}]");
    }
    // A refusal has two halves that callers can rely on together: no groups are returned, not even
    // part of the tree, and the error text is filled in.
    void rejectsMalformedTrees() {
        QFETCH(QString, json);
        QString error;
        QVERIFY(SettingTreeReader::readTree(ordered_json::parse(json.toStdString()), this, &error).isEmpty());
        QVERIFY(!error.isEmpty());
    }

    // This entry point takes the JSON as text and parses it itself. Text that is cut off, such as
    // "[{", must therefore end as an empty list with lastError set, not as an exception.
    void readerFromQml() {
        SettingTreeReader reader;
        QCOMPARE(reader.read(QStringLiteral("[{\"type\":\"SettingItemGroup\",\"items\":[{\"title\":\"a\"}]}]")).size(), 1);
        QVERIFY(reader.lastError().isEmpty());
        QVERIFY(reader.read(QStringLiteral("[{")).isEmpty());
        QVERIFY(!reader.lastError().isEmpty());
    }

    // An item with no platform list is kept on every platform; one with a list is kept if the
    // current name is in it. The filter changes the group's own list and keeps the order of what
    // remains.
    void platformFilter() {
        SettingItemGroup group;
        auto *mobile = new SettingItem(&group);
        mobile->setPlatform({"android", "ios"});
        auto *all = new SettingItem(&group);
        auto *desktop = new SettingItem(&group);
        desktop->setPlatform({tarvoPlatformName()});
        group.setItems({mobile, all, desktop});
        SettingItemGroup::applyPlatformFilter({&group}, tarvoPlatformName());
        QCOMPARE(group.items(), (QList<SettingItem *>{all, desktop}));
        // Pins the name for this build. It also means that "android" and "ios" cannot match above,
        // so the mobile item has to go.
        QCOMPARE(tarvoPlatformName(), QStringLiteral("windows"));
    }

    // The first rule that applies wins.
    void tapRulesInOrder_data() {
        // The setup column is a comma-separated list of words that tapRulesInOrder applies to a
        // fresh item. Several words make rules compete: "groups,fold" sets both, and the expected
        // rule tells which one wins.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("rule");
        QTest::newRow("disabled beats everything") << "disabled,onTap,switch" << int(SettingRowState::Disabled);
        QTest::newRow("onTap beats groups") << "onTap,groups,switch" << int(SettingRowState::CallOnTap);
        QTest::newRow("groups beat fold") << "groups,fold" << int(SettingRowState::OpenGroups);
        QTest::newRow("fold beats content type") << "fold,switch" << int(SettingRowState::ToggleFold);
        // An empty setup leaves the item as it was constructed, so this row shows the rule for an
        // untouched item.
        QTest::newRow("no content type") << "" << int(SettingRowState::ToggleUntyped);
        QTest::newRow("image") << "image" << int(SettingRowState::PickImage);
        QTest::newRow("color") << "color" << int(SettingRowState::PickColor);
        QTest::newRow("switch") << "switch" << int(SettingRowState::ToggleSwitch);
        QTest::newRow("seekbar") << "seekbar" << int(SettingRowState::NoAction);
        // A fold flag set to false is not the same as one never set, as foldedBottomArea shows.
        // For a tap it offers nothing to toggle, so the choice moves on to the content type, and a
        // seekbar has no tap action.
        QTest::newRow("fold false does not fold") << "unfold,seekbar" << int(SettingRowState::NoAction);
    }
    void tapRulesInOrder() {
        QFETCH(QString, setup);
        QFETCH(int, rule);
        SettingItem item;
        // Splitting "" without SkipEmptyParts would give one empty word, which would end up in
        // setContentType.
        const QStringList parts = setup.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &p : parts) {
            if (p == "disabled")
                item.setEnable(false);
            else if (p == "onTap")
                connect(&item, &SettingItem::tap, this, [] {});
            else if (p == "groups")
                item.setGroups({new SettingItemGroup(&item)});
            else if (p == "fold")
                item.setIsFoldBottomWidget(true);
            else if (p == "unfold")
                item.setIsFoldBottomWidget(false);
            else
                item.setContentType(p);
        }
        // The data column holds an int, so the enum is cast to compare with it.
        QCOMPARE(int(SettingRowState::tapRuleFor(&item)), rule);
    }

    // The item has both a handler and groups, so without the rule order the tap could also open
    // the sub-page; the empty push list shows that it did not.
    void tapCallsOnTapOnly() {
        RecordingUiBridge bridge;
        SettingItem item;
        item.setGroups({new SettingItemGroup(&item)});
        int taps = 0;
        connect(&item, &SettingItem::tap, this, [&taps] { ++taps; });
        SettingRowState row;
        row.setItem(&item);
        row.tap();
        QCOMPARE(taps, 1);
        QVERIFY(bridge.pushes.isEmpty());
    }

    // With no tap handler connected, the groups win and the tap pushes one route. The item's
    // title, its data and its groups travel as the arguments "title", "page" and "setting".
    void groupsOpenSubPage() {
        RecordingUiBridge bridge;
        SettingItem item;
        item.setTitle(QStringLiteral("外观"));
        item.setData(QStringLiteral("appearance"));
        auto *sub = new SettingItemGroup(&item);
        item.setGroups({sub});
        SettingRowState row;
        row.setItem(&item);
        QCOMPARE(row.tap(), int(SettingRowState::OpenGroups));
        QCOMPARE(bridge.pushes.size(), 1);
        QCOMPARE(bridge.pushes[0].first, QStringLiteral("/me/setting"));
        const QVariantMap args = bridge.pushes[0].second;
        QCOMPARE(args.value("title").toString(), QStringLiteral("外观"));
        QCOMPARE(args.value("page").toString(), QStringLiteral("appearance"));
        // The groups travel as object pointers, not as copies, so the pushed page works on the
        // very objects the item holds.
        QCOMPARE(args.value("setting").toList().first().value<QObject *>(), sub);
    }

    // The fold flag has three states. True starts closed and toggles, with the arrow at 90 when
    // closed and -90 when open; false is open with the arrow at 0; never set means there is
    // nothing expanded.
    void foldedBottomArea() {
        SettingItem item;
        item.setIsFoldBottomWidget(true);
        SettingRowState row;
        row.setItem(&item);
        QVERIFY(!row.expanded());
        QCOMPARE(row.arrowRotation(), 90);
        row.tap();
        QVERIFY(row.expanded());
        QCOMPARE(row.arrowRotation(), -90);
        row.tap();
        QVERIFY(!row.expanded());

        SettingItem open;
        open.setIsFoldBottomWidget(false);
        // The row was closed a moment ago, so being expanded now comes from the new item and not
        // from what the row remembered.
        row.setItem(&open);
        QVERIFY(row.expanded());
        QCOMPARE(row.arrowRotation(), 0);
        SettingItem none;
        row.setItem(&none);
        QVERIFY(!row.expanded());
    }

    // A switch with a known preference key keeps its state in the settings as the text "true" or
    // "false", while the changed signal carries a real bool.
    void storedSwitch() {
        settings()->setValue(QStringLiteral("autoPlay"), QStringLiteral("true"));
        SettingItem item;
        item.setContentType(QStringLiteral("switch"));
        item.setPreferenceName(QStringLiteral("autoPlay"));
        QList<QVariant> changes;
        connect(&item, &SettingItem::changed, this, [&changes](const QVariant &v) { changes << v; });
        SettingRowState row, other;
        row.setItem(&item);
        // Both rows show the same item, yet a tap on one must emit changed once, not once per row;
        // the list of two values after two taps proves it.
        other.setItem(&item);
        QVERIFY(row.switchOn());
        row.tap();
        QCOMPARE(settings()->get("autoPlay"), QStringLiteral("false"));
        QVERIFY(!row.switchOn());
        QVERIFY(!other.switchOn()); // every row showing that key follows
        row.tap();
        QCOMPARE(settings()->get("autoPlay"), QStringLiteral("true"));
        QCOMPARE(changes, (QList<QVariant>{false, true}));

        // Written elsewhere.
        QSignalSpy spy(&other, &SettingRowState::switchChanged);
        // The stored value is "true" here, so this is a real change, and the row must announce it
        // exactly once.
        settings()->setValue(QStringLiteral("autoPlay"), QStringLiteral("false"));
        QCOMPARE(spy.count(), 1);
        QVERIFY(!other.switchOn());
    }

    // When the key is not one the settings know, the row starts from the item's data and keeps the
    // state itself. Toggling still emits changed, but nothing is added to the settings map.
    void unstoredSwitch() {
        SettingItem item;
        item.setContentType(QStringLiteral("switch"));
        item.setPreferenceName(QStringLiteral("notAKey"));
        item.setData(true);
        int changed = 0;
        connect(&item, &SettingItem::changed, this, [&changed] { ++changed; });
        SettingRowState row;
        row.setItem(&item);
        QVERIFY(row.switchOn());
        row.toggleSwitch(false);
        QVERIFY(!row.switchOn());
        QCOMPARE(changed, 1);
        QVERIFY(!settings()->map()->contains("notAKey"));
        item.setData(QStringLiteral("true")); // a text is taken as it is
        // Letting go of the item first makes the next setItem a change of item, so the row starts
        // again from data and drops the false it was holding.
        row.setItem(nullptr);
        row.setItem(&item);
        QVERIFY(row.switchOn());
    }

    // A stored value that is neither "true" nor "false" shows as off.
    void strangeStoredValueShowsOff() {
        settings()->setValue(QStringLiteral("autoPlay"), QStringLiteral("yes"));
        SettingItem item;
        item.setContentType(QStringLiteral("switch"));
        item.setPreferenceName(QStringLiteral("autoPlay"));
        SettingRowState row;
        row.setItem(&item);
        QVERIFY(!row.switchOn());
        // The tap inverts what is shown, not the stored text: "yes" shows as off, so the result is
        // on and "true" replaces it.
        row.tap();
        QCOMPARE(settings()->get("autoPlay"), QStringLiteral("true"));
    }

    // A tap on the row would stop at the onTap rule. Using the switch control itself goes through
    // toggleSwitch, which does both: it changes the state and emits tap once.
    void switchItselfAlsoCallsOnTap() {
        SettingItem item;
        item.setContentType(QStringLiteral("switch"));
        item.setData(false);
        int taps = 0;
        connect(&item, &SettingItem::tap, this, [&taps] { ++taps; });
        SettingRowState row;
        row.setItem(&item);
        row.toggleSwitch(true);
        QCOMPARE(taps, 1);
        QVERIFY(row.switchOn());
    }

    // Disabling has to hold for each way in, not just for tap(): the switch control, the second
    // tap action and the hover effect are tried too. The item has no data, so its switch starts
    // off and must stay off.
    void disabledRowDoesNothing() {
        SettingItem item;
        item.setContentType(QStringLiteral("switch"));
        item.setEnable(false);
        int another = 0;
        connect(&item, &SettingItem::anotherTap, this, [&another] { ++another; });
        SettingRowState row;
        row.setItem(&item);
        QCOMPARE(row.tap(), int(SettingRowState::Disabled));
        row.toggleSwitch(true);
        row.anotherTap();
        row.setHoverColorOpacity(0.05);
        QVERIFY(!row.switchOn());
        QCOMPARE(another, 0);
        QCOMPARE(row.hoverOpacity(), 0.0);
    }

    void colourRowOpensPicker() {
        RecordingUiBridge bridge;
        SettingItem item;
        item.setContentType(QStringLiteral("color"));
        item.setData(QColor(Qt::red));
        QList<QVariant> changes;
        connect(&item, &SettingItem::changed, this, [&changes](const QVariant &v) { changes << v; });
        SettingRowState row;
        row.setItem(&item);
        row.tap();
        // The picker opens with the item's current data as its colour. The recorded id then ties
        // the reported choice to this request.
        const auto r = bridge.ofKind("colorPicker").first();
        QCOMPARE(r.color, QColor(Qt::red));
        bridge.reportEvent(r.id, "color", -1, QColor(Qt::blue));
        QCOMPARE(changes, (QList<QVariant>{QColor(Qt::blue)}));
    }

    // A tap on an image row opens the file picker: a picked file reaches the
    // item as its URL; a cancelled pick clears, unless the item keeps its
    // picture then.
    void imageRowPicksThroughTheFilePicker_data() {
        // An empty answer stands for a cancelled pick. A list holding one invalid QVariant means
        // the item was told to clear; an empty list means that changed was not emitted at all.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("keepOnCancel");
        QTest::addColumn<QList<QVariant>>("expected");
        QTest::newRow("picked") << QStringLiteral("/pictures/a.jpg") << false
                                << QList<QVariant>{QUrl::fromLocalFile(QStringLiteral("/pictures/a.jpg"))};
        QTest::newRow("cancelled clears") << QString() << false << QList<QVariant>{QVariant()};
        QTest::newRow("cancelled keeps") << QString() << true << QList<QVariant>{};
    }
    void imageRowPicksThroughTheFilePicker() {
        QFETCH(QString, answer);
        QFETCH(bool, keepOnCancel);
        QFETCH(QList<QVariant>, expected);
        int picks = 0;
        // The handler is a coroutine that refers to the local counter, so it has to be taken out
        // again before this function returns.
        FilePicker::setHandler([&picks, answer](const FilePicker::Request &request) -> QCoro::Task<QString> {
            ++picks;
            // A request with the wrong mode or without name filters gets a text that fits none of
            // the expected lists.
            if (request.mode != FilePicker::Mode::openFile || request.nameFilters.isEmpty())
                co_return QStringLiteral("wrong request");
            co_return answer;
        });
        SettingItem item;
        item.setContentType(QStringLiteral("image"));
        item.setClearsOnCancelledPick(!keepOnCancel);
        QList<QVariant> changes;
        connect(&item, &SettingItem::changed, this, [&changes](const QVariant &v) { changes << v; });
        SettingRowState row;
        row.setItem(&item);
        row.tap();
        // The pick runs as a coroutine and may finish after tap() has returned, so both checks
        // poll.
        QTRY_COMPARE(picks, 1);
        QTRY_COMPARE(changes, expected);
        FilePicker::setHandler({});
    }

    // A handler counts as soon as it is written in QML, even with an empty body; what it does
    // makes no difference to the row's tap rule.
    void qmlHandlersCountAsGiven() {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Tarvo.Widget\nSettingItem { title: 'x'; onTap: {} }", QUrl("file:///t.qml"));
        // Declared after the engine, so it is destroyed first; a QML object must not outlive its
        // engine.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *item = qobject_cast<SettingItem *>(object.get());
        QVERIFY(item->hasTapHandler());
        QVERIFY(!item->hasAnotherTapHandler());
    }

    // In single mode the tapped index replaces the selection, and tapping the chosen one again
    // does not clear it. In multi mode a tap adds or removes: {2, 0} with 1 gives {2, 0, 1}, in
    // order of picking and not sorted.
    void radioSelection_data() {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("multi");
        QTest::addColumn<QList<int>>("next");
        QTest::newRow("single: other") << QList<int>{2} << 0 << false << QList<int>{0};
        QTest::newRow("single: same again") << QList<int>{2} << 2 << false << QList<int>{2};
        QTest::newRow("multi: add at end") << QList<int>{2, 0} << 1 << true << QList<int>{2, 0, 1};
        QTest::newRow("multi: remove") << QList<int>{2, 0} << 2 << true << QList<int>{0};
    }
    void radioSelection() {
        QFETCH(QList<int>, selected);
        QFETCH(int, index);
        QFETCH(bool, multi);
        QFETCH(QList<int>, next);
        QCOMPARE(RadioButtonGroupHelper::nextSelection(selected, index, multi), next);
    }
};

QTEST_MAIN(TestSettingItem)
#include "tst_setting_item.moc"
