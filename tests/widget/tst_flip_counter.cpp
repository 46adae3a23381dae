#include <QAbstractItemModelTester>
#include <QtTest>

#include "widget/flip_counter_model.h"

namespace {
QStringList keys(const FlipCounterModel &m) {
    QStringList out;
    for (int i = 0; i < m.rowCount(); ++i)
        out << m.keyAt(i) + QLatin1Char('<') + m.data(m.index(i), FlipCounterModel::PreviousValueRole).toString();
    return out;
}
} // namespace

class TestFlipCounter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void splitDropsWhiteSpace() {
        QCOMPARE(FlipCounterModel::splitValue(QStringLiteral("12 : 30")), (QStringList{"1", "2", ":", "3", "0"}));
        QCOMPARE(FlipCounterModel::splitValue(QStringLiteral("1 2")), (QStringList{"1", "2"}));
        QCOMPARE(FlipCounterModel::splitValue(QString()), QStringList());
    }

    // Card keys are position-character; the previous character rides along.
    // A changed character changes its card in place; only a longer text
    // adds cards and a shorter one removes them.
    void cardsAcrossChanges() {
        FlipCounterModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setText(QStringLiteral("9"));
        QCOMPARE(keys(model), (QStringList{"0-9<9"})); // first display: no flip

        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        auto valueChanges = [&changed] {
            QList<int> rows;
            for (const QList<QVariant> &args : std::as_const(changed))
                if (args.at(2).value<QList<int>>().contains(FlipCounterModel::ValueRole))
                    rows << args.at(0).toModelIndex().row();
            return rows;
        };
        model.setText(QStringLiteral("10"));
        QCOMPARE(keys(model), (QStringList{"0-1<9", "1-0<"}));
        QCOMPARE(removed.count(), 0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(valueChanges(), QList<int>{0});

        // Unchanged positions are left as they are.
        inserted.clear();
        changed.clear();
        model.setText(QStringLiteral("11"));
        QCOMPARE(keys(model), (QStringList{"0-1<1", "1-1<0"}));
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(valueChanges(), QList<int>{1});

        // Shrinking drops the cards past the end, with no new card.
        changed.clear();
        model.setText(QStringLiteral("1"));
        QCOMPARE(keys(model), (QStringList{"0-1<1"}));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(valueChanges(), QList<int>{});
    }

    void sameTextKeepsPrevious() {
        FlipCounterModel model;
        model.setText(QStringLiteral("12"));
        model.setText(QStringLiteral("13"));
        const QStringList before = model.previousChars();
        QSignalSpy any(&model, &QAbstractItemModel::rowsInserted);
        model.setText(QStringLiteral("13"));
        QCOMPARE(model.previousChars(), before);
        QCOMPARE(any.count(), 0);
    }

    // A second change flips from the value of the first change.
    void twoQuickChanges() {
        FlipCounterModel model;
        model.setText(QStringLiteral("00:58"));
        model.setText(QStringLiteral("00:59"));
        model.setText(QStringLiteral("01:00"));
        QCOMPARE(keys(model), (QStringList{"0-0<0", "1-1<0", "2-:<:", "3-0<5", "4-0<9"}));
    }
};

QTEST_MAIN(TestFlipCounter)
#include "tst_flip_counter.moc"
