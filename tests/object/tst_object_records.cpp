/*
 * Checks how the action, item and user records turn into JSON and back. Each test builds its own
 * input from fields or JSON text, converts it and compares the result, often as dumped text so
 * that key order counts too. The accepted input is deliberately loose, with two sets of key names
 * and numbers given as text, while the rejection tests expect std::runtime_error for input that
 * cannot be read.
 */
#include <QTest>

#include "fake_clock.h"
#include "object/d_action.h"
#include "object/item.h"
#include "object/user.h"

using Json = nlohmann::ordered_json;

// An ordered_json dump keeps insertion order and adds no spaces, so comparing two of these strings
// checks the order of the keys as well as their values.
static QString js(const Json &value) { return QString::fromStdString(value.dump()); }

class TestObjectRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dActionMapRoundTrip() {
        DAction action;
        action.id = 1700000000000123;
        action.position = 3;
        action.sceneId = "s1";
        action.name = "阅读";
        action.info = "说明";
        action.style = R"({"color":"FF2196F3"})";
        // The action holds style and data as JSON text, but the map nests them as real objects.
        // That is why the spaces written here are gone from the expected string below.
        action.data = R"({"workTime": 25, "restTime": 5})";
        action.actionName = "番茄计时";
        action.createTime = 1699999999999;
        const Json map = DAction::DActionToMap(action);
        QCOMPARE(js(map), QStringLiteral(R"({"id":1700000000000123,"position":3,"name":"阅读","sceneId":"s1",)"
                                         R"("actionName":"番茄计时","style":{"color":"FF2196F3"},)"
                                         R"("data":{"workTime":25,"restTime":5},"info":"说明","createTime":1699999999999})"));
        const DAction back = DAction::mapToDAction(map);
        QCOMPARE(back.id, action.id);
        QCOMPARE(back.name, action.name);
        QCOMPARE(back.actionName, action.actionName);
        QCOMPARE(back.createTime, action.createTime);
        // style and data come back as equal JSON, spacing aside.
        QCOMPARE(js(Json::parse(back.data.toStdString())), js(Json::parse(action.data.toStdString())));
        // Comparing the exact text works here because the style was already written without
        // spaces; data was not, so it is parsed first.
        QCOMPARE(back.style, QStringLiteral(R"({"color":"FF2196F3"})"));
    }

    void dActionReadsOlderTableRows() {
        // These rows spell sceneid, actionname and createtime in lower case. A null position reads
        // as -1, the same value as a missing one.
        Json row = Json::parse(R"({"id": 5, "position": null, "sceneid": "9", "name": "n", "info": "",
            "style": "{}", "actionname": "正计时", "createtime": 1600000000000})");
        // Here data is a string that contains JSON, not a nested object, and it must come back as
        // that same compact text.
        row["data"] = Json{{"a", 1}}.dump();
        const DAction action = DAction::mapToDAction(row);
        QCOMPARE(action.id, 5);
        QCOMPARE(action.position, -1);
        QCOMPARE(action.sceneId, QStringLiteral("9"));
        QCOMPARE(action.actionName, QStringLiteral("正计时"));
        QCOMPARE(action.data, QStringLiteral(R"({"a":1})"));
        QCOMPARE(action.createTime, 1600000000000LL);
    }

    void dActionDefaultsAndPrecedence() {
        // A fixed clock makes the id that is generated for a map without one predictable.
        FakeClock clock(1700000000000);
        const Json map = Json::parse(R"({"name": "n", "sceneid": "old", "sceneId": "new", "actionName": "a",
            "info": "i", "style": {}, "data": "{}", "id": "12"})");
        // Both spellings of the scene id are present and the lower-case one wins. The id given as
        // text "12" becomes a number, and style as an object and data as a string both end up as
        // the text {}.
        const DAction action = DAction::mapToDAction(map);
        QCOMPARE(action.id, 12);
        QCOMPARE(action.sceneId, QStringLiteral("old"));
        QCOMPARE(action.position, -1);
        QCOMPARE(action.createTime, -1);
        QCOMPARE(action.style, QStringLiteral("{}"));
        QCOMPARE(action.data, QStringLiteral("{}"));

        Json withoutId = map;
        withoutId.erase("id");
        // A missing id is made from the clock: milliseconds times 1000, here 1700000000000000.
        QCOMPARE(DAction::mapToDAction(withoutId).id, 1700000000000LL * 1000);
    }

    void dActionRejectsBadMaps_data() {
        QTest::addColumn<QString>("json");
        // Left without its closing brace on purpose: the rows that use it append one bad field and
        // then the brace.
        const QString good = R"({"name":"n","sceneId":"s","actionName":"a","info":"i","style":"{}","data":"{}")";
        QTest::newRow("no name") << R"({"sceneId":"s","actionName":"a","info":"i"})";
        QTest::newRow("name not text") << R"({"name":1,"sceneId":"s","actionName":"a","info":"i"})";
        QTest::newRow("no scene id") << R"({"name":"n","actionName":"a","info":"i"})";
        QTest::newRow("no info") << R"({"name":"n","sceneId":"s","actionName":"a"})";
        QTest::newRow("id not a number") << good + R"(,"id":"12a"})";
        QTest::newRow("position a float") << good + R"(,"position":1.5})";
        QTest::newRow("create time a map") << good + R"(,"createTime":{}})";
    }
    void dActionRejectsBadMaps() {
        QFETCH(QString, json);
        // The parser's own exceptions do not derive from std::runtime_error, so a typo in a row's
        // JSON fails the test instead of passing as a rejection.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, DAction::mapToDAction(Json::parse(json.toStdString())));
    }

    void dActionToMapRejectsBadJsonText() {
        DAction action;
        action.style = "{not json";
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, DAction::DActionToMap(action));
    }

    void itemReadsBothKeySets() {
        // The two key sets must give equal items: item_type, count and expires match id, amount
        // and expire. Expiry may be text and data may be a string or an object.
        const Item server = Item::fromJson(Json::parse(R"({"item_type": 17, "count": 3, "expires": "-1", "data": "{}"})"));
        const Item own = Item::fromJson(Json::parse(R"({"id": 17, "amount": 3, "expire": -1, "data": {}})"));
        QVERIFY(server == own);
        QCOMPARE(server.expire, -1);
        QCOMPARE(Item::fromJson(own.toJson()).id, 17);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, Item::fromJson(Json::parse(R"({"id": 17, "amount": 3, "data": {}})")));
        // The string "[1]" is valid JSON but holds an array, and data has to be an object.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 Item::fromJson(Json::parse(R"({"id": 17, "amount": 3, "expire": 1, "data": "[1]"})")));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 Item::fromJson(Json::parse(R"({"id": "17", "amount": 3, "expire": 1, "data": {}})")));
    }

    void userProfileFromReply() {
        const Json reply = Json::parse(R"({"id": 7, "username": "a", "avatar": null, "phone": -1, "email": null,
            "qq": false, "google": true, "dev": null, "custom_wallpaper": "w.png", "alias": "z"})");
        const UserBasicInfo info = UserBasicInfo::fromJson(reply);
        QCOMPARE(info.id, 7);
        QCOMPARE(info.phone, QStringLiteral("-1"));
        QVERIFY(!info.avatar);
        QCOMPARE(info.google, std::optional<bool>(true));
        QVERIFY(!info.isDev());
        QCOMPARE(info.customWallpaper, std::optional<QString>("w.png"));
        // The output uses uid and name where the reply had id and username, and keeps an avatar
        // that is not set as null. The other profile fields are left out.
        QCOMPARE(js(info.toJson()), QStringLiteral(R"({"uid":7,"name":"a","avatar":null})"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, UserBasicInfo::fromJson(Json::parse(R"({"id": "7", "username": "a"})")));
        // A linked-account flag has to be a JSON boolean or null; the number 1 is not taken as
        // true.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 UserBasicInfo::fromJson(Json::parse(R"({"id": 7, "username": "a", "qq": 1})")));

        User user("tok", info);
        QVERIFY(user.items().isEmpty());
        QCOMPARE(user.basicInfo().username, QStringLiteral("a"));
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TestObjectRecords)
#include "tst_object_records.moc"
