// BetterText with a line limit: at a fixed width a longer text stops after
// `maxLines` lines, its last shown line ending in "…", and comes back whole
// when the limit or the width allows it; a chip counts as part of a line.
// Saves build/screenshots/better_text_{light,dark}.png.
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <memory>

#include "fake_reference_source.h"
#include "page/route/app_theme.h"
#include "window_grab.h"

namespace {

const char *kSource = R"(
import QtQuick
import Tarvo.Route
import Tarvo.Widget
Rectangle {
    width: 260
    height: column.height + 32
    color: AppTheme.cardColor
    property alias text: probe.text
    property alias maxLines: probe.maxLines
    property alias textWidth: probe.width
    Column {
        id: column
        x: 16; y: 16
        spacing: 12
        BetterText {
            id: probe
            objectName: "probe"
            width: 200
        }
        Rectangle { width: 200; height: 1; color: AppTheme.accent }
        BetterText {
            width: 200
            maxLines: 1
            text: "Buy <m1> and then walk the long way home past the river"
        }
    }
})";

QString shownText(QQuickItem *betterText) {
    for (QQuickItem *child : betterText->childItems())
        if (QString::fromLatin1(child->metaObject()->className()).startsWith(QLatin1String("QQuickTextEdit")))
            return child->property("text").toString();
    return {};
}

const QString kLong = QStringLiteral(
    "Read the second chapter again and write down every question that comes up, then compare the notes with "
    "last week's and plan the next three sessions around the open questions.");

} // namespace

class TestBetterText : public QObject {
    Q_OBJECT
    FakeReferenceSource source;
    QQmlEngine engine;
    QQuickWindow window;
    QQuickItem *root = nullptr;
    QQuickItem *probe = nullptr;

private Q_SLOTS:
    void initTestCase() {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        AppTheme::installFonts();
        source.addTodo(QStringLiteral("m1"), QStringLiteral("Milk"));
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(kSource, QUrl(QStringLiteral("qrc:/test/BetterTextProbe.qml")));
        root = qobject_cast<QQuickItem *>(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        root->setParentItem(window.contentItem());
        probe = root->findChild<QQuickItem *>(QStringLiteral("probe"));
        QVERIFY(probe);
    }
    void cleanupTestCase() { delete root; }

    void elidesAtMaxLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("truncated");
        QTest::addColumn<int>("lines"); // -1: more than 3
        QTest::newRow("long, 2 lines") << kLong << 2 << 200 << true << 2;
        QTest::newRow("long, 1 line") << kLong << 1 << 200 << true << 1;
        QTest::newRow("long, no limit") << kLong << 0 << 200 << false << -1;
        QTest::newRow("long, wide enough") << kLong << 2 << 4000 << false << 1;
        QTest::newRow("short") << QStringLiteral("Short note") << 2 << 200 << false << 1;
        QTest::newRow("line breaks") << QStringLiteral("one\ntwo\nthree\nfour") << 2 << 200 << true << 2;
        QTest::newRow("exactly the limit") << QStringLiteral("one\ntwo") << 2 << 200 << false << 2;
        QTest::newRow("with a chip") << QStringLiteral("Buy <m1> then ") + kLong << 2 << 200 << true << 2;
    }
    void elidesAtMaxLines() {
        QFETCH(QString, text);
        QFETCH(int, maxLines);
        QFETCH(int, width);
        QFETCH(bool, truncated);
        QFETCH(int, lines);
        root->setProperty("textWidth", width);
        root->setProperty("maxLines", maxLines);
        root->setProperty("text", text);
        QCOMPARE(probe->property("truncated").toBool(), truncated);
        const int lineCount = probe->property("lineCount").toInt();
        if (lines < 0)
            QVERIFY2(lineCount > 3, qPrintable(QString::number(lineCount)));
        else
            QCOMPARE(lineCount, lines);
        const QString shown = shownText(probe);
        QCOMPARE(shown.endsWith(QStringLiteral("…")), truncated);
        if (!truncated)
            QVERIFY(!shown.contains(QStringLiteral("…")));
        // The height follows the lines shown.
        const qreal lineHeight = QFontMetricsF(probe->property("font").value<QFont>()).height();
        if (lines > 0)
            QVERIFY(probe->implicitHeight() < lineHeight * (lines + 0.9));
    }

    // A text of a megabyte under a line limit shows its start, cut and
    // elided as any long text, without the whole of it being laid out
    // (200 such todos froze the schedule page for minutes).
    void cutsAHugeText() {
        // One paragraph: its layout cannot stop at the lines shown.
        QString huge;
        while (huge.size() < 1'000'000)
            huge += kLong + QLatin1Char(' ');
        root->setProperty("textWidth", 200);
        root->setProperty("maxLines", 2);
        QElapsedTimer timer;
        timer.start();
        root->setProperty("text", huge);
        const qint64 elapsed = timer.elapsed();
        QVERIFY(probe->property("truncated").toBool());
        QCOMPARE(probe->property("lineCount").toInt(), 2);
        const QString shown = shownText(probe);
        QVERIFY(shown.endsWith(QStringLiteral("…")));
        QVERIFY(huge.startsWith(shown.chopped(1)));
        // Laid out whole, this one text took about 3 s; cut, a few ms.
        QVERIFY2(elapsed < 1000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
    }

    // Narrowing cuts the text; widening brings it back whole.
    void followsTheWidth() {
        root->setProperty("maxLines", 2);
        root->setProperty("textWidth", 4000);
        root->setProperty("text", kLong);
        QVERIFY(!probe->property("truncated").toBool());
        root->setProperty("textWidth", 160);
        QVERIFY(probe->property("truncated").toBool());
        QCOMPARE(probe->property("lineCount").toInt(), 2);
        root->setProperty("textWidth", 4000);
        QVERIFY(!probe->property("truncated").toBool());
        QCOMPARE(shownText(probe), kLong);
    }

    // A text made with its text, limit and width all given at once shows
    // the finished document as soon as it exists (the document is built
    // when the last of them is set, not per property).
    void finishedWhenMade_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<bool>("truncated");
        QTest::addColumn<int>("links");
        QTest::newRow("cut") << kLong << 2 << true << 0;
        QTest::newRow("fits") << QStringLiteral("Short note") << 2 << false << 0;
        QTest::newRow("link, fits") << QStringLiteral("See https://example.com/a") << 2 << false << 1;
        QTest::newRow("no limit") << kLong << 0 << false << 0;
    }
    void finishedWhenMade() {
        QFETCH(QString, text);
        QFETCH(int, maxLines);
        QFETCH(bool, truncated);
        QFETCH(int, links);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Tarvo.Widget\nBetterText { width: 200 }", QUrl());
        std::unique_ptr<QObject> made(
            component.createWithInitialProperties({{"text", text}, {"maxLines", maxLines}}));
        auto *item = qobject_cast<QQuickItem *>(made.get());
        QVERIFY2(item, qPrintable(component.errorString()));
        QCOMPARE(item->property("truncated").toBool(), truncated);
        QCOMPARE(item->property("linkCount").toInt(), links);
        const QString shown = shownText(item);
        QCOMPARE(shown.endsWith(QStringLiteral("…")), truncated);
        if (!truncated)
            QCOMPARE(shown, text);
        if (maxLines > 0)
            QVERIFY(item->property("lineCount").toInt() <= maxLines);
    }

    // Narrowing a whole text that still fits keeps it whole; narrowing it
    // past its limit cuts it.
    void narrowsWhileItFits() {
        root->setProperty("maxLines", 2);
        root->setProperty("textWidth", 4000);
        root->setProperty("text", kLong);
        root->setProperty("textWidth", 700);
        QVERIFY(!probe->property("truncated").toBool());
        QCOMPARE(shownText(probe), kLong);
        QCOMPARE(probe->property("lineCount").toInt(), 2);
        root->setProperty("textWidth", 300);
        QVERIFY(probe->property("truncated").toBool());
        QCOMPARE(probe->property("lineCount").toInt(), 2);
    }

    void screenshots_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void screenshots() {
        QFETCH(QString, mode);
        AppTheme::instance()->setMode(mode);
        root->setProperty("textWidth", 200);
        root->setProperty("maxLines", 3);
        root->setProperty("text", QStringLiteral("Buy <m1> then ") + kLong);
        window.resize(int(root->width()), int(root->height()));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(100);
        window.resize(int(root->width()), int(root->height()));
        QTest::qWait(100);
        QVERIFY(!saveWindowPng(&window, QStringLiteral("better_text_") + mode).isEmpty());
    }
};

QTEST_MAIN(TestBetterText)
#include "tst_better_text.moc"
