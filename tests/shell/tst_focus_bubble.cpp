/*
 * Drives FocusBubble, which turns the running focus into a title, a second line, two colours and a
 * tap. Each case writes into the process-wide FocusState, builds a bubble on it and reads the
 * bubble back; cleanup() then empties that state, since it outlives a single case. Only the tap
 * test needs ShellFixture, whose hand-moved clock and recorded pushes show when the navigation
 * happens.
 */
#include <QSignalSpy>
#include <QTest>

#include "page/scene/focus/focus_state.h"
#include "page/home/focus_bubble.h"
#include "shell_fixture.h"

namespace {
void setFocus(const QString &actionName, const QVariantMap &extra) {
    FocusState *state = FocusState::instance();
    // Clearing first keeps keys of an earlier call, such as isFinished, out of this one; "no state
    // yet" depends on their absence.
    state->data()->clear();
    state->set("dAction", QVariantMap{{"name", "写论文"}, {"actionName", actionName}});
    for (auto it = extra.begin(); it != extra.end(); ++it)
        state->set(it.key(), it.value());
}
} // namespace

class TestFocusBubble : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() {
        // Qt Test runs this after each data row too. The map and the minimising flag are reset by
        // separate calls.
        FocusState::instance()->data()->clear();
        FocusState::instance()->setIsFocusingMinimizing(false);
    }

    // The second line: the remaining time of a pomodoro, the time passed of
    // a count-up, "已完成" once finished or before the state says either.
    void secondLine_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariantMap>("state");
        QTest::addColumn<QString>("text");
        QTest::newRow("no state yet") << "番茄计时" << QVariantMap{} << "已完成";
        // 65 000 ms is 1 min 5 s. The pastTime of 5 ms is a decoy: a pomodoro reading that key
        // would not give 01 : 05.
        QTest::newRow("pomodoro") << "番茄计时"
                                  << QVariantMap{{"isFinished", false}, {"remainTime", 65'000}, {"pastTime", 5}}
                                  << "01 : 05";
        // Past the end the remaining time turns negative; -125 000 ms shows as its size, 2 min 5
        // s, without a sign.
        QTest::newRow("pomodoro overtime") << "番茄计时" << QVariantMap{{"isFinished", false}, {"remainTime", -125'000}}
                                           << "02 : 05";
        // 3 725 000 ms is 3600 + 120 + 5 s, so an hours part appears. Here remainTime is the
        // decoy.
        QTest::newRow("count-up with hours")
            << "正计时" << QVariantMap{{"isFinished", false}, {"remainTime", 1}, {"pastTime", 3'725'000}}
            << "01 : 02 : 05";
        QTest::newRow("finished") << "正计时" << QVariantMap{{"isFinished", true}, {"pastTime", 3'725'000}}
                                  << "已完成";
    }
    void secondLine() {
        QFETCH(QString, kind);
        QFETCH(QVariantMap, state);
        QFETCH(QString, text);
        setFocus(kind, state);
        FocusBubble bubble;
        QCOMPARE(bubble.title(), QStringLiteral("写论文"));
        QCOMPARE(bubble.subtitle(), text);
    }

    // The focus colour of the style; very light colours keep their hue at
    // half lightness; the fill is 10 % of it over the card.
    void colours_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QColor>("color");
        QTest::newRow("none") << "" << QColor();
        QTest::newRow("orange") << "#FF9800" << QColor(0xFFFF9800);
        QTest::newRow("white") << "#FFFFFF" << QColor::fromHslF(0, 0, 0.5);
        // This value has no leading "#", so the row also covers that spelling. Hue and saturation
        // stay; only the lightness becomes 0.5.
        QTest::newRow("pale yellow") << "FFF9C4" << QColor::fromHslF(QColor(0xFFFFF9C4).hslHueF(),
                                                                     QColor(0xFFFFF9C4).hslSaturationF(), 0.5);
        QTest::newRow("broken") << "#nope" << QColor();
    }
    void colours() {
        QFETCH(QString, style);
        QFETCH(QColor, color);
        // An empty style leaves the whole key out, so that row tests a missing style map.
        setFocus("番茄计时", style.isEmpty() ? QVariantMap{} : QVariantMap{{"style", QVariantMap{{"color", style}}}});
        FocusBubble bubble;
        const QColor got = bubble.focusColor();
        QCOMPARE(got.isValid(), color.isValid());
        if (!color.isValid()) {
            QCOMPARE(bubble.fillColor(Qt::white), QColor(Qt::transparent));
            return;
        }
        // One step of slack per channel absorbs the rounding between HSL and RGB.
        QVERIFY2(qAbs(got.red() - color.red()) <= 1 && qAbs(got.green() - color.green()) <= 1 &&
                     qAbs(got.blue() - color.blue()) <= 1,
                 qPrintable(got.name()));
        QVERIFY(FocusBubble::luminance(got) <= 0.8);
        const QColor fill = bubble.fillColor(Qt::white);
        // The expected value is truncated, not rounded: a red of 128 gives 12.8 + 229.5 = 242.3,
        // hence 242.
        QCOMPARE(fill.red(), int(got.red() * 0.1 + 255 * 0.9));
    }

    // Taps only while the running focus is minimised; a tap opens it again
    // on a plain route, on the next turn.
    void activeAndOpen() {
        ShellFixture f;
        FocusBubble bubble;
        QSignalSpy changed(&bubble, &FocusBubble::changed);
        QVERIFY(!bubble.active());
        FocusState::instance()->setIsFocusingMinimizing(true);
        QVERIFY(bubble.active());
        QVERIFY(changed.count() >= 1);
        bubble.open();
        // open() only queues the push; it is recorded once the clock runs the turn that is due.
        QVERIFY(f.pushes.isEmpty());
        f.clock.advance(0);
        QCOMPARE(f.pushes.size(), 1);
        QCOMPARE(f.pushes[0].route, QStringLiteral("/scene/focus"));
        QVERIFY(f.pushes[0].arguments.isEmpty());
        QCOMPARE(f.pushes[0].transition, HomeRoutes::Transition::plain);
        QCOMPARE(f.ui.pushes.size(), 1);
    }
};

QTEST_MAIN(TestFocusBubble)
#include "tst_focus_bubble.moc"
