#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <memory>

#include "page/schedule/helpers/row_pacer.h"

// The pacer that gives a list's rows their cards between frames: which
// rows come first, how many a turn makes against its time, and the rows
// that are hidden or let go of while they wait.
namespace {

// A row whose card costs `costMs` on the test's clock when made, and which
// notes the order rows were made in.
class Row : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(bool made READ made WRITE setMade)
public:
    Row(QString name, qint64 *clockNs, QStringList *order) : _name(std::move(name)), _clockNs(clockNs), _order(order) {}
    bool made() const { return _made; }
    void setMade(bool made) {
        _made = made;
        *_clockNs += costMs * 1'000'000;
        *_order << _name;
    }
    qint64 costMs = 1;

private:
    QString _name;
    qint64 *_clockNs;
    QStringList *_order;
    bool _made = false;
};

// A list 100 high holding rows 60 high at the given tops.
struct List {
    QQuickItem view;
    QQuickItem content;
    qint64 clockNs = 0;
    QStringList order;
    std::vector<std::unique_ptr<Row>> rows;
    RowPacer pacer;

    explicit List(const QList<int> &tops, qint64 costMs = 1) {
        view.setSize({300, 100});
        content.setParentItem(&view);
        for (const int top : tops) {
            auto row = std::make_unique<Row>(QString::number(top), &clockNs, &order);
            row->costMs = costMs;
            row->setParentItem(&content);
            row->setPosition({0, qreal(top)});
            row->setSize({300, 60});
            rows.push_back(std::move(row));
        }
        pacer.setView(&view);
        pacer.setClock([this] { return clockNs; });
    }
    void askAll() {
        for (auto &row : rows)
            pacer.ask(row.get());
    }
    // The rows one turn made.
    QStringList turn() {
        const qsizetype before = order.size();
        pacer.turn();
        return order.mid(before);
    }
};

} // namespace

class TestRowPacer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One card a turn (each costs more than a turn's time): the rows in
    // sight top to bottom, then the others nearest first, above or below.
    void rowsInSightFirst() {
        List list({500, 150, 40, -200, -50}, 10);
        list.askAll();
        QStringList made;
        for (int n = 0; n < 5; ++n) {
            const QStringList turn = list.turn();
            QCOMPARE(turn.size(), 1);
            made << turn;
        }
        QCOMPARE(made, QStringList({"-50", "40", "150", "-200", "500"}));
        QCOMPARE(list.pacer.waiting(), 0);
        QVERIFY(list.turn().isEmpty());
    }

    // A list scrolled meanwhile: the rows now in sight go next.
    void followsTheScroll() {
        List list({0, 60, 120, 180, 240, 300}, 10);
        list.askAll();
        QCOMPARE(list.turn(), QStringList({"0"}));
        list.content.setY(-240);
        QCOMPARE(list.turn(), QStringList({"240"}));
        QCOMPARE(list.turn(), QStringList({"300"}));
        QCOMPARE(list.turn(), QStringList({"180"}));
    }

    void turnsKeepToTheirTime_data() {
        QTest::addColumn<int>("costMs");
        QTest::addColumn<int>("budgetMs");
        QTest::addColumn<QList<int>>("perTurn");
        // Another card starts only while the time spent and the last card's
        // cost fit the budget; every turn makes one at least.
        QTest::newRow("cheap cards") << 1 << 5 << QList<int>{5, 3};
        QTest::newRow("two fit") << 2 << 5 << QList<int>{2, 2, 2, 2};
        QTest::newRow("one fits") << 3 << 5 << QList<int>{1, 1, 1, 1, 1, 1, 1, 1};
        QTest::newRow("over the budget") << 9 << 5 << QList<int>{1, 1, 1, 1, 1, 1, 1, 1};
    }
    void turnsKeepToTheirTime() {
        QFETCH(int, costMs);
        QFETCH(int, budgetMs);
        QFETCH(QList<int>, perTurn);
        List list({0, 10, 20, 30, 40, 50, 60, 70}, costMs);
        list.pacer.setBudgetMs(budgetMs);
        list.askAll();
        QList<int> counts;
        while (list.pacer.waiting() > 0 && counts.size() < 20)
            counts << int(list.turn().size());
        QCOMPARE(counts, perTurn);
    }

    // Each frame of the list's window brings a turn at once, also for a
    // list put into a window after it was handed to the pacer.
    void framesBringTurns() {
        List list({0, 60, 120}, 10);
        QQuickWindow window;
        list.askAll();
        list.view.setParentItem(window.contentItem());
        Q_EMIT window.frameSwapped();
        QCoreApplication::processEvents();
        QCOMPARE(list.order, QStringList({"0"}));
        Q_EMIT window.frameSwapped();
        QCoreApplication::processEvents();
        QCOMPARE(list.order, QStringList({"0", "60"}));
    }

    // Rows hidden while they wait (kept aside by the list) wait on without
    // holding the turns; shown again they get their card. Rows let go of
    // drop out. The turns run by themselves while shown rows wait.
    void hiddenAndDeletedRows() {
        List list({0, 60, 120});
        list.rows[1]->setVisible(false);
        list.askAll();
        list.pacer.ask(list.rows[0].get()); // asking again keeps one place
        list.rows[2].reset();
        QTRY_COMPARE(list.order, QStringList({"0"}));
        QCOMPARE(list.pacer.waiting(), 1);
        QTest::qWait(3 * RowPacer::kTurnMs);
        QCOMPARE(list.order, QStringList({"0"}));
        list.rows[1]->setVisible(true);
        QTRY_COMPARE(list.order, QStringList({"0", "60"}));
        QCOMPARE(list.pacer.waiting(), 0);
        QVERIFY(list.rows[1]->made());
    }
};

QTEST_MAIN(TestRowPacer)
#include "tst_row_pacer.moc"
