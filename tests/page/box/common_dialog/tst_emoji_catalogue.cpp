/*
 * Checks the emoji catalogue and the list model built on it against the generated data. The
 * catalogue is loaded once before the tests, which then share it without changing it, so their
 * order does not matter to it. Searches answer with entry indexes, which the tests turn back into
 * emoji to compare; short hand-written texts cover what the parser refuses. The model is led from
 * empty to filled, to another group and to a search, and its rows are compared with the
 * catalogue's own groups.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "better_localization.h"
#include "page/box/common_dialog/emoji_catalogue.h"
#include "page/box/common_dialog/emoji_list_model.h"
#include "wait_for.h"

namespace {
// Turns entry indexes into their emoji. A count beyond the list is cut to its size, so a search
// with too few hits fails in the comparison instead of reading past the end.
QStringList emojisAt(const EmojiCatalogue &catalogue, const QList<int> &indexes, int count) {
    QStringList list;
    for (int i = 0; i < qMin(count, int(indexes.size())); ++i)
        list << catalogue.entry(indexes[i]).emoji;
    return list;
}
} // namespace

class TestEmojiCatalogue : public QObject {
    Q_OBJECT
    EmojiCatalogue _catalogue;

private Q_SLOTS:
    void initTestCase() {
        // If this fails QTest runs none of the tests, which take groups[0] without asking first
        // whether there is one.
        _catalogue = Tests::waitFor(EmojiCatalogue::loadShared());
        QVERIFY2(!_catalogue.isEmpty(), "the generated catalogue did not load");
    }

    void groupsInOrder() {
        const QList<EmojiGroup> groups = _catalogue.groups();
        QStringList keys;
        for (const EmojiGroup &g : groups)
            keys << g.key;
        QCOMPARE(keys, (QStringList{"smileys-emotion", "people-body", "animals-nature", "food-drink",
                                    "travel-places", "activities", "objects", "symbols", "flags"}));
        QCOMPARE(_catalogue.entry(groups[0].first).emoji, QStringLiteral("😀"));
        QCOMPARE(_catalogue.entry(groups[0].first).chineseName, QStringLiteral("嘿嘿"));
        // No locale has been chosen by this test, so the Chinese name is the expected default.
        QCOMPARE(groups[0].name(), QStringLiteral("笑脸与情感"));
        // Groups follow one another and hold every entry.
        int next = 0;
        for (const EmojiGroup &g : groups) {
            // The running sum shows a gap or an overlap at once: if the first group held 150
            // entries, the second must start at 150.
            QCOMPARE(g.first, next);
            QVERIFY(g.count > 0);
            next += g.count;
        }
        // Entries after the last group would belong to none, and show up here.
        QCOMPARE(next, _catalogue.size());
    }

    void noSkinTonesNorGlyphsTheFontLacks() {
        for (int i = 0; i < _catalogue.size(); ++i) {
            const QString emoji = _catalogue.entry(i).emoji;
            // Walks code points, not QChars: the values looked for lie above 0xFFFF, where UTF-16
            // uses two QChars, so a comparison by QChar could not find them.
            for (char32_t c : emoji.toUcs4()) {
                QVERIFY2(c < 0x1F3FB || c > 0x1F3FF, qPrintable(emoji)); // skin-tone modifiers
                QVERIFY2(c != 0x1FAE9, qPrintable(emoji));               // Emoji 16.0, not in the font
            }
        }
    }

    void search_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("first");     // the leading results, in order
        QTest::addColumn<QString>("alsoFound");
        QTest::newRow("English name first") << "cat" << QStringList{"🐈️"} << "🐱";
        QTest::newRow("case and blanks ignored") << "  CAT " << QStringList{"🐈️"} << "😺";
        QTest::newRow("a word of a name before keywords") << "china" << QStringList{"🇨🇳"} << "🇨🇳";
        QTest::newRow("English keyword") << "kitten" << QStringList{"🐱"} << "🐈️";
        QTest::newRow("Chinese name first") << "猫" << QStringList{"🐈️"} << "😺";
        QTest::newRow("Chinese keyword") << "高兴" << QStringList{"😀"} << "😃";
        QTest::newRow("Chinese word of a name before keywords") << "中国" << QStringList{"🇨🇳"} << "🐉";
    }
    void search() {
        QFETCH(QString, query);
        QFETCH(QStringList, first);
        QFETCH(QString, alsoFound);
        const QList<int> found = _catalogue.search(query);
        // Compares just as many leading hits as the row lists, in order. The other emoji may stand
        // anywhere in the results, so a change of the ranking further down does not break the row.
        QCOMPARE(emojisAt(_catalogue, found, int(first.size())), first);
        QVERIFY(emojisAt(_catalogue, found, int(found.size())).contains(alsoFound));
    }

    void searchMisses() {
        // A blank query finds nothing rather than everything; it is the model that shows a group
        // when the search text is empty.
        QVERIFY(_catalogue.search(QString()).isEmpty());
        QVERIFY(_catalogue.search(QStringLiteral("   ")).isEmpty());
        QVERIFY(_catalogue.search(QStringLiteral("zzqqxx")).isEmpty());
    }

    void damagedData() {
        // A text that breaks the format gives an empty catalogue, not a partly filled one. The
        // cases are no header at all, a header with 2 where 1 is expected, an entry before the
        // first group line, and an entry line with three fields instead of six.
        QVERIFY(EmojiCatalogue::fromData("").isEmpty());
        QVERIFY(EmojiCatalogue::fromData("tarvo-emoji-catalogue\t2\nG\tflags\nE\t🇨🇳\ta\tb\t\t\n").isEmpty());
        QVERIFY(EmojiCatalogue::fromData("tarvo-emoji-catalogue\t1\nE\t🇨🇳\ta\tb\t\t\n").isEmpty()); // no group
        QVERIFY(EmojiCatalogue::fromData("tarvo-emoji-catalogue\t1\nG\tflags\nE\t🇨🇳\ta\n").isEmpty());
        // After the E come the emoji, the English name, the Chinese name and the two keyword
        // lists, whose words are split at "|". The last tab opens an empty field, which has to
        // give an empty list and not one empty keyword.
        const EmojiCatalogue one = EmojiCatalogue::fromData("tarvo-emoji-catalogue\t1\nG\tflags\nE\t🇨🇳\tflag: China\t旗: 中国\tCN|flag\t\n");
        QCOMPARE(one.size(), 1);
        QCOMPARE(one.entry(0).keywords, (QStringList{"CN", "flag"}));
        QVERIFY(one.entry(0).chineseKeywords.isEmpty());
    }

    void model() {
        // Built with false the model stays empty until setCatalogue(), so the change from no rows
        // to the first group can be watched.
        EmojiListModel model(false, nullptr);
        // Follows the model's signals through the whole test and reports a breach of the item
        // model rules, such as rows changing without notice, as a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy ready(&model, &EmojiListModel::readyChanged);
        QCOMPARE(model.rowCount(), 0);
        model.setCatalogue(_catalogue);
        QCOMPARE(ready.count(), 1);
        QCOMPARE(model.groups().size(), 9);
        QCOMPARE(model.groups()[8].toMap().value("key").toString(), QStringLiteral("flags"));
        QCOMPARE(model.groups()[8].toMap().value("name").toString(), QStringLiteral("旗帜"));

        const QList<EmojiGroup> groups = _catalogue.groups();
        QCOMPARE(model.rowCount(), groups[0].count);
        QCOMPARE(model.index(0).data(EmojiListModel::EmojiRole).toString(), QStringLiteral("😀"));

        model.setGroup(2);
        QCOMPARE(model.rowCount(), groups[2].count);
        QCOMPARE(model.index(0).data(EmojiListModel::EmojiRole).toString(), _catalogue.entry(groups[2].first).emoji);

        // A search spans every group; clearing it shows the chosen group again.
        model.setSearchText(QStringLiteral("猫"));
        QCOMPARE(model.index(0).data(EmojiListModel::EmojiRole).toString(), QStringLiteral("🐈️"));
        // Fewer rows than the group that was showing: the results have replaced its rows and were
        // not added to them.
        QVERIFY(model.rowCount() < groups[2].count);
        model.setGroup(0); // chosen while searching: the results stay
        QCOMPARE(model.index(0).data(EmojiListModel::EmojiRole).toString(), QStringLiteral("🐈️"));
        model.setSearchText(QString());
        // Group 0 was chosen during the search and takes effect now, so its rows appear and not
        // those of group 2, from which the search started.
        QCOMPARE(model.rowCount(), groups[0].count);
        // The groups run from 0 to 8; an index beyond them gives no rows.
        model.setGroup(99);
        QCOMPARE(model.rowCount(), 0);
    }

    void modelNamesFollowTheLanguage() {
        EmojiListModel model(false, nullptr);
        model.setCatalogue(_catalogue);
        BetterLocalizationExtension::setSystemLocaleName(QStringLiteral("zh_CN"));
        QCOMPARE(model.index(0).data(EmojiListModel::NameRole).toString(), QStringLiteral("嘿嘿"));
        BetterLocalizationExtension::setSystemLocaleName(QStringLiteral("en_US"));
        // The catalogue was not set again in between, so the name has to be chosen when it is read
        // and not when the model is filled.
        QCOMPARE(model.index(0).data(EmojiListModel::NameRole).toString(), QStringLiteral("grinning face"));
        // The locale name is shared by the whole process, so it is put back before the next test.
        BetterLocalizationExtension::setSystemLocaleName(QString());
    }

    void modelLoadsTheSharedCatalogue() {
        EmojiListModel model;
        // The shared catalogue has been loaded by initTestCase(), so the model may be ready at
        // once. No signal would follow then, and waiting for it would use up the 5 seconds and
        // fail.
        if (!model.isReady()) {
            QSignalSpy ready(&model, &EmojiListModel::readyChanged);
            QVERIFY(ready.wait(5000));
        }
        QCOMPARE(model.rowCount(), _catalogue.groups()[0].count);
    }
};

// Nothing here draws, so a core application is enough and the test needs no display.
QTEST_GUILESS_MAIN(TestEmojiCatalogue)
#include "tst_emoji_catalogue.moc"
