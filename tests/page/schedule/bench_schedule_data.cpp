// Schedule data benchmark (not part of the test run). Run:
//   build/tests/page/schedule/bench_schedule_data [runs, default 30]
// It builds a store of 10,000 items of mixed kinds (1,000 of them repeating
// todos) in a temporary folder and prints the median and slowest run of
// each operation.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include "page/home/pages/schedule_page_state.h"
#include "page/schedule/helpers/schedule_data_helper.h"
#include "page/schedule/helpers/schedule_reload.h"
#include "schedule_bench_items.h"
#include "schedule_test_support.h"
#include "utils/clock.h"

namespace {

// The schedule page's own reload (store read, view lists, the lists handed
// to QML), without the refresh window.
struct BenchPage : SchedulePageState {
    using SchedulePageState::reload;
};

using Json = nlohmann::ordered_json;

constexpr qint64 kDay = 86400000;

struct Figures {
    double median = 0;
    double slowest = 0;
    double cpuMedian = 0;
    double fastest = 0;
    qsizetype result = 0;
};

// This thread's processor time in milliseconds: on a shared machine it
// counts the work alone, where wall time also counts waiting for a core.
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Times `work` (after three untimed runs); `release`, when given, runs
// after each run (the caller
// keeps a result until its next call, as the schedule page does).
Figures measure(int runs, const std::function<qsizetype()> &work, const std::function<void()> &release = {}) {
    std::vector<double> times, cpu;
    qsizetype result = 0;
    // Untimed runs first: the heap and the store's caches reach their
    // steady size.
    for (int i = 0; i < 3; ++i) {
        work();
        if (release)
            release();
    }
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadCpuMs();
        result = work();
        cpu.push_back(threadCpuMs() - cpuStart);
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (release)
            release();
    }
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    return {times[times.size() / 2], times.back(), cpu[cpu.size() / 2], times.front(), result};
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
    ScheduleStore store;
    const qint64 now = Clock::instance()->nowMs();
    QList<BoxData> items = ScheduleBench::generate(now);
    std::printf("items stored: %lld\n", (long long)items.size());
    store.put(items);

    const QDate today = ScheduleDates::today();
    const QDate first(today.year(), today.month(), 1);
    const QDate gridStart = first.addDays(1 - first.dayOfWeek());
    const QList<BoxData> monthItems =
        BoxDataTool::getMany(BoxData_::type.oneOf({"todo", "focusRecord", "countdown"}));

    const auto report = [](const char *name, const Figures &f, const char *target) {
        std::printf("%-42s median %6.2f ms  fastest %6.2f  slowest %6.2f  cpu median %6.2f  (%lld)  target %s\n",
                    name, f.median, f.fastest, f.slowest, f.cpuMedian, (long long)f.result, target);
    };
    report("getVirtualBoxDataList, 42-day month grid", measure(runs, [&] {
               return ScheduleDataHelper::getVirtualBoxDataList({.firstDay = gridStart, .lastDay = gridStart.addDays(41)},
                                                                monthItems)
                   .size();
           }),
           "< 10 ms");
    const QStringList shown = {"todo", "todoRepeat", "focusRecord", "countdown"};
    // The result is kept past the timing and freed outside it.
    ScheduleData kept;
    const auto release = [&] { kept = ScheduleData(); };
    const auto getData = [&](CalendarViewMode mode, MonthViewMode month, WeekViewMode week) {
        return [=, &kept] {
            kept = ScheduleDataHelper::getData(mode, today, month, week, shown);
            return kept.dayMap.size();
        };
    };
    report("getData, month calendar",
           measure(runs, getData(CalendarViewMode::month, MonthViewMode::calendar, WeekViewMode::calendar), release), "< 30 ms");
    report("getData, month event (all kinds shown)",
           measure(runs, getData(CalendarViewMode::month, MonthViewMode::event, WeekViewMode::calendar), release), "< 30 ms");
    report("getData, week timeline",
           measure(runs, getData(CalendarViewMode::week, MonthViewMode::calendar, WeekViewMode::event), release), "< 30 ms");
    report("getData, week calendar",
           measure(runs, getData(CalendarViewMode::week, MonthViewMode::calendar, WeekViewMode::calendar), release), "< 30 ms");
    report("getData, four quadrants",
           measure(runs, getData(CalendarViewMode::fourQuadrant, MonthViewMode::calendar, WeekViewMode::calendar), release),
           "< 30 ms");

    // The today list of the theme payload and its like: through the month
    // builder, and through today's range only.
    QList<BoxData> keptList;
    report("today list, through getData (month)", measure(runs, [&] {
               keptList = ScheduleDataHelper::getData(CalendarViewMode::month, today).displayDataList.value(1);
               return keptList.size();
           }),
           "-");
    report("today list, today's range (getTodayList)", measure(runs, [&] {
               keptList = ScheduleDataHelper::getTodayList(Clock::instance()->nowMs());
               return keptList.size();
           }),
           "-");

    ScheduleLists lists;
    for (int i = 0; i < 7; ++i)
        lists.liteDayDataMap.insert(today.addDays(i), {});
    ScheduleReloadRequest lite;
    lite.mode = CalendarViewMode::lite;
    lite.focusedDay = today;
    lite.isLoadNewPage = true;
    report("lite reload, seven day pages", measure(runs, [&] {
               ScheduleReload::run(lite, lists);
               qsizetype n = 0;
               for (const auto &page : lists.liteDayDataMap)
                   n += page.size();
               return n;
           }),
           "-");
    report("  of which the overdue list", measure(runs, [&] { return ScheduleReload::liteOverdue(today).size(); }), "-");
    report("  of which the in-progress list", measure(runs, [&] { return ScheduleReload::liteInProgress(today).size(); }),
           "-");
    report("  of which the repeat sources", measure(runs, [&] { return ScheduleDataHelper::getRepeatSources().size(); }),
           "-");
    report("  of which the store read of getData", measure(runs, [&] {
               return BoxDataTool::getMany(BoxData_::type.oneOf({"todo", "focusRecord", "countdown"})).size();
           }),
           "-");

    // The schedule page in the month calendar: its first reload, and the
    // reload after one todo is ticked (the write included).
    BenchPage page;
    report("schedule page reload, month calendar", measure(runs, [&] {
               page.reload();
               return page.lists().oriDataMap.size();
           }),
           "-");
    BoxData ticked = *BoxDataTool::get(QStringLiteral("todo-1"));
    bool done = false;
    report("schedule page refresh after ticking a todo", measure(runs, [&] {
               done = !done;
               ticked.data = QStringLiteral("{\"status\":\"%1\",\"content\":\"todo 1\"}").arg(done ? "done" : "undone");
               BoxDataTool::set(ticked);
               page.reload();
               return page.lists().oriDataMap.size();
           }),
           "< 30 ms");
    return 0;
}
