#include <QtTest>

#include "store_test_support.h"
#include "widget/better_text_span.h"
#include "widget/box_data_reference_source.h"
#include "wait_for.h"

namespace {
BoxData todo(const QString &uuid, const QString &content, const QString &status) {
    // Both values go in with one arg() call, so a "%2" inside the content is not replaced in turn.
    // They are not escaped: keep quotes and backslashes out of them.
    return makeItem(uuid, QStringLiteral("todo"), QStringLiteral("{}"),
                    QStringLiteral("{\"content\":\"%1\",\"status\":\"%2\"}").arg(content, status));
}
} // namespace

class TestBoxDataReferenceSource : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void describes_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("description");
        QTest::newRow("todo") << "todo" << "{\"content\":\"Milk\"}" << "Milk";
        QTest::newRow("focus mode") << "focusMode" << "{\"name\":\"阅读\"}" << "阅读";
        // A JSON number serves as a name too and is written out as text.
        QTest::newRow("focus record with a number name") << "focusRecord" << "{\"name\":25}" << "25";
        // For scenes the type inside the data, not the item's own type, picks the word after the
        // name.
        QTest::newRow("local scene") << "scene" << "{\"name\":\"学习\",\"type\":\"local\"}" << "学习 本地场景";
        QTest::newRow("cloud scene") << "scene" << "{\"name\":\"学习\",\"type\":\"cloud\"}" << "学习 云桌";
        // Has a name like the rows above, yet its kind has no description, so the result is empty,
        // as for an unknown kind.
        QTest::newRow("anniversary") << "anniversary" << "{\"name\":\"生日\"}" << "";
        QTest::newRow("unknown kind name") << "somethingNew" << "{\"name\":\"x\"}" << "";
    }
    void describes() {
        QFETCH(QString, type);
        QFETCH(QString, data);
        QFETCH(QString, description);
        QCOMPARE(BoxDataReferenceSource::describe(makeItem("u", type, "{}", data)), description);
    }

    void countdownCarriesItsEndDate() {
        BoxData item = makeItem("c", "countdown", "{}", "{\"name\":\"考试\"}");
        // Local time in milliseconds since the epoch; the hour does not show in the description.
        item.endTime = QDateTime(QDate(2025, 6, 30), QTime(9, 0)).toMSecsSinceEpoch();
        QCOMPARE(BoxDataReferenceSource::describe(item), QStringLiteral("考试 2025-06-30"));
    }

    // References resolve through the store; deleted items and a closed store
    // do not; a tap flips a todo and the chips hear about the commit.
    void storeBackedChips() {
        BoxDataReferenceSource source;
        QVERIFY(!source.lookup(QStringLiteral("t1"))); // store not open
        TemporaryItemStore store;
        BoxData milk = todo("t1", "Milk", "undone");
        BoxData gone = todo("t2", "Gone", "undone");
        Tests::waitFor(BoxDataTool::set(milk));
        Tests::waitFor(BoxDataTool::set(gone));
        QVERIFY(BoxDataTool::del(gone));

        const auto item = source.lookup(QStringLiteral("t1"));
        QVERIFY(item);
        QCOMPARE(item->type, QStringLiteral("todo"));
        QCOMPARE(item->todoContent, QStringLiteral("Milk"));
        QVERIFY(!item->todoDone);
        QVERIFY(!source.lookup(QStringLiteral("t2")));
        QVERIFY(!source.lookup(QStringLiteral("nope")));

        QSignalSpy changed(&source, &BoxReferenceSource::changed);
        // The flip is not assumed to be visible on return, so both it and the signal are polled
        // for.
        source.toggleTodo(QStringLiteral("t1"));
        QTRY_VERIFY(source.lookup(QStringLiteral("t1"))->todoDone);
        QTRY_VERIFY(changed.count() >= 1);
        source.toggleTodo(QStringLiteral("t1"));
        QTRY_VERIFY(!source.lookup(QStringLiteral("t1"))->todoDone);

        // Only t1 resolves, so the text splits into the words before it, its chip and the rest.
        // The space after the chip is dropped, and the unresolved <t2> stays as typed within the
        // last text piece.
        const auto pieces = BetterTextSpan::process(QStringLiteral("Buy <t1> and <t2>"), BetterTextLinkType::All,
                                                    [&](const QString &u) { return source.lookup(u); });
        QCOMPARE(pieces.size(), 3);
        QCOMPARE(pieces[1].kind, TextPiece::Chip);
        QCOMPARE(pieces[2].text, QStringLiteral("and <t2>"));
    }
};

QTEST_MAIN(TestBoxDataReferenceSource)
#include "tst_box_data_reference_source.moc"
