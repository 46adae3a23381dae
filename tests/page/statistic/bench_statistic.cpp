// Figures of the statistics page over a generated store of 50,000 focus
// records across three years: reading and decoding them (off the UI thread
// in the app), computing the six record cards for their current ranges, and
// switching a card's range kind. Prints medians in milliseconds.
//
//   build/tests/page/statistic/bench_statistic [records]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "global.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/box_database_helper.h"
#include "page/statistic/statistic_card_states.h"
#include "page/statistic/statistic_loader.h"
#include "statistic_test_support.h"
#include "utils/clock.h"
#include "utils/database_helper.h"
#include "utils/secret_store.h"
#include "utils/settings.h"
#include "wait_for.h"

using namespace StatTest;

namespace {
double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}
template <class F> double timed(F &&fn) {
    QElapsedTimer timer;
    timer.start();
    fn();
    return timer.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 50000;
    SecretStore::setBackend(SecretStore::Backend::File);
    if (!Tests::waitFor(DatabaseHelper::initDatabase()))
        return 1;
    Tests::waitFor(Global::instance()->settings()->init());
    QTemporaryDir dir;
    BoxDatabaseHelper::instance()->bindStore(BoxDatabaseHelper::openStore(dir.path()));

    // Three years of records ending now, pomodoros of 25 minutes with rests.
    const qint64 now = Clock::instance()->nowMs();
    const qint64 span = 3LL * 365 * 24 * 3600 * 1000;
    QRandomGenerator random(29);
    const QStringList names{"阅读", "写作", "编程", "运动", "学习", "冥想"};
    const QStringList colors{"#F44336", "#2196F3", "#4CAF50", "#FF9800", "#9C27B0", "#009688"};
    QList<BoxData> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i) {
        const qint64 start = now - span + qint64(random.bounded(double(span)));
        const int kind = random.bounded(names.size());
        RecordSpec spec;
        spec.name = names.at(kind);
        spec.color = colors.at(kind);
        spec.modeUuid = QStringLiteral("mode-%1").arg(kind);
        const qint64 m = 60000;
        spec.process = {{"work", start}, {"rest", start + 25 * m}, {"work", start + 30 * m},
                        {"pause", start + 40 * m}, {"work", start + 45 * m}, {"finish", start + 60 * m}};
        spec.processAsText = (i % 2) == 0;
        items.append(record(spec));
    }
    QElapsedTimer timer;
    timer.start();
    Tests::waitFor(BoxDataTool::setMany(items, false));
    std::printf("seeded %d records in %.0f ms\n", count, timer.nsecsElapsed() / 1e6);

    QList<double> loads;
    std::shared_ptr<const StatisticSnapshot> snapshot;
    for (int run = 0; run < 5; ++run)
        loads << timed([&] { snapshot = StatisticLoader::read(StatisticLoader::prepare(std::nullopt)); });
    std::printf("read and decode (worker thread): median %.1f ms\n", median(loads));

    QList<double> all;
    QList<double> switches;
    QList<double> perCard[4];
    for (int run = 0; run < 15; ++run) {
        StatisticRecordSet set(snapshot);
        TodayCardState today;
        DistributionCardState distribution;
        RangeFocusTimeCardState range;
        HeatMapCardState heat;
        TotalCardState total;
        AllRecordCardState records;
        all << timed([&] {
            today.setRecords(&set);
            distribution.setRecords(&set);
            range.setRecords(&set);
            heat.setRecords(&set);
            total.setRecords(&set);
            records.setRecords(&set);
        });
        // The heaviest switches: a year of the distribution, the range, the
        // heat map and the record list.
        perCard[0] << timed([&] { distribution.chooseKind(3); });
        perCard[1] << timed([&] { range.chooseKind(3); });
        perCard[2] << timed([&] { heat.chooseKind(2); });
        perCard[3] << timed([&] { records.chooseKind(3); });
        for (const QList<double> &card : perCard)
            switches << card.last();
    }
    std::printf("all record cards, current ranges: median %.2f ms\n", median(all));
    std::printf("switching a card's kind (to a year): median %.2f ms, max %.2f ms\n", median(switches),
                *std::max_element(switches.begin(), switches.end()));
    const char *cards[] = {"distribution", "focus time", "heat map", "record list"};
    for (int i = 0; i < 4; ++i)
        std::printf("  %s: median %.2f ms\n", cards[i], median(perCard[i]));
    BoxDatabaseHelper::instance()->close();
    return 0;
}
