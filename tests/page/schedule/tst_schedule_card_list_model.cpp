#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include "page/home/pages/schedule_card_list_model.h"

// The schedule page's card-list model: a new list is brought in by row
// removals, moves, inserts and dataChanged, and the signals describe the
// change exactly (a copy kept only from the signals ends equal to the model).
namespace {

// A todo whose uuid is `name`; a trailing "*" makes it done, a trailing "'"
// an edited copy (other content).
BoxData todo(const QString &name) {
    QString uuid = name;
    const bool done = uuid.endsWith(QLatin1Char('*'));
    const bool edited = uuid.endsWith(QLatin1Char('\''));
    if (done || edited)
        uuid.chop(1);
    const QString data = QStringLiteral("{\"status\":\"%1\",\"content\":\"%2\"}")
                             .arg(done ? QStringLiteral("done") : QStringLiteral("undone"),
                                  edited ? uuid + QStringLiteral(" edited") : uuid);
    return BoxData(uuid, QStringLiteral("todo"), 1, data);
}

QList<BoxData> todos(const QStringList &names) {
    QList<BoxData> items;
    for (const QString &name : names)
        items << todo(name);
    return items;
}

// What a view knows of the model: rows taken at insertion and on
// dataChanged, shuffled along with the move and remove signals.
class Mirror : public QObject {
public:
    explicit Mirror(ScheduleCardListModel *model) : _model(model) {
        reset();
        connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
            for (int row = first; row <= last; ++row)
                rows.insert(row, read(row));
        });
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex &, int first, int last) { rows.remove(first, last - first + 1); });
        connect(model, &QAbstractItemModel::rowsMoved, this,
                [this](const QModelIndex &, int first, int last, const QModelIndex &, int destination) {
                    QCOMPARE(first, last);
                    rows.move(first, destination > first ? destination - 1 : destination);
                });
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                    for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                        rows[row] = read(row);
                });
        connect(model, &QAbstractItemModel::modelReset, this, &Mirror::reset);
    }
    // Every row as the model shows it now.
    QStringList now() const {
        QStringList all;
        for (int row = 0; row < _model->rowCount(); ++row)
            all << read(row);
        return all;
    }
    QStringList rows;

private:
    void reset() { rows = now(); }
    QString read(int row) const {
        const QModelIndex index = _model->index(row);
        const QVariantMap map = _model->data(index, ScheduleCardListModel::ItemRole).toMap();
        return QStringLiteral("%1|%2|%3|%4")
            .arg(map.value(QStringLiteral("uuid")).toString(), map.value(QStringLiteral("data")).toString())
            .arg(_model->data(index, ScheduleCardListModel::DoneRole).toBool())
            .arg(_model->data(index, ScheduleCardListModel::FirstDoneRole).toBool());
    }
    ScheduleCardListModel *_model;
};

QStringList uuidsOf(const ScheduleCardListModel &model) {
    QStringList uuids;
    for (int row = 0; row < model.rowCount(); ++row)
        uuids << model.data(model.index(row), ScheduleCardListModel::ItemRole).toMap().value("uuid").toString();
    return uuids;
}

} // namespace

class TestScheduleCardListModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void followsNewList_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("resets");
        const QStringList abcde{"a", "b", "c", "d", "e"};
        QTest::newRow("one ticked moves to the done end")
            << QStringList{"a", "b", "c", "d", "x*"} << QStringList{"a", "c", "d", "b*", "x*"} << -1 << false;
        QTest::newRow("one unticked moves to the front")
            << QStringList{"a", "b", "c*", "d*"} << QStringList{"c", "a", "b", "d*"} << -1 << false;
        QTest::newRow("last moves first") << abcde << QStringList{"e", "a", "b", "c", "d"} << -1 << false;
        QTest::newRow("first moves last") << abcde << QStringList{"b", "c", "d", "e", "a"} << -1 << false;
        QTest::newRow("two swap") << abcde << QStringList{"a", "d", "c", "b", "e"} << -1 << false;
        QTest::newRow("removed and inserted runs")
            << abcde << QStringList{"x", "y", "a", "d", "z", "e", "w"} << -1 << false;
        QTest::newRow("moves, inserts, removals and edits at once")
            << abcde << QStringList{"e'", "n", "c", "a", "b*", "m*"} << -1 << false;
        QTest::newRow("one edited in place") << abcde << QStringList{"a", "b", "c'", "d", "e"} << -1 << false;
        QTest::newRow("emptied") << abcde << QStringList{} << -1 << false;
        QTest::newRow("filled") << QStringList{} << abcde << -1 << false;
        QTest::newRow("a row leaves the shown page, the next comes in")
            << abcde << QStringList{"a", "c", "d", "e", "b*"} << 3 << false;
        QStringList many;
        for (int i = 0; i < 100; ++i)
            many << QStringLiteral("r%1").arg(i);
        QStringList reversed = many;
        std::reverse(reversed.begin(), reversed.end());
        QTest::newRow("reversed: reset") << many << reversed << -1 << true;
        // Rows moved both ways past inserted runs and removals in a long list.
        QStringList scattered = many;
        scattered.remove(5, 3);
        scattered.move(scattered.indexOf("r50"), 0);
        scattered.move(scattered.indexOf("r10"), scattered.indexOf("r80"));
        scattered.move(scattered.indexOf("r90"), scattered.indexOf("r11"));
        scattered.insert(scattered.indexOf("r20") + 1, "x2");
        scattered.insert(scattered.indexOf("r20") + 1, "x1");
        scattered.insert(scattered.indexOf("r12"), "x3");
        scattered[scattered.indexOf("r30")] = "r30'";
        scattered.removeOne("r60");
        scattered << "y" << "r60*";
        QTest::newRow("long list: moves both ways, inserted runs, removals, edits")
            << many << scattered << -1 << false;
        QTest::newRow("one uuid twice among the changed rows: reset")
            << QStringList{"a", "b", "c"} << QStringList{"b", "a", "b"} << -1 << true;
    }
    void followsNewList() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(int, limit);
        QFETCH(bool, resets);
        ScheduleCardListModel model;
        model.setLimit(limit);
        model.setItems(todos(before));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Mirror mirror(&model);
        QSignalSpy resetSpy(&model, &QAbstractItemModel::modelReset);

        model.setItems(todos(after));

        QCOMPARE(resetSpy.isEmpty(), !resets);
        QCOMPARE(mirror.rows, mirror.now());
        QCOMPARE(model.total(), after.size());
        QStringList shown;
        for (const BoxData &item : todos(after).mid(0, limit < 0 ? after.size() : limit))
            shown << item.uuid;
        QCOMPARE(uuidsOf(model), shown);
        QCOMPARE(model.count(), shown.size());
    }

    // A tick that keeps the list's order only changes that row's data; the
    // one after a done row's first flag moves along.
    void tickInPlaceChangesOneRow() {
        ScheduleCardListModel model;
        model.setItems(todos({"a", "b", "c*", "d*"}));
        QCOMPARE(model.data(model.index(2), ScheduleCardListModel::FirstDoneRole).toBool(), true);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.setItems(todos({"a", "b*", "c*", "d*"}));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].toModelIndex().row(), 1);
        QCOMPARE(changed[0][1].toModelIndex().row(), 2); // b is done, c no longer the first done
        QVERIFY(moves.isEmpty() && resets.isEmpty());
        QCOMPARE(model.data(model.index(1), ScheduleCardListModel::FirstDoneRole).toBool(), true);
        QCOMPARE(model.data(model.index(2), ScheduleCardListModel::FirstDoneRole).toBool(), false);
    }

    // A repeat copy made on the fly comes with a new uuid and change time on
    // every refresh: its row stays, keeps the uuid it was shown with, and is
    // not reported; a copy of another day or with other content is.
    void remadeRepeatCopyKeepsItsRow() {
        const auto copy = [](const QString &uuid, qint64 changeTime, qint64 day, const QString &content) {
            BoxData item(uuid, QStringLiteral("todo"), changeTime,
                         QStringLiteral("{\"status\":\"undone\",\"content\":\"%1\"}").arg(content),
                         QStringLiteral("{\"event_repeat_original_uuid\":\"src\",\"virtual_boxdata\":\"true\"}"));
            item.endTime = day;
            return item;
        };
        const qint64 day = 1'741'737'600'000;
        ScheduleCardListModel model;
        model.setItems(QList<BoxData>{todo("a"), copy("u1", 1, day, "walk"), todo("b")});
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Mirror mirror(&model);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

        model.setItems(QList<BoxData>{todo("a"), copy("u2", 2, day, "walk"), todo("b")});
        QVERIFY(changed.isEmpty() && removed.isEmpty() && resets.isEmpty());
        QCOMPARE(uuidsOf(model), (QStringList{"a", "u1", "b"}));

        model.setItems(QList<BoxData>{todo("a"), copy("u3", 3, day, "run"), todo("b")});
        QCOMPARE(changed.size(), 1);
        QVERIFY(removed.isEmpty());
        QCOMPARE(uuidsOf(model), (QStringList{"a", "u3", "b"}));

        model.setItems(QList<BoxData>{todo("a"), copy("u4", 4, day + 86'400'000, "run"), todo("b")});
        QCOMPARE(removed.size(), 1);
        QCOMPARE(uuidsOf(model), (QStringList{"a", "u4", "b"}));
        QCOMPARE(mirror.rows, mirror.now());
    }

    // The shown page grows and shrinks with the limit, at its end only.
    void limitPagesTheList() {
        QStringList names;
        for (int i = 0; i < 40; ++i)
            names << QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0'));
        ScheduleCardListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setLimit(0);
        model.setItems(todos(names));
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.total(), 40);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.setLimit(30);
        QCOMPARE(uuidsOf(model), names.mid(0, 30));
        model.setLimit(60);
        QCOMPARE(uuidsOf(model), names);
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(inserted[1][1].toInt(), 30);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        model.setLimit(10);
        QCOMPARE(uuidsOf(model), names.mid(0, 10));
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed[0][1].toInt(), 10);
    }

    // A limit moved a step at a time (as the calendar's lists grow a row
    // per step) shows, after every step, what a model given that limit at
    // once shows: the same rows, done flags and first-done mark, also where
    // a step ends or starts at a run of done rows, and the rows a view saw
    // added or removed match the model.
    void limitStepsShowWhatTheLimitShows_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("limits");
        const QStringList mixed{"a", "b*", "c*", "d", "e*", "f", "g*"};
        QTest::newRow("one row at a time") << mixed << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8};
        QTest::newRow("step into a done run") << mixed << QList<int>{1, 2, 3, 5, 7};
        QTest::newRow("shrink and grow again") << mixed << QList<int>{7, 2, 1, 3, 0, 6};
        QTest::newRow("all and back") << mixed << QList<int>{2, -1, 3, -1, 0};
        QTest::newRow("done first") << QStringList{"a*", "b*", "c", "d*"} << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("empty list") << QStringList{} << QList<int>{0, 3, -1, 1};
    }
    void limitStepsShowWhatTheLimitShows() {
        QFETCH(QStringList, names);
        QFETCH(QList<int>, limits);
        ScheduleCardListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Mirror mirror(&model);
        model.setLimit(0);
        model.setItems(todos(names));
        for (int limit : limits) {
            model.setLimit(limit);
            ScheduleCardListModel fresh;
            fresh.setLimit(limit);
            fresh.setItems(todos(names));
            Mirror expected(&fresh);
            QCOMPARE(mirror.now(), expected.now());
            QCOMPARE(mirror.rows, mirror.now());
            QCOMPARE(model.limit(), limit);
        }
        QCOMPARE(model.resetCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestScheduleCardListModel)
#include "tst_schedule_card_list_model.moc"
