/*
 * Pins the JSON form of an item and of a changelog entry: key order, null handling, number formats
 * and the errors raised for malformed input. Items are built in memory, turned into an envelope
 * with toJson or toJsonText, and read back with fromJson; no store is opened. The metadata text
 * and its parsed map are treated as two separate things, tied together only when an item is built.
 * The strictness tests start from a valid envelope and spoil one key, so a failure points at that
 * key.
 */
#include <QTest>

#include "page/schedule/store/box_data.h"
#include "page/schedule/store/changelog.h"

using Json = BoxData::Json;

class TestBoxData : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The whole text is compared, so moving, adding or dropping a key fails here. data and
    // metadata are strings holding JSON, not nested objects, which is why their quotes are escaped
    // once more: a quote inside the content, already escaped in data, shows up as three
    // backslashes and a quote.
    void envelopeIsCompactWithKeysInOrder() {
        BoxData item(QStringLiteral("u-1"), QStringLiteral("todo"), 1700000000123,
                     QStringLiteral("{\"content\":\"买菜 \\\"now\\\"\"}"), QStringLiteral("{\"color\":\"#ff0000\"}"),
                     1700000000000, std::nullopt, std::nullopt, {QStringLiteral("t1")});
        item.id = 42;
        // (moc cannot read raw strings holding backslash-quote, hence the escapes.)
        QCOMPARE(QString::fromStdString(item.toJsonText()),
                 QStringLiteral("{\"id\":42,\"uuid\":\"u-1\",\"timelapseId\":[\"t1\"],"
                                "\"data\":\"{\\\"content\\\":\\\"买菜 \\\\\\\"now\\\\\\\"\\\"}\",\"type\":\"todo\","
                                "\"metadata\":\"{\\\"color\\\":\\\"#ff0000\\\"}\",\"startTime\":1700000000000,\"endTime\":null,"
                                "\"changeTime\":1700000000123,\"timelineTime\":null,\"location\":null,\"vid\":[]}"));
    }

    // Twelve is the full key count of an envelope, whatever the item holds. Readers can therefore
    // tell an unset time from a malformed envelope.
    void absentValuesAreNullNeverLeftOut() {
        const BoxData item(QStringLiteral("u"), QStringLiteral("scene"), 5);
        const Json envelope = item.toJson();
        QCOMPARE(envelope.size(), size_t(12));
        for (const char *key : {"startTime", "endTime", "timelineTime", "location"}) {
            QVERIFY2(envelope.contains(key), key);
            QVERIFY2(envelope[key].is_null(), key);
        }
        // The two text defaults differ: data starts as an empty string, metadata as an empty
        // object.
        QVERIFY(envelope["data"] == Json(""));
        QVERIFY(envelope["metadata"] == Json("{}"));
    }

    // Empty metadata text is accepted and parsed as an empty object, but the text itself is not
    // normalised to "{}" on the way out.
    void emptyMetadataStaysEmpty() {
        const BoxData item(QStringLiteral("u"), QStringLiteral("todo"), 5, QString(), QString());
        QVERIFY(item.metadataMap.is_object());
        QVERIFY(item.metadataMap.empty());
        QVERIFY(item.toJson()["metadata"] == Json(""));
    }

    // A float widened to double would print 0.1f as 0.10000000149011612. The envelope has to carry
    // 0.1 instead, and reading that back must still give the identical float.
    void locationWritesShortestNumbers() {
        BoxData item(QStringLiteral("u"), QStringLiteral("todo"), 5);
        item.location = std::vector<float>{0.1f, 2.5f, -3.0f};
        QCOMPARE(QString::fromStdString(item.toJson()["location"].dump()), QStringLiteral("[0.1,2.5,-3.0]"));
        QCOMPARE(BoxData::fromJson(item.toJson()).location, item.location);
    }

    // The values sit at awkward edges: negative times, an end time of 0 that must not turn into
    // "absent", an escaped NUL in data, a quote inside a list entry, and floats close to the
    // limits of their range.
    void roundTripKeepsEveryStoredField() {
        BoxData item(QStringLiteral("uuid-ü"), QStringLiteral("custom kind"), -12, QStringLiteral("[1,\"\\u0000\"]"),
                     QStringLiteral(R"({"reminder":[{"mode":"start","duration":0}],"x":null})"), -5, 0, 99,
                     {QStringLiteral("a"), QStringLiteral("b\"c")}, {QStringLiteral("v")});
        // This is 2^53 + 1, which a double cannot represent; an id passing through floating point
        // would come back as 9007199254740992.
        item.id = 9007199254740993;
        item.location = std::vector<float>{1.0f, 1e-7f, 3.4e38f};
        const BoxData copy = BoxData::fromJson(Json::parse(item.toJsonText()));
        QCOMPARE(copy, item);
        QVERIFY(copy.metadataMap == item.metadataMap);
        QCOMPARE(copy.toJsonText(), item.toJsonText());
    }

    // The map is parsed from the text at construction and then goes its own way. Changing the map
    // leaves the envelope as it was, and assigning new text leaves the map as it was: a stays 2
    // although the text now says 3. Code that wants a change stored has to write the text.
    void metadataMapIsNotWrittenBack() {
        BoxData item(QStringLiteral("u"), QStringLiteral("todo"), 5, QString(), QStringLiteral(R"({"a":1})"));
        const std::string before = item.toJsonText();
        item.metadataMap["a"] = 2;
        item.metadataMap["b"] = true;
        QCOMPARE(item.toJsonText(), before);
        item.metadata = QStringLiteral(R"({"a":3})");
        QVERIFY(item.metadataMap["a"] == Json(2));
    }

    // Apart from the first row, these are valid JSON; they are refused because metadata must be an
    // object.
    void badMetadataFailsTheBuild_data() {
        QTest::addColumn<QString>("metadata");
        QTest::newRow("not json") << QStringLiteral("{nope");
        QTest::newRow("array") << QStringLiteral("[1,2]");
        QTest::newRow("string") << QStringLiteral("\"{}\"");
        QTest::newRow("number") << QStringLiteral("3");
        QTest::newRow("null") << QStringLiteral("null");
    }
    void badMetadataFailsTheBuild() {
        QFETCH(QString, metadata);
        QVERIFY_THROWS_EXCEPTION(BoxDataError, BoxData(QStringLiteral("u"), QStringLiteral("todo"), 1, QString(), metadata));
        // The constructor would refuse the bad text, so a good envelope is built first and the
        // text is swapped in afterwards. That way fromJson is the one that has to notice it.
        Json envelope = BoxData(QStringLiteral("u"), QStringLiteral("todo"), 1).toJson();
        envelope["metadata"] = metadata.toStdString();
        QVERIFY_THROWS_EXCEPTION(BoxDataError, BoxData::fromJson(envelope));
    }

    // Nothing is coerced: a numeric string, a fraction or a bool is not taken for an integer.
    // 18446744073709551615 is 2^64 - 1, above the qint64 maximum of 9223372036854775807, and must
    // be refused rather than wrapped to -1. changeTime may be neither missing nor null, unlike the
    // three other times.
    void fromJsonIsStrict_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");  // JSON text; "absent" removes the key
        QTest::newRow("id missing") << "id" << "absent";
        QTest::newRow("id text") << "id" << "\"1\"";
        QTest::newRow("id fraction") << "id" << "1.5";
        QTest::newRow("id bool") << "id" << "true";
        QTest::newRow("id too large") << "id" << "18446744073709551615";
        QTest::newRow("uuid missing") << "uuid" << "absent";
        QTest::newRow("uuid number") << "uuid" << "7";
        QTest::newRow("uuid null") << "uuid" << "null";
        QTest::newRow("type missing") << "type" << "absent";
        QTest::newRow("data object") << "data" << "{}";
        QTest::newRow("metadata object") << "metadata" << "{}";
        QTest::newRow("timelapseId missing") << "timelapseId" << "absent";
        QTest::newRow("timelapseId text") << "timelapseId" << "\"a\"";
        QTest::newRow("timelapseId numbers") << "timelapseId" << "[1]";
        QTest::newRow("vid null") << "vid" << "null";
        QTest::newRow("changeTime missing") << "changeTime" << "absent";
        QTest::newRow("changeTime null") << "changeTime" << "null";
        QTest::newRow("changeTime text") << "changeTime" << "\"1\"";
        QTest::newRow("startTime text") << "startTime" << "\"1\"";
        QTest::newRow("endTime fraction") << "endTime" << "2.5";
        QTest::newRow("location text") << "location" << "\"1,2,3\"";
        QTest::newRow("location with text") << "location" << "[1,\"2\",3]";
        QTest::newRow("location with bool") << "location" << "[true]";
    }
    void fromJsonIsStrict() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        Json envelope = BoxData(QStringLiteral("u"), QStringLiteral("todo"), 1).toJson();
        if (value == QLatin1String("absent"))
            envelope.erase(key.toStdString());
        else
            envelope[key.toStdString()] = Json::parse(value.toStdString());
        QVERIFY_THROWS_EXCEPTION(BoxDataError, BoxData::fromJson(envelope));
    }

    // Optional keys may be missing or null with the same result, and a key the item does not know
    // is skipped without an error.
    void fromJsonOptionalValues() {
        Json envelope = BoxData(QStringLiteral("u"), QStringLiteral("todo"), 1).toJson();
        envelope.erase("startTime");
        envelope.erase("location");
        envelope["endTime"] = 77;
        envelope["timelineTime"] = nullptr;
        envelope["extra"] = "ignored";
        const BoxData item = BoxData::fromJson(envelope);
        QVERIFY(!item.startTime);
        QCOMPARE(item.endTime, std::optional<qint64>(77));
        QVERIFY(!item.timelineTime);
        QVERIFY(!item.location);
    }

    // The names are what is stored as an item's type, so both spelling and order are fixed here.
    // Lookup is case-sensitive, and a name outside the list gives no value instead of falling back
    // to unknown.
    void typeNames() {
        QStringList names;
        for (BoxDataType type : boxDataTypes())
            names << boxDataTypeName(type);
        QCOMPARE(names, (QStringList{"todo", "anniversary", "focusMode", "focusRecord", "countdown", "scene", "appData",
                                     "unknown"}));
        QCOMPARE(boxDataTypeFromName(QStringLiteral("focusRecord")), std::optional(BoxDataType::focusRecord));
        QVERIFY(!boxDataTypeFromName(QStringLiteral("Todo")));
        QVERIFY(!boxDataTypeFromName(QStringLiteral("text")));
    }

    // Here dataJson is nested as real JSON, in contrast to an item's data, which is embedded as a
    // string.
    void changelogJson() {
        Changelog entry;
        entry.id = 3;
        entry.mode = QStringLiteral("set");
        entry.dataUuid = QStringLiteral("u");
        entry.changeTime = 12;
        entry.dataJson = Json{{"k", 1}};
        QCOMPARE(QString::fromStdString(entry.toJson().dump()),
                 QStringLiteral(R"({"id":3,"mode":"set","dataUuid":"u","changeTime":12,"dataJson":{"k":1}})"));
    }
};

QTEST_MAIN(TestBoxData)
#include "tst_box_data.moc"
