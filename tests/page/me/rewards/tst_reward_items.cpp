// Items, levels and the catalogue as tiles and cards see them.
#include <QColor>
#include <QTest>
#include <numeric>

#include "app_globals.h"
#include "page/me/backpack_manager.h"

namespace {
// Builds one Item in a single expression for the merge tables. The defaults describe the plainest
// kind: expire -1, no event flag and an empty data object, so a row spells out just what sets its
// item apart.
Item item(long long id, long long amount, long long expire = -1, bool event = false,
          nlohmann::ordered_json data = nlohmann::ordered_json::object()) {
    Item i;
    i.id = id;
    i.amount = amount;
    i.expire = expire;
    i.event = event;
    i.data = std::move(data);
    return i;
}
using Items = QList<Item>;
} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot it is named after, which then runs once per row. The level and merge tests call static
// functions and keep no state between rows. tilesFallBack replaces the catalogue of the
// application's own backpack, so a test placed after it would start with the two items set there.
class TestRewardItems : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void levelTable() {
        const auto &table = BackpackManager::levelExpList();
        QCOMPARE(int(table.size()), 60);
        // The sum catches a changed entry that the count alone would miss. It is also the
        // threshold of level 60 in levelWalk_data, so the two numbers have to move together. The
        // 0LL seed makes the sum a long long.
        QCOMPARE(std::accumulate(table.begin(), table.end(), 0LL), 1880175LL);
    }

    // "inside" is what remains once the threshold of the reached level is taken off: 874 - 375 =
    // 499 within level 2, and one more point starts level 3 at 875.
    void levelWalk_data() {
        QTest::addColumn<qlonglong>("exp");
        QTest::addColumn<int>("level");
        QTest::addColumn<qlonglong>("inside");
        QTest::newRow("nothing yet") << 0LL << 1 << 0LL;
        QTest::newRow("just below level 2") << 374LL << 1 << 374LL;
        QTest::newRow("exactly level 2") << 375LL << 2 << 0LL;
        QTest::newRow("just below level 3") << 874LL << 2 << 499LL;
        QTest::newRow("level 10") << 7600LL << 10 << 0LL;
        QTest::newRow("level 20") << 28125LL << 20 << 0LL;
        QTest::newRow("level 40") << 145400LL << 40 << 0LL;
        QTest::newRow("level 50") << 294175LL << 50 << 0LL;
        QTest::newRow("level 56") << 682525LL << 56 << 0LL;
        QTest::newRow("top level") << 1880175LL << 60 << 0LL;
        // The level stops at 60 but the remainder keeps counting: 1900000 - 1880175 = 19825.
        QTest::newRow("past the top") << 1900000LL << 60 << 19825LL;
        // Input below zero stays at level 1 and comes back as it is, not clamped to 0.
        QTest::newRow("negative") << -5LL << 1 << -5LL;
    }
    void levelWalk() {
        QFETCH(qlonglong, exp);
        QFETCH(int, level);
        QFETCH(qlonglong, inside);
        QCOMPARE(BackpackManager::calculateLevel(exp), level);
        QCOMPARE(BackpackManager::calculateCurrentExp(exp), inside);
    }

    void levelCostsAndProgress() {
        // The argument is the level being reached, so 2 gives the cost of going from level 1 to
        // level 2.
        QCOMPARE(BackpackManager::calculateLevelExp(2), 375);
        QCOMPARE(BackpackManager::calculateLevelExp(60), 340125);
        // No step after the top level: nothing to divide by, the bar is full.
        QCOMPARE(BackpackManager::calculateLevelExp(61), 0);
        QCOMPARE(BackpackManager::levelProgress(1880175), 1.0);
        QCOMPARE(BackpackManager::levelProgress(1900000), 1.0);
        QCOMPARE(BackpackManager::levelProgress(375 + 250), 0.5); // 250 of the 500 to level 3
        // QCOMPARE compares doubles with a relative tolerance, which shrinks to nothing against
        // zero, so this has to be exactly 0.
        QCOMPARE(BackpackManager::levelProgress(0), 0.0);
    }

    void levelColours_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<QColor>("colour");
        // Neighbouring rows such as 19 and 20, 44 and 45 or 54 and 55 pin the level at which the
        // colour changes.
        QTest::newRow("19") << 19 << QColor(0xFF607D8B);
        QTest::newRow("20") << 20 << QColor(0xFF8BC34A);
        QTest::newRow("25") << 25 << QColor(0xFF4CAF50);
        QTest::newRow("34") << 34 << QColor(0xFF03A9F4);
        QTest::newRow("39") << 39 << QColor(0xFF2196F3);
        QTest::newRow("44") << 44 << QColor(0xFFBA68C8);
        QTest::newRow("45") << 45 << QColor(0xFF9C27B0);
        QTest::newRow("54") << 54 << QColor(0xFFFFD54F);
        QTest::newRow("55") << 55 << QColor(0xFFFFB74D);
        // Same colour as 55: the band holds up to 59, and 60 has one of its own.
        QTest::newRow("59") << 59 << QColor(0xFFFFB74D);
        QTest::newRow("60") << 60 << QColor(0xFFFF9800);
    }
    void levelColours() {
        QFETCH(int, level);
        QFETCH(QColor, colour);
        QCOMPARE(BackpackManager::getLevelColor(level), colour);
    }

    void mergeKeys_data() {
        using Json = nlohmann::ordered_json;
        QTest::addColumn<Items>("input");
        QTest::addColumn<Items>("merged");
        // The amounts of both 17 entries add up, 5 + 3 = 8, and the result keeps the place of the
        // first one, ahead of 18.
        QTest::newRow("same kind adds up, first-seen order")
            << Items{item(17, 5), item(18, 20), item(17, 3)} << Items{item(17, 8), item(18, 20)};
        QTest::newRow("other expiry stays apart") << Items{item(17, 1, -1), item(17, 1, 100)}
                                                  << Items{item(17, 1, -1), item(17, 1, 100)};
        // Even a single item with nothing to merge with comes out with its event flag cleared.
        QTest::newRow("event flag dropped") << Items{item(17, 2, -1, true)} << Items{item(17, 2)};
        QTest::newRow("data must match")
            << Items{item(17, 1), item(17, 1, -1, false, Json{{"k", 1}})}
            << Items{item(17, 1), item(17, 1, -1, false, Json{{"k", 1}})};
        // ordered_json keeps keys in insertion order and compares them in that order, so {a, b}
        // and {b, a} count as different data.
        QTest::newRow("same entries in another order stay apart")
            << Items{item(17, 1, -1, false, Json{{"a", 1}, {"b", 2}}), item(17, 1, -1, false, Json{{"b", 2}, {"a", 1}})}
            << Items{item(17, 1, -1, false, Json{{"a", 1}, {"b", 2}}), item(17, 1, -1, false, Json{{"b", 2}, {"a", 1}})};
        QTest::newRow("equal data merges") << Items{item(17, 1, -1, false, Json{{"a", 1}}), item(17, 4, -1, false, Json{{"a", 1}})}
                                           << Items{item(17, 5, -1, false, Json{{"a", 1}})};
        QTest::newRow("nothing") << Items{} << Items{};
    }
    void mergeKeys() {
        QFETCH(Items, input);
        QFETCH(Items, merged);
        // mergeItems must leave its argument alone. QList is implicitly shared, so a write to
        // input would detach it and this copy would still hold the old items.
        const Items before = input;
        QCOMPARE(Item::mergeItems(input), merged);
        QCOMPARE(input, before);
    }

    void tilesFallBack() {
        BackpackManager *backpack = Tests::appBackpack();
        // Before the catalogue loads: the placeholder of item 0, star 1.
        backpack->setCatalogue({}, {});
        QCOMPARE(backpack->tileInfo(17).id, 0);
        QCOMPARE(backpack->tileInfo(17).name, QStringLiteral("未知物品"));

        const CategoryInfo other{0, QStringLiteral("其他"), {}};
        const CategoryInfo money{1, QStringLiteral("货币"), {}};
        ItemInfo fallback;
        fallback.id = 0;
        fallback.category = other;
        fallback.name = QStringLiteral("问号");
        fallback.star = 2;
        ItemInfo bulb;
        bulb.id = 17;
        bulb.category = money;
        bulb.name = QStringLiteral("灯泡");
        bulb.star = 9; // no colour for it
        // Both maps are keyed by id. Item 0 and category 0 have to be present for the checks
        // below, as they stand in for whatever the catalogue lacks.
        backpack->setCatalogue({{0, other}, {1, money}}, {{0, fallback}, {17, bulb}});
        QCOMPARE(backpack->tileInfo(17).name, QStringLiteral("灯泡"));
        QCOMPARE(backpack->tileInfo(99).name, QStringLiteral("问号")); // item 0 stands in
        // The map carries the id of the item standing in, not the 99 that was asked for.
        QCOMPARE(backpack->tileOf(99).value(QStringLiteral("id")).toInt(), 0);
        QCOMPARE(backpack->rarityColor(bulb.star), QColor(0xFF78909C)); // the star-1 colour
        QCOMPARE(backpack->rarityColor(4), QColor(0xFFAB47BC));
        // The placeholder takes the catalogue's category 0.
        QCOMPARE(backpack->itemInfoOrPlaceholder(99).category, other);
    }
};

QTEST_MAIN(TestRewardItems)
#include "tst_reward_items.moc"
