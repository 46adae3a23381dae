/*
 * Tests the theme that is shared by the whole process, the labels and names of the back button,
 * and the layout measures for frames and scrolling. Installing a theme replaces what later readers
 * get, and the change signal depends on theme equality, which skips the texts. Since that theme
 * outlives a single test, it is removed after each one.
 */
#include <QtTest>

#include "packages/better_page_structure/back_button_type.h"
#include "packages/better_page_structure/better_theme.h"
#include "packages/better_page_structure/page_structure_helper.h"

namespace {
// The margins run left, top, right, bottom, so only the top is 8.
QMarginsF eight() { return {0, 8, 0, 0}; }
} // namespace

class TestBetterTheme : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after every test function, also after a failed one, so an installed theme
    // cannot leak into the next test.
    void cleanup() { BetterTheme::uninstall(); }

    void defaultsWithoutHolder() {
        BetterTheme::uninstall();
        const BetterThemeData d = BetterTheme::of();
        QCOMPARE(d.accentColor, QColor(0xFF2196F3));
        QCOMPARE(d.backText, QStringLiteral("Back"));
        QCOMPARE(d.frameMarginTop(), 0.0);
        QCOMPARE(BetterTheme::instance()->backButtonLabel(BackButtonType::Back), QStringLiteral("Back"));
        QCOMPARE(BetterTheme::instance()->backButtonLabel(BackButtonType::None), QString());
    }

    // Texts take no part in equality: new texts alone notify nobody.
    void equalityIgnoresTexts() {
        BetterThemeData a;
        BetterThemeData b;
        b.backText = QStringLiteral("返回");
        QVERIFY(a == b);
        QCOMPARE(qHash(a), qHash(b));
        b.getFrameMargin = &eight;
        QVERIFY(a != b);

        // The spy has to exist before the first install, or a wrongly sent signal would go unseen.
        QSignalSpy spy(BetterTheme::instance(), &BetterTheme::dataChanged);
        BetterThemeData texts;
        texts.doneText = QStringLiteral("完成");
        BetterTheme::install(texts);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(BetterTheme::of().doneText, QStringLiteral("完成")); // a new reader sees them
        // Copied from the installed theme so that the accent colour is the only difference, which
        // must give exactly one signal.
        BetterThemeData accent = texts;
        accent.accentColor = Qt::red;
        BetterTheme::install(accent);
        QCOMPARE(spy.count(), 1);
    }

    void backButtonTypeNames() {
        QCOMPARE(BackButtonType::toString(BackButtonType::None), QStringLiteral("BackButtonType.none"));
        QCOMPARE(BackButtonType::toString(BackButtonType::Done), QStringLiteral("BackButtonType.done"));
    }

    void frameMeasures() {
        QCOMPARE(PageStructureHelper::bodyTopMargin(true, true, true, 8), 64.0);
        // With all three flags off, the frame margin of 8 is not added either.
        QCOMPARE(PageStructureHelper::bodyTopMargin(false, false, false, 8), 0.0);
        QCOMPARE(PageStructureHelper::titleRowTopMargin(true, true, 8), 16.0);
        QCOMPARE(PageStructureHelper::backButtonLeftMargin(BackButtonType::Back), 16.0);
        QCOMPARE(PageStructureHelper::backButtonLeftMargin(BackButtonType::None), 24.0);
        QCOMPARE(PageStructureHelper::floatingButtonBottom(0), 32.0);
        // The argument is added to a base distance of 32: 172 + 32 = 204.
        QCOMPARE(PageStructureHelper::floatingButtonBottom(172), 204.0);
        QVERIFY(PageStructureHelper::atTop(7.9));
        // The limit itself no longer counts as the top: 7.9 does, 8 does not.
        QVERIFY(!PageStructureHelper::atTop(8));
        QVERIFY(PageStructureHelper::atBottom(0, 0)); // a body shorter than the view
        QVERIFY(!PageStructureHelper::atBottom(100, 300));
        // The end is reached slightly early: 293 of 300 leaves 7 and counts, while 100 of 300
        // leaves 200 and does not.
        QVERIFY(PageStructureHelper::atBottom(293, 300));
    }
};

QTEST_MAIN(TestBetterTheme)
#include "tst_better_theme.moc"
