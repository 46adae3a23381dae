#include <QtTest>
#include <memory>

#include "app_globals.h"
#include "fake_clock.h"
#include "packages/better_useful_extensions/useful_extensions.h"
#include "page/box/box_records.h"
#include "utils/settings.h"

using namespace BoxRecords;

// The record layouts of todos, countdowns and scenes: writers change only
// their own keys, flags are texts, repeat rules are texts.
class TestBoxRecords : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> _clock;

    // Metadata comes first here because more tests vary it alone; the BoxData constructor takes
    // data before metadata, so the two swap places in the call.
    static BoxData todo(const QString &metadata = QStringLiteral("{}"),
                        const QString &data = QStringLiteral("{\"status\":\"undone\",\"content\":\"x\"}")) {
        return BoxData(QStringLiteral("t"), QStringLiteral("todo"), 1000, data, metadata);
    }

private Q_SLOTS:
    // A fixed time lets newTodoLayout() compare changeTime exactly.
    void init() { _clock = std::make_unique<FakeClock>(1'741'744'800'000); }
    void cleanup() {
        _clock.reset();
        Tests::appSettings()->setValue(QStringLiteral("useRandomTodoColor"), QStringLiteral("false"));
    }

    // Every writer keeps the keys it does not own, the soft-delete mark and
    // keys of later versions included, in their places.
    void writersKeepOtherKeys() {
        // Holds keys that no writer below owns: an unknown object, the delete mark, a note, and an
        // unknown list in the data.
        BoxData item = todo(QStringLiteral("{\"future\":{\"a\":1},\"<~deleted~>\":true,\"note\":\"n\"}"),
                            QStringLiteral("{\"status\":\"undone\",\"content\":\"x\",\"later\":[1]}"));
        setFlag(item, kStar, true);
        setColor(item, QColor::fromRgba(0x80112233));
        setRepeatMode(item, RepeatMode::daily, true, false);
        setDataValue(item, kStatus, "done");
        // New keys are added at the end in the order of the calls, and the older ones keep their
        // places. The repeat rule is a JSON text inside the list, hence the doubled escapes.
        QCOMPARE(item.metadata, QStringLiteral("{\"future\":{\"a\":1},\"<~deleted~>\":true,\"note\":\"n\",\"star\":\"true\","
                                               "\"color\":\"#80112233\",\"event_repeat\":[\"{\\\"mode\\\":\\\"daily\\\"}\"]}"));
        // Both forms of the metadata must say the same, since readers of the map would otherwise
        // miss what was written to the text.
        QCOMPARE(item.metadataMap, BoxData::decodeMetadata(item.metadata));
        QCOMPARE(item.data, QStringLiteral("{\"status\":\"done\",\"content\":\"x\",\"later\":[1]}"));

        // Switching a flag off removes its key instead of writing "false".
        setFlag(item, kStar, false);
        QVERIFY(!item.metadataMap.contains(kStar));
        toggleFlag(item, kStickyOnTop);
        QCOMPARE(item.metadataMap[kStickyOnTop], "true");
        toggleFlag(item, kStickyOnTop);
        // Looks at the text as well, so a key removed from the map alone would be noticed.
        QVERIFY(!item.metadata.contains("sticky_on_top"));
    }

    // A text decoded for showing has its long strings cut to their start:
    // never inside an escape or a character, short texts decoded whole,
    // broken texts refused as by tryDecodeObject.
    void decodeCut_data() {
        // Each row is decoded with a limit of 10. Where the long string comes first, status also
        // proves that reading went on correctly after the cut.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("content"); // the decoded content; "<none>" when refused
        QTest::addColumn<QString>("status");
        const QString longX(50, QLatin1Char('x'));
        QTest::newRow("short, whole") << QStringLiteral(R"({"status":"done","content":"abc"})") << "abc" << "done";
        QTest::newRow("long, cut") << QStringLiteral(R"({"content":"%1","status":"undone"})").arg(longX)
                                   << QString(10, QLatin1Char('x')) << "undone";
        // The limit counts the characters of the JSON text, not the decoded ones: each escaped
        // quote takes two, so ten raw characters decode to the eight of ab"cd"ef.
        QTest::newRow("escaped quote inside")
            << QStringLiteral("{\"content\":\"ab\\\"cd\\\"efghijklmnop\",\"status\":\"done\"}") << R"(ab"cd"ef)" << "done";
        // Nine letters fit, but the escaped quote would fill places 10 and 11; it is dropped
        // whole, since a lone backslash would escape the closing quote.
        QTest::newRow("escape across the cut")
            << QStringLiteral("{\"content\":\"abcdefghi\\\"jklmnop\",\"status\":\"done\"}") << "abcdefghi" << "done";
        // The escape is six characters long and starts at place 8, so it cannot fit and the cut
        // moves back to seven letters.
        QTest::newRow("unicode escape across the cut")
            << QStringLiteral(R"({"content":"abcdefg\u00e9hijklm","status":"done"})") << "abcdefg" << "done";
        // Four letters and the first escape make exactly 10, yet that escape is only half a
        // character. Both halves go, leaving abcd.
        QTest::newRow("surrogate escapes across the cut")
            << QStringLiteral(R"({"content":"abcd\ud83d\ude00hijklm","status":"done"})") << "abcd" << "done";
        // The emoji is written directly and takes two UTF-16 units, places 10 and 11; cutting
        // between them would leave half a character.
        QTest::newRow("surrogate pair across the cut")
            << QStringLiteral(R"({"content":"abcdefghi%1jk","status":"done"})").arg(QStringLiteral(u"\U0001F600"))
            << "abcdefghi" << "done";
        // The two backslashes are one escape, so the quote after them does close the string.
        // Taking it for an escaped quote would run on into status.
        QTest::newRow("backslash before the closing quote")
            << QStringLiteral(R"({"content":"abcdefghijklmnop\\","status":"done"})") << "abcdefghij" << "done";
        // The cut reaches strings in nested objects too: the step's content is checked for ten
        // letters at the end of decodeCut().
        QTest::newRow("long key and nested steps")
            << QStringLiteral(R"({"%1":1,"step":[{"content":"%1"}],"content":"y","status":"done"})").arg(longX)
            << "y" << "done";
        // The cut must not hide a broken text: the string is longer than the limit but never
        // closed, so decoding is refused.
        QTest::newRow("string never ends") << QStringLiteral("{\"content\":\"%1").arg(longX) << "<none>" << "";
        // Valid JSON, but refused because the outermost value is a list.
        QTest::newRow("not an object") << QStringLiteral(R"(["%1"])").arg(longX) << "<none>" << "";
    }
    void decodeCut() {
        QFETCH(QString, text);
        QFETCH(QString, content);
        QFETCH(QString, status);
        const std::optional<Json> decoded = tryDecodeObjectCut(text, 10);
        if (content == QLatin1String("<none>")) {
            QVERIFY(!decoded);
            return;
        }
        QVERIFY(decoded);
        QCOMPARE(textOf(*decoded, kContent), content);
        QCOMPARE(textOf(*decoded, kStatus), status);
        // Only the row with nested steps has this key; the others skip the check.
        const auto steps = decoded->find(kStep);
        if (steps != decoded->end())
            QCOMPARE(textOf(steps->at(0), kContent), QString(10, QLatin1Char('x')));
    }

    // A text that is not a JSON object is refused, and the item stays as it was.
    void malformedTextsAreRefused() {
        BoxData item = todo(QStringLiteral("{}"), QStringLiteral("[\"not an object\"]"));
        // Writing throws where reading does not: isTodoDone() answers false for the same text.
        QVERIFY_THROWS_EXCEPTION(BoxDataError, setDataValue(item, kStatus, "done"));
        QCOMPARE(item.data, QStringLiteral("[\"not an object\"]"));
        QVERIFY(!isTodoDone(item));
        // Changes the text alone, past the map. setFlag still throws, so it goes by the text and
        // does not overwrite it from the map.
        item.metadata = QStringLiteral("oops");
        QVERIFY_THROWS_EXCEPTION(BoxDataError, setFlag(item, kStar, true));
        QCOMPARE(item.metadata, QStringLiteral("oops"));
    }

    // Switching modes on and off keeps one text per mode in the order they
    // were switched on; the two editors differ only in the empty case.
    void repeatModes() {
        BoxData item = todo();
        setRepeatMode(item, RepeatMode::daily, true, false);
        QCOMPARE(item.metadataMap[kEventRepeat], Json::array({"{\"mode\":\"daily\"}"}));
        setRepeatMode(item, RepeatMode::weekly, true, false);
        // Switching on a mode already in the list neither adds it twice nor moves it behind
        // weekly.
        setRepeatMode(item, RepeatMode::daily, true, false);
        QCOMPARE(item.metadataMap[kEventRepeat], Json::array({"{\"mode\":\"daily\"}", "{\"mode\":\"weekly\"}"}));
        setRepeatMode(item, RepeatMode::daily, false, false);
        QCOMPARE(item.metadataMap[kEventRepeat], Json::array({"{\"mode\":\"weekly\"}"}));
        QVERIFY(hasRepeatMode(item, RepeatMode::weekly) && !hasRepeatMode(item, RepeatMode::daily));

        // Two copies of an item with one rule left, so that both editors remove the last one from
        // the same state.
        BoxData todoEditor = item, propertyEditor = item;
        setRepeatMode(todoEditor, RepeatMode::weekly, false, false);
        QCOMPARE(todoEditor.metadataMap[kEventRepeat], Json::array());
        QVERIFY(!hasRepeatRules(todoEditor));
        // The last argument decides what an emptied list leaves behind: true removes the key,
        // false keeps an empty list, which hasRepeatRules() also takes as no rules.
        setRepeatMode(propertyEditor, RepeatMode::weekly, false, true);
        QVERIFY(!propertyEditor.metadataMap.contains(kEventRepeat));

        // The stored names use underscores and differ from the enum names, so they need their own
        // mapping in both directions; an unknown name gives no mode.
        QCOMPARE(repeatRuleText(RepeatMode::forgettingCurveInfinite), QStringLiteral("{\"mode\":\"forgetting_curve_infinite\"}"));
        QCOMPARE(repeatModeFromName("forgetting_curve"), std::optional(RepeatMode::forgettingCurve));
        QVERIFY(!repeatModeFromName("hourly"));
    }

    // Older object rules read as their texts and become texts at the next
    // save; a list that already starts with a text is left alone.
    void olderRepeatRules() {
        BoxData item = todo(QStringLiteral("{\"event_repeat\":[{\"mode\":\"daily\"},{\"mode\":\"yearly\"}]}"));
        QCOMPARE(repeatRuleModes(item.metadataMap[kEventRepeat]), (QStringList{"daily", "yearly"}));
        QVERIFY(hasRepeatMode(item, RepeatMode::yearly));
        // Switching a mode the list holds as an object finds it.
        BoxData off = item;
        // Works on a copy so that item keeps its object rules for the conversion below.
        setRepeatMode(off, RepeatMode::daily, false, false);
        QCOMPARE(repeatRuleModes(off.metadataMap[kEventRepeat]), QStringList{"yearly"});

        prepareTodoForSave(item, false);
        QCOMPARE(item.metadataMap[kEventRepeat], Json::array({"{\"mode\":\"daily\"}", "{\"mode\":\"yearly\"}"}));
        // Returns false because the save has already turned the rules into texts, so a second run
        // finds nothing to do.
        QVERIFY(!convertOlderRepeatRules(item));
        // Entries without a readable mode give empty texts instead of being skipped, so the result
        // stays as long as the list. A value that is no list gives no modes at all.
        QCOMPARE(repeatRuleModes(Json::array({"not json", 5, Json{{"x", 1}}})), (QStringList{"", "", ""}));
        QVERIFY(repeatRuleModes(Json("daily")).isEmpty());
    }

    // Saving cleans the steps: empty ones go, blank ones stay, no step left
    // removes the key, a null step stays null.
    void stepCleanUp_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a, empty, blank") << "[{\"content\":\"a\",\"status\":\"undone\"},{\"content\":\"\",\"status\":\"undone\"},"
                                            "{\"content\":\" \",\"status\":\"done\"}]"
                                         << "[{\"content\":\"a\",\"status\":\"undone\"},{\"content\":\" \",\"status\":\"done\"}]";
        QTest::newRow("only empty steps") << "[{\"content\":\"\",\"status\":\"undone\"}]" << "";
        QTest::newRow("null") << "null" << "null";
    }
    void stepCleanUp() {
        QFETCH(QString, steps);
        QFETCH(QString, expected);
        BoxData item = todo(QStringLiteral("{}"), QStringLiteral("{\"status\":\"undone\",\"content\":\"x\",\"step\":%1}").arg(steps));
        prepareTodoForSave(item, false);
        const Json data = decodeObject(item.data);
        // An empty expected text means the key itself must be gone, which is different from the
        // null row, where the key stays.
        QCOMPARE(data.contains(kStep), !expected.isEmpty());
        if (!expected.isEmpty())
            QCOMPARE(data[kStep], Json::parse(expected.toStdString()));
    }

    // Ticking the last undone step ticks the todo; unticking never reopens it.
    void steps() {
        Json data = Json::parse(R"({"status":"undone","content":"x","step":[{"content":"a","status":"done"},{"content":"b","status":"undone"}]})");
        QVERIFY(toggleStep(data, 1));
        QCOMPARE(data[kStatus], "done");
        QVERIFY(toggleStep(data, 0));
        QCOMPARE(data["step"][0][kStatus], "undone");
        QCOMPARE(data[kStatus], "done");
        // Index 2 is past the last of the two steps, so the answer is false.
        QVERIFY(!toggleStep(data, 2));
    }

    // A new todo gets a random colour of six hex digits without "#" only
    // with the setting on, only when new and without a colour.
    void randomColour() {
        Tests::appSettings()->setValue(QStringLiteral("useRandomTodoColor"), QStringLiteral("true"));
        BoxData fresh = newTodo();
        prepareTodoForSave(fresh, true);
        const QString stored = textOf(fresh.metadataMap, kColor);
        // The colour is random, so only its form can be checked; the second argument prints the
        // text when that fails.
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9A-F]{6}$")).match(stored).hasMatch(), qPrintable(stored));
        // Two forms are in use: the random colour has no "#", while setColor writes one. itemColor
        // has to read the bare form as the same opaque colour.
        QCOMPARE(itemColor(fresh)->rgba(), BetterStringExtension::toColor(QStringLiteral("#") + stored).rgba());

        BoxData coloured = newTodo();
        setColor(coloured, QColor(0xFF123456));
        prepareTodoForSave(coloured, true);
        QCOMPARE(textOf(coloured.metadataMap, kColor), QStringLiteral("#123456"));

        BoxData stored2 = newTodo();
        prepareTodoForSave(stored2, false);
        QVERIFY(!stored2.metadataMap.contains(kColor));

        Tests::appSettings()->setValue(QStringLiteral("useRandomTodoColor"), QStringLiteral("false"));
        BoxData off = newTodo();
        prepareTodoForSave(off, true);
        QVERIFY(!off.metadataMap.contains(kColor));
    }

    void newTodoLayout() {
        const BoxData plain = newTodo();
        QCOMPARE(plain.data, QStringLiteral("{\"status\":\"undone\",\"content\":\"\"}"));
        QCOMPARE(plain.metadata, QStringLiteral("{}"));
        QCOMPARE(plain.changeTime, _clock->nowMs());
        // Version 4, a random identifier, so new items need no shared counter.
        QCOMPARE(QUuid(plain.uuid).version(), QUuid::Random);
        // The quadrant is written as a JSON number, unlike the flags, and the key is there only
        // when a quadrant is given.
        const BoxData quadrant = newTodo(std::nullopt, std::nullopt, 2);
        QCOMPARE(quadrant.metadata, QStringLiteral("{\"fourQuadrant\":2}"));
    }

    // Countdowns: icon and name in that order, the pin always written as a
    // text; a move rewrites the end only.
    void countdownRecord() {
        const QDateTime day(QDate(2025, 3, 20), QTime(0, 0));
        BoxData countdown = newCountdown(QStringLiteral("🎂"), QStringLiteral("Birthday"), false, QColor(0xFFF44336), day);
        QCOMPARE(countdown.data, QStringLiteral("{\"icon\":\"🎂\",\"name\":\"Birthday\"}"));
        // Here the pin is written even when off, whereas setFlag would remove the key.
        QCOMPARE(countdown.metadata, QStringLiteral("{\"sticky_on_top\":\"false\",\"color\":\"#F44336\"}"));
        QCOMPARE(countdown.startTime, countdown.endTime);
        // From here on the item counts as stored: the start stays on the first day and the end
        // moves five days on, so the two no longer match.
        countdown.id = 7; // stored
        const QDateTime moved = day.addDays(5);
        // An icon of blanks is stored as given, neither trimmed nor replaced.
        writeCountdown(countdown, QStringLiteral("   "), QStringLiteral("Birthday"), true, QColor(0xFFF44336), moved);
        QCOMPARE(countdown.startTime, day.toMSecsSinceEpoch());
        QCOMPARE(countdown.endTime, moved.toMSecsSinceEpoch());
        QCOMPARE(textOf(decodeObject(countdown.data), "icon"), QStringLiteral("   "));
        QVERIFY(isFlagSet(countdown, kStickyOnTop));
    }

    // Scenes are always written as local, their theme kept.
    void sceneRecord() {
        BoxData scene(QStringLiteral("s"), QStringLiteral("scene"), 1000,
                      QStringLiteral("{\"themeId\":\"abc\",\"type\":\"cloud\",\"name\":\"Old\"}"),
                      QStringLiteral("{\"position\":2}"));
        // type changes from cloud to local in its old place, and themeId stays first, although a
        // new scene writes name first.
        writeScene(scene, QStringLiteral("Desk"), QColor(0xFF03A9F4));
        QCOMPARE(scene.data, QStringLiteral("{\"themeId\":\"abc\",\"type\":\"local\",\"name\":\"Desk\"}"));
        QCOMPARE(scene.metadata, QStringLiteral("{\"position\":2,\"color\":\"#03A9F4\"}"));
        const BoxData fresh = newScene(QStringLiteral("New"), QColor(0xFF03A9F4));
        QCOMPARE(fresh.data, QStringLiteral("{\"name\":\"New\",\"type\":\"local\",\"themeId\":\"\"}"));
        // A scene has no time span, so both ends stay unset.
        QVERIFY(!fresh.startTime && !fresh.endTime);
    }

    // Copy marks: the flag is a text; the hidden mark is the JSON boolean.
    void copyMarks() {
        BoxData copy = todo(QStringLiteral("{\"event_repeat_original_uuid\":\"src\",\"virtual_boxdata\":\"true\","
                                           "\"hide_virtual_boxdata\":\"true\"}"),
                            QStringLiteral("{\"status\":\"undone\",\"content\":\"edited\"}"));
        QVERIFY(isRepeatCopy(copy));
        QCOMPARE(repeatOriginalUuid(copy), QStringLiteral("src"));
        // The text "true" does not hide a copy, although virtual_boxdata next to it is a text as
        // well; only the boolean written by hideRepeatCopy() counts.
        QVERIFY(!isHiddenCopy(copy));
        hideRepeatCopy(copy);
        QVERIFY(isHiddenCopy(copy));
        QVERIFY(copy.metadata.contains("\"hide_virtual_boxdata\":true"));

        BoxData source = todo(QStringLiteral("{\"event_repeat\":[]}"),
                              QStringLiteral("{\"status\":\"done\",\"content\":\"old\",\"step\":[]}"));
        // Only the content moves over: the source keeps its own done status and its steps, though
        // the copy is undone.
        copyContentToSource(copy, source);
        QCOMPARE(source.data, QStringLiteral("{\"status\":\"done\",\"content\":\"edited\",\"step\":[]}"));
        QVERIFY(isSubTodo(todo(QStringLiteral("{\"parent_todo_uuid\":\"p\"}"))));
        // A parent key holding null counts as no parent, so the presence of the key alone is not
        // enough.
        QVERIFY(!isSubTodo(todo(QStringLiteral("{\"parent_todo_uuid\":null}"))));
    }
};

QTEST_MAIN(TestBoxRecords)
#include "tst_box_records.moc"
