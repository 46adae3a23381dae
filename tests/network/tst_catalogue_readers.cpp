// The readers of the item catalogue and the reward tasks: what they accept,
// what they refuse, and the JSON they write back.
#include <QTest>

#include "app_globals.h"
#include "page/me/backpack_manager.h"
#include "page/me/category_info.h"
#include "page/me/item_info.h"
#include "page/setting/task.h"
#include "page/setting/task_group.h"

using Json = nlohmann::ordered_json;
// Lets QFETCH and addColumn carry whole documents, as the two _data methods below do.
Q_DECLARE_METATYPE(Json)

namespace {
// Each key repeats the id inside its entry. Id 2 is the category used by item(), 0 is the one
// expected for placeholders, and 9 must stay absent because a refusal row depends on it.
const QMap<int, CategoryInfo> kCategories{{0, {0, "其他", ""}}, {2, {2, "道具", "可以使用的物品"}}};

// Applies a JSON merge patch to a valid item: a given key replaces the old value, null removes the
// key, and "{}" leaves the item as it is. So {"name":null} yields an item with no name at all.
Json item(const char *patch) {
    Json base = Json::parse(R"({"id":15,"category":2,"name":"补签卡","description":"补一次签到","config":["usable"],"star":4})");
    base.merge_patch(Json::parse(patch));
    return base;
}
// Works like item(), but a merge patch replaces arrays whole. Tests that change one task or reward
// therefore index into the returned document instead.
Json group(const char *patch) {
    Json base = Json::parse(R"({"group_id":1,"name":"每日专注","check_type":"auto","refresh_type":"daily","end_time":-1,
        "tasks":[{"task_id":1,"name":"专注 10 分钟","description":"","rewards":[{"id":17,"amount":5,"expire":-1,"data":{}}]}]})");
    base.merge_patch(Json::parse(patch));
    return base;
}
} // namespace

class TestCatalogueReaders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void categoryRoundTrip() {
        const Json json = Json::parse(R"({"id":2,"name":"道具","description":"可以使用的物品"})");
        const CategoryInfo category = CategoryInfo::fromJson(json);
        QCOMPARE(category.id, 2);
        QCOMPARE(category.name, QStringLiteral("道具"));
        // ordered_json keeps members as a sequence, so this equality also fixes the order in which
        // the keys are written.
        QVERIFY(category.toJson() == json);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, CategoryInfo::fromJson(Json::parse(R"({"id":"2","name":"a","description":""})")));
        // A missing description is refused rather than read as an empty one.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, CategoryInfo::fromJson(Json::parse(R"({"id":2,"name":"a"})")));
    }

    void itemInfoReads() {
        const ItemInfo info = ItemInfo::fromJson(item("{}"), kCategories);
        QCOMPARE(info.id, 15);
        QCOMPARE(info.category, kCategories.value(2));
        QCOMPARE(info.config, QStringList{"usable"});
        QCOMPARE(info.star, 4);
        QVERIFY(info.isUsable());
        QVERIFY(!info.isHidden());
        QVERIFY(info.toJson() == item("{}")); // category written as its id
    }

    // Apart from the last row, each row spoils one key of an otherwise valid item, so a refusal
    // can be traced to that key.
    void itemInfoRefuses_data() {
        QTest::addColumn<Json>("json");
        QTest::newRow("unknown category") << item(R"({"category":9})");
        QTest::newRow("category as text") << item(R"({"category":"2"})");
        QTest::newRow("no name") << item(R"({"name":null})");
        QTest::newRow("config not a list") << item(R"({"config":"usable"})");
        // The first entry is valid, so checking only the head of the list would not be enough.
        QTest::newRow("config with a number") << item(R"({"config":["usable",1]})");
        // The JSON library would convert 4.5 to the int 4 without complaint, so the reader has to
        // check the number's type itself.
        QTest::newRow("star as a fraction") << item(R"({"star":4.5})");
        QTest::newRow("not a map") << Json::array();
    }
    void itemInfoRefuses() {
        QFETCH(Json, json);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ItemInfo::fromJson(json, kCategories));
    }

    void itemInfoLooksUpTheCatalogueByDefault() {
        BackpackManager *backpack = Tests::appBackpack();
        // The same item reads well with kCategories passed in, so what fails here is the lookup in
        // the application's own catalogue. This has to run before setCatalogue().
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ItemInfo::fromJson(item("{}")));
        backpack->setCatalogue(kCategories, {});
        QCOMPARE(ItemInfo::fromJson(item("{}")).category.name, QStringLiteral("道具"));

        const ItemInfo unknown = backpack->itemInfoOrPlaceholder(99);
        QCOMPARE(unknown.id, 99);
        QCOMPARE(unknown.name, QStringLiteral("未知物品"));
        QCOMPARE(unknown.star, 1);
        // QMap::value() returns a default-constructed entry for a missing key, so kCategories must
        // keep its key 0 for this check to mean anything.
        QCOMPARE(unknown.category, kCategories.value(0));
        QCOMPARE(ItemInfo::placeholder(3, {"hidden"}).config, QStringList{"hidden"});
        backpack->setCatalogue({}, {});
    }

    void taskGroupReads() {
        const TaskGroup g = TaskGroup::fromJson(group("{}"));
        QCOMPARE(g.groupId, 1);
        QCOMPARE(g.refreshType, QStringLiteral("daily"));
        QVERIFY(!g.showProgress); // absent
        QCOMPARE(g.endTime, -1);
        QCOMPARE(g.tasks.size(), 1);
        QVERIFY(!g.tasks.first().hide);
        QCOMPARE(g.tasks.first().rewards.first().id, 17);
        QVERIFY(TaskGroup::fromJson(group(R"({"show_progress":true})")).showProgress);
        QVERIFY(!TaskGroup::fromJson(group(R"({"show_progress":null})")).showProgress);

        // Rewards in the server's key set read the same.
        Json serverKeys = group("{}");
        // The same reward under other names: item_type is id, count is amount and expires is
        // expire. The expiry and the data arrive as text, "-1" and "{}", and must end up as the
        // number and the empty map.
        serverKeys["tasks"][0]["rewards"] = Json::parse(R"([{"item_type":17,"count":5,"expires":"-1","data":"{}"}])");
        QCOMPARE(TaskGroup::fromJson(serverKeys), g);
    }

    void taskGroupWritesWithoutTheOptionalFlags() {
        Json json = group(R"({"show_progress":true})");
        // Both flags are set to true on input, so their absence from the output cannot come from
        // skipping false values.
        json["tasks"][0]["hide"] = true;
        const Json written = TaskGroup::fromJson(json).toJson();
        QVERIFY(!written.contains("show_progress"));
        QVERIFY(!written["tasks"][0].contains("hide"));
        // The input reward has no event key, yet it is written out as false.
        QVERIFY(written["tasks"][0]["rewards"][0] == Json::parse(R"({"id":17,"amount":5,"expire":-1,"data":{},"event":false})"));
        QCOMPARE(written["group_id"].get<int>(), 1);
    }

    void taskGroupRefuses_data() {
        QTest::addColumn<Json>("json");
        QTest::newRow("no end time") << group(R"({"end_time":null})");
        QTest::newRow("name as number") << group(R"({"name":3})");
        QTest::newRow("show_progress as text") << group(R"({"show_progress":"true"})");
        // Patching an array with an object drops the array first, so tasks becomes an empty map
        // here.
        QTest::newRow("tasks not a list") << group(R"({"tasks":{}})");
        Json hide = group("{}");
        // The number 1 is not accepted as true.
        hide["tasks"][0]["hide"] = 1;
        QTest::newRow("hide as number") << hide;
        Json noRewards = group("{}");
        noRewards["tasks"][0].erase("rewards");
        QTest::newRow("task without rewards") << noRewards;
        Json badReward = group("{}");
        // The fault sits in the innermost object, so the refusal has to travel from the reward
        // through the task up to the group.
        badReward["tasks"][0]["rewards"][0].erase("expire");
        QTest::newRow("reward without expiry") << badReward;
    }
    void taskGroupRefuses() {
        QFETCH(Json, json);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, TaskGroup::fromJson(json));
    }
};

// The class is declared in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestCatalogueReaders)
#include "tst_catalogue_readers.moc"
