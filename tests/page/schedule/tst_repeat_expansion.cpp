#include <QSet>
#include <QtTest>
#include <memory>

#include "fake_clock.h"
#include "page/box/box_records.h"
#include "page/schedule/helpers/schedule_data_helper.h"
#include "schedule_test_support.h"

// The repeat copies that exist for a range of days, against the real store.
class TestRepeatExpansion : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> _clock;
    // Declared after the clock, so it also goes first if the members are destroyed without
    // cleanup().
    std::unique_ptr<ScheduleStore> _store;

private Q_SLOTS:
    void init() {
        // The clock is set before the store opens, so nothing in the test depends on the real
        // date.
        _clock = std::make_unique<FakeClock>(ms(at(2025, 5, 1, 9)));
        _store = std::make_unique<ScheduleStore>();
    }
    void cleanup() {
        // Reverse order of init(): the store closes while the fake clock is still in place.
        _store.reset();
        _clock.reset();
    }

    void days_data() {
        QTest::addColumn<QStringList>("modes");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QList<QDateTime>>("storedCopyEnds");
        QTest::addColumn<QList<QDate>>("expected");

        const QDateTime none;
        auto may = [](int d) { return QDate(2025, 5, d); };
        // The source itself stands on its due day, 10 May, so copies begin on the 11th, and the
        // range cuts them off after the 12th.
        QTest::newRow("daily after the due day") << QStringList{"daily"} << none << at(2025, 5, 10, 18) << may(8)
                                                 << may(12) << QList<QDateTime>{} << QList<QDate>{may(11), may(12)};
        QList<QDate> secondToTenth;
        for (int d = 2; d <= 10; ++d)
            secondToTenth << may(d);
        // With a start as well, repeating runs from the day after the start to the due day and
        // then stops: 2 to 10 May, nothing on the 11th or 12th although the range includes them.
        QTest::newRow("daily within start and end, the due day included")
            << QStringList{"daily"} << at(2025, 5, 1) << at(2025, 5, 10, 18) << may(1) << may(12)
            << QList<QDateTime>{} << secondToTenth;
        // 2025-05-07 is a Wednesday.
        QTest::newRow("weekly on the due weekday") << QStringList{"weekly"} << none << at(2025, 5, 7, 9) << may(1)
                                                   << may(31) << QList<QDateTime>{}
                                                   << QList<QDate>{may(14), may(21), may(28)};
        // A month without a 31st is left out and not moved to its last day, so February, April,
        // June, September and November have no copy.
        QTest::newRow("monthly on the 31st skips short months")
            << QStringList{"monthly"} << none << at(2025, 1, 31) << QDate(2025, 2, 1) << QDate(2025, 12, 31)
            << QList<QDateTime>{}
            << QList<QDate>{{2025, 3, 31}, {2025, 5, 31}, {2025, 7, 31}, {2025, 8, 31}, {2025, 10, 31}, {2025, 12, 31}};
        QTest::newRow("yearly from 29 February only in leap years")
            << QStringList{"yearly"} << none << at(2024, 2, 29) << QDate(2024, 3, 1) << QDate(2028, 12, 31)
            << QList<QDateTime>{} << QList<QDate>{{2028, 2, 29}};
        // The reviews fall 1, 3, 6, 14 and 29 days after the due day, which gives 2, 4, 7, 15 and
        // 30 January.
        QTest::newRow("forgetting curve in January")
            << QStringList{"forgetting_curve"} << none << at(2025, 1, 1) << QDate(2025, 1, 1) << QDate(2025, 1, 31)
            << QList<QDateTime>{}
            << QList<QDate>{{2025, 1, 2}, {2025, 1, 4}, {2025, 1, 7}, {2025, 1, 15}, {2025, 1, 30}};
        // The second review, on 4 January, lies one day past the range, so one copy is left.
        QTest::newRow("forgetting curve, 1 to 3 January")
            << QStringList{"forgetting_curve"} << none << at(2025, 1, 1) << QDate(2025, 1, 1) << QDate(2025, 1, 3)
            << QList<QDateTime>{} << QList<QDate>{{2025, 1, 2}};
        // 14 May comes from both rules, as a day of the daily one and as 7 May plus a week, yet it
        // is expected once.
        QTest::newRow("daily and weekly give one copy a day")
            << QStringList{"daily", "weekly"} << none << at(2025, 5, 7) << may(12) << may(15) << QList<QDateTime>{}
            << QList<QDate>{may(12), may(13), may(14), may(15)};
        // The stored copy ends on 12 May at 0:00, so that day is taken and the 11th alone is made.
        QTest::newRow("a stored copy at midnight stands for its day")
            << QStringList{"daily"} << none << at(2025, 5, 10, 18) << may(8) << may(12)
            << QList<QDateTime>{at(2025, 5, 12)} << QList<QDate>{may(11)};
        // Ending at 9:00, the stored copy no longer matches the midnight of its day, so the 12th
        // is made as well.
        QTest::newRow("a stored copy moved off midnight does not")
            << QStringList{"daily"} << none << at(2025, 5, 10, 18) << may(8) << may(12)
            << QList<QDateTime>{at(2025, 5, 12, 9)} << QList<QDate>{may(11), may(12)};
        // Without either time there is no day to count from, so even a daily rule gives nothing.
        QTest::newRow("neither start nor end never repeats")
            << QStringList{"daily"} << none << none << may(1) << may(31) << QList<QDateTime>{} << QList<QDate>{};
        QTest::newRow("only a start: the days after it") << QStringList{"daily"} << at(2025, 5, 10, 8) << none
                                                         << may(9) << may(12) << QList<QDateTime>{}
                                                         << QList<QDate>{may(11), may(12)};
        // The weekly rule gives 14 May; the next date, the 21st, is one day past the range.
        QTest::newRow("an unknown mode yields nothing, the other rules still apply")
            << QStringList{"hourly", "weekly"} << none << at(2025, 5, 7) << may(1) << may(20) << QList<QDateTime>{}
            << QList<QDate>{may(14)};
        QTest::newRow("a range ending before it starts") << QStringList{"daily"} << none << at(2025, 5, 1) << may(12)
                                                         << may(11) << QList<QDateTime>{} << QList<QDate>{};
    }

    void days() {
        QFETCH(QStringList, modes);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QList<QDateTime>, storedCopyEnds);
        QFETCH(QList<QDate>, expected);

        _store->put(todoItem("source", "read", start.isValid() ? std::optional(start) : std::nullopt,
                             end.isValid() ? std::optional(end) : std::nullopt, modes));
        QList<BoxData> known;
        for (const QDateTime &copyEnd : storedCopyEnds) {
            // The uuid takes the current list size, so the copies are named stored-0, stored-1 and
            // so on. Each is both written to the store and passed on as known.
            BoxData stored = todoItem(QStringLiteral("stored-%1").arg(known.size()), "read", std::nullopt, copyEnd, {},
                                      {{"event_repeat_original_uuid", "source"}, {"virtual_boxdata", "true"}});
            _store->put(stored);
            known << stored;
        }
        const QList<BoxData> copies =
            ScheduleDataHelper::getVirtualBoxDataList({.firstDay = first, .lastDay = last}, known);
        QCOMPARE(endDaysOf(copies), expected);
        // Copies end at midnight whatever the source's own time: a source due at 18:00 still gives
        // 0:00.
        for (const BoxData &copy : copies)
            QCOMPARE(copy.endDateTime().time(), QTime(0, 0));
    }

    // The unending curve goes on every 15 days after the fifth review: 54
    // copies, the last 764 days after the base day.
    void unendingForgettingCurve() {
        // The five first reviews end at day 29, and 49 further steps of 15 days reach 29 + 735 =
        // 764. The range runs to day 1095, so it is the curve that stops at 54 copies and not the
        // range.
        _store->put(todoItem("source", "words", std::nullopt, at(2025, 1, 1), {"forgetting_curve_infinite"}));
        const QList<BoxData> copies = ScheduleDataHelper::getVirtualBoxDataList(
            {.firstDay = QDate(2025, 1, 1), .lastDay = QDate(2028, 1, 1)}, {});
        QCOMPARE(copies.size(), 54);
        QCOMPARE(copies.last().endDateTime().date(), QDate(2025, 1, 1).addDays(764));
        QCOMPARE(endDaysOf(copies).mid(0, 6),
                 (QList<QDate>{{2025, 1, 2}, {2025, 1, 4}, {2025, 1, 7}, {2025, 1, 15}, {2025, 1, 30}, {2025, 2, 14}}));
    }

    // Rules stored in the older object form repeat as their texts would.
    void olderObjectRules() {
        BoxData item = todoItem("source", "old", std::nullopt, at(2025, 5, 7));
        item.metadata = QStringLiteral("{\"event_repeat\":[{\"mode\":\"weekly\"},\"{\\\"mode\\\":\\\"daily\\\"}\"]}");
        // The map was decoded from the builder's metadata, so it has to be decoded again after the
        // text is replaced, or the two would disagree.
        item.metadataMap = BoxData::decodeMetadata(item.metadata);
        _store->put(item);
        const auto copies =
            ScheduleDataHelper::getVirtualBoxDataList({.firstDay = QDate(2025, 5, 13), .lastDay = QDate(2025, 5, 15)}, {});
        // Copies come rule by rule and not by date: weekly gives the 14th first, then daily adds
        // the 13th and 15th and leaves out the day already made.
        QCOMPARE(endDaysOf(copies), (QList<QDate>{{2025, 5, 14}, {2025, 5, 13}, {2025, 5, 15}}));
    }

    // What a copy holds, and that making copies leaves the source as it was.
    void copyFields() {
        BoxData source = todoItem("source", "stretch", std::nullopt, at(2025, 3, 1, 7), {"daily"},
                                  {{"color", "#FF0000"}, {"note", "n"}});
        // The source is done and has a step list, so the check of the copy's data shows that the
        // status goes back to undone and the steps are dropped.
        source.data = QStringLiteral("{\"content\":\"stretch\",\"status\":\"done\",\"step\":[{\"content\":\"a\",\"status\":\"done\"}]}");
        _store->put(source);
        // A stored copy also matches the store's text test but is no source.
        _store->put(todoItem("stored", "stretch", std::nullopt, at(2025, 3, 1),
                             {}, {{"event_repeat_original_uuid", "source"}, {"virtual_boxdata", "true"}}));
        // Set apart from the source's change time, so the check below proves that a copy takes its
        // change time from the clock.
        _clock->setNow(ms(at(2025, 3, 2, 8)));

        QList<BoxData> copies =
            ScheduleDataHelper::getVirtualBoxDataList({.firstDay = QDate(2025, 3, 3), .lastDay = QDate(2025, 3, 4)}, {});
        QCOMPARE(copies.size(), 2);
        const BoxData &copy = copies.first();
        // An id of 0 marks an item that has not been stored.
        QCOMPARE(copy.id, 0);
        QCOMPARE(copy.type, QStringLiteral("todo"));
        QCOMPARE(copy.changeTime, ms(at(2025, 3, 2, 8)));
        QVERIFY(!copy.startTime);
        QCOMPARE(copy.endTime, ms(at(2025, 3, 3)));
        QCOMPARE(copy.data, QStringLiteral("{\"status\":\"undone\",\"content\":\"stretch\"}"));
        // The source's other keys stay in their order, event_repeat is gone, and the two keys that
        // mark a copy come at the end. Without the rules a copy cannot become a source in turn.
        QCOMPARE(copy.metadata, QStringLiteral("{\"color\":\"#FF0000\",\"note\":\"n\",\"event_repeat_original_uuid\":"
                                               "\"source\",\"virtual_boxdata\":\"true\"}"));
        QCOMPARE(copy.metadataMap, BoxData::decodeMetadata(copy.metadata));
        QVERIFY(copy.timelapseId.isEmpty() && copy.vid.isEmpty() && !copy.location && !copy.timelineTime);
        QVERIFY(QUuid(copy.uuid).version() == QUuid::Random);
        QVERIFY(copy.uuid != copies.last().uuid);

        // Writing to the map of one copy must not show in another made from the same source.
        copies.first().metadataMap["note"] = "changed";
        QCOMPARE(copies.last().metadataMap["note"], "n");
        QVERIFY(BoxRecords::hasRepeatRules(*BoxDataTool::get("source")));
    }

    // A source without content gives copies whose content is null; a
    // soft-deleted source gives no copies.
    void contentlessAndDeletedSources() {
        BoxData bare = todoItem("bare", "", std::nullopt, at(2025, 5, 1), {"daily"});
        // The builder writes a content key even for empty text, so the data is replaced to leave
        // the key out.
        bare.data = QStringLiteral("{\"status\":\"undone\"}");
        _store->put(bare);
        BoxData gone = todoItem("gone", "x", std::nullopt, at(2025, 5, 1), {"daily"});
        _store->put(gone);
        QVERIFY(BoxDataTool::del(gone));
        const auto copies =
            ScheduleDataHelper::getVirtualBoxDataList({.firstDay = QDate(2025, 5, 2), .lastDay = QDate(2025, 5, 2)}, {});
        QCOMPARE(copies.size(), 1);
        QCOMPARE(copies.first().data, QStringLiteral("{\"status\":\"undone\",\"content\":null}"));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the .moc include below is needed; without it
// the linker misses the meta-object code.
QTEST_MAIN(TestRepeatExpansion)
#include "tst_repeat_expansion.moc"
