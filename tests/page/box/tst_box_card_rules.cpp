#include <QtTest>
#include <memory>

#include "../schedule/schedule_test_support.h"
#include "app_globals.h"
#include "fake_clock.h"
#include "page/box/box_card_rules.h"
#include "utils/settings.h"

using Json = nlohmann::ordered_json;

// What the item cards and the manual focus-record sheet compute.
class TestBoxCardRules : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> _clock;

private Q_SLOTS:
    // Texts in the Chinese interface (the durations follow the language).
    void initTestCase() { Tests::appSettings()->setValue(QStringLiteral("locale"), QStringLiteral("zh-CN")); }
    // Fixed at 10:00 on the day the tables treat as today; moving it changes what 今天, 明天 and 昨天
    // mean in dateTag_data().
    void init() { _clock = std::make_unique<FakeClock>(ms(at(2025, 3, 12, 10))); }
    // Dropping the clock here keeps two from existing at once: the assignment in init() would
    // build the new one before it destroys the old.
    void cleanup() { _clock.reset(); }

    void countdownText_data() {
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("dueToday");
        // An end at exactly 0:00 counts as a date without a time: it is due for the whole day and
        // gets no hour part, even though 0:00 is ten hours past.
        QTest::newRow("due today") << at(2025, 3, 12) << at(2025, 3, 12, 10) << "" << "0 天" << true;
        QTest::newRow("tomorrow at 0:00") << at(2025, 3, 13) << at(2025, 3, 12, 10) << "还有" << "1 天" << false;
        QTest::newRow("ended three days ago") << at(2025, 3, 9) << at(2025, 3, 12, 10) << "已过" << "3 天" << false;
        // Started hours are cut off, not rounded: 8 hours 30 minutes left show as 8 小时.
        QTest::newRow("today 18:00 seen at 9:30") << at(2025, 3, 12, 18) << at(2025, 3, 12, 9, 30) << "" << "0 天 8 小时" << true;
        // Once the time has passed on the same day, the hour part goes but the item stays due
        // today; 已过 needs an earlier date.
        QTest::newRow("today 18:00 seen at 19:00") << at(2025, 3, 12, 18) << at(2025, 3, 12, 19) << "" << "0 天" << true;
        // Days count calendar dates and hours come from the time left: 23 hours remain and one
        // midnight lies between.
        QTest::newRow("tomorrow 9:00 seen at 10:00") << at(2025, 3, 13, 9) << at(2025, 3, 12, 10) << "还有" << "1 天 23 小时" << false;
        QTest::newRow("in five days at 12:00:30") << at(2025, 3, 17, 12, 0, 30) << at(2025, 3, 12, 10) << "还有" << "5 天 2 小时" << false;
    }
    void countdownText() {
        QFETCH(QDateTime, end);
        QFETCH(QDateTime, now);
        QFETCH(QString, label);
        QFETCH(QString, count);
        QFETCH(bool, dueToday);
        const CountdownCardText text = countdownCardText(end, now);
        QCOMPARE(text.label, label);
        QCOMPARE(text.count, count);
        QCOMPARE(text.dueToday, dueToday);
    }

    void dueState_data() {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("state");
        // A default-constructed QDateTime is invalid; in these rows it stands for a missing start
        // or end.
        const QDateTime none;
        QTest::newRow("no end") << at(2025, 3, 12, 9) << none << false << at(2025, 3, 12, 10) << "done";
        QTest::newRow("done") << none << at(2025, 3, 13) << true << at(2025, 3, 12, 10) << "done";
        // An end at 0:00 covers its whole day: seen at 10:00 it is today, not expired.
        QTest::newRow("date only, today") << none << at(2025, 3, 12) << false << at(2025, 3, 12, 10) << "today";
        QTest::newRow("date only, yesterday") << none << at(2025, 3, 11) << false << at(2025, 3, 12, 10) << "expired";
        QTest::newRow("date only, tomorrow") << none << at(2025, 3, 13) << false << at(2025, 3, 12, 10) << "future";
        QTest::newRow("9 to 11 seen at 10") << at(2025, 3, 12, 9) << at(2025, 3, 12, 11) << false << at(2025, 3, 12, 10) << "progress";
        QTest::newRow("9 to 11 seen at 8") << at(2025, 3, 12, 9) << at(2025, 3, 12, 11) << false << at(2025, 3, 12, 8) << "future";
        QTest::newRow("9 to 11 seen at 12") << at(2025, 3, 12, 9) << at(2025, 3, 12, 11) << false << at(2025, 3, 12, 12) << "expired";
        // A timed end later today without a start gives future, neither today nor progress.
        QTest::newRow("due at 11 without start, seen at 10") << none << at(2025, 3, 12, 11) << false << at(2025, 3, 12, 10) << "future";
    }
    void dueState() {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(bool, done);
        QFETCH(QDateTime, now);
        QFETCH(QString, state);
        // Invalid table times become std::nullopt here, so the item is built with the time truly
        // absent.
        const BoxData todo = todoItem("t", "x", start.isValid() ? std::optional(start) : std::nullopt,
                                      end.isValid() ? std::optional(end) : std::nullopt, {}, Json::object(), done);
        QCOMPARE(todoDueStateName(todoDueState(todo, now)), state);
    }

    void dateTag_data() {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<bool>("mini");
        QTest::addColumn<bool>("ignoreOnlyDate");
        QTest::addColumn<QString>("tag");
        const QDateTime none;
        QTest::newRow("nothing") << none << none << false << false << "";
        QTest::newRow("start only") << at(2025, 3, 12, 9) << none << false << false << "今天 9:00 开始";
        QTest::newRow("start only, mini") << at(2025, 3, 12, 9) << none << true << false << "今天 9:00 开始";
        QTest::newRow("end only") << none << at(2025, 3, 13) << false << false << "明天 截止";
        QTest::newRow("both") << at(2025, 3, 12, 9) << at(2025, 3, 12, 11) << false << false << "今天 9:00 - 今天 11:00";
        // With ignoreOnlyDate an end without a time is left out while it lies ahead; the next rows
        // show that an expired one, or one with a time, is still written.
        QTest::newRow("lite: date only tomorrow") << none << at(2025, 3, 13) << false << true << "";
        QTest::newRow("lite: date only yesterday") << none << at(2025, 3, 11) << false << true << "昨天 截止";
        QTest::newRow("lite: with a time") << none << at(2025, 3, 13, 8) << false << true << "明天 8:00 截止";
        // mini wins over ignoreOnlyDate: the same end that gave an empty tag above is written
        // here.
        QTest::newRow("lite, mini") << none << at(2025, 3, 13) << true << true << "明天 截止";
    }
    void dateTag() {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(bool, mini);
        QFETCH(bool, ignoreOnlyDate);
        QFETCH(QString, tag);
        const BoxData todo = todoItem("t", "x", start.isValid() ? std::optional(start) : std::nullopt,
                                      end.isValid() ? std::optional(end) : std::nullopt);
        // The due state is worked out from the same fixed time, so state and day words agree on
        // which day is today.
        QCOMPARE(todoDateTagText(todo, mini, ignoreOnlyDate, todoDueState(todo, _clock->now())), tag);
        QVERIFY(!todoShowsRepeatMark(todo));
        // The repeat mark hangs on the key of the original item in the metadata, not on any date.
        QVERIFY(todoShowsRepeatMark(todoItem("c", "x", std::nullopt, std::nullopt, {}, {{"event_repeat_original_uuid", "s"}})));
    }

    void focusModeTints() {
        const QColor card(0xFFFFFFFF), onSurface(0xFF1C1B1F);
        // Tint 2 fills the card with the mode's own colour, so text and icon must follow its
        // brightness: black on the light yellow, white on the dark blue.
        const FocusModeTint yellow = focusModeTint(2, QColor(0xFFFFEB3B), card, onSurface);
        QCOMPARE(yellow.fill, QColor(0xFFFFEB3B));
        QCOMPARE(yellow.text, QColor(Qt::black));
        QCOMPARE(focusModeTint(2, QColor(0xFF0D47A1), card, onSurface).text, QColor(Qt::white));
        QCOMPARE(focusModeTint(2, QColor(0xFF0D47A1), card, onSurface).icon, QColor(Qt::white));
        // Tint 0 keeps the card colour and shows the mode colour only in the icon; tint 1 adds the
        // glow bar.
        const FocusModeTint plain = focusModeTint(0, QColor(0xFFFF9800), card, onSurface);
        QCOMPARE(plain.fill, card);
        QCOMPARE(plain.icon, QColor(0xFFFF9800));
        QVERIFY(!plain.glowBar && focusModeTint(1, QColor(0xFFFF9800), card, onSurface).glowBar);
        // A tint number outside 0 to 2 still gives a result: 7 yields this fixed blue text, not
        // the orange passed in.
        QCOMPARE(focusModeTint(7, QColor(0xFFFF9800), card, onSurface).text, QColor(0xFF2196F3));

        QVERIFY(focusModeNeedsBorder(false, QColor(0xFFFFFFFF)));
        QVERIFY(focusModeNeedsBorder(false, QColor(0xFF000000)));
        // QColor built from a plain number ignores the alpha byte and is opaque, so a translucent
        // white has to come from fromRgba. The alpha decides here: the same white needs a border
        // when opaque.
        QVERIFY(!focusModeNeedsBorder(false, QColor::fromRgba(0x80FFFFFF)));
        QVERIFY(focusModeNeedsBorder(true, QColor(0xFF2196F3)));

        // The setting is stored as text. An explicit argument goes before it, as focusCardTint(0)
        // shows, and a text that is no number falls back to 2.
        Tests::appSettings()->setValue(QStringLiteral("focusCardTint"), QStringLiteral("1"));
        QCOMPARE(focusCardTint(), 1);
        QCOMPARE(focusCardTint(0), 0);
        Tests::appSettings()->setValue(QStringLiteral("focusCardTint"), QStringLiteral("x"));
        QCOMPARE(focusCardTint(), 2);
        QCOMPARE(focusCardFontFamily(1), QStringLiteral("song"));
        QCOMPARE(focusCardFontFamily(9), QString());
    }

    void focusModeSummary_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("summary");
        // Lengths are texts in milliseconds: 25 minutes of work plus 5 of rest, four times, make
        // 120 minutes, shown as 2时.
        QTest::newRow("pomodoro 25/5 x4") << "{\"actionName\":\"番茄计时\",\"info\":\"\",\"data\":{\"work\":\"1500000\",\"rest\":\"300000\",\"repeat\":\"4\"}}"
                                          << "" << "共 2时";
        // data may also be a JSON text inside the JSON; it must be decoded a second time before
        // the sum, here 30 minutes for one round.
        QTest::newRow("pomodoro as text, with a note")
            << "{\"actionName\":\"番茄计时\",\"info\":\"no phone\",\"data\":\"{\\\"work\\\":\\\"1500000\\\",\\\"rest\\\":\\\"300000\\\",\\\"repeat\\\":\\\"1\\\"}\"}"
            << "" << "no phone\n共 30分";
        // A note of blanks counts as none, so no empty first line appears.
        QTest::newRow("count-up, blank note") << "{\"actionName\":\"正计时\",\"info\":\"  \"}" << "" << "正计时";
        QTest::newRow("theme") << "{\"actionName\":\"rain-theme\",\"info\":\"x\"}" << "Rain" << "x\nRain";
        // With no theme name to show, the line break after the note remains.
        QTest::newRow("uninstalled theme") << "{\"actionName\":\"gone\",\"info\":\"x\"}" << "" << "x\n";
    }
    void focusModeSummary() {
        QFETCH(QString, data);
        QFETCH(QString, theme);
        QFETCH(QString, summary);
        // The leading :: is needed because the slot has the same name and would hide the function
        // under test.
        QCOMPARE(::focusModeSummary(Json::parse(data.toStdString()), theme), summary);
    }

    void manualRecordLength() {
        using namespace ManualFocusRecord;
        // An end earlier than the start belongs to the next day: 22:00 to 6:00 is 2 + 6 hours, 480
        // minutes. Equal times give 0, not a full day.
        QCOMPARE(lengthMinutes(QTime(22, 0), QTime(6, 0)), 480);
        QCOMPARE(lengthMinutes(QTime(10, 0), QTime(9, 0)), 1380);
        QCOMPARE(lengthMinutes(QTime(23, 0), QTime(1, 0)), 120);
        QCOMPARE(lengthMinutes(QTime(9, 0), QTime(9, 0)), 0);
        QCOMPARE(endAfter(QTime(23, 0), 120), QTime(1, 0));
        // The ring covers 24 hours, 15 degrees each: 6 × 15 = 90 and 18.5 × 15 = 277.5.
        QCOMPARE(ringAngle(QTime(6, 0)), 90.0);
        QCOMPARE(ringAngle(QTime(18, 30)), 277.5);

        const QDateTime start = at(2025, 3, 12, 23);
        // Zero is a valid length, distinct from a refused text, which gives an empty optional.
        // Blanks around the digits are allowed.
        QCOMPARE(parseLength("0", start), std::optional(0));
        QCOMPARE(parseLength(" 45 ", start), std::optional(45));
        QVERIFY(!parseLength("1.5", start));
        QVERIFY(!parseLength("-5", start));
        QVERIFY(!parseLength("abc", start));
        // More than a 32-bit int can hold, so it must be refused instead of wrapping round.
        QVERIFY(!parseLength("99999999999", start));
    }

    // "完成" stores the record the focus timer would have written, from the
    // chosen date (not the clock times' base day).
    void manualRecordSaved() {
        using namespace ManualFocusRecord;
        // A name of blanks only builds no record; an accepted name keeps its outer blanks, as the
        // expected data below shows.
        QVERIFY(!build("   ", QDate(2025, 3, 12), QTime(23, 0), 120, QColor(0xFF2196F3), -1, "m"));
        const auto record = build(" Read ", QDate(2025, 3, 12), QTime(23, 0), 120, QColor(0xFF2196F3), 5, "mode-uuid");
        QVERIFY(record);
        QCOMPARE(record->type, QStringLiteral("focusRecord"));
        QCOMPARE(record->startDateTime(), at(2025, 3, 12, 23));
        // 120 minutes from 23:00 cross midnight, so the end falls on the day after the chosen
        // date.
        QCOMPARE(record->endDateTime(), at(2025, 3, 13, 1));
        QCOMPARE(record->metadata, QStringLiteral("{}"));
        QCOMPARE(record->changeTime, _clock->nowMs());
        const qint64 s = ms(at(2025, 3, 12, 23)), e = ms(at(2025, 3, 13, 1));
        // The text is compared whole, so key order and value types count. focusProcess is a JSON
        // array stored as text, with a work entry at the start and a finish entry at the end.
        // totalTime is 120 × 60000 = 7200000 milliseconds as text, while actionId stays a number.
        QCOMPARE(record->data,
                 QStringLiteral("{\"name\":\" Read \",\"actionName\":\"正计时\",\"actionId\":5,\"data\":{\"focusProcess\":"
                                "\"[{\\\"type\\\":\\\"work\\\",\\\"time\\\":%1,\\\"data\\\":\\\"{}\\\"},{\\\"type\\\":\\\"finish\\\","
                                "\\\"time\\\":%2,\\\"data\\\":\\\"{}\\\"}]\",\"totalTime\":\"7200000\",\"color\":\"#2196F3\","
                                "\"focusModeUuid\":\"mode-uuid\"},\"recordByUser\":true}")
                     .arg(s)
                     .arg(e));
        // Length 0 is saved too, with equal start and end. A translucent colour keeps its alpha as
        // eight digits, where the opaque one above has six.
        const auto zero = build("z", QDate(2025, 3, 12), QTime(9, 0), 0, QColor::fromRgba(0x802196F3), -1, "m");
        QCOMPARE(zero->startTime, zero->endTime);
        QVERIFY(zero->data.contains("\"totalTime\":\"0\"") && zero->data.contains("\"color\":\"#802196F3\""));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated .moc has to be included
// after it.
QTEST_MAIN(TestBoxCardRules)
#include "tst_box_card_rules.moc"
