#include <QtTest>
#include <memory>

#include "fake_clock.h"
#include "page/box/box_card_rules.h"
#include "page/schedule/helpers/schedule_data_helper.h"
#include "page/schedule/helpers/schedule_reload.h"
#include "page/schedule/helpers/schedule_view_rules.h"
#include "schedule_test_support.h"

// Day arithmetic across the daylight-saving changes of Europe/Berlin (this
// test runs in that zone): 30 March 2025 has 23 hours, 26 October 2025 has
// 25. Every rule counts calendar days, so the results match those of any
// other day.
class TestScheduleDst : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> _clock;
    std::unique_ptr<ScheduleStore> _store;

private Q_SLOTS:
    void initTestCase() {
        QCOMPARE(at(2025, 3, 30).secsTo(at(2025, 3, 31)), 23 * 3600);
        QCOMPARE(at(2025, 10, 26).secsTo(at(2025, 10, 27)), 25 * 3600);
    }
    void init() {
        _clock = std::make_unique<FakeClock>(ms(at(2025, 3, 29, 10)));
        _store = std::make_unique<ScheduleStore>();
    }
    void cleanup() {
        _store.reset();
        _clock.reset();
    }

    // Copies fall on every calendar day at its midnight; a two-day range
    // over the short day holds two days.
    void repeatCopies_data() {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::newRow("spring, two days over the short day") << QDate(2025, 3, 30) << QDate(2025, 3, 31);
        QTest::newRow("spring week") << QDate(2025, 3, 27) << QDate(2025, 4, 2);
        QTest::newRow("autumn, two days over the long day") << QDate(2025, 10, 26) << QDate(2025, 10, 27);
        QTest::newRow("autumn week") << QDate(2025, 10, 23) << QDate(2025, 10, 29);
    }
    void repeatCopies() {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        _store->put(todoItem("daily", "water", std::nullopt, at(2025, 1, 1, 12), {"daily"}));
        const QList<BoxData> copies =
            ScheduleDataHelper::getVirtualBoxDataList({.firstDay = first, .lastDay = last}, {});
        QCOMPARE(qint64(copies.size()), first.daysTo(last) + 1);
        for (int i = 0; i < copies.size(); ++i) {
            QCOMPARE(copies[i].endDateTime(), at(first.year(), first.month(), first.day()).addDays(i));
            QCOMPARE(copies[i].endDateTime().time(), QTime(0, 0));
        }
        // A stored copy of the short day's midnight stands for it.
        BoxData stored = todoItem("stored", "water", std::nullopt, at(2025, 3, 31), {},
                                  {{"event_repeat_original_uuid", "daily"}, {"virtual_boxdata", "true"}});
        const auto withStored = ScheduleDataHelper::getVirtualBoxDataList(
            {.firstDay = QDate(2025, 3, 30), .lastDay = QDate(2025, 3, 31)}, {stored});
        QCOMPARE(endDaysOf(withStored), QList<QDate>{QDate(2025, 3, 30)});
    }

    // The forgetting curve counts calendar days after its base day.
    void forgettingCurveOverTheChange() {
        _store->put(todoItem("words", "w", std::nullopt, at(2025, 3, 28, 20), {"forgetting_curve"}));
        const auto copies = ScheduleDataHelper::getVirtualBoxDataList(
            {.firstDay = QDate(2025, 3, 28), .lastDay = QDate(2025, 4, 30)}, {});
        QCOMPARE(endDaysOf(copies),
                 (QList<QDate>{{2025, 3, 29}, {2025, 3, 31}, {2025, 4, 3}, {2025, 4, 11}, {2025, 4, 26}}));
    }

    // A todo over the long autumn night splits into one block per date.
    void timelineSplit_data() {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QList<QDate>>("dates");
        QTest::newRow("spring") << at(2025, 3, 29, 22) << at(2025, 3, 31, 2)
                                << QList<QDate>{{2025, 3, 29}, {2025, 3, 30}, {2025, 3, 31}};
        QTest::newRow("autumn") << at(2025, 10, 25, 22) << at(2025, 10, 27, 2)
                                << QList<QDate>{{2025, 10, 25}, {2025, 10, 26}, {2025, 10, 27}};
        QTest::newRow("autumn, ending at midnight") << at(2025, 10, 25, 8) << at(2025, 10, 27)
                                                    << QList<QDate>{{2025, 10, 25}, {2025, 10, 26}, {2025, 10, 27}};
    }
    void timelineSplit() {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QList<QDate>, dates);
        const auto events = ScheduleReload::timelineEvents(todoItem("t", "t", start, end));
        QList<QDate> got;
        for (const auto &event : events)
            got << event.date;
        QCOMPARE(got, dates);
        QCOMPARE(events[1].start, at(dates[1].year(), dates[1].month(), dates[1].day()));
        QCOMPARE(events[1].end.time(), QTime(23, 59, 59));
        QCOMPARE(events.last().end, end);
    }

    // "Next days" reach today + 7 calendar days even over the long day.
    void displayListsOverTheLongDay() {
        _clock->setNow(ms(at(2025, 10, 24, 12)));
        _store->put(todoItem("in-7", "a", std::nullopt, at(2025, 10, 31)));
        _store->put(todoItem("in-8", "b", std::nullopt, at(2025, 11, 1)));
        _store->put(todoItem("tomorrow", "c", std::nullopt, at(2025, 10, 25, 23, 30)));
        const auto data = ScheduleDataHelper::getData(CalendarViewMode::month, QDate(2025, 10, 24));
        QCOMPARE(uuidsOf(data.displayDataList[2]), QStringList{"tomorrow"});
        QCOMPARE(uuidsOf(data.displayDataList[3]), QStringList{"in-7"});
        QCOMPARE(uuidsOf(data.displayDataList[4]), QStringList{"in-8"});
    }

    // The week timeline spans Monday through the next Monday.
    void weekSpan() {
        _store->put(todoItem("next-monday", "a", std::nullopt, at(2025, 3, 31, 0, 30)));
        _store->put(todoItem("next-tuesday", "b", std::nullopt, at(2025, 4, 1, 0, 30)));
        const auto data = ScheduleDataHelper::getData(CalendarViewMode::week, QDate(2025, 3, 30),
                                                      MonthViewMode::calendar, WeekViewMode::event);
        QCOMPARE(data.weekEventList.size(), 1);
        QCOMPARE(data.weekEventList.first().first().uuid, QStringLiteral("next-monday"));
    }

    // The today-todo card's day is the calendar day, 23 hours long here.
    void todayCardOfTheShortDay() {
        _clock->setNow(ms(at(2025, 3, 30, 10)));
        _store->put(todoItem("late", "a", std::nullopt, at(2025, 3, 30, 23, 30)));
        _store->put(todoItem("next", "b", std::nullopt, at(2025, 3, 31, 0, 30)));
        QCOMPARE(uuidsOf(TodayTodo::build(QDate(2025, 3, 30))), QStringList{"late"});
    }

    void dateCalculator() {
        QCOMPARE(DateCalculator::intervalDays(QDate(2025, 3, 29), QDate(2025, 3, 31)), 2);
        QCOMPARE(DateCalculator::intervalDays(QDate(2025, 10, 27), QDate(2025, 10, 25)), 2);
        QCOMPARE(DateCalculator::addDays(QDate(2025, 3, 30), 1), QDate(2025, 3, 31));
        QCOMPARE(DateCalculator::addDays(QDate(2025, 10, 27), -1), QDate(2025, 10, 26));
    }

    // The countdown counts calendar days; an end at 0:00 shows no hours.
    void countdownText() {
        CountdownCardText text = countdownCardText(at(2025, 3, 31), at(2025, 3, 29, 10));
        QCOMPARE(text.dayDifference, 2);
        QVERIFY(!text.hours);
        text = countdownCardText(at(2025, 10, 27), at(2025, 10, 25, 10));
        QCOMPARE(text.dayDifference, 2);
        QVERIFY(!text.hours);
        // Hours still count the real time left: 23 h over the short night.
        text = countdownCardText(at(2025, 3, 30, 10), at(2025, 3, 29, 10));
        QCOMPARE(text.dayDifference, 1);
        QCOMPARE(*text.hours, 23);
    }

    // A manual record over the short night lasts its typed length.
    void manualRecordLength() {
        const auto record = ManualFocusRecord::build("Night", QDate(2025, 3, 29), QTime(23, 0), 240, Qt::blue, -1, "u");
        QCOMPARE(*record->endTime - *record->startTime, 240 * 60000LL);
        QCOMPARE(record->endDateTime(), at(2025, 3, 30, 4));
    }
};

QTEST_MAIN(TestScheduleDst)
#include "tst_schedule_dst.moc"
